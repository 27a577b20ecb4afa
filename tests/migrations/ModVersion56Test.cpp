// Migration 5.6 on the 5.0 seed (MariaDB) and as the texts SQL Server and
// Access receive: the airtime password widened; the fills, the seeded
// catalogues, the chosen tax regime, the restaurant-table dates and the menu
// options, with the stretches that run with no handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla53a58.h"
#include "migrations/version5/modVersion56.h"
#include "platform/Clock.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The 5.6 columns and tables as a catalog pass of an older suite left them: nullable, some rows NULL.
const char* const kColumnas56 = R"sql(
ALTER TABLE tblArtiProveedor ADD ES_PRINCIPAL SMALLINT NULL;
UPDATE tblArtiProveedor SET ES_PRINCIPAL=1 WHERE COD_PROV='P02';
ALTER TABLE tblGruposPVEnc ADD COD_CARTA SMALLINT NULL;
UPDATE tblGruposPVEnc SET COD_CARTA=2 WHERE COD_GPO=2;
INSERT INTO tblGruposPVEnc VALUES (3, 'Postres', 0);
CREATE TABLE tblCartas (COD_CARTA SMALLINT NOT NULL PRIMARY KEY, DES_CARTA VARCHAR(50) NULL, ORDEN_CARTA SMALLINT NULL);
CREATE TABLE tblPuntos (COD_PUNTOS SMALLINT NOT NULL PRIMARY KEY, PRINT_TICKET SMALLINT NULL);
INSERT INTO tblPuntos VALUES (1, NULL);
CREATE TABLE tblTiposPago (COD_TPAGO SMALLINT NOT NULL PRIMARY KEY, CAR_HOT SMALLINT NULL, CAR_DET SMALLINT NULL,
  PAGO_CFDI SMALLINT NULL);
INSERT INTO tblTiposPago VALUES (1, NULL, NULL, NULL), (2, 1, 1, 1);
CREATE TABLE tblRegimenEmpresa (COD_REGIMEN SMALLINT NOT NULL PRIMARY KEY, DES_REGIMEN VARCHAR(100) NULL,
  ACTIVO SMALLINT NULL);
CREATE TABLE tblExpedicion (COD_EXPED SMALLINT NOT NULL PRIMARY KEY, DES_EXPED VARCHAR(50) NULL);
ALTER TABLE tblEmpresa ADD EXPEDICION SMALLINT NULL;
ALTER TABLE tblAuxCaja ADD CTA_PAGO VARCHAR(50) NULL;
UPDATE tblAuxCaja SET CTA_PAGO='1234' WHERE NUM_MOV=3;
ALTER TABLE tblFacturaElectronica ADD REGIMENES VARCHAR(255) NULL, ADD COND_PAGO VARCHAR(100) NULL,
  ADD METODO_PAGO VARCHAR(100) NULL, ADD NUMCTA_PAGO VARCHAR(50) NULL, ADD LUGAR_EXPED SMALLINT NULL,
  ADD TIPO_MONEDA VARCHAR(10) NULL;
UPDATE tblFacturaElectronica SET METODO_PAGO='EFECTIVO', LUGAR_EXPED=2 WHERE FOLIO=1;
ALTER TABLE tblParametrosGenerales ADD PROM_TOLERA DECIMAL(13,4) NULL;
INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('CEN');
CREATE TABLE tblOfertas (CVE_OFR VARCHAR(20) NOT NULL PRIMARY KEY, PROM_CANT1 DECIMAL(13,4) NULL,
  PROM_CANT2 DECIMAL(13,4) NULL, ART_COD SMALLINT NULL);
INSERT INTO tblOfertas VALUES ('O1', NULL, 2, NULL), ('O2', 1, NULL, 0), ('O3', NULL, NULL, 2);
ALTER TABLE tblRenMesas ADD FECHA_COM DATE NULL, ADD HORA_COM TIME NULL, ADD PROMO_CANT1 DECIMAL(13,4) NULL,
  ADD PROMO_CANT2 DECIMAL(13,4) NULL;
UPDATE tblRenMesas SET FECHA_COM='0000-00-00' WHERE NUM_REN=2;
INSERT INTO tblRenMesas VALUES (5, 1, 'PAQ1', '2010-01-15', '14:00:00', 1, 2);
)sql";

// The run's clock, fixed.
constexpr platform::DateTime kAhora56{2024, 3, 5, 10, 20, 30};

class ModVersion56 : public testing::Test {
protected:
    // Members are built in declaration order, so the fixed clock exists before the scratch
    // database is seeded, and db is ready before the body opens cn on its connection string.
    ModVersion56() : db(pruebas::SemillaV50Con53a58() + kColumnas56) { cn.Open(db.connectionString()); }

    // Runs the fill pass on the MariaDB texts. The default regime code 2 is the one the fill test
    // expects to find active afterwards.
    void valores(std::uint8_t CodigoRegimen = 2) { ActualizaCamposVersion56(cn, MotorBD::MySql, CodigoRegimen, log.ruta()); }

    // Concatenates a full dump of every table the fill pass touches, tblVersion included. It is
    // used to show that a second run leaves each table exactly as the first left it.
    std::string datos() const {
        std::string todo;
        for (const char* tabla :
             {"tblArtiProveedor", "tblGruposPVEnc", "tblCartas", "tblPuntos", "tblTiposPago", "tblRegimenEmpresa",
              "tblExpedicion", "tblEmpresa", "tblAuxCaja", "tblFacturaElectronica", "tblParametrosGenerales",
              "tblOfertas", "tblRenMesas", "tblPlantillaMenus", "tblMenusPV", "tblMenusFF", "tblVersion"}) {
            // Ordering by the first two columns makes each dump independent of storage order, so
            // two dumps of unchanged data compare equal.
            todo += db.query(std::string("SELECT * FROM ") + tabla + " ORDER BY 1, 2;");
        }
        return todo;
    }

    // Held for the fixture's life, so the date and time the migration stamps on tblRenMesas come
    // from kAhora56 (2024-03-05 10:20:30).
    pruebas::RelojFijo reloj{kAhora56};
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    // The migration writes to the file at log.ruta(); registros() and numeros() read that file
    // back, numeros() as the logged error numbers.
    Bitacora log;
};

// Only the structure pass runs here. It widens the column, writes version 560 and logs nothing.
TEST_F(ModVersion56, ThePasswordColumnTakes40Characters) {
    ModificarEstructura56(cn, MotorBD::MySql, log.ruta());
    // "NO" is the column's nullability as DefinicionColumna reports it, so the widened column
    // stays NOT NULL.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(40) NO");
    // All three existing values survive the ALTER, including the second row's empty password.
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas ORDER BY COD_CAJ;"), "secreta\n\nclave#larga1\n");
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "560\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion56, FillsSeedsTheCataloguesStampsTheLinesAndAddsTheMenuOptions) {
    valores(2);
    // P01's NULL ART_PROV becomes '' and its NULL ES_PRINCIPAL becomes 0. P02 keeps the 1 set in
    // kColumnas56.
    EXPECT_EQ(db.query("SELECT * FROM tblArtiProveedor ORDER BY COD_PROV;"),
              "P01\tACEITE1L\t\t0\nP02\tLECHE1L\tLN-1\t1\n");
    // Both NULL and 0 count as unset. Group 1 (NULL) and group 3 (inserted with 0) get 1, while
    // group 2 keeps its 2.
    EXPECT_EQ(db.query("SELECT COD_GPO, COD_CARTA FROM tblGruposPVEnc ORDER BY COD_GPO;"), "1\t1\n2\t2\n3\t1\n");
    // tblCartas starts empty, so all three seed rows are written.
    EXPECT_EQ(db.query("SELECT * FROM tblCartas ORDER BY COD_CARTA;"), "1\tCARTA 1\t1\n2\tCARTA 2\t2\n3\tCARTA 3\t3\n");
    // The table starts empty, so the three rows are inserted and only the chosen code 2 is marked
    // ACTIVO=1.
    EXPECT_EQ(db.query("SELECT * FROM tblRegimenEmpresa ORDER BY COD_REGIMEN;"),
              "1\tPERSONA MORAL\t0\n2\tPERSONA FÍSICA RÉGIMEN GENERAL DE LEY\t1\n"
              "3\tPERSONA FÍSICA CON ACTIVIDAD EMPRESARIAL RÉGIMEN INTERMEDIO\t0\n");
    EXPECT_EQ(db.query("SELECT * FROM tblExpedicion ORDER BY COD_EXPED;"), "1\tMATRIZ\n2\tSUCURSAL\n");
    // EXPEDICION is also filled when it is 0, not only when NULL. PROM_TOLERA prints as 0.0000
    // because the column is DECIMAL(13,4).
    EXPECT_EQ(db.query("SELECT EXPEDICION FROM tblEmpresa;") + db.query("SELECT PRINT_TICKET FROM tblPuntos;") +
                  db.query("SELECT PROM_TOLERA FROM tblParametrosGenerales;"),
              "1\n0\n0.0000\n");
    // Only NULLs are replaced, so row 1 becomes 0/0/0 and row 2 keeps its 1/1/1.
    EXPECT_EQ(db.query("SELECT * FROM tblTiposPago ORDER BY COD_TPAGO;"), "1\t0\t0\t0\n2\t1\t1\t1\n");
    // NUM_MOV 3 keeps '1234'; the other two moves had NULL and get ''.
    EXPECT_EQ(db.query("SELECT CTA_PAGO FROM tblAuxCaja ORDER BY NUM_MOV;"), "\n\n1234\n");
    // Folio 1 keeps METODO_PAGO 'EFECTIVO' and LUGAR_EXPED 2. Every NULL text becomes '' and the
    // NULL LUGAR_EXPED becomes 0.
    EXPECT_EQ(db.query("SELECT REGIMENES, COND_PAGO, METODO_PAGO, NUMCTA_PAGO, LUGAR_EXPED, TIPO_MONEDA "
                       "FROM tblFacturaElectronica ORDER BY FOLIO;"),
              "\t\tEFECTIVO\t\t2\t\n\t\t\t\t0\t\n");
    // The quantities go from NULL to 0. ART_COD goes to 1 from either NULL (O1) or 0 (O2), and
    // O3's 2 is kept.
    EXPECT_EQ(db.query("SELECT * FROM tblOfertas ORDER BY CVE_OFR;"),
              "O1\t0.0000\t2.0000\t1\nO2\t1.0000\t0.0000\t1\nO3\t0.0000\t0.0000\t2\n");
    // A NULL or zero date and a NULL time take the run's; a line that has a date keeps it.
    EXPECT_EQ(db.query("SELECT NUM_MESA, NUM_REN, FECHA_COM, HORA_COM, PROMO_CANT1, PROMO_CANT2 FROM tblRenMesas "
                       "ORDER BY NUM_MESA, NUM_REN;"),
              "4\t1\t2024-03-05\t10:20:30\t0.0000\t0.0000\n4\t2\t2024-03-05\t10:20:30\t0.0000\t0.0000\n"
              "5\t1\t2010-01-15\t14:00:00\t1.0000\t2.0000\n");
    // Option 46 is added under branch 40 for both modules 10 and 11. The regimes option is order
    // 179 in module 10 but 181 in module 11, both under branch 160, each for profiles 0 and 1.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, ORDEN_MENU, NOMBRE_OPCION, TITULO_OPCION, ES_RAMA_DE, MODULO_EDICION "
                       "FROM tblPlantillaMenus WHERE ORDEN_MENU IN (46, 179, 181) "
                       "ORDER BY ORDEN_MENU, MODULO_EDICION, COD_PERFIL;"),
              "0\t46\tmnuCarMas\tCargo Masivo\t40\t10\n1\t46\tmnuCarMas\tCargo Masivo\t40\t10\n"
              "0\t46\tmnuCarMas\tCargo Masivo\t40\t11\n1\t46\tmnuCarMas\tCargo Masivo\t40\t11\n"
              "0\t179\tmnuTabReg\tRegímenes Fiscales\t160\t10\n1\t179\tmnuTabReg\tRegímenes Fiscales\t160\t10\n"
              "0\t181\tmnuTabReg\tRegímenes Fiscales\t160\t11\n1\t181\tmnuTabReg\tRegímenes Fiscales\t160\t11\n");
    // The users of profiles 0 and 1, their quotes and backslashes kept.
    const char* const opciones = "ADMIN\t46\nADMIN\t179\nCAJA\\1\t46\nCAJA\\1\t179\nD'ANGELO\t46\nD'ANGELO\t179\n";
    // Per-user rows in tblMenusPV use order 179, the module-10 number of the regimes option.
    EXPECT_EQ(db.query("SELECT COD_USUARIO, ORDEN_MENU FROM tblMenusPV WHERE ORDEN_MENU IN (46, 179) "
                       "ORDER BY COD_USUARIO, ORDEN_MENU;"),
              opciones);
    // tblMenusFF gets order 181 instead, the module-11 number. Option 46 is the same in both
    // tables.
    EXPECT_EQ(db.query("SELECT COD_USUARIO, ORDEN_MENU FROM tblMenusFF ORDER BY COD_USUARIO, ORDEN_MENU;"),
              "ADMIN\t46\nADMIN\t181\nCAJA\\1\t46\nCAJA\\1\t181\nD'ANGELO\t46\nD'ANGELO\t181\n");
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "560\t0\n");
    // No error number is logged on a first run over this seed.
    EXPECT_TRUE(log.numeros().empty());
}

// The template rows are skipped on the second call because profile 0's row exists. The per-user
// inserts are sent again; each one is refused and logged rather than raised, so the call still
// completes.
TEST_F(ModVersion56, ASecondCallAddsNoRowAndLogsTheRefusedUserRows) {
    valores(2);
    const std::string antes = datos();
    valores(2);
    EXPECT_EQ(datos(), antes);
    // The second call's four rows for each of ADMIN, CAJA\1 and D'ANGELO are refused.
    const std::vector<long> numeros = log.numeros();
    // 12 = 3 users × 2 tables (PV, FF) × 2 options. ASSERT stops the test here if the count
    // differs.
    ASSERT_EQ(numeros.size(), 12u);
    // Every refusal is logged as the integrity error, which the fixture's helpers name
    // kIntegridad.
    EXPECT_EQ(std::count(numeros.begin(), numeros.end(), pruebas::kIntegridad), 12);
}

// When tblRegimenEmpresa already holds rows, the pass rewrites the three seed descriptions by code
// and sets ACTIVO=1 on the chosen code. It never inserts and never clears another row's ACTIVO.
TEST(ModVersion56Regimenes, TheChosenRegimeIsActivatedBesideAnyActiveOne) {
    // Each case gives the SQL run on the seed, the regime code passed, and the expected dump of
    // tblRegimenEmpresa.
    struct Caso {
        const char* filas;
        std::uint8_t CodigoRegimen;
        const char* regimenes;
    };
    // Code 0 on an empty table inserts all three rows and activates none, since no row has code 0.
    const Caso casos[] = {
        {"SELECT 1;", 0,
         "1\tPERSONA MORAL\t0\n2\tPERSONA FÍSICA RÉGIMEN GENERAL DE LEY\t0\n"
         "3\tPERSONA FÍSICA CON ACTIVIDAD EMPRESARIAL RÉGIMEN INTERMEDIO\t0\n"},
        // Rows already there are described again; the missing row 2 stays missing.
        {"INSERT INTO tblRegimenEmpresa VALUES (1, 'VIEJA', 1), (3, 'OTRA', 0), (4, 'PROPIA', 0);", 3,
         "1\tPERSONA MORAL\t1\n3\tPERSONA FÍSICA CON ACTIVIDAD EMPRESARIAL RÉGIMEN INTERMEDIO\t1\n4\tPROPIA\t0\n"},
        // A row as the seed writes it is the shop's all the same: nothing is added.
        {"INSERT INTO tblRegimenEmpresa VALUES (1, 'PERSONA MORAL', 0);", 2, "1\tPERSONA MORAL\t0\n"},
        {"INSERT INTO tblRegimenEmpresa VALUES (1, 'PERSONA MORAL', 1);", 2, "1\tPERSONA MORAL\t1\n"},
    };
    // Fixes the clock for every case, because each case runs the whole fill pass, including the
    // date stamps.
    pruebas::RelojFijo reloj{kAhora56};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.filas);
        // Each case gets a fresh database. One row is put in tblCartas and one in tblExpedicion,
        // so the check below shows that seeding depends on the table being empty, not on which
        // codes exist.
        testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58() + kColumnas56 + caso.filas +
                                        "INSERT INTO tblCartas VALUES (5, 'Especial', 1);"
                                        "INSERT INTO tblExpedicion VALUES (2, 'SUCURSAL NORTE');");
        platform::Connection cn;
        cn.Open(db.connectionString());
        Bitacora log;
        // The chosen code is passed straight through. In case 2 the missing row 2 stays missing
        // because the table already held rows.
        ActualizaCamposVersion56(cn, MotorBD::MySql, caso.CodigoRegimen, log.ruta());
        EXPECT_EQ(db.query("SELECT * FROM tblRegimenEmpresa ORDER BY COD_REGIMEN;"), caso.regimenes);
        // Catalogues that hold any row get nothing.
        EXPECT_EQ(db.query("SELECT COD_CARTA FROM tblCartas;") + db.query("SELECT COD_EXPED FROM tblExpedicion;"),
                  "5\n2\n");
    }
}

// Each seed and each template pair is a block. Stopped right after its
// first write on a table without transactions, it is completed by the next
// run from the run's record; without that record a catalogue that holds
// rows, or a template that holds profile 0's row, is left as it is, even
// when the rows are exactly the seed's own.
TEST(ModVersion56Bloques, AStoppedBlockIsCompletedFromTheRunsRecordOnly) {
    // tabla is switched to MyISAM; detiene is the statement text the run stops at; consulta reads
    // the result. tras is that result after the stopped run, and completa is the result after the
    // next run.
    struct Caso {
        const char* tabla;
        const char* detiene;
        const char* consulta;
        const char* tras;
        const char* completa;
    };
    // For tblPlantillaMenus the stop falls on profile 0's row for order 179, and completion adds
    // profile 1's row.
    const Caso casos[] = {
        {"tblCartas", "VALUES (1,'CARTA 1',1);", "SELECT * FROM tblCartas ORDER BY 1;", "1\tCARTA 1\t1\n",
         "1\tCARTA 1\t1\n2\tCARTA 2\t2\n3\tCARTA 3\t3\n"},
        {"tblRegimenEmpresa", "VALUES (1,'PERSONA MORAL',0);", "SELECT * FROM tblRegimenEmpresa ORDER BY 1;",
         "1\tPERSONA MORAL\t0\n",
         "1\tPERSONA MORAL\t0\n2\tPERSONA FÍSICA RÉGIMEN GENERAL DE LEY\t1\n"
         "3\tPERSONA FÍSICA CON ACTIVIDAD EMPRESARIAL RÉGIMEN INTERMEDIO\t0\n"},
        {"tblExpedicion", "VALUES (1,'MATRIZ');", "SELECT * FROM tblExpedicion ORDER BY 1;", "1\tMATRIZ\n",
         "1\tMATRIZ\n2\tSUCURSAL\n"},
        {"tblPlantillaMenus", "VALUES (0,179,'mnuTabReg',",
         "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE ORDEN_MENU=179 AND MODULO_EDICION=10 ORDER BY 1;", "0\n",
         "0\n1\n"},
    };
    pruebas::RelojFijo reloj{kAhora56};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.detiene);
        // The helper is given the seed with the table switched to MyISAM, so the row written
        // before the stop is not rolled back. The runs are made by the callback below.
        pruebas::CompruebaBloqueDetenido(
            pruebas::SemillaV50Con53a58() + kColumnas56 + "ALTER TABLE " + caso.tabla + " ENGINE=MyISAM;",
            [](platform::Connection& cn) {
                Bitacora log;
                ActualizaCamposVersion56(cn, MotorBD::MySql, 2, log.ruta());
            },
            caso.detiene, caso.consulta, caso.tras, caso.completa);
    }
}

// In every case below, the version row is still 500 after the failure, so it is written only after
// the catalogues and menus succeed.
TEST(ModVersion56Fallas, ACatalogueOrMenuTableThatCannotBeReadEndsTheRunBeforeTheVersionRow) {
    // quita is the DROP applied to the seed; error is the number that escapes the call; registros
    // is the list of error numbers logged before it.
    struct Caso {
        const char* quita;
        long error;
        std::vector<long> registros;
    };
    const Caso casos[] = {
        // The logged query fails; the test that follows it does not run under the handler.
        {"DROP TABLE tblCartas;", platform::ado::adErrObjectClosed, {pruebas::kSinTabla}},
        {"DROP TABLE tblExpedicion;", platform::ado::adErrObjectClosed, {pruebas::kSinTabla}},
        // The menu and user queries run with no handler at all.
        {"DROP TABLE tblPlantillaMenus;", pruebas::kSinTabla, {}},
        {"DROP TABLE tblUsuarios;", pruebas::kSinTabla, {}},
    };
    pruebas::RelojFijo reloj{kAhora56};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.quita);
        testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58() + kColumnas56 +
                                        "DELETE FROM tblUsuarios WHERE COD_USU LIKE 'D%';" + caso.quita);
        platform::Connection cn;
        cn.Open(db.connectionString());
        Bitacora log;
        // errorNumber runs the call and returns the number of the error it raises. The expected
        // numbers differ by whether the failing read is under the logging handler.
        EXPECT_EQ(testsupport::errorNumber([&] { ActualizaCamposVersion56(cn, MotorBD::MySql, 1, log.ruta()); }), caso.error);
        // For the catalogue tables the missing-table error is logged and a different error
        // escapes. For the menu and user tables nothing is logged.
        EXPECT_EQ(log.numeros(), caso.registros);
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
    }
}

// ---- the texts each engine receives ----

TEST(ModVersion56Textos, EachEngineGetsItsPasswordChange) {
    // Both engines are recorded through the same server and connection string. Only TipoBD picks
    // the SQL dialect.
    struct Caso {
        MotorBD TipoBD;
        const char* cambio;
    };
    for (const Caso& caso : {Caso{MotorBD::SqlServer, "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD VARCHAR(40) NOT NULL;"},
                             Caso{MotorBD::Access, "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD TEXT(40);"}}) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ModificarEstructura56(cn, caso.TipoBD, log.ruta());
        // The version row is set by reading it, inserting 560, then deleting every other row,
        // including rows whose VER is NULL.
        EXPECT_THAT(servidor.statements(), ElementsAre(caso.cambio, "SELECT VER FROM tblVersion;",
                                                       "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (560,0);",
                                                       "DELETE FROM tblVersion WHERE VER<>560 OR VER IS NULL;"));
    }
}

// Builds the exact statement sequence the fill pass sends when the recording server answers as set
// up below: catalogues empty except tblRegimenEmpresa, and two users. fecha and hora are the
// engine's literals for the fixed clock.
std::vector<std::string> ValoresEsperados(const std::string& fecha, const std::string& hora) {
    // FECHA_COM is filled by two statements, one for NULL and one for the zero date. The
    // tblRegimenEmpresa part has only UPDATEs because the server reports one existing row; ACTIVO
    // is set on code 3, the code the test passes.
    std::vector<std::string> sql = {
        "UPDATE tblArtiProveedor SET ART_PROV='' WHERE (ART_PROV IS NULL);",
        "UPDATE tblArtiProveedor SET ES_PRINCIPAL=0 WHERE (ES_PRINCIPAL IS NULL);",
        "UPDATE tblGruposPVEnc SET COD_CARTA=1 WHERE (COD_CARTA IS NULL) OR (COD_CARTA=0);",
        "UPDATE tblPuntos SET PRINT_TICKET=0 WHERE (PRINT_TICKET IS NULL);",
        "UPDATE tblTiposPago SET CAR_HOT=0 WHERE (CAR_HOT IS NULL);",
        "UPDATE tblTiposPago SET CAR_DET=0 WHERE (CAR_DET IS NULL);",
        "SELECT * FROM tblCartas;",
        "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (1,'CARTA 1',1);",
        "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (2,'CARTA 2',2);",
        "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (3,'CARTA 3',3);",
        "SELECT * FROM tblRegimenEmpresa;",
        "UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA MORAL' WHERE COD_REGIMEN=1;",
        "UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA FÍSICA RÉGIMEN GENERAL DE LEY' WHERE COD_REGIMEN=2;",
        "UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA FÍSICA CON ACTIVIDAD EMPRESARIAL RÉGIMEN INTERMEDIO' "
        "WHERE COD_REGIMEN=3;",
        "UPDATE tblRegimenEmpresa SET ACTIVO=1 WHERE COD_REGIMEN=3;",
        "SELECT * FROM tblExpedicion;",
        "INSERT INTO tblExpedicion (COD_EXPED,DES_EXPED) VALUES (1,'MATRIZ');",
        "INSERT INTO tblExpedicion (COD_EXPED,DES_EXPED) VALUES (2,'SUCURSAL');",
        "UPDATE tblEmpresa SET EXPEDICION=1 WHERE (EXPEDICION IS NULL) OR (EXPEDICION=0);",
        "UPDATE tblTiposPago SET PAGO_CFDI=0 WHERE (PAGO_CFDI IS NULL);",
        "UPDATE tblAuxCaja SET CTA_PAGO='' WHERE (CTA_PAGO IS NULL);",
        "UPDATE tblFacturaElectronica SET REGIMENES='' WHERE (REGIMENES IS NULL);",
        "UPDATE tblFacturaElectronica SET COND_PAGO='' WHERE (COND_PAGO IS NULL);",
        "UPDATE tblFacturaElectronica SET METODO_PAGO='' WHERE (METODO_PAGO IS NULL);",
        "UPDATE tblFacturaElectronica SET NUMCTA_PAGO='' WHERE (NUMCTA_PAGO IS NULL);",
        "UPDATE tblFacturaElectronica SET LUGAR_EXPED=0 WHERE (LUGAR_EXPED IS NULL);",
        "UPDATE tblFacturaElectronica SET TIPO_MONEDA='' WHERE (TIPO_MONEDA IS NULL);",
        "UPDATE tblParametrosGenerales SET PROM_TOLERA=0 WHERE (PROM_TOLERA IS NULL);",
        "UPDATE tblOfertas SET PROM_CANT1=0 WHERE (PROM_CANT1 IS NULL);",
        "UPDATE tblOfertas SET PROM_CANT2=0 WHERE (PROM_CANT2 IS NULL);",
        "UPDATE tblOfertas SET ART_COD=1 WHERE (ART_COD IS NULL) OR (ART_COD=0);",
        "UPDATE tblRenMesas SET FECHA_COM=" + fecha + " WHERE FECHA_COM IS NULL;",
        "UPDATE tblRenMesas SET FECHA_COM=" + fecha + " WHERE FECHA_COM='0000-00-00';",
        "UPDATE tblRenMesas SET HORA_COM=" + hora + " WHERE (HORA_COM IS NULL);",
        "UPDATE tblRenMesas SET PROMO_CANT1=0 WHERE (PROMO_CANT1 IS NULL);",
        "UPDATE tblRenMesas SET PROMO_CANT2=0 WHERE (PROMO_CANT2 IS NULL);",
    };
    const std::string plantilla =
        "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,MODULO_EDICION) "
        "VALUES (";
    // Each menu option is a check for profile 0's row at that order and module, followed by
    // inserts for profiles 0 and 1. The check gets no rows from the recording server, so both
    // inserts follow.
    auto opcion = [&](const std::string& orden, const std::string& modulo, const std::string& resto) {
        sql.push_back("SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=" + orden +
                      ") AND (COD_PERFIL=0) AND (MODULO_EDICION=" + modulo + ");");
        sql.push_back(plantilla + "0," + orden + resto + modulo + ");");
        sql.push_back(plantilla + "1," + orden + resto + modulo + ");");
    };
    // The user query is sent once per option group. Each returned code gets one PV and one FF
    // insert, in the order the server returned the users.
    auto usuarios = [&](const std::string& pv, const std::string& ff) {
        sql.push_back("SELECT * FROM tblUsuarios WHERE TIP_USU IN (0,1);");
        for (const char* codigo : {"ANA", "B\\2"}) {
            // Codes are placed between single quotes unchanged, so B\2 reaches these engines with
            // its backslash as is.
            const std::string valores =
                std::string(" (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('") + codigo + "',";
            sql.push_back("INSERT INTO tblMenusPV" + valores + pv);
            sql.push_back("INSERT INTO tblMenusFF" + valores + ff);
        }
    };
    opcion("46", "10", ",'mnuCarMas','Cargo Masivo',40,");
    opcion("46", "11", ",'mnuCarMas','Cargo Masivo',40,");
    // Option 46 uses the same order number in PV and FF.
    usuarios("46,'mnuCarMas');", "46,'mnuCarMas');");
    opcion("179", "10", ",'mnuTabReg','Regímenes Fiscales',160,");
    opcion("181", "11", ",'mnuTabReg','Regímenes Fiscales',160,");
    // The regimes option uses 179 for PV and 181 for FF, matching the two template rows added just
    // above.
    usuarios("179,'mnuTabReg');", "181,'mnuTabReg');");
    // The version tail is the same three statements the structure pass sends.
    sql.push_back("SELECT VER FROM tblVersion;");
    sql.push_back("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (560,0);");
    sql.push_back("DELETE FROM tblVersion WHERE VER<>560 OR VER IS NULL;");
    return sql;
}

// From kAhora56, SQL Server gets '20240305' and '10:20:30', while Access gets #2024/03/05# and
// #10:20:30#.
TEST(ModVersion56Textos, SqlServerAndAccessGetTheirDateAndTimeLiterals) {
    struct Caso {
        MotorBD TipoBD;
        const char* fecha;
        const char* hora;
    };
    pruebas::RelojFijo reloj{kAhora56};
    for (const Caso& caso : {Caso{MotorBD::SqlServer, "'20240305'", "'10:20:30'"}, Caso{MotorBD::Access, "#2024/03/05#", "#10:20:30#"}}) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        // tblRegimenEmpresa holds a row of the shop's own, the other catalogues none.
        servidor.answer("SELECT * FROM tblRegimenEmpresa;",
                        testsupport::table({"COD_REGIMEN", "DES_REGIMEN", "ACTIVO"},
                                           {{std::int16_t{1}, std::string("PROPIO"), std::int16_t{1}}}));
        // Two users are answered: one plain code and one with a backslash. ValoresEsperados builds
        // its inserts for these same two codes.
        servidor.answer("SELECT * FROM tblUsuarios WHERE TIP_USU IN (0,1);",
                        testsupport::table({"COD_USU"}, {{std::string("ANA")}, {std::string("B\\2")}}));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ActualizaCamposVersion56(cn, caso.TipoBD, 3, log.ruta());
        // ElementsAreArray compares the whole sequence in order, so any extra, missing or
        // reordered statement fails the test.
        EXPECT_THAT(servidor.statements(), ElementsAreArray(ValoresEsperados(caso.fecha, caso.hora)));
        // Against the recording server no statement fails, so nothing is logged.
        EXPECT_TRUE(log.registros().empty());
    }
}

}  // namespace
