# Throwaway MariaDB server for the tests and the demo: its own data directory
# under a temporary folder, a unix socket and a loopback port, no systemd.
# Source this file, then call mariadb_start DIR; mariadb_stop stops it.
#
# After mariadb_start these are exported:
#   MARIADB_TEST_SOCKET, MARIADB_TEST_PORT, MARIADB_TEST_PID,
#   MARIADB_TEST_USER / MARIADB_TEST_PASSWORD (the suite administrator),
#   ODBCSYSINI / ODBCINI (temporary driver and data-source files),
#   MARIADB_TEST_DRIVER (the MariaDB driver's name in odbcinst.ini).

MARIADB_ODBC_LIB=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so
FREETDS_ODBC_LIB=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so

# A loopback port nobody listens on, read from /proc so no extra tool is needed.
mariadb__free_port() {
  local used port
  used=$(awk 'NR>1 && $4=="0A" {split($2,a,":"); print strtonum("0x" a[2])}' /proc/net/tcp /proc/net/tcp6 2>/dev/null | sort -u)
  for _ in $(seq 100); do
    port=$((20000 + RANDOM % 40000))
    grep -qx "$port" <<<"$used" || { echo "$port"; return 0; }
  done
  echo "no free port found" >&2
  return 1
}

mariadb__client() {
  mariadb --no-defaults --socket="$MARIADB_TEST_SOCKET" -uroot "$@"
}

mariadb_start() {
  local base=$1
  local data=$base/data
  mkdir -p "$base" || return 1
  export MARIADB_TEST_SOCKET=$base/mysqld.sock
  export MARIADB_TEST_PORT=${MARIADB_TEST_PORT:-$(mariadb__free_port)} || return 1
  export MARIADB_TEST_USER=suiteadmin MARIADB_TEST_PASSWORD=suitepw
  export MARIADB_TEST_DRIVER="MariaDB Unicode"

  if ! mariadb-install-db --no-defaults --user=root --datadir="$data" \
        --auth-root-authentication-method=normal --skip-test-db >"$base/install.log" 2>&1; then
    echo "mariadb-install-db failed:" >&2
    cat "$base/install.log" >&2
    return 1
  fi

  mariadbd --no-defaults --user=root --datadir="$data" --socket="$MARIADB_TEST_SOCKET" \
    --port="$MARIADB_TEST_PORT" --bind-address=127.0.0.1 --skip-name-resolve \
    --pid-file="$base/mysqld.pid" --log-error="$base/error.log" \
    --skip-log-bin --innodb-buffer-pool-size=128M --innodb-log-file-size=8M \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --sql-mode=NO_ENGINE_SUBSTITUTION --lower-case-table-names=1 \
    --max-connections=500 </dev/null >/dev/null 2>&1 &
  export MARIADB_TEST_PID=$!

  local i
  for i in $(seq 300); do
    if mariadb-admin --no-defaults --socket="$MARIADB_TEST_SOCKET" -uroot ping >/dev/null 2>&1; then
      break
    fi
    if ! kill -0 "$MARIADB_TEST_PID" 2>/dev/null; then
      echo "The MariaDB test server did not start:" >&2
      grep -E '\[ERROR\]' "$base/error.log" >&2 || cat "$base/error.log" >&2
      unset MARIADB_TEST_PID
      return 1
    fi
    sleep 0.1
  done
  if ((i == 300)); then
    echo "The MariaDB test server did not answer within 30 s:" >&2
    cat "$base/error.log" >&2
    mariadb_stop
    return 1
  fi

  mariadb__client <<SQL || return 1
CREATE USER '$MARIADB_TEST_USER'@'localhost' IDENTIFIED BY '$MARIADB_TEST_PASSWORD';
CREATE USER '$MARIADB_TEST_USER'@'127.0.0.1' IDENTIFIED BY '$MARIADB_TEST_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$MARIADB_TEST_USER'@'localhost';
GRANT ALL PRIVILEGES ON *.* TO '$MARIADB_TEST_USER'@'127.0.0.1';
SQL

  export ODBCSYSINI=$base/odbc
  export ODBCINI=$base/odbc/odbc.ini
  mkdir -p "$ODBCSYSINI"
  cat >"$ODBCSYSINI/odbcinst.ini" <<INI
[$MARIADB_TEST_DRIVER]
Driver    = $MARIADB_ODBC_LIB
Threading = 0

[FreeTDS]
Driver    = $FREETDS_ODBC_LIB
INI
  : >"$ODBCINI"
}

# Adds a data source named like its database, connecting as the suite administrator.
mariadb_add_dsn() {
  local name=$1 database=${2:-$1}
  cat >>"$ODBCINI" <<INI
[$name]
Driver   = $MARIADB_TEST_DRIVER
Server   = 127.0.0.1
Port     = $MARIADB_TEST_PORT
Database = $database
User     = $MARIADB_TEST_USER
Password = $MARIADB_TEST_PASSWORD
CONN_TIMEOUT = 10

INI
}

mariadb_stop() {
  [[ -n "${MARIADB_TEST_PID:-}" ]] || return 0
  local pid=$MARIADB_TEST_PID
  unset MARIADB_TEST_PID
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}
