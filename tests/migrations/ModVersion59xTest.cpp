// Migrations 5.9.3 to 5.9.9 on a 5.8 database after its catalog pass
// (MariaDB), and as the texts SQL Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "migrations/CorridaCadena.h"
#include "migrations/ProgresoCorrida.h"
#include "migrations/version5/modVersion59x.h"
#include "platform/Clock.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// This query reads back the version row that every step writes at its end.
const char* const kVersion = "SELECT VER, CXC_CENTRAL FROM tblVersion;";

// FilaVersion builds the three statements with which each step ends: read VER, insert the new row,
// and delete every other one. For 593 they are the INSERT with (593,0) and the DELETE of rows
// where VER<>593 or VER is NULL.
std::vector<std::string> FilaVersion(int codigo) {
    return {"SELECT VER FROM tblVersion;",
            "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (" + std::to_string(codigo) + ",0);",
            "DELETE FROM tblVersion WHERE VER<>" + std::to_string(codigo) + " OR VER IS NULL;"};
}

// The first list is taken by value, so appending to it changes no caller's vector. Expected
// statement lists can then be written as one expression, for example fills + FilaVersion(593).
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every test gets a fresh 5.8 database after its catalog pass. ajustes holds extra SQL run on top
// of it; it is empty unless a subclass passes some.
class ModVersion59x : public testing::Test {
protected:
    explicit ModVersion59x(const std::string& ajustes = {}) : base(ajustes) {}

    // This returns the query's rows as tab-separated text, one line per row.
    std::string consulta(const std::string& sql) const { return base.db.query(sql); }

    pruebas::BaseCompletada base;
    Bitacora log;
};

// The recording server is declared, and so constructed, before the connection is opened in the
// constructor body.
class ServidorSql : public testing::Test {
protected:
    ServidorSql() { cn.Open(pruebas::kCadenaSqlServer); }

    testsupport::RecordingServer servidor;
    platform::Connection cn;
    Bitacora log;
};

// 5.9.3

TEST_F(ModVersion59x, FiveNineThreeFillsReportSettingsAndDiscounts) {
    // The 5.9.3 step takes no engine argument, so every engine receives the same texts.
    ModificarEstructura593(base.cn, log.ruta());
    // REP_NOMEMP replaces 0 as well as NULL and gets 1. REP_NOMCOM replaces only NULL and gets 0.
    EXPECT_EQ(consulta("SELECT REP_NOMEMP, REP_NOMCOM FROM tblParametrosGenerales;"), "1\t0\n");
    EXPECT_EQ(consulta("SELECT IMP_SINDESC, DCTO_GRAL FROM tblFacturasRen ORDER BY NUM_REN;"),
              "0.0000\t0.0000\n44.0000\t0.0000\n29.0000\t1.5000\n");
    EXPECT_EQ(consulta("SELECT IMP_SINDESC, DCTO_GRAL FROM tblRenVentas ORDER BY NUM_REN;"),
              "0.0000\t0.0000\n12.0000\t2.0000\n");
    EXPECT_EQ(consulta(kVersion), "593\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

// Dropping tblRenVentas makes the last two fills fail. The error must escape before the version
// row is written.
TEST_F(ModVersion59x, FiveNineThreeLetsAFailingDiscountFillRiseBeforeItsVersionRow) {
    base.db.exec("DROP TABLE tblRenVentas;");
    // The error number comes out of the call instead of going to the log.
    EXPECT_EQ(testsupport::errorNumber([&] { ModificarEstructura593(base.cn, log.ruta()); }), pruebas::kSinTabla);
    // The fills on tblParametrosGenerales ran before the failure and stay applied.
    EXPECT_EQ(consulta("SELECT REP_NOMEMP FROM tblParametrosGenerales;"), "1\n");
    // The version row was never written, so the database still reports 580.
    EXPECT_EQ(consulta("SELECT VER FROM tblVersion;"), "580\n");
    EXPECT_TRUE(log.registros().empty());
}

// The text sequence is the six fills, in this order, followed by the 593 version row.
TEST_F(ServidorSql, FiveNineThreeTexts) {
    ModificarEstructura593(cn, log.ruta());
    EXPECT_THAT(servidor.statements(),
                ElementsAreArray(std::vector<std::string>{
                                     "UPDATE tblParametrosGenerales SET REP_NOMEMP=1 WHERE (REP_NOMEMP IS NULL) OR "
                                     "(REP_NOMEMP=0);",
                                     "UPDATE tblParametrosGenerales SET REP_NOMCOM=0 WHERE (REP_NOMCOM IS NULL);",
                                     "UPDATE tblFacturasRen SET IMP_SINDESC=0 WHERE (IMP_SINDESC IS NULL);",
                                     "UPDATE tblFacturasRen SET DCTO_GRAL=0 WHERE (DCTO_GRAL IS NULL);",
                                     "UPDATE tblRenVentas SET IMP_SINDESC=0 WHERE (IMP_SINDESC IS NULL);",
                                     "UPDATE tblRenVentas SET DCTO_GRAL=0 WHERE (DCTO_GRAL IS NULL);"} +
                                 FilaVersion(593)));
}

// 5.9.5

TEST_F(ModVersion59x, FiveNineFiveFillsAndNumbersEachPackagesUnnumberedModifiers) {
    // "P\\\\1" in C++ becomes 'P\\1' in the SQL text, and MariaDB stores it as P\1, so a code with
    // a backslash takes part in the numbering.
    base.db.exec(
        "INSERT INTO tblModificadores VALUES ('P\\\\1', 'Q', 0);"
        "UPDATE tblParametrosGenerales SET PV_PRINTREG=NULL;");
    // On MySQL, the package and article codes read back from the database are sent again in WHERE
    // clauses, so they need the backslash escaping.
    ModificarEstructura595(base.cn, MotorBD::MySql, log.ruta());
    // A: X (NULL) and Y; B: Z; C keeps C1 and numbers C2 from 1 again; the backslash code arrives.
    EXPECT_EQ(consulta("SELECT COD_PAQ, COD_ART, ORDEN_MOD FROM tblModificadores ORDER BY COD_PAQ, COD_ART;"),
              "A\tX\t1\nA\tY\t2\nB\tZ\t1\nC\tC1\t1\nC\tC2\t1\nP\\1\tQ\t1\n");
    // Prices at 0 take PCIO_VEN after the NULL fill has turned NULLs into 0.
    EXPECT_EQ(consulta("SELECT NUM_REN, PCIO_UNI FROM tblFacturasRen ORDER BY NUM_REN;"),
              "1\t30.0000\n2\t22.0000\n3\t14.5000\n");
    EXPECT_EQ(consulta("SELECT PV_COSTOREP, PV_PRINTREG FROM tblParametrosGenerales;"), "0\t1\n");
    // FOLIO_FACT NULL becomes ''.
    EXPECT_EQ(consulta("SELECT FOLIO_DEV, FOLIO_FACT FROM tblEncDevolucion ORDER BY FOLIO_DEV;"), "D1\t\nD2\tA-1\n");
    EXPECT_EQ(consulta(kVersion), "595\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Again: an operator's 0 in PV_PRINTREG goes back to 1; the positions stay.
    base.db.exec("UPDATE tblParametrosGenerales SET PV_PRINTREG=0;");
    // The operator's 0 is the only change before this second run. PV_PRINTREG's fill replaces 0 as
    // well as NULL, so it returns to 1.
    ModificarEstructura595(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(consulta("SELECT PV_PRINTREG FROM tblParametrosGenerales;"), "1\n");
    // No modifier has ORDEN_MOD=0 any more, so the numbering finds nothing and the six positions
    // stay 1,2,1,1,1,1.
    EXPECT_EQ(consulta("SELECT GROUP_CONCAT(ORDEN_MOD ORDER BY COD_PAQ, COD_ART) FROM tblModificadores;"),
              "1,2,1,1,1,1\n");
}

// The position counter per package is a byte. Package G has 257 unnumbered modifiers: M001 to M255
// get 1 to 255, M256 and M257 stay at 255, and each of the two overflows is logged as error 6.
// Package H is still numbered 1 afterwards, so the counter starts again for each package.
TEST_F(ModVersion59x, FiveNineFivesByteCounterStopsAt255AndLogsEachOverflow) {
    // H comes first in the INSERT, but ORDER BY COD_PAQ walks G before H, so H is numbered after
    // G's overflows.
    std::string modificadores = "INSERT INTO tblModificadores VALUES ('H', 'M1', 0)";
    for (int i = 1; i <= 257; ++i) {
        char articulo[8];
        // Three-digit names such as M001 sort in numeric order, so the nth article in code order
        // gets position n.
        std::snprintf(articulo, sizeof articulo, "M%03d", i);
        modificadores += std::string(",('G','") + articulo + "',0)";
    }
    base.db.exec(modificadores + ";");
    ModificarEstructura595(base.cn, MotorBD::MySql, log.ruta());
    // M254 and M255 show that the counter reaches 255 exactly, and the two rows after them stay
    // there.
    EXPECT_EQ(consulta("SELECT COD_ART, ORDEN_MOD FROM tblModificadores WHERE COD_PAQ='G' AND ORDEN_MOD>=254 "
                       "ORDER BY COD_ART;"),
              "M254\t254\nM255\t255\nM256\t255\nM257\t255\n");
    EXPECT_EQ(consulta("SELECT ORDEN_MOD FROM tblModificadores WHERE COD_PAQ='H';"), "1\n");
    // One log entry is expected per overflowing modifier, M256 and M257, and nothing else.
    EXPECT_THAT(log.numeros(), ElementsAre(6, 6));
    // The logged header names the step that trapped the overflow.
    EXPECT_EQ(log.registros()[0].encabezado, "Error en ModificarEstructura595 :");
}

// Two packages of four unnumbered modifiers (one of them NULL) and one
// numbered in part before the run, whose unnumbered modifier gets 1 again.
const char* const kSemilla595 = R"sql(
CREATE TABLE tblFacturasRen (NUM_REN SMALLINT, PCIO_UNI DECIMAL(13,4) NULL, PCIO_VEN DECIMAL(13,4) NULL);
CREATE TABLE tblParametrosGenerales (COD_SUCU VARCHAR(10), PV_COSTOREP SMALLINT NULL, PV_PRINTREG SMALLINT NULL);
INSERT INTO tblParametrosGenerales VALUES ('CEN', 0, 1);
CREATE TABLE tblModificadores (COD_PAQ VARCHAR(20) NOT NULL, COD_ART VARCHAR(20) NOT NULL, ORDEN_MOD SMALLINT NULL,
  PRIMARY KEY (COD_PAQ, COD_ART));
INSERT INTO tblModificadores VALUES ('A', 'A4', 0), ('A', 'A2', 0), ('A', 'A1', 0), ('A', 'A3', 0),
  ('B', 'B1', 0), ('B', 'B2', NULL), ('B', 'B3', 0), ('B', 'B4', 0), ('C', 'C1', 1), ('C', 'C2', 0);
CREATE TABLE tblEncDevolucion (FOLIO_DEV VARCHAR(20), FOLIO_FACT VARCHAR(20) NULL);
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
INSERT INTO tblVersion VALUES (593, 0);
)sql";

// The numbering within a run stopped right after each statement that
// matters, on transactional and MyISAM tables, and run again: every package
// ends numbered as by one uninterrupted run.
TEST(ModVersion595Detenida, TheNextRunEndsAsAnUninterruptedOneWhereverTheNumberingStopped) {
    // Each run logs to its own Bitacora and must log no error, whether or not the run before it
    // stopped partway.
    const auto procedimiento = [](platform::Connection& cn) {
        Bitacora log;
        ModificarEstructura595(cn, MotorBD::MySql, log.ruta());
        EXPECT_THAT(pruebas::Encabezados(log), ElementsAre());
    };
    // This is the prefix of the numbering UPDATEs. In the stop list, the counts 2, 6 and 9 fall
    // inside A, inside B and on the last one. A and B have four unnumbered modifiers each, B2's
    // NULL counting once it becomes 0, and C adds only C2, which makes 9.
    const char* const numera = "UPDATE tblModificadores SET ORDEN_MOD=";
    // CompruebaReanudaciones stops a run right after each listed statement, runs the step again,
    // and hands the final state to the check below. The stops range from the record insert up to
    // the point where the holding table is dropped but the record remains.
    pruebas::CompruebaReanudaciones(
        kSemilla595, procedimiento,
        {
            {"VALUES (0,'numeracion modificadores');"},              // the record, nothing kept yet
            {"CREATE TABLE tblActualizacionModificadores"},          // the unnumbered kept
            {numera, 2},                                             // inside package A
            {numera, 6},                                             // inside package B
            {numera, 9},                                             // the last one
            {"DROP TABLE IF EXISTS tblActualizacionModificadores;"},  // the table gone, its record not
        },
        [](const std::string& referencia) {
            // In the expected result, C2 gets 1 while C1 already holds 1, because only modifiers
            // at 0 are numbered, counting from 1 in each package.
            EXPECT_THAT(referencia, testing::HasSubstr("A\tA1\t1\nA\tA2\t2\nA\tA3\t3\nA\tA4\t4\n"
                                                       "B\tB1\t1\nB\tB2\t2\nB\tB3\t3\nB\tB4\t4\n"
                                                       "C\tC1\t1\nC\tC2\t1\n"));
            // The holding table must not survive any of the resumed runs.
            EXPECT_THAT(referencia, testing::Not(testing::HasSubstr("tblActualizacionModificadores")));
        });
}

// The answer includes Y\2, which SQL Server receives unchanged, with no backslash doubling. The
// expected list here has no holding table and no run record. The numbering gives X and Y\2 the
// values 1 and 2 and starts again at 1 for package B's Z.
TEST_F(ServidorSql, FiveNineFiveTexts) {
    servidor.answer("SELECT COD_PAQ,COD_ART FROM tblModificadores WHERE (ORDEN_MOD=0) ORDER BY COD_PAQ,COD_ART;",
                    testsupport::table({"COD_PAQ", "COD_ART"}, {{std::string("A"), std::string("X")},
                                                                {std::string("A"), std::string("Y\\2")},
                                                                {std::string("B"), std::string("Z")}}));
    ModificarEstructura595(cn, MotorBD::SqlServer, log.ruta());
    EXPECT_THAT(servidor.statements(),
                ElementsAreArray(std::vector<std::string>{
                                     "UPDATE tblFacturasRen SET PCIO_UNI=0 WHERE (PCIO_UNI IS NULL);",
                                     "UPDATE tblFacturasRen SET PCIO_UNI=PCIO_VEN WHERE (PCIO_UNI=0);",
                                     "UPDATE tblParametrosGenerales SET PV_COSTOREP=0 WHERE (PV_COSTOREP IS NULL);",
                                     "UPDATE tblParametrosGenerales SET PV_PRINTREG=1 WHERE (PV_PRINTREG IS NULL);",
                                     "UPDATE tblParametrosGenerales SET PV_PRINTREG=1 WHERE (PV_PRINTREG=0);",
                                     "UPDATE tblModificadores SET ORDEN_MOD=0 WHERE (ORDEN_MOD IS NULL);",
                                     "UPDATE tblEncDevolucion SET FOLIO_FACT='' WHERE (FOLIO_FACT IS NULL);",
                                     "SELECT COD_PAQ,COD_ART FROM tblModificadores WHERE (ORDEN_MOD=0) ORDER BY "
                                     "COD_PAQ,COD_ART;",
                                     "UPDATE tblModificadores SET ORDEN_MOD=1 WHERE COD_PAQ='A' AND COD_ART='X';",
                                     "UPDATE tblModificadores SET ORDEN_MOD=2 WHERE COD_PAQ='A' AND COD_ART='Y\\2';",
                                     "UPDATE tblModificadores SET ORDEN_MOD=1 WHERE COD_PAQ='B' AND COD_ART='Z';"} +
                                 FilaVersion(595)));
}

// Within a run SQL Server keeps the unnumbered modifiers (SELECT INTO) before
// the first UPDATE and drops them after the last; a run that finds the
// numbering under way walks the kept ones first, then looks for modifiers
// still unnumbered (none here).
TEST(ModVersion595Textos, WithinARunAndWhereAStoppedRunLeftTheNumbering) {
    // This query finds modifiers that are still at 0. The plain run numbers its rows; the resumed
    // run sends it last and gets no rows back.
    const std::string sinNumero =
        "SELECT COD_PAQ,COD_ART FROM tblModificadores WHERE (ORDEN_MOD=0) ORDER BY COD_PAQ,COD_ART;";
    // This query reads the modifiers kept in the holding table by a run that stopped.
    const std::string guardados =
        "SELECT COD_PAQ,COD_ART FROM tblActualizacionModificadores ORDER BY COD_PAQ,COD_ART;";
    // This is SQL Server's table listing. Answered below with the holding table, it tells a
    // resumed run that the kept modifiers exist.
    const pruebas::Listado tablas = pruebas::ListadoTablas(MotorBD::SqlServer);
    // Both cases share this tail: the two numbering UPDATEs, then the holding table is dropped,
    // then the block's record is deleted. The record goes last, so a stop between the two leaves
    // the record for the next run.
    const std::vector<std::string> numeracion = {
        "UPDATE tblModificadores SET ORDEN_MOD=1 WHERE COD_PAQ='A' AND COD_ART='X';",
        "UPDATE tblModificadores SET ORDEN_MOD=2 WHERE COD_PAQ='A' AND COD_ART='Y';",
        "DROP TABLE tblActualizacionModificadores;",
        "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='numeracion modificadores';"};
    struct Caso {
        const char* nombre;
        std::set<std::string> enCurso;
        std::string recorrida;  // the query whose modifiers are numbered
        std::vector<std::string> numeracion;
    };
    // The first case starts with no block under way. It reads the unnumbered modifiers, records
    // the block, and copies them with SELECT INTO. The second case names the block as under way:
    // it lists the tables, walks the kept modifiers, and then looks for any still unnumbered.
    const Caso casos[] = {
        {"a run", {}, sinNumero,
         std::vector<std::string>{
             sinNumero,
             "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,BLOQUE) VALUES (0,'numeracion modificadores');",
             "SELECT COD_PAQ,COD_ART INTO tblActualizacionModificadores FROM tblModificadores WHERE (ORDEN_MOD=0);"} +
             numeracion},
        {"the next run", {"numeracion modificadores"}, guardados,
         std::vector<std::string>{tablas.sql, guardados} + numeracion + std::vector<std::string>{sinNumero}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        testsupport::RecordingServer servidor;
        // Only the query whose rows get numbered in this case is answered with X and Y.
        servidor.answer(caso.recorrida, testsupport::table({"COD_PAQ", "COD_ART"},
                                                           {{std::string("A"), std::string("X")},
                                                            {std::string("A"), std::string("Y")}}));
        // The holding table is listed as present in both cases. Only the run that finds the block
        // under way sends the listing query.
        pruebas::Lista(servidor, tablas, {"tblActualizacionModificadores"});
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        {
            // ProgresoCorrida tells the step which blocks are under way. It lives in its own
            // scope, so it ends before the recorded statements are checked.
            migraciones::ProgresoCorrida progreso(caso.enCurso);
            ModificarEstructura595(cn, MotorBD::SqlServer, log.ruta());
        }
        const auto& sql = servidor.statements();
        // The seven statements before the numbering are the fills: two PCIO_UNI, PV_COSTOREP, two
        // PV_PRINTREG, ORDEN_MOD and FOLIO_FACT. The three after it are the version row.
        ASSERT_EQ(sql.size(), 7 + caso.numeracion.size() + 3);
        // Only the slice between the fills and the version row is compared with the case's
        // numbering.
        EXPECT_THAT(std::vector<std::string>(sql.begin() + 7, sql.end() - 3), ElementsAreArray(caso.numeracion));
        EXPECT_TRUE(log.registros().empty());
    }
}

// 5.9.6

TEST_F(ModVersion59x, FiveNineSixWidensTheNamesTo120) {
    // The MySQL ALTER widens the names and, judging by the checks below, keeps NOT NULL.
    ModificarEstructura596(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(base.db.name(), "tblCatClientes", "NOM_CLI"), "varchar(120) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(base.db.name(), "tblCatProveedor", "NOM_PROV"), "varchar(120) NO");
    // Accented names read back unchanged after the change of type.
    EXPECT_EQ(consulta("SELECT NOM_CLI FROM tblCatClientes ORDER BY COD_CLI;"),
              "José Núñez Peña\nComercializadora del Bajío\n");
    EXPECT_EQ(consulta(kVersion), "596\t0\n");
}

TEST(ModVersion59xTextos, FiveNineSixPerEngine) {
    struct Caso {
        MotorBD TipoBD;
        const char* cambio;
    };
    // Each engine's format has a %s where the column name goes. SQL Server keeps NOT NULL, and
    // Access uses TEXT(120).
    const Caso casos[] = {{MotorBD::SqlServer, "ALTER COLUMN %s VARCHAR(120) NOT NULL;"}, {MotorBD::Access, "ALTER COLUMN %s TEXT(120);"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ModificarEstructura596(cn, caso.TipoBD, log.ruta());
        // This fills the engine's format with the column name. The 80-byte buffer holds the
        // longest result here.
        auto cambio = [&](const char* columna) {
            char texto[80];
            std::snprintf(texto, sizeof texto, caso.cambio, columna);
            return std::string(texto);
        };
        EXPECT_THAT(servidor.statements(),
                    ElementsAreArray(std::vector<std::string>{"ALTER TABLE tblCatClientes " + cambio("NOM_CLI"),
                                                              "ALTER TABLE tblCatProveedor " + cambio("NOM_PROV")} +
                                     FilaVersion(596)));
    }
}

// 5.9.7

TEST_F(ModVersion59x, FiveNineSevenAddsTheKioskOptionAndOffersItToTheUsersOnEveryCall) {
    // The kiosk option is added to the template for profiles 0 and 1, module 11, and offered to
    // the users in tblMenusFF.
    ModificarEstructura597(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(consulta("SELECT FE_FOLIONUM FROM tblParametrosGenerales;"), "0\n");
    EXPECT_EQ(
        consulta("SELECT * FROM tblPlantillaMenus WHERE ORDEN_MENU=217 ORDER BY COD_PERFIL;"),
        "0\t217\tmnuSisConfigKi\tConfigurar Kiosco\t210\t11\n1\t217\tmnuSisConfigKi\tConfigurar Kiosco\t210\t11\n");
    // Only users whose TIP_USU is 0 or 1 are selected, and every one of the three who come back
    // gets the option.
    EXPECT_EQ(consulta("SELECT COD_USUARIO, NOMBRE_OPCION FROM tblMenusFF WHERE ORDEN_MENU=217 ORDER BY 1;"),
              "ADMIN\tmnuSisConfigKi\nCAJA\\1\tmnuSisConfigKi\nD'ANGELO\tmnuSisConfigKi\n");
    EXPECT_EQ(consulta(kVersion), "597\t0\n");
    // A first run on a database without the option must trap no error.
    EXPECT_TRUE(log.numeros().empty());

    // On the second call, the template SELECT finds profile 0's row, so the count stays at 2. The
    // user inserts still run.
    ModificarEstructura597(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(consulta("SELECT COUNT(*) FROM tblPlantillaMenus WHERE ORDEN_MENU=217;"), "2\n");
    // The three users already hold the option, so each insert is refused and logged as an
    // integrity error.
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kIntegridad, pruebas::kIntegridad, pruebas::kIntegridad));
}

// The base database here already holds profile 0's kiosk row.
class ModVersion59xPerfilCero : public ModVersion59x {
protected:
    ModVersion59xPerfilCero()
        : ModVersion59x(
              "INSERT INTO tblPlantillaMenus VALUES (0, 217, 'mnuSisConfigKi', 'Configurar Kiosco', 210, 11);") {}
};

// Profile 1's row is only ever added together with profile 0's. Because profile 0's row exists,
// neither is inserted, yet the users still get the option.
TEST_F(ModVersion59xPerfilCero, FiveNineSevenAddsProfileOnesRowOnlyAlongWithProfileZeros) {
    ModificarEstructura597(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(consulta("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE ORDEN_MENU=217;"), "0\n");
    EXPECT_EQ(consulta("SELECT COUNT(*) FROM tblMenusFF WHERE ORDEN_MENU=217;"), "3\n");
}

// The kiosk option's template pair is one block: stopped right after profile
// 0's row on a table without transactions, the next run adds profile 1's
// from the run's record; without the record profile 0's row keeps it out.
TEST(ModVersion597Bloque, AKioskPairStoppedAfterProfileZerosRowIsCompletedFromTheRunsRecordOnly) {
    // The template and menu tables are MyISAM, which has no transactions. A stopped run therefore
    // leaves profile 0's row behind.
    const std::string semilla = R"sql(
CREATE TABLE tblParametrosGenerales (COD_SUCU VARCHAR(10), FE_FOLIONUM SMALLINT NULL);
INSERT INTO tblParametrosGenerales VALUES ('CEN', NULL);
CREATE TABLE tblPlantillaMenus (COD_PERFIL SMALLINT NOT NULL, ORDEN_MENU SMALLINT NOT NULL,
  NOMBRE_OPCION VARCHAR(50) NULL, TITULO_OPCION VARCHAR(50) NULL, ES_RAMA_DE SMALLINT NULL,
  MODULO_EDICION SMALLINT NOT NULL, PRIMARY KEY (COD_PERFIL, ORDEN_MENU, MODULO_EDICION)) ENGINE=MyISAM;
CREATE TABLE tblUsuarios (COD_USU VARCHAR(10) NOT NULL PRIMARY KEY, TIP_USU SMALLINT NULL);
INSERT INTO tblUsuarios VALUES ('ADMIN', 0), ('CAJA\\1', 1), ('MESERO', 2);
CREATE TABLE tblMenusFF (COD_USUARIO VARCHAR(10) NOT NULL, ORDEN_MENU SMALLINT NOT NULL,
  NOMBRE_OPCION VARCHAR(50) NULL, PRIMARY KEY (COD_USUARIO, ORDEN_MENU)) ENGINE=MyISAM;
CREATE TABLE tblVersion (VER INT NULL, CXC_CENTRAL SMALLINT NULL);
INSERT INTO tblVersion VALUES (596, 0);
)sql";
    // The run stops right after the statement starting with profile 0's template values. The query
    // is then compared with the two expected results, profile 0 alone and profiles 0 and 1,
    // depending on whether the next run has the run's record.
    pruebas::CompruebaBloqueDetenido(
        semilla,
        [](platform::Connection& cn) {
            Bitacora log;
            ModificarEstructura597(cn, MotorBD::MySql, log.ruta());
        },
        "VALUES (0,217,'mnuSisConfigKi',", "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE ORDEN_MENU=217 ORDER BY 1;",
        "0\n", "0\n1\n");
}

// Neither 5.9.7 nor 5.9.8 traps these errors. Each fill that ran before the failure stays applied,
// and the version row stays at 580.
TEST_F(ModVersion59x, FiveNineSevenAndEightLetTheirUntrappedFailuresRise) {
    base.db.exec("DROP TABLE tblPlantillaMenus;");
    // With tblPlantillaMenus gone, the template SELECT fails after the FE_FOLIONUM fill.
    EXPECT_EQ(testsupport::errorNumber([&] { ModificarEstructura597(base.cn, MotorBD::MySql, log.ruta()); }), pruebas::kSinTabla);
    EXPECT_EQ(consulta("SELECT FE_FOLIONUM FROM tblParametrosGenerales;"), "0\n");

    // FE_FOLIONUM is reset to NULL so the test can show that 5.9.8's own fill ran before its
    // failure.
    base.db.exec("DROP TABLE tblGpoKioscoRen; UPDATE tblParametrosGenerales SET FE_FOLIONUM=NULL;");
    EXPECT_EQ(testsupport::errorNumber([&] { ModificarEstructura598(base.cn, log.ruta()); }), pruebas::kSinTabla);
    // FE_FOLIONUM was filled, but TA_CADENA is still NULL, so its fill comes after the statement
    // on tblGpoKioscoRen that failed.
    EXPECT_EQ(consulta("SELECT FE_FOLIONUM, TA_CADENA FROM tblParametrosGenerales;"), "0\tNULL\n");
    EXPECT_EQ(consulta("SELECT VER FROM tblVersion;"), "580\n");
    // Both failures escaped to the caller, so nothing was logged.
    EXPECT_TRUE(log.registros().empty());
}

// The template SELECT is left unanswered, so both template rows are inserted. Only the user query
// is answered, with two users.
TEST_F(ServidorSql, FiveNineSevenTexts) {
    servidor.answer("SELECT * FROM tblUsuarios WHERE TIP_USU IN (0,1);",
                    testsupport::table({"COD_USU"}, {{std::string("ADMIN")}, {std::string("CAJA\\1")}}));
    ModificarEstructura597(cn, MotorBD::SqlServer, log.ruta());
    const std::string plantilla =
        "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,MODULO_EDICION) "
        "VALUES (";
    EXPECT_THAT(servidor.statements(),
                ElementsAreArray(std::vector<std::string>{
                                     "UPDATE tblParametrosGenerales SET FE_FOLIONUM=0 WHERE (FE_FOLIONUM IS NULL);",
                                     "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=217) AND (COD_PERFIL=0) AND "
                                     "(MODULO_EDICION=11);",
                                     plantilla + "0,217,'mnuSisConfigKi','Configurar Kiosco',210,11);",
                                     plantilla + "1,217,'mnuSisConfigKi','Configurar Kiosco',210,11);",
                                     "SELECT * FROM tblUsuarios WHERE TIP_USU IN (0,1);",
                                     "INSERT INTO tblMenusFF (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                                     "('ADMIN',217,'mnuSisConfigKi');",
                                     "INSERT INTO tblMenusFF (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES "
                                     "('CAJA\\1',217,'mnuSisConfigKi');"} +
                                 FilaVersion(597)));
}

// 5.9.8

TEST_F(ModVersion59x, FiveNineEightFillsWithZeros) {
    // ORDEN_ART is made nullable after the first row is inserted, so that the second row can hold
    // a NULL to be filled.
    base.db.exec(
        "INSERT INTO tblGpoKioscoRen VALUES (1, 'LECHE1L', 3); ALTER TABLE tblGpoKioscoRen MODIFY ORDEN_ART "
        "SMALLINT NULL; INSERT INTO tblGpoKioscoRen VALUES (1, 'ACEITE1L', NULL);");
    // 5.9.8 takes no engine argument.
    ModificarEstructura598(base.cn, log.ruta());
    EXPECT_EQ(consulta("SELECT FE_FOLIONUM, TA_CADENA FROM tblParametrosGenerales;"), "0\t0\n");
    // The NULL becomes 0, and LECHE1L's 3 is kept.
    EXPECT_EQ(consulta("SELECT COD1_ART, ORDEN_ART FROM tblGpoKioscoRen ORDER BY COD1_ART;"),
              "ACEITE1L\t0\nLECHE1L\t3\n");
    EXPECT_EQ(consulta(kVersion), "598\t0\n");
}

// 5.9.9

class ModVersion599 : public ModVersion59x {
protected:
    // SUR is added with no folder and no date, and NTE with both. Tax type 2 is turned into type
    // 3, so the step finds type 3 already present. The clock is fixed, so today's date is
    // 2024-03-15.
    ModVersion599()
        : ModVersion59x(
              "INSERT INTO tblParametrosGenerales (COD_SUCU, FE_RUTAXML, FE_VENCERT) VALUES "
              "('SUR', NULL, NULL), ('NTE', 'D:\\\\Facturas', '2025-12-31');"
              "UPDATE tblTipoImpuesto SET COD_TIPO=3, DES_TIPO='LOCAL PROPIO' WHERE COD_TIPO=2;") {
        platform::setClockForTests([] { return platform::DateTime{2024, 3, 15, 10, 30, 0}; });
    }
    // An empty function puts the clock back, so later tests see real time.
    ~ModVersion599() override { platform::setClockForTests({}); }
};

// CEN and SUR had no folder and no date, so both take the folder passed in and the fixed date. NTE
// keeps D:\Facturas and 2025-12-31.
TEST_F(ModVersion599, FillsTheServiceColumnsTheXmlFolderAndTheCertificateDate) {
    // The folder as the step hands it on MySQL: its backslashes doubled.
    ModificarEstructura599(base.cn, "C:\\Datos\\XmlCfdi", MotorBD::MySql, log.ruta());
    EXPECT_EQ(consulta("SELECT COD_SUCU, CNX_PSE, IMPTO_SER, FE_RUTAXML, FE_VENCERT FROM tblParametrosGenerales "
                       "ORDER BY COD_SUCU;"),
              "CEN\t\t0\tC:\\Datos\\XmlCfdi\t2024-03-15\n"
              "NTE\t\t0\tD:\\Facturas\t2025-12-31\n"
              "SUR\t\t0\tC:\\Datos\\XmlCfdi\t2024-03-15\n");
    // An existing type 3 is not touched.
    EXPECT_EQ(consulta("SELECT COD_TIPO, DES_TIPO FROM tblTipoImpuesto ORDER BY COD_TIPO;"),
              "1\tTRASLADADO\n3\tLOCAL PROPIO\n");
    // The NULL tax equivalences become 0, and ACEITE1L keeps its 1.
    EXPECT_EQ(consulta("SELECT COD1_ART, EQV_IMP1, EQV_IMP2 FROM tblCatArticulos ORDER BY COD1_ART;"),
              "ACEITE1L\t0.0000\t1.0000\nLECHE1L\t0.0000\t0.0000\n");
    // Box 1's NULLs take 0 and ''. Box 2 keeps the values it already had.
    EXPECT_EQ(consulta("SELECT COD_CAJ, COMER_SER, PASWD_SER, PRINT_SER FROM tblCajas WHERE COD_CAJ<=2 ORDER BY 1;"),
              "1\t0\t\t\n2\t7\tsrv\tEPSON\n");
    EXPECT_EQ(consulta(kVersion), "599\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

// The quote in the folder must reach the database intact, and the step must still write its
// version row.
TEST_F(ModVersion599, AFolderWithAQuoteIsStoredWhole) {
    ModificarEstructura599(base.cn, "C:\\O'Brien\\XmlCfdi", MotorBD::MySql, log.ruta());
    EXPECT_EQ(consulta("SELECT FE_RUTAXML FROM tblParametrosGenerales WHERE COD_SUCU='CEN';"),
              "C:\\O'Brien\\XmlCfdi\n");
    EXPECT_EQ(consulta("SELECT VER FROM tblVersion;"), "599\n");
}

// Dropping tblServicios makes the step fail after the general-settings fills and before its
// version row.
TEST_F(ModVersion599, LetsItsFailuresRiseBeforeItsVersionRow) {
    base.db.exec("DROP TABLE tblServicios;");
    EXPECT_EQ(testsupport::errorNumber([&] { ModificarEstructura599(base.cn, "\\XmlCfdi", MotorBD::MySql, log.ruta()); }),
              pruebas::kSinTabla);
    EXPECT_EQ(consulta("SELECT VER FROM tblVersion;"), "580\n");
    // IMPTO_SER was filled before the failure and stays 0.
    EXPECT_EQ(consulta("SELECT IMPTO_SER FROM tblParametrosGenerales WHERE COD_SUCU='CEN';"), "0\n");
}

// The date literal for FE_VENCERT is written in each engine's own form: '20240315' for SQL Server
// and #2024/03/15# for Access.
TEST(ModVersion599Textos, EachEngineGetsItsDateAndOnlyMySqlItsZeroDate) {
    // The clock is fixed before the loop, so both engines see the same date.
    platform::setClockForTests([] { return platform::DateTime{2024, 3, 15, 10, 30, 0}; });
    struct Caso {
        MotorBD TipoBD;
        const char* fecha;
    };
    const Caso casos[] = {{MotorBD::SqlServer, "'20240315'"}, {MotorBD::Access, "#2024/03/15#"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        // Neither engine doubles backslashes, so the folder goes out exactly as it was passed.
        ModificarEstructura599(cn, "C:\\Datos\\XmlCfdi", caso.TipoBD, log.ruta());
        const std::string fecha = caso.fecha;
        // The folder is filled where it is NULL and again where it is empty. The date fill touches
        // only NULLs.
        EXPECT_THAT(servidor.statements(),
                    ElementsAreArray(
                        std::vector<std::string>{
                            "UPDATE tblParametrosGenerales SET CNX_PSE='' WHERE (CNX_PSE IS NULL);",
                            "UPDATE tblParametrosGenerales SET IMPTO_SER=0 WHERE (IMPTO_SER IS NULL);",
                            "UPDATE tblServicios SET ACTIVO_ELEC=0 WHERE (ACTIVO_ELEC IS NULL);",
                            "UPDATE tblServicios SET ID_CARRIER=0 WHERE (ID_CARRIER IS NULL);",
                            "UPDATE tblFacturasServ SET COD_IMPTO2=0 WHERE (COD_IMPTO2 IS NULL);",
                            "UPDATE tblFacturasServ SET PORC_IMPTO2=0 WHERE (PORC_IMPTO2 IS NULL);",
                            "UPDATE tblFacturasServ SET IMP_IMPTO2=0 WHERE (IMP_IMPTO2 IS NULL);",
                            "SELECT * FROM tblTipoImpuesto WHERE COD_TIPO=3;",
                            "INSERT INTO tblTipoImpuesto (COD_TIPO,DES_TIPO) VALUES (3,'IMPUESTO LOCAL');",
                            "UPDATE tblImpuestos SET IMPTE_IMP=0 WHERE (IMPTE_IMP IS NULL);",
                            "UPDATE tblImpuestos SET EN_IMPORTE=0 WHERE (EN_IMPORTE IS NULL);",
                            "UPDATE tblCatArticulos SET EQV_IMP1=0 WHERE (EQV_IMP1 IS NULL);",
                            "UPDATE tblCatArticulos SET EQV_IMP2=0 WHERE (EQV_IMP2 IS NULL);",
                            "UPDATE tblParametrosGenerales SET FE_RUTAXML='C:\\Datos\\XmlCfdi' WHERE "
                            "(FE_RUTAXML IS NULL);",
                            "UPDATE tblParametrosGenerales SET FE_RUTAXML='C:\\Datos\\XmlCfdi' WHERE "
                            "(FE_RUTAXML='');",
                            "UPDATE tblParametrosGenerales SET FE_VENCERT=" + fecha + " WHERE (FE_VENCERT IS NULL);",
                            "UPDATE tblCajas SET COMER_SER=0 WHERE (COMER_SER IS NULL);",
                            "UPDATE tblCajas SET CORRESP_SER=0 WHERE (CORRESP_SER IS NULL);",
                            "UPDATE tblCajas SET PASWD_SER='' WHERE (PASWD_SER IS NULL);",
                            "UPDATE tblCajas SET PRINT_SER='' WHERE (PRINT_SER IS NULL);"} +
                        FilaVersion(599)));
    }
    // The clock is restored here. EXPECT failures do not abort the test, so this line is reached
    // even when a case fails.
    platform::setClockForTests({});
}

}  // namespace
