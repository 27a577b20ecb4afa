# Throwaway MariaDB server for the tests and the demo: its own data directory
# under a temporary folder, a unix socket and a loopback port, no systemd.
# Source this file, then call mariadb_start DIR; mariadb_stop stops it.
#
# After mariadb_start these are exported:
#   MARIADB_TEST_SOCKET, MARIADB_TEST_PORT, MARIADB_TEST_PID,
#   MARIADB_TEST_USER / MARIADB_TEST_PASSWORD (the suite administrator),
#   ODBCSYSINI / ODBCINI (temporary driver and data-source files),
#   MARIADB_TEST_DRIVER (the MariaDB driver's name in odbcinst.ini).
# mariadb_start_case_sensitive DIR starts a second one (see there).

MARIADB_ODBC_LIB=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so
FREETDS_ODBC_LIB=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so

# The local ports of every TCP socket on this machine, whatever its state.
mariadb__ports_in_use() {
  local f address
  for f in /proc/net/tcp /proc/net/tcp6; do
    [[ -r $f ]] || continue
    while read -r _ address _; do
      [[ $address == *:* ]] && echo $((16#${address##*:}))
    done < <(tail -n +2 "$f")
  done
}

# A loopback port no socket uses, below the kernel's range for client ports
# so that no outgoing connection can take it while the server starts.
mariadb__free_port() {
  local used port low
  used=$(mariadb__ports_in_use | sort -u)
  read -r low _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || low=32768
  for _ in $(seq 100); do
    port=$((10000 + RANDOM % (low - 10000)))
    grep -qx "$port" <<<"$used" || { echo "$port"; return 0; }
  done
  echo "no free port found" >&2
  return 1
}

mariadb__client() {
  mariadb --no-defaults --socket="$MARIADB_TEST_SOCKET" -uroot "$@"
}

# Starts mariadbd in BASE on mariadb__socket and mariadb__port and waits until
# it answers; sets mariadb__pid. Returns 2 when the port was taken, 1 on any
# other failure.
mariadb__launch() {
  local base=$1 case_rule=$2
  : >"$base/error.log"
  mariadbd --no-defaults --user=root --datadir="$base/data" --socket="$mariadb__socket" \
    --port="$mariadb__port" --bind-address=127.0.0.1 --skip-name-resolve \
    --pid-file="$base/mysqld.pid" --log-error="$base/error.log" \
    --skip-log-bin --innodb-buffer-pool-size=128M --innodb-log-file-size=8M \
    --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
    --sql-mode=NO_ENGINE_SUBSTITUTION --lower-case-table-names="$case_rule" \
    --max-connections=500 </dev/null >/dev/null 2>&1 &
  mariadb__pid=$!

  local i
  for i in $(seq 300); do
    mariadb-admin --no-defaults --socket="$mariadb__socket" -uroot ping >/dev/null 2>&1 && return 0
    if ! kill -0 "$mariadb__pid" 2>/dev/null; then
      mariadb__pid=
      grep -q 'Address already in use' "$base/error.log" && return 2
      return 1
    fi
    sleep 0.1
  done
  echo "The MariaDB test server did not answer within 30 s." >&2
  mariadb__kill "$mariadb__pid"
  mariadb__pid=
  return 1
}

# Creates a data folder in BASE and starts a server on it with the given
# lower_case_table_names, on PORT when given (else a free one), with the suite
# administrator's account. Sets mariadb__socket, mariadb__port, mariadb__pid.
mariadb__start_instance() {
  local base=$1 case_rule=$2 chosen=${3:-}
  mkdir -p "$base" || return 1
  mariadb__socket=$base/mysqld.sock
  if ! mariadb-install-db --no-defaults --user=root --datadir="$base/data" \
        --auth-root-authentication-method=normal --skip-test-db >"$base/install.log" 2>&1; then
    echo "mariadb-install-db failed:" >&2
    cat "$base/install.log" >&2
    return 1
  fi

  # A port chosen here can still be taken by someone else before the server
  # binds it: then another is tried. A port given by the caller is used as is.
  local attempt status
  for attempt in 1 2 3 4 5; do
    mariadb__port=${chosen:-$(mariadb__free_port)} || return 1
    status=0
    mariadb__launch "$base" "$case_rule" || status=$?
    ((status == 0)) && break
    if ((status != 2)) || [[ -n $chosen ]] || ((attempt == 5)); then
      echo "The MariaDB test server did not start:" >&2
      grep -E '\[ERROR\]' "$base/error.log" >&2 || cat "$base/error.log" >&2
      return 1
    fi
  done

  mariadb --no-defaults --socket="$mariadb__socket" -uroot <<SQL || return 1
CREATE USER '$MARIADB_TEST_USER'@'localhost' IDENTIFIED BY '$MARIADB_TEST_PASSWORD';
CREATE USER '$MARIADB_TEST_USER'@'127.0.0.1' IDENTIFIED BY '$MARIADB_TEST_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$MARIADB_TEST_USER'@'localhost';
GRANT ALL PRIVILEGES ON *.* TO '$MARIADB_TEST_USER'@'127.0.0.1';
SQL
}

# The suite's server: table names in any letter case, as on the Windows
# servers the suite ran on.
mariadb_start() {
  local base=$1
  export MARIADB_TEST_USER=suiteadmin MARIADB_TEST_PASSWORD=suitepw
  export MARIADB_TEST_DRIVER="MariaDB Unicode"
  mariadb__start_instance "$base" 1 "${MARIADB_TEST_PORT:-}" || return 1
  export MARIADB_TEST_SOCKET=$mariadb__socket MARIADB_TEST_PORT=$mariadb__port MARIADB_TEST_PID=$mariadb__pid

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

# A second server, started after mariadb_start, that keeps table names in the
# letter case they were created with (lower_case_table_names=0, as a Linux
# server does by default). Exports MARIADB_CS_SOCKET, MARIADB_CS_PORT, MARIADB_CS_PID.
mariadb_start_case_sensitive() {
  mariadb__start_instance "$1" 0 || return 1
  export MARIADB_CS_SOCKET=$mariadb__socket MARIADB_CS_PORT=$mariadb__port MARIADB_CS_PID=$mariadb__pid
}

# Stops the process and waits for it (30 s at most, then kills it).
mariadb__kill() {
  local pid=$1
  [[ -n $pid ]] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

mariadb_stop() {
  local pids=("${MARIADB_TEST_PID:-}" "${MARIADB_CS_PID:-}")
  unset MARIADB_TEST_PID MARIADB_CS_PID
  mariadb__kill "${pids[0]}"
  mariadb__kill "${pids[1]}"
}
