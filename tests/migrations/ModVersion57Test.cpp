// Migration 5.7 on the 5.0 seed (MariaDB) and as the texts SQL Server and
// MySQL receive: payment defaults, second airtime credentials, the airtime
// service's address, and the branch of the cash movements and cuts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla53a58.h"
#include "migrations/version5/modVersion57.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// The 5.7 columns as a catalog pass of an older suite left them: nullable.
// The branch code holds a quote and a backslash; the airtime address is another one.
const char* const kColumnas57 = R"sql(
ALTER TABLE tblCatClientes ADD METODO_PAGO SMALLINT NULL, ADD CUENTA_PAGO VARCHAR(50) NULL;
UPDATE tblCatClientes SET METODO_PAGO=3, CUENTA_PAGO='0123' WHERE COD_CLI='C002';
ALTER TABLE tblCajas ADD TA_USUARIO2 VARCHAR(20) NULL, ADD TA_PASSWORD2 VARCHAR(100) NULL;
UPDATE tblCajas SET TA_USUARIO2='', TA_PASSWORD2='' WHERE COD_CAJ=1;
UPDATE tblCajas SET TA_USUARIO2='otro', TA_PASSWORD2='otra' WHERE COD_CAJ=3;
ALTER TABLE tblParametrosGenerales ADD FE_PFX VARCHAR(255) NULL;
INSERT INTO tblParametrosGenerales (COD_SUCU, TA_URL) VALUES ('O''R\\1', 'https://otro.example.org/ta/');
ALTER TABLE tblFacturaElectronica ADD CONCILIADA SMALLINT NULL;
UPDATE tblFacturaElectronica SET CONCILIADA=1 WHERE FOLIO=1;
)sql";

class ModVersion57 : public testing::Test {
protected:
    // Concatenating kColumnas57 onto the 5.0 seed gives each run a fresh database where the 5.7
    // columns exist but are nullable, with a mix of NULL, empty and set values. `db` is declared
    // before `cn`, so it is already built when the body opens the connection on its connection
    // string.
    ModVersion57() : db(pruebas::SemillaV50Con53a58() + kColumnas57) { cn.Open(db.connectionString()); }

    // Seven queries are joined into one string, so a single EXPECT_EQ compares every table the
    // migration touches. Each query is ordered, or reads a single-row table, so the text is the
    // same from run to run.
    std::string datos() const {
        return db.query("SELECT COD_CLI, METODO_PAGO, CUENTA_PAGO FROM tblCatClientes ORDER BY COD_CLI;") +
               db.query("SELECT COD_CAJ, TA_USUARIO2, TA_PASSWORD2 FROM tblCajas ORDER BY COD_CAJ;") +
               db.query("SELECT TA_URL, FE_PFX FROM tblParametrosGenerales;") +
               db.query("SELECT FOLIO, CONCILIADA FROM tblFacturaElectronica ORDER BY FOLIO;") +
               db.query("SELECT COD_SUCU FROM tblAuxCaja ORDER BY NUM_MOV;") +
               db.query("SELECT COD_SUCU FROM tblCortes ORDER BY NUM_CORTE;") +
               db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;");
    }

    // This declaration order is also the construction order, which the constructor relies on.
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

// The step is run with the MySQL texts against MariaDB. In the expected text, C001's NULLs become
// 1 and '', while C002 keeps 3 and '0123'. Box 1 had empty second credentials, so it takes the
// first ones; box 2 stays NULL after the copy; box 3 keeps its own. The only general-settings row
// is the one kColumnas57 inserted, so its branch code O'R\1 is what fills the movements and cuts
// that have none. NTE and SUR keep their codes.
TEST_F(ModVersion57, FillsThePaymentAndAirtimeDefaultsAndGivesTheBranchWhole) {
    ActualizaCamposVersion57(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(datos(),
              // Customers: NULLs take the defaults, values stay.
              "C001\t1\t\nC002\t3\t0123\n"
              // Second credentials: NULL and empty take the first ones, set ones stay.
              "1\tta_caja1\tsecreta\n2\tNULL\tNULL\n3\totro\totra\n" +
                  std::string(migraciones::kDireccionTiempoAire) + "\t\n" +
                  "1\t1\n2\t0\n"
                  // The branch code, its quote and backslash included.
                  "O'R\\1\nO'R\\1\nNTE\n"
                  "O'R\\1\nSUR\n"
                  "570\t0\n");
    // An empty log shows that no statement failed and was trapped.
    EXPECT_TRUE(log.registros().empty());

    // The step is run a second time to check that it is idempotent. Every fill only matches NULL
    // or empty values, TA_URL gets the same address again, and the version row is written once
    // more with the others deleted, so the snapshot must not change.
    const std::string antes = datos();
    ActualizaCamposVersion57(cn, MotorBD::MySql, log.ruta());
    EXPECT_EQ(datos(), antes);
    EXPECT_TRUE(log.registros().empty());
}

// Both engines open the same connection string against a recording server. Only the engine
// argument differs, so the statement list shows which texts depend on the dialect.
TEST(ModVersion57Textos, SqlServerKeepsLenAndMySqlGetsLength) {
    struct Caso {
        MotorBD TipoBD;
        const char* sinCodigo;
        const char* sucursal;  // O'R\1 as the engine receives it
    };
    // SQL Server gets the branch code with its quote doubled. MySQL also gets the backslash
    // doubled, because MySQL reads a backslash as an escape inside string literals. In the C++
    // source, "O''R\\1" holds one backslash and "O''R\\\\1" holds two.
    for (const Caso& caso : {Caso{MotorBD::SqlServer, "LEN(COD_SUCU)=0", "O''R\\1"}, Caso{MotorBD::MySql, "LENGTH(COD_SUCU)=0", "O''R\\\\1"}}) {
        // On a failure, the trace names the engine the failing case ran with.
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        // The server answers the branch query with the raw code. Every later statement that embeds
        // it must therefore carry the engine's escaping.
        servidor.answer("SELECT COD_SUCU FROM tblParametrosGenerales;",
                        testsupport::table({"COD_SUCU"}, {{std::string("O'R\\1")}}));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        Bitacora log;
        ActualizaCamposVersion57(cn, caso.TipoBD, log.ruta());
        // This is the common tail of the two branch UPDATEs: a missing code is either NULL or of
        // zero length, tested with the engine's own length function.
        const std::string asigna =
            std::string(" SET COD_SUCU='") + caso.sucursal + "' WHERE (COD_SUCU IS NULL) OR (" + caso.sinCodigo + ");";
        // The expected order is: the payment defaults; the second credentials, copied first where
        // NULL and then where empty; the unconditional airtime address; the FE_PFX and CONCILIADA
        // fills; the branch read and its two copies; then the version row. The version row is
        // read, 570 is inserted, and every other row is deleted, which leaves exactly one.
        EXPECT_THAT(servidor.statements(),
                    ElementsAre("UPDATE tblCatClientes SET METODO_PAGO=1 WHERE (METODO_PAGO IS NULL);",
                                "UPDATE tblCatClientes SET CUENTA_PAGO='' WHERE (CUENTA_PAGO IS NULL);",
                                "UPDATE tblCajas SET TA_USUARIO2 = TA_USUARIO WHERE (TA_USUARIO2 IS NULL);",
                                "UPDATE tblCajas SET TA_USUARIO2 = TA_USUARIO WHERE (TA_USUARIO2='');",
                                "UPDATE tblCajas SET TA_PASSWORD2 = TA_PASSWORD WHERE (TA_PASSWORD2 IS NULL);",
                                "UPDATE tblCajas SET TA_PASSWORD2 = TA_PASSWORD WHERE (TA_PASSWORD2='');",
                                "UPDATE tblParametrosGenerales SET TA_URL='https://tiempoaire.example.com';",
                                "UPDATE tblParametrosGenerales SET FE_PFX='' WHERE (FE_PFX IS NULL);",
                                "UPDATE tblFacturaElectronica SET CONCILIADA=0 WHERE (CONCILIADA IS NULL);",
                                "SELECT COD_SUCU FROM tblParametrosGenerales;", "UPDATE tblAuxCaja" + asigna,
                                "UPDATE tblCortes" + asigna, "SELECT VER FROM tblVersion;",
                                "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (570,0);",
                                "DELETE FROM tblVersion WHERE VER<>570 OR VER IS NULL;"));
        // The recording server raised no error, so nothing may be logged.
        EXPECT_TRUE(log.registros().empty());
    }
}

}  // namespace
