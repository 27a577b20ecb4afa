// Migration 6.0 and the airtime-password encryption, on a 5.8 database after
// its catalog pass (MariaDB) and as the texts SQL Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/CorridaCadena.h"
#include "migrations/version6_7/modVersion60.h"
#include "platform/Encriptador.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Tables the suite created with their later columns nullable, so that the fills show.
const char* const kColumnasViejas = R"sql(
CREATE TABLE tblAreasImpresion (COD_AREA SMALLINT NOT NULL PRIMARY KEY, VER_MESERO SMALLINT NULL,
  FOL_INI VARCHAR(20) NULL);
INSERT INTO tblAreasImpresion VALUES (1, NULL, NULL), (2, 0, 'F1');
CREATE TABLE tblArtRestringe (COD1_ART VARCHAR(20) NOT NULL PRIMARY KEY, FEC_INI DATE NULL, FEC_FIN DATE NULL);
INSERT INTO tblArtRestringe VALUES ('ACEITE1L', NULL, '0000-00-00'), ('LECHE1L', '2011-01-01', NULL);
CREATE TABLE tblCostos (NUM_COS INT NOT NULL PRIMARY KEY, NUM_LOT VARCHAR(20) NULL, FEC_CAD DATE NULL);
INSERT INTO tblCostos VALUES (1, NULL, '0000-00-00'), (2, 'L2', '2013-05-01');
)sql";

// Fixture with a fresh 5.8 database after its catalog pass, plus the old-column tables of
// kColumnasViejas, so each test can see what the migration widened, dropped and filled.
class ModVersion60 : public testing::Test {
protected:
    // The script runs on top of the completed base, so its nullable columns and NULL or zero-date
    // rows are already there when a test calls ModificarEstructura60.
    ModVersion60() : base(kColumnasViejas) {}

    // Returns the query result as text: fields separated by tabs and each row ended by a newline,
    // so an empty text field shows as nothing between separators.
    std::string consulta(const std::string& sql) const { return base.db.query(sql); }

    // Supplies both the database (db), for direct queries and column definitions, and the
    // connection (cn) that the migration runs on.
    pruebas::BaseCompletada base;
    // Its path is handed to the migration, and registros() later shows which statement failures
    // the migration logged instead of raising.
    Bitacora log;
};

// One MySQL run checks the widened columns, the dropped tables and column, the NULL fills, the
// company-identifier row and the version row; a second run checks that repeating the migration
// logs nothing and adds no row.
TEST_F(ModVersion60, WidensDropsFillsAndEnsuresTheCompanyIdentifier) {
    ModificarEstructura60(base.cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(base.db.name(), "tblEmpresa", "DIR1_EMP"), "varchar(70) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(base.db.name(), "tblCajas", "PASWD_SER"), "varchar(40) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(base.db.name(), "tblUsuarios", "PASS2_USU"), "varchar(40) NO");
    // The ADMIN password in the widened column PASS1_USU still reads back as the same stored text
    // after the ALTER.
    EXPECT_EQ(consulta("SELECT PASS1_USU FROM tblUsuarios WHERE COD_USU='ADMIN';"), "QWxhZGRpbjE=\n");
    // An empty column list means the table MGW10008 no longer exists.
    EXPECT_EQ(pruebas::ColumnasDe(base.db.name(), "MGW10008"), "");
    EXPECT_EQ(pruebas::ColumnasDe(base.db.name(), "tblRenMesas").find("COD2_ART"), std::string::npos);
    // Missing dates and MySQL's zero dates take the sentinels; lots become empty texts.
    EXPECT_EQ(consulta("SELECT NUM_LOT, FEC_CAD FROM tblCostos ORDER BY NUM_COS;"), "\t1800-01-01\nL2\t2013-05-01\n");
    // Start dates take 1800-01-01 and end dates take 2500-01-01. ACEITE1L had a NULL start and a
    // zero end, so both were replaced; LECHE1L keeps its real start and only its NULL end is
    // filled.
    EXPECT_EQ(consulta("SELECT FEC_INI, FEC_FIN FROM tblArtRestringe ORDER BY COD1_ART;"),
              "1800-01-01\t2500-01-01\n2011-01-01\t2500-01-01\n");
    // These rows come from the seed, not from kColumnasViejas. The lot L-7 is kept while its
    // missing date is filled, and a real date is kept while its missing lot becomes empty.
    EXPECT_EQ(consulta("SELECT NUM_LOT, FEC_CAD FROM tblFacturasRen ORDER BY NUM_REN;"),
              "\t1800-01-01\nL-7\t1800-01-01\n\t2011-06-30\n");
    EXPECT_EQ(consulta("SELECT FEC_CAD FROM tblRenInvFisico ORDER BY NUM_REN;"),
              "1800-01-01\n1800-01-01\n2012-01-31\n");
    // Area 1 had NULLs and gets VER_MESERO 1 and an empty FOL_INI. Area 2 keeps its 0 and 'F1',
    // because the fills only touch NULL cells.
    EXPECT_EQ(consulta("SELECT VER_MESERO, FOL_INI FROM tblAreasImpresion ORDER BY COD_AREA;"), "1\t\n0\tF1\n");
    EXPECT_EQ(consulta("SELECT COD_CLI, NOM_COM FROM tblCatClientes ORDER BY COD_CLI;"), "C001\t\nC002\tEl Bajío\n");
    // FF_NUMPERS keeps its 1 even though its fill value is 0, which shows that existing values
    // survive the fill.
    EXPECT_EQ(consulta("SELECT FF_MESERO, FF_NUMPERS FROM tblParametrosGenerales;"), "0\t1\n");
    // The empty table gets exactly one row, whose identifier is an empty text, so MAX prints
    // nothing.
    EXPECT_EQ(consulta("SELECT COUNT(*), MAX(ID_EMPRESA) FROM tblIdEmpresa;"), "1\t\n");
    // The version table ends with a single row: 605 with CXC_CENTRAL 0.
    EXPECT_EQ(consulta("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "605\t0\n");
    // On a first MySQL run no statement fails, so nothing is logged.
    EXPECT_TRUE(log.registros().empty());

    // Again: the drops of absent tables pass quietly on MySQL, and the retired
    // column, already gone, is not dropped again: nothing is logged.
    ModificarEstructura60(base.cn, MotorBD::MySql, log.ruta());
    // The drops of tables that are already gone pass without an error on MySQL, and the column
    // listing no longer shows COD2_ART, so no DROP COLUMN is issued.
    EXPECT_TRUE(log.registros().empty());
    // Because the table already holds a row, the second run adds no other row.
    EXPECT_EQ(consulta("SELECT COUNT(*) FROM tblIdEmpresa;"), "1\n");
}

// The identifier row is inserted only when the table is empty; a NULL in an existing row is filled
// with an empty text instead.
TEST_F(ModVersion60, ACompanyIdentifierTableWithRowsGetsNoOtherRow) {
    base.db.exec("INSERT INTO tblIdEmpresa VALUES ('EMP-01'), (NULL);");
    ModificarEstructura60(base.cn, MotorBD::MySql, log.ruta());
    // The filled NULL sorts as an empty text ahead of EMP-01, which gives two rows and no third.
    EXPECT_EQ(consulta("SELECT ID_EMPRESA FROM tblIdEmpresa ORDER BY ID_EMPRESA;"), "\nEMP-01\n");
}

// Records every text sent to SQL Server, so the exact order is checked: widenings, table drops,
// NULL fills, company identifier, terminal fills, the column drop, then the version row.
TEST(ModVersion60Textos, SqlServerReceivesEveryStatementInItsOrder) {
    testsupport::RecordingServer servidor;
    // The second drop fails with SQL Server error 3701; the migration must log it and still send
    // every later statement.
    servidor.fail("DROP TABLE MGW10038;",
                  testsupport::sqlServerError("42S02", 3701, "Cannot drop the table 'MGW10038'"));
    // The migration lists the columns of tblRenMesas before dropping one; columnas.sql is the text
    // of that listing.
    const pruebas::Listado columnas = pruebas::ListadoColumnas(MotorBD::SqlServer, "tblRenMesas");
    // The listing is answered with COD2_ART present, which is what makes the migration send the
    // ALTER ... DROP COLUMN.
    pruebas::Lista(servidor, columnas, {"NUM_MESA", "COD2_ART"});
    platform::Connection cn;
    // The connection string leads to the recording server, not to a real database.
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ModificarEstructura60(cn, MotorBD::SqlServer, log.ruta());
    // Builds the fill text the migration sends: for example, ("tblCostos", "NUM_LOT", "''") gives
    // UPDATE tblCostos SET NUM_LOT='' WHERE (NUM_LOT IS NULL); — so only NULL cells change.
    auto nulos = [](const std::string& tabla, const std::string& columna, const std::string& valor) {
        return "UPDATE " + tabla + " SET " + columna + "=" + valor + " WHERE (" + columna + " IS NULL);";
    };
    // With no rows answered for SELECT * FROM tblIdEmpresa, the INSERT follows. Likewise, after
    // the version SELECT the row 605 is inserted and every other or NULL version is then deleted.
    EXPECT_THAT(servidor.statements(), ElementsAreArray(std::vector<std::string>{
                                           "ALTER TABLE tblEmpresa ALTER COLUMN DIR1_EMP VARCHAR(70) NOT NULL;",
                                           "ALTER TABLE tblCajas ALTER COLUMN PASWD_SER VARCHAR(40) NOT NULL;",
                                           "ALTER TABLE tblUsuarios ALTER COLUMN PASS1_USU VARCHAR(40) NOT NULL;",
                                           "ALTER TABLE tblUsuarios ALTER COLUMN PASS2_USU VARCHAR(40) NOT NULL;",
                                           "DROP TABLE MGW10008;",
                                           "DROP TABLE MGW10038;",
                                           "DROP TABLE MGW10039;",
                                           "DROP TABLE POLIZASVERIFICADAS;",
                                           "DROP TABLE SINCPOLIZAS;",
                                           nulos("tblCostos", "NUM_LOT", "''"),
                                           nulos("tblRenAlmacen", "NUM_LOT", "''"),
                                           nulos("tblRenVentas", "NUM_LOT", "''"),
                                           nulos("tblFacturasRen", "NUM_LOT", "''"),
                                           nulos("tblCostos", "FEC_CAD", "'1800-01-01'"),
                                           nulos("tblRenAlmacen", "FEC_CAD", "'1800-01-01'"),
                                           nulos("tblRenVentas", "FEC_CAD", "'1800-01-01'"),
                                           nulos("tblFacturasRen", "FEC_CAD", "'1800-01-01'"),
                                           nulos("tblRenInvFisico", "FEC_CAD", "'1800-01-01'"),
                                           nulos("tblArtRestringe", "FEC_INI", "'1800-01-01'"),
                                           nulos("tblArtRestringe", "FEC_FIN", "'2500-01-01'"),
                                           nulos("tblOfertas", "FEC_FIN", "'2500-01-01'"),
                                           nulos("tblAreasImpresion", "VER_MESERO", "1"),
                                           nulos("tblAreasImpresion", "FOL_INI", "''"),
                                           nulos("tblAreasImpresion", "FOL_FIN", "''"),
                                           nulos("tblAreasImpresion", "MESA_INI", "''"),
                                           nulos("tblAreasImpresion", "MESA_FIN", "''"),
                                           nulos("tblAreasImpresion", "VER_CLI", "1"),
                                           nulos("tblAreasImpresion", "CLI_INI", "''"),
                                           nulos("tblAreasImpresion", "CLI_FIN", "''"),
                                           nulos("tblAreasImpresion", "VER_AREAM", "1"),
                                           nulos("tblAreasImpresion", "AREAM_INI", "''"),
                                           nulos("tblAreasImpresion", "AREAM_FIN", "''"),
                                           nulos("tblCatClientes", "NOM_COM", "''"),
                                           nulos("tblCatProveedor", "NOM_COM", "''"),
                                           nulos("tblCajas", "USUARIO_SER", "''"),
                                           nulos("tblPagoServicios", "COMIS_PAGO", "0"),
                                           nulos("tblCatAgrupacionArt", "BLOQ_CAMBIO", "0"),
                                           nulos("tblOfertasAgr", "CAT_AGR", "0"),
                                           nulos("tblPrecVolum", "CAN_INI", "0"),
                                           nulos("tblMesas", "CUPO_MAX", "0"),
                                           nulos("tblPuntos", "TOKEN_FIDELTA", "''"),
                                           nulos("tblPuntos", "PROMO_FIDELTA", "0"),
                                           nulos("tblParametrosGenerales", "FF_MESERO", "0"),
                                           nulos("tblParametrosGenerales", "FF_NUMPERS", "0"),
                                           nulos("tblRenVentas", "CLAVE_OFR", "''"),
                                           nulos("tblCatAgrupacionArt", "BLOQ_PCIO", "0"),
                                           "UPDATE tblIdEmpresa SET ID_EMPRESA='' WHERE (ID_EMPRESA IS NULL);",
                                           "SELECT * FROM tblIdEmpresa;",
                                           "INSERT INTO tblIdEmpresa (ID_EMPRESA) VALUES ('');",
                                           nulos("tblAuxCaja", "COD_TERMINAL", "0"),
                                           nulos("tblAuxCaja", "COD_TCPROMO", "0"),
                                           nulos("tblBitacoraTC", "NUM_TERMINAL", "''"),
                                           nulos("tblBitacoraTC", "COD_TCPROMO", "0"),
                                           nulos("tblTemporalesTC", "NUM_TERMINAL", "''"),
                                           nulos("tblTemporalesTC", "COD_TCPROMO", "0"),
                                           columnas.sql,
                                           "ALTER TABLE tblRenMesas DROP COLUMN COD2_ART;",
                                           "SELECT VER FROM tblVersion;",
                                           "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (605,0);",
                                           "DELETE FROM tblVersion WHERE VER<>605 OR VER IS NULL;"}));
    // The absent table's drop is logged and the procedure goes on.
    EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kSinTabla));
}

// Access gets TEXT(n) without NOT NULL and #yyyy/mm/dd# date literals, while numeric fills keep
// the same form; the statement positions checked here match those of the SQL Server sequence.
TEST(ModVersion60Textos, AccessGetsItsTypesAndDateLiterals) {
    testsupport::RecordingServer servidor;
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    ModificarEstructura60(cn, MotorBD::Access, log.ruta());
    const auto& sql = servidor.statements();
    // ASSERT stops the test when the count differs, so the indexed reads below never go past the
    // end.
    ASSERT_EQ(sql.size(), 59u);
    EXPECT_EQ(sql[0], "ALTER TABLE tblEmpresa ALTER COLUMN DIR1_EMP TEXT(70);");
    EXPECT_EQ(sql[3], "ALTER TABLE tblUsuarios ALTER COLUMN PASS2_USU TEXT(40);");
    EXPECT_EQ(sql[4], "DROP TABLE MGW10008;");
    EXPECT_EQ(sql[13], "UPDATE tblCostos SET FEC_CAD=#1800/01/01# WHERE (FEC_CAD IS NULL);");
    EXPECT_EQ(sql[20], "UPDATE tblOfertas SET FEC_FIN=#2500/01/01# WHERE (FEC_FIN IS NULL);");
    EXPECT_EQ(sql[21], "UPDATE tblAreasImpresion SET VER_MESERO=1 WHERE (VER_MESERO IS NULL);");
}

// The cash registers of the seed: passwords of 7, none, 12, 10 (with a backslash), empty and 7 (with an accent).
class EncriptaPassword : public testing::Test {
protected:
    // Seeds a 5.8 database holding the cash registers described above and opens the connection
    // that EncriptaPasswordTA works on.
    EncriptaPassword() : db(pruebas::SemillaV58()) { cn.Open(db.connectionString()); }
    // Registers the encryption component again, so a test that unregistered it does not change the
    // tests that run after it.
    ~EncriptaPassword() override { platform::RegistraEncriptador(true); }

    // One TA_PASSWORD per register, in COD_CAJ order; a NULL reads as NULL and an empty text as an
    // empty line.
    std::string claves() const { return db.query("SELECT TA_PASSWORD FROM tblCajas ORDER BY COD_CAJ;"); }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
};

// Only passwords of 1 to 10 characters are encrypted. The NULL, the 12-character one and the empty
// one stay; diez\56789 counts 10 characters because the backslash is a single character.
TEST_F(EncriptaPassword, EncryptsThePasswordsOfOneToTenCharactersOnce) {
    EncriptaPasswordTA(cn);
    const platform::Encriptador encriptador;
    EXPECT_EQ(claves(), encriptador.Encriptar("secreta") + "\nNULL\nclave#larga1\n" +
                            encriptador.Encriptar("diez\\56789") + "\n\n" + encriptador.Encriptar("año2024") + "\n");
    // The slice drops the row's trailing newline, and decrypting the stored value gives back the
    // accented password.
    EXPECT_EQ(encriptador.Desencriptar(db.query("SELECT TA_PASSWORD FROM tblCajas WHERE COD_CAJ=6;").substr(0, 32)),
              "año2024");
    // The second pair stays as it was.
    EXPECT_EQ(db.query("SELECT TA_PASSWORD2 FROM tblCajas WHERE COD_CAJ=1;"), "secreta\n");

    // Again: the encrypted values are longer than 10 characters and stay.
    const std::string antes = claves();
    // The ciphertexts are longer than 10 characters, so a second run leaves every value as it is.
    EncriptaPasswordTA(cn);
    EXPECT_EQ(claves(), antes);
}

// The component is needed only when some password qualifies; without it and with no qualifying
// value, the run raises nothing.
TEST_F(EncriptaPassword, NeedsTheComponentOnlyWhenAPasswordQualifies) {
    platform::RegistraEncriptador(false);
    // Every non-empty password becomes 12 characters long, so none qualifies; NULL rows fail the
    // <> test and stay NULL.
    db.exec("UPDATE tblCajas SET TA_PASSWORD='clave#larga1' WHERE TA_PASSWORD<>'';");
    EXPECT_EQ(testsupport::errorNumber([&] { EncriptaPasswordTA(cn); }), 0);

    db.exec("UPDATE tblCajas SET TA_PASSWORD='corta' WHERE COD_CAJ=3;");
    // One 5-character password now qualifies, so the missing component raises error 429 before
    // anything is written.
    EXPECT_EQ(testsupport::errorNumber([&] { EncriptaPasswordTA(cn); }), 429);
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas WHERE COD_CAJ=3;"), "corta\n");
}

TEST_F(EncriptaPassword, APasswordOutsideWindows1252EndsTheRunNamingItsRegisterNotThePassword) {
    // The check mark has no Windows-1252 code, so this password cannot be passed to the encryptor.
    db.exec("UPDATE tblCajas SET TA_PASSWORD='clave\u2713' WHERE COD_CAJ=3;");
    try {
        EncriptaPasswordTA(cn);
        FAIL() << "expected the refusal";
    } catch (const platform::Error& error) {
        // The error names the register by its number and COD_CAJ and keeps the underlying
        // description.
        EXPECT_EQ(error.Number(), platform::vb::errInvalidProcedureCall);
        EXPECT_EQ(error.Description(),
                  "No se pudo encriptar la contraseña de tiempo aire de la caja 3 (COD_CAJ=3): Invalid procedure call "
                  "or argument");
        // The password text never appears in the error description.
        EXPECT_EQ(error.Description().find("clave"), std::string::npos);
    }
    // The register before it is written; the refused one and those after it stay in clear.
    const platform::Encriptador encriptador;
    // Register 1, handled before the refusal, is already encrypted; register 3 and register 4
    // after it stay in clear, because the run ends at the refusal.
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas WHERE COD_CAJ IN (1, 3, 4) ORDER BY COD_CAJ;"),
              encriptador.Encriptar("secreta") + "\nclave\u2713\ndiez\\56789\n");
}

// Each register is written by its own UPDATE, so a failure in one leaves the earlier registers
// written and the later ones unsent.
TEST(EncriptaPasswordTextos, AFailingUpdateRisesAndLeavesTheEarlierOnesWritten) {
    testsupport::RecordingServer servidor;
    // Answers the migration's own SELECT with three registers of short passwords, all of which
    // qualify.
    servidor.answer("SELECT TA_PASSWORD,COD_CAJ FROM tblCajas;",
                    testsupport::table({"TA_PASSWORD", "COD_CAJ"}, {{std::string("uno"), std::int16_t{1}},
                                                                    {std::string("dos"), std::int16_t{2}},
                                                                    {std::string("tres"), std::int16_t{3}}}));
    const platform::Encriptador encriptador;
    const std::string segunda =
        "UPDATE tblCajas SET TA_PASSWORD='" + encriptador.Encriptar("dos") + "' WHERE COD_CAJ=2;";
    // The update for register 2 fails with a deadlock error.
    servidor.fail(segunda, testsupport::sqlServerError("40001", 1205, "Transaction was deadlocked"));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    // The failure reaches the caller as a nonzero error number and is not only logged.
    EXPECT_NE(testsupport::errorNumber([&] { EncriptaPasswordTA(cn); }), 0);
    // Only the SELECT, the update for register 1 and the failed update for register 2 are sent;
    // register 3 is never updated.
    EXPECT_THAT(servidor.statements(),
                ElementsAre("SELECT TA_PASSWORD,COD_CAJ FROM tblCajas;",
                            "UPDATE tblCajas SET TA_PASSWORD='" + encriptador.Encriptar("uno") + "' WHERE COD_CAJ=1;",
                            segunda));
}

}  // namespace
