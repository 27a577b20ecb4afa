// The central-administration passes on MariaDB (the data they change) and as
// SQL Server and Access receive them (their exact text).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/modAdministrador.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "proyecto/PruebaProyecto.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using pruebas::DefinicionColumna;
using testing::ElementsAre;

// The number the 8.0 pass is expected to log for a package name that yields no date; the fixture's
// CORTO.zip is that case, and the hostile-name test removes it, so only the truncation number can
// appear there.
constexpr long kNoDate = platform::vb::errInvalidProcedureCall;

// Each test gets a new scratch database loaded from proyecto_administrador.sql, a connection
// opened on it, and a log whose path is handed to the passes that write one.
class PasesAdministrador : public testing::Test {
protected:
    // db is declared before cn, so it is built first; the body opens cn only once the database and
    // its connection string exist.
    PasesAdministrador() : db(pruebas::LeeFixture("proyecto_administrador.sql")) { cn.Open(db.connectionString()); }

    // The rows are ordered by Fecha so the expected text has a fixed order: columns are
    // tab-separated, each row ends in a newline and NULL prints as "NULL".
    std::string paquetes() const {
        return db.query(
            "SELECT Nombre_Paquete, Fecha_Crea, Fecha_Procesa, Carga, Tam_Bytes FROM tblAC_Paquetes ORDER BY Fecha;");
    }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

// The 7.0 pass is given no log path, so the column change it cannot make goes unreported and the
// test checks only what the database shows.
TEST_F(PasesAdministrador, SevenZeroSizesDatesFillsAddsTheTriggerRowAndResetsTheServiceUser) {
    ModificarEstructura70_AC(cn, MotorBD::MySql);

    // DefinicionColumna gives the type followed by the nullability; "NO" means the change also
    // made the column NOT NULL.
    EXPECT_EQ(DefinicionColumna(db.name(), "tblAC_Menus", "Id_Usuario"), "varchar(30) NO");
    EXPECT_EQ(DefinicionColumna(db.name(), "tblAC_Usuarios", "Id_Usuario"), "varchar(30) NO");
    EXPECT_EQ(DefinicionColumna(db.name(), "tblAC_Usuarios", "Passw_Usuario"), "varchar(60) NO");
    // A user name of 33 characters: its change to 30 is skipped, silently here.
    EXPECT_EQ(DefinicionColumna(db.name(), "tblAC_BitacoraEventos", "Usuario"), "varchar(40) YES");
    // The widest stored value is still 33 characters, which shows why the column could not be cut
    // to 30.
    EXPECT_EQ(db.query("SELECT MAX(CHAR_LENGTH(Usuario)) FROM tblAC_BitacoraEventos;"), "33\n");

    // Every row of an undated name gets the date its name carries; a dated one
    // keeps its own; a name too short to carry one stays undated.
    EXPECT_EQ(paquetes(),
              "DEP0003_20230115_120000.zip\t2023-01-15\t2023-01-16\t1\t5\n"
              "DEP0001_20240723_143015.zip\t2024-07-23\t2024-07-24\t0\t0\n"
              "DEP0001_20240723_143015.zip\t2024-07-23\t2024-07-26\t1\t2048\n"
              "DEP0002_20240801_090000.zip\t2024-08-01\t2024-08-02\t0\t10\n"
              "CORTO.zip\tNULL\t2024-09-01\t0\t0\n"
              "DP\\04_20240905_101010.zip\t2024-09-05\t2024-09-06\t1\t7\n");
    // 7.0 fills Sede, SAP, ListaDePrecios and Version_Dp but leaves IP_Dp and BD_Dp NULL; compare
    // the 8.0 result, where those two become empty strings.
    EXPECT_EQ(db.query("SELECT Sede, SAP, IP_Dp, BD_Dp, ListaDePrecios, Version_Dp FROM tblAC_Dependencias "
                       "ORDER BY Version_Dp;"),
              "\t\tNULL\tNULL\t0\t0\nMérida\tSAP01\t192.168.0.10\tsuc_merida\t2\t993\n");
    // The table was empty, so one row is inserted: EventoPV 3, PorTiempo 0, PorDia 01:00:00 and
    // zero for the other three columns, the same values as the SQL Server insert below.
    EXPECT_EQ(db.query("SELECT * FROM tblAC_DpDisparador;"), "3\t0\t01:00:00\t0\t0\t0\n");
    // Only CORVANT is reset, to status 0 and that password value; ADMIN keeps its NULL password
    // and status 1.
    EXPECT_EQ(db.query("SELECT Id_Usuario, ESTATUS_USUARIO, PASW_USUARIO FROM tblAC_Usuarios ORDER BY Id_Usuario;"),
              "ADMIN\t1\tNULL\nCORVANT\t0\tRk7TmWq2NvA=\n");
}

TEST_F(PasesAdministrador, TriggerRowsAreFilledBySevenZeroAndLeftAloneByEightZero) {
    // This row has only PorTiempo (5) and PorSemana (1) set, so the table is not empty when 8.0
    // runs.
    db.exec("INSERT INTO tblAC_DpDisparador VALUES (NULL, 5, NULL, 1, NULL, NULL);");
    ModificarEstructura80_AC(cn, MotorBD::MySql, 700, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblAC_DpDisparador;"), "NULL\t5\tNULL\t1\tNULL\tNULL\n");
    ModificarEstructura70_AC(cn, MotorBD::MySql);
    // The 5 and the 1 survive, and the four NULL columns receive 3, 01:00:00, 0 and 0.
    EXPECT_EQ(db.query("SELECT * FROM tblAC_DpDisparador;"), "3\t5\t01:00:00\t1\t0\t0\n");
    ModificarEstructura70_AC(cn, MotorBD::MySql);
    ModificarEstructura80_AC(cn, MotorBD::MySql, 700, log.ruta());
    // Running 7.0 and 8.0 again over the filled row adds no second row.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_DpDisparador;"), "1\n");
}

TEST_F(PasesAdministrador, EightZeroFromSevenZeroOnDatesOnlyUndatedPackagesAndLogsWhatItSkips) {
    // A name holding a date already given to its rows is not dated again.
    db.exec("UPDATE tblAC_Paquetes SET Fecha_Crea='2024-07-20' WHERE Fecha='2024-07-25';");
    // The update is limited to rows where Fecha_Crea IS NULL, so the first DEP0001 row receives
    // 2024-07-23 from its name and the row set above keeps 2024-07-20.
    ModificarEstructura80_AC(cn, MotorBD::MySql, 700, log.ruta());

    EXPECT_EQ(paquetes(),
              "DEP0003_20230115_120000.zip\t2023-01-15\t2023-01-16\t1\t5\n"
              "DEP0001_20240723_143015.zip\t2024-07-23\t2024-07-24\t0\t0\n"
              "DEP0001_20240723_143015.zip\t2024-07-20\t2024-07-26\t1\t2048\n"
              "DEP0002_20240801_090000.zip\t2024-08-01\t2024-08-02\t0\t10\n"
              "CORTO.zip\tNULL\t2024-09-01\t0\t0\n"
              "DP\\04_20240905_101010.zip\t2024-09-05\t2024-09-06\t1\t7\n");
    // Unlike 7.0, 8.0 at version 700 also empties the NULL IP_Dp and BD_Dp.
    EXPECT_EQ(db.query("SELECT Sede, SAP, IP_Dp, BD_Dp, ListaDePrecios, Version_Dp FROM tblAC_Dependencias "
                       "ORDER BY Version_Dp;"),
              "\t\t\t\t0\t0\nMérida\tSAP01\t192.168.0.10\tsuc_merida\t2\t993\n");
    // The trigger table was empty, so 8.0 inserted the same default row that 7.0 does.
    EXPECT_EQ(db.query("SELECT * FROM tblAC_DpDisparador;"), "3\t0\t01:00:00\t0\t0\t0\n");
    EXPECT_EQ(DefinicionColumna(db.name(), "tblAC_Usuarios", "Passw_Usuario"), "varchar(60) NO");
    // The service user is the 7.0 pass's only.
    EXPECT_EQ(db.query("SELECT ESTATUS_USUARIO, PASW_USUARIO FROM tblAC_Usuarios WHERE Id_Usuario='CORVANT';"),
              "1\tclave-anterior\n");
    // There are two entries: the refused cut of tblAC_BitacoraEventos.Usuario (33 characters into
    // 30) and the undated CORTO.zip.
    EXPECT_THAT(log.numeros(), ElementsAre(migraciones::kErrCambioRecortaria, kNoDate));
    // The log holds only the heading; the number is read separately.
    EXPECT_EQ(log.registros()[0].encabezado, "Error en ModificarEstructura80_AC :");

    // A second run finds only what it could not do the first time.
    const std::string antes = paquetes();
    // Nothing is left undated that can be dated, so rows do not change; the same two failures are
    // logged again and appended after the first pair.
    ModificarEstructura80_AC(cn, MotorBD::MySql, 700, log.ruta());
    EXPECT_EQ(paquetes(), antes);
    // The second run finds a trigger row already present and inserts none.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_DpDisparador;"), "1\n");
    EXPECT_THAT(log.numeros(),
                ElementsAre(migraciones::kErrCambioRecortaria, kNoDate, migraciones::kErrCambioRecortaria, kNoDate));
}

// A name with quotes, backslashes or a crafted condition dates its own rows and nothing else.
TEST_F(PasesAdministrador, HostilePackageNamesDateOnlyTheirOwnRows) {
    // The unary + turns each captureless lambda into a plain function pointer, so both have one
    // type and the braced list can be iterated; 7.0 ignores the log path.
    for (auto pase : {+[](platform::Connection& c, const std::string&) { ModificarEstructura70_AC(c, MotorBD::MySql); },
                      +[](platform::Connection& c, const std::string& ruta) { ModificarEstructura80_AC(c, MotorBD::MySql, 700, ruta); }}) {
        // Each pass gets its own database, so the second pass does not find the dates the first
        // one set.
        testsupport::ScratchDatabase base(pruebas::LeeFixture("proyecto_administrador.sql"));
        // Only the DEP0003 row dated 2023-01-15 remains, which drops CORTO.zip and leaves no
        // undated name but the three inserted here.
        base.exec("DELETE FROM tblAC_Paquetes WHERE Fecha_Crea IS NULL OR Fecha_Crea<>'2023-01-15';");
        const std::string fijo = base.query("SELECT * FROM tblAC_Paquetes;");
        base.exec("INSERT INTO tblAC_Paquetes (Nombre_Paquete, Fecha) VALUES "
                  "('x'') OR 1=1 OR (''a_20240101_120000.zip', '2024-01-02'), "
                  "('O''HARA \xF0\x9F\x8D\xB5_20240202_080000.zip', '2024-02-03'), "
                  "('C:\\\\dir\\\\_20240303_090000.zip', '2024-03-04');");
        platform::Connection conexion;
        conexion.Open(base.connectionString());
        Bitacora bitacora;
        pase(conexion, bitacora.ruta());
        // Each row gets the first date group of its own name, for example _20240202_080000 gives
        // 2024-02-02, and the names come back exactly as inserted.
        EXPECT_EQ(base.query("SELECT Nombre_Paquete, Fecha_Crea FROM tblAC_Paquetes WHERE Fecha>'2024-01-01' "
                             "ORDER BY Fecha;"),
                  "x') OR 1=1 OR ('a_20240101_120000.zip\t2024-01-01\n"
                  "O'HARA \xF0\x9F\x8D\xB5_20240202_080000.zip\t2024-02-02\n"
                  "C:\\dir\\_20240303_090000.zip\t2024-03-03\n");
        // The dated package is not re-dated by the crafted name.
        EXPECT_EQ(base.query("SELECT * FROM tblAC_Paquetes WHERE Fecha<'2024-01-01';"), fijo);
        // 7.0 writes no log, so this loop checks nothing for it; for 8.0 only the truncating
        // column change may appear.
        for (long numero : bitacora.numeros()) EXPECT_EQ(numero, migraciones::kErrCambioRecortaria);
    }
}

// Below 700, 8.0 runs only its address fills: package dates, column changes and the trigger row
// are all skipped.
TEST_F(PasesAdministrador, EightZeroBelowSevenZeroFillsOnlyTheBranchAddresses) {
    const std::string antes = paquetes();
    ModificarEstructura80_AC(cn, MotorBD::MySql, 630, log.ruta());
    EXPECT_EQ(paquetes(), antes);
    // Sede and ListaDePrecios stay NULL, and only IP_Dp and BD_Dp become empty strings.
    EXPECT_EQ(db.query("SELECT Sede, IP_Dp, BD_Dp, ListaDePrecios FROM tblAC_Dependencias ORDER BY Version_Dp;"),
              "NULL\t\t\tNULL\nMérida\t192.168.0.10\tsuc_merida\t2\n");
    EXPECT_EQ(DefinicionColumna(db.name(), "tblAC_Usuarios", "Passw_Usuario"), "varchar(30) YES");
    // Even the insert into an empty trigger table belongs to the part that version 630 skips.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_DpDisparador;"), "0\n");
    // No statement fails in this part, so no log is written.
    EXPECT_TRUE(log.registros().empty());
}

// 8.9 rewrites direction 1 as 4 and replaces NULL XML_Contenido with an empty string; other
// directions and other contents stay as they are.
TEST_F(PasesAdministrador, EightNineTurnsDirectionOneIntoFourAndEmptiesNullContents) {
    ModificarEstructura89_AC(cn, MotorBD::MySql, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT Envio_Recep, XML_Contenido FROM tblAC_Paquetes ORDER BY Fecha;"),
              "2\t<x/>\n4\t\n2\t<p/>\n4\t\n3\t\n2\t\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblAC_Paquetes WHERE XML_Contenido IS NULL;"), "0\n");
    EXPECT_TRUE(log.registros().empty());
}

// On a connection that was never opened, every statement fails and is logged, and the dating loop
// stops after one end-of-rows test instead of running forever.
TEST(PasesAdministradorSinConexion, EveryStatementFailsAndIsLoggedAndTheDatingLoopEnds) {
    Bitacora log;
    platform::Connection cerrada;
    ModificarEstructura80_AC(cerrada, MotorBD::SqlServer, 700, log.ruta());
    // Statements run on the closed connection report the closed-object error, while the two
    // selections report an invalid connection.
    constexpr long kCerrado = platform::ado::adErrObjectClosed;
    constexpr long kSinConexion = platform::ado::adErrInvalidConnection;
    // 4 column changes; the selection, its walk's end-of-rows test and its
    // close; 7 fills; the trigger selection, its emptiness test and the insert
    // it guards; the 2 address fills.
    EXPECT_THAT(log.numeros(),
                ElementsAre(kCerrado, kCerrado, kCerrado, kCerrado, kSinConexion, kCerrado, kCerrado, kCerrado,
                            kCerrado, kCerrado, kCerrado, kCerrado, kCerrado, kCerrado, kSinConexion, kCerrado,
                            kCerrado, kCerrado, kCerrado));

    // The silent pass drops them all.
    ModificarEstructura70_AC(cerrada, MotorBD::SqlServer);
    // 7.0 logs nothing even on failures, so the count stays at the 19 entries 8.0 wrote.
    EXPECT_EQ(log.registros().size(), 19u);
}

// No database is behind these tests: RecordingServer keeps the text of each statement and answers
// only what a test scripts, and it is declared before cn, so it exists before the constructor body
// opens the connection.
class PasesAdministradorTexto : public testing::Test {
protected:
    PasesAdministradorTexto() { cn.Open(pruebas::kCadenaSqlServer); }

    testsupport::RecordingServer servidor;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(PasesAdministradorTexto, EightZeroOnSqlServer) {
    // The selection of undated packages is answered with a single name, so exactly one dating
    // update follows it.
    servidor.answer("SELECT Nombre_Paquete FROM tblAC_Paquetes WHERE (Fecha_Crea IS NULL)",
                    testsupport::table({"Nombre_Paquete"}, {{std::string("DEP0001_20240723_143015.zip")}}));
    ModificarEstructura80_AC(cn, MotorBD::SqlServer, 700, log.ruta());
    // The order is four column changes, the selection, one update per returned name with the
    // date's digits from the name, seven fills, the trigger selection, an insert (nothing was
    // scripted, so the table reads as empty), then the two address fills.
    EXPECT_THAT(
        servidor.statements(),
        ElementsAre("ALTER TABLE tblAC_Menus ALTER COLUMN Id_Usuario VARCHAR(30) NOT NULL;",
                    "ALTER TABLE tblAC_Usuarios ALTER COLUMN Id_Usuario VARCHAR(30) NOT NULL;",
                    "ALTER TABLE tblAC_Usuarios ALTER COLUMN Passw_Usuario VARCHAR(60) NOT NULL;",
                    "ALTER TABLE tblAC_BitacoraEventos ALTER COLUMN Usuario VARCHAR(30) NOT NULL;",
                    "SELECT Nombre_Paquete FROM tblAC_Paquetes WHERE (Fecha_Crea IS NULL)",
                    "UPDATE tblAC_Paquetes SET Fecha_Crea='20240723' WHERE (Nombre_Paquete='DEP0001_20240723_143015.zip') "
                    "AND (Fecha_Crea IS NULL);",
                    "UPDATE tblAC_Paquetes SET Carga=0 WHERE (Carga IS NULL);",
                    "UPDATE tblAC_Paquetes SET Tam_Bytes=0 WHERE (Tam_Bytes IS NULL);",
                    "UPDATE tblAC_Paquetes SET Fecha_Procesa=Fecha WHERE (Fecha_Procesa IS NULL);",
                    "UPDATE tblAC_Dependencias SET Sede='' WHERE (Sede IS NULL);",
                    "UPDATE tblAC_Dependencias SET ListaDePrecios=0 WHERE (ListaDePrecios IS NULL);",
                    "UPDATE tblAC_Dependencias SET SAP='' WHERE (SAP IS NULL);",
                    "UPDATE tblAC_Dependencias SET Version_Dp=0 WHERE (Version_Dp IS NULL);",
                    "SELECT * FROM tblAC_DpDisparador;",
                    "INSERT INTO tblAC_DpDisparador (EventoPV,PorTiempo,PorDia,PorSemana,EnLinea,Evento_Activo) "
                    "VALUES(3,0,'01:00:00',0,0,0);",
                    "UPDATE tblAC_Dependencias SET IP_Dp='' WHERE (IP_Dp IS NULL);",
                    "UPDATE tblAC_Dependencias SET BD_Dp='' WHERE (BD_Dp IS NULL);"));
}

// A refused column change is logged once and does not stop the pass, which still reaches its last
// address fill; version 800 runs every part.
TEST_F(PasesAdministradorTexto, ARefusedColumnChangeIsLoggedAndThePassGoesOn) {
    servidor.fail("ALTER TABLE tblAC_Usuarios ALTER COLUMN Id_Usuario VARCHAR(30) NOT NULL;",
                  testsupport::sqlServerError("42000", 5074, "The object 'PK_tblAC_Usuarios' is dependent on column "
                                                             "'Id_Usuario'."));
    ModificarEstructura80_AC(cn, MotorBD::SqlServer, 800, log.ruta());
    ASSERT_EQ(log.registros().size(), 1u);
    EXPECT_EQ(log.registros()[0].encabezado, "Error en ModificarEstructura80_AC :");
    EXPECT_EQ(servidor.statements().back(), "UPDATE tblAC_Dependencias SET BD_Dp='' WHERE (BD_Dp IS NULL);");
}

// On MySQL the undated selection also matches the zero date '0000-00-00', the column changes use
// MODIFY, and a backslash in a name is doubled in the literal.
TEST_F(PasesAdministradorTexto, EightZeroOnMySqlAlsoDatesZeroDatesAndKeepsBackslashes) {
    servidor.answer("SELECT Nombre_Paquete FROM tblAC_Paquetes WHERE (Fecha_Crea IS NULL) OR (Fecha_Crea='0000-00-00')",
                    testsupport::table({"Nombre_Paquete"}, {{std::string("DP\\04_20240905_101010.zip")}}));
    ModificarEstructura80_AC(cn, MotorBD::MySql, 700, log.ruta());
    // IsSupersetOf checks only that these statements are present, not their order or the others.
    EXPECT_THAT(servidor.statements(),
                testing::IsSupersetOf(
                    {"ALTER TABLE tblAC_Menus MODIFY Id_Usuario VARCHAR(30) NOT NULL;",
                     "UPDATE tblAC_Paquetes SET Fecha_Crea='20240905' WHERE (Nombre_Paquete='DP\\\\04_20240905_101010.zip') "
                     "AND ((Fecha_Crea IS NULL) OR (Fecha_Crea='0000-00-00'));",
                     "UPDATE tblAC_Paquetes SET Fecha_Procesa=Fecha WHERE (Fecha_Procesa IS NULL) OR "
                     "(Fecha_Procesa='0000-00-00');"}));
}

// On Access the types become TEXT(n) with no NOT NULL, the dating update has no Fecha_Crea IS NULL
// guard, and a non-empty trigger table gets six column fills instead of an insert.
TEST_F(PasesAdministradorTexto, SevenZeroOnAccessFillsTheTriggerRowsItFinds) {
    servidor.answer("SELECT Nombre_Paquete FROM tblAC_Paquetes WHERE (Fecha_Crea IS NULL)",
                    testsupport::table({"Nombre_Paquete"}, {{std::string("DEP0001_20240723_143015.zip")}}));
    // One row whose EventoPV is NULL is enough for the table to count as non-empty.
    servidor.answer("SELECT * FROM tblAC_DpDisparador;",
                    testsupport::table({"EventoPV"}, {{platform::Null{}}}));
    ModificarEstructura70_AC(cn, MotorBD::Access);
    const auto& sql = servidor.statements();
    // That makes 4 changes, 1 selection, 1 dating update, 7 fills, 1 trigger selection, 6 trigger
    // fills and the user reset, 21 in all; 7.0 has no address fills.
    ASSERT_EQ(sql.size(), 21u);
    EXPECT_EQ(sql[0], "ALTER TABLE tblAC_Menus ALTER COLUMN Id_Usuario TEXT(30);");
    EXPECT_EQ(sql[2], "ALTER TABLE tblAC_Usuarios ALTER COLUMN Passw_Usuario TEXT(60);");
    EXPECT_EQ(sql[5], "UPDATE tblAC_Paquetes SET Fecha_Crea='20240723' WHERE Nombre_Paquete='DEP0001_20240723_143015.zip';");
    EXPECT_THAT(std::vector<std::string>(sql.begin() + 14, sql.end()),
                ElementsAre("UPDATE tblAC_DpDisparador SET EventoPV=3 WHERE (EventoPV IS NULL);",
                            "UPDATE tblAC_DpDisparador SET PorTiempo=0 WHERE (PorTiempo IS NULL);",
                            "UPDATE tblAC_DpDisparador SET PorDia=#01:00:00# WHERE (PorDia IS NULL);",
                            "UPDATE tblAC_DpDisparador SET PorSemana=0 WHERE (PorSemana IS NULL);",
                            "UPDATE tblAC_DpDisparador SET EnLinea=0 WHERE (EnLinea IS NULL);",
                            "UPDATE tblAC_DpDisparador SET Evento_Activo=0 WHERE (Evento_Activo IS NULL);",
                            "UPDATE tblAC_Usuarios SET ESTATUS_USUARIO=0, PASW_USUARIO='Rk7TmWq2NvA=' WHERE "
                            "Id_Usuario='CORVANT';"));
}

// With no rows scripted the trigger table reads as empty, and Access writes the time as #01:00:00#
// rather than a quoted string.
TEST_F(PasesAdministradorTexto, AnEmptyTriggerTableOnAccessGetsItsRowWithAnAccessTime) {
    ModificarEstructura80_AC(cn, MotorBD::Access, 700, log.ruta());
    EXPECT_THAT(servidor.statements(),
                testing::Contains("INSERT INTO tblAC_DpDisparador (EventoPV,PorTiempo,PorDia,PorSemana,EnLinea,"
                                  "Evento_Activo) VALUES(3,0,#01:00:00#,0,0,0);"));
}

// Version 500 still runs both 8.9 statements, and on SQL Server there are no others.
TEST_F(PasesAdministradorTexto, EightNineOnSqlServer) {
    ModificarEstructura89_AC(cn, MotorBD::SqlServer, 500, log.ruta());
    EXPECT_THAT(servidor.statements(),
                ElementsAre("UPDATE tblAC_Paquetes SET Envio_Recep=4 WHERE Envio_Recep=1;",
                            "UPDATE tblAC_Paquetes SET XML_Contenido='' WHERE XML_Contenido IS NULL;"));
}

}  // namespace
