// Migration 5.2 on the 5.0 seed (MariaDB) and as the texts SQL Server and
// Access receive: the structure procedure before the catalog pass, the value
// procedure after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/version5/modVersion52.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// The plain 5.0 seed; the test that needs the 5.2 value columns adds them itself.
class ModVersion52 : public testing::Test {
protected:
    ModVersion52() : db(pruebas::SemillaV50()) { cn.Open(db.connectionString()); }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    testsupport::ScriptedOperator operador;
    Bitacora log;
};

// Runs only the structure procedure on MySQL: two tables are dropped, RUTA_PDF is dropped and two
// column widths are changed.
TEST_F(ModVersion52, DropsTheRetiredTablesAndColumnAndSetsTheWidths) {
    ModificarEstructura52(cn, MotorBD::MySql, log.ruta());
    // An empty column listing means the table no longer exists.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblListasSeleccionables"), "");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblModificadores"), "");
    // RUTA_PDF is gone and these three columns remain.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblFacturaElectronica"), "SERIE FOLIO FOLIO_FISCAL");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFacturaElectronica", "FOLIO_FISCAL"), "varchar(17) NO");
    // The first invoice keeps its 16-character folio; the second reads back as an empty text.
    EXPECT_EQ(db.query("SELECT FOLIO_FISCAL FROM tblFacturaElectronica ORDER BY FOLIO;"), "2010A00000000001\n\n");
    // The password column holds a longer value: left as it was, and logged.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(20) YES");
    // The version is written even though the password change was refused.
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "520\t0\n");
    auto registros = log.registros();
    // The only record is the refused TA_PASSWORD change.
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].encabezado, "Error en ModificarEstructura52 :");
    // This number is logged when a column change would cut values the column already holds.
    EXPECT_EQ(registros[0].numero, migraciones::kErrCambioRecortaria);

    // Again: the tables are gone quietly on MySQL, the column's drop is logged.
    ModificarEstructura52(cn, MotorBD::MySql, log.ruta());
    // numeros() holds the records of both runs: the first run's refusal, then the second run's
    // failing RUTA_PDF drop and its repeated password refusal; the second FOLIO_FISCAL change adds
    // nothing.
    auto numeros = log.numeros();
    EXPECT_THAT(numeros, ElementsAre(migraciones::kErrCambioRecortaria, pruebas::kErrorEnComando,
                                     migraciones::kErrCambioRecortaria));
}

// Adds the nine columns as nullable, with a few values already set, and checks that the value
// procedure turns only the NULLs into 0.
TEST_F(ModVersion52, TheValueProcedureLeavesNoNullInItsNineColumns) {
    db.exec("ALTER TABLE tblParametrosGenerales ADD ACT_PRECOM SMALLINT NULL, ADD UND_PRECOM SMALLINT NULL, "
            "  ADD PREXLISTA SMALLINT NULL;"
            "INSERT INTO tblParametrosGenerales (COD_SUCU, ACT_PRECOM) VALUES ('CEN', 1);"
            "ALTER TABLE tblCajas ADD LIMITE_ALERTA DECIMAL(13,4) NULL;"
            "UPDATE tblCajas SET LIMITE_ALERTA=500 WHERE COD_CAJ=1;"
            "ALTER TABLE tblCatAlmacenes ADD PROT_MAX SMALLINT NULL;"
            "ALTER TABLE tblEncPaquetes ADD REC_MODIF SMALLINT NULL;"
            "ALTER TABLE tblRenPaquetes ADD MODIF_OPC SMALLINT NULL, ADD MODIF_INT SMALLINT NULL, "
            "  ADD MODIF_LISTA SMALLINT NULL;"
            "UPDATE tblRenPaquetes SET MODIF_OPC=1 WHERE COD1_ART='ACEITE1L';");
    ActualizaCamposVersion52(cn, "", MotorBD::MySql, operador, log.ruta());
    // The single CEN row keeps its ACT_PRECOM of 1, and its other two flags become 0.
    EXPECT_EQ(db.query("SELECT ACT_PRECOM, UND_PRECOM, PREXLISTA FROM tblParametrosGenerales;"), "1\t0\t0\n");
    // Register 1 keeps 500 and the other two get 0, shown with the four decimals of DECIMAL(13,4).
    EXPECT_EQ(db.query("SELECT LIMITE_ALERTA FROM tblCajas ORDER BY COD_CAJ;"), "500.0000\n0.0000\n0.0000\n");
    EXPECT_EQ(db.query("SELECT PROT_MAX FROM tblCatAlmacenes;"), "0\n");
    EXPECT_EQ(db.query("SELECT REC_MODIF FROM tblEncPaquetes;"), "0\n");
    // Each flag on its own: MODIF_OPC set elsewhere does not keep the others NULL.
    EXPECT_EQ(db.query("SELECT COD1_ART, MODIF_OPC, MODIF_INT, MODIF_LISTA FROM tblRenPaquetes ORDER BY COD1_ART;"),
              "ACEITE1L\t1\t0\t0\nLECHE1L\t0\t0\t0\n");
    // The value procedure writes version 520 as well.
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "520\n");
    EXPECT_TRUE(log.registros().empty());
}

// For SQL Server and Access, the structure procedure's statements are checked while the drop of
// tblModificadores fails, then the value procedure's twelve final statements are checked.
TEST(ModVersion52Textos, EachEngineGetsItsDropsAndColumnChanges) {
    struct Caso {
        MotorBD TipoBD;
        std::vector<std::string> estructura;
    };
    // The two engines differ only in the column change syntax, VARCHAR(n) NOT NULL against
    // TEXT(n).
    const Caso casos[] = {
        {MotorBD::SqlServer,
         {"DROP TABLE tblListasSeleccionables;", "DROP TABLE tblModificadores;",
          "ALTER TABLE tblFacturaElectronica DROP COLUMN RUTA_PDF;",
          "ALTER TABLE tblFacturaElectronica ALTER COLUMN FOLIO_FISCAL VARCHAR(17) NOT NULL;",
          "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD VARCHAR(10) NOT NULL;", "SELECT VER FROM tblVersion;",
          "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (520,0);",
          "DELETE FROM tblVersion WHERE VER<>520 OR VER IS NULL;"}},
        {MotorBD::Access,
         {"DROP TABLE tblListasSeleccionables;", "DROP TABLE tblModificadores;",
          "ALTER TABLE tblFacturaElectronica DROP COLUMN RUTA_PDF;",
          "ALTER TABLE tblFacturaElectronica ALTER COLUMN FOLIO_FISCAL TEXT(17);",
          "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD TEXT(10);", "SELECT VER FROM tblVersion;",
          "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (520,0);",
          "DELETE FROM tblVersion WHERE VER<>520 OR VER IS NULL;"}},
    };
    // Nine fills, one per column, then the version write; unlike 5.1, each modifier flag gets its
    // own statement, so a set MODIF_OPC does not keep the others NULL.
    const std::vector<std::string> valores = {
        "UPDATE tblParametrosGenerales SET ACT_PRECOM=0 WHERE ACT_PRECOM IS NULL;",
        "UPDATE tblParametrosGenerales SET UND_PRECOM=0 WHERE UND_PRECOM IS NULL;",
        "UPDATE tblParametrosGenerales SET PREXLISTA=0 WHERE PREXLISTA IS NULL;",
        "UPDATE tblCajas SET LIMITE_ALERTA=0 WHERE LIMITE_ALERTA IS NULL;",
        "UPDATE tblCatAlmacenes SET PROT_MAX=0 WHERE PROT_MAX IS NULL;",
        "UPDATE tblEncPaquetes SET REC_MODIF=0 WHERE REC_MODIF IS NULL;",
        "UPDATE tblRenPaquetes SET MODIF_OPC=0 WHERE MODIF_OPC IS NULL;",
        "UPDATE tblRenPaquetes SET MODIF_INT=0 WHERE MODIF_INT IS NULL;",
        "UPDATE tblRenPaquetes SET MODIF_LISTA=0 WHERE MODIF_LISTA IS NULL;",
        "SELECT VER FROM tblVersion;",
        "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (520,0);",
        "DELETE FROM tblVersion WHERE VER<>520 OR VER IS NULL;",
    };
    // Each engine gets its own server, connection and log, so no statement or record carries over.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.TipoBD);
        testsupport::RecordingServer servidor;
        // A missing table is a logged failure outside MySQL.
        servidor.fail("DROP TABLE tblModificadores;",
                      testsupport::sqlServerError("42S02", 3701, "Cannot drop the table 'tblModificadores'"));
        platform::Connection cn;
        cn.Open(pruebas::kCadenaSqlServer);
        testsupport::ScriptedOperator operador;
        Bitacora log;
        ModificarEstructura52(cn, caso.TipoBD, log.ruta());
        EXPECT_THAT(servidor.statements(), testing::ElementsAreArray(caso.estructura));
        EXPECT_THAT(log.numeros(), ElementsAre(pruebas::kSinTabla));

        // The same connection keeps recording, so the server's list holds the structure statements
        // followed by the value statements.
        ActualizaCamposVersion52(cn, "C:\\Suite", caso.TipoBD, operador, log.ruta());
        // Keeps only the last valores.size() statements, the ones sent by the value procedure.
        std::vector<std::string> ultimas(servidor.statements().end() - valores.size(), servidor.statements().end());
        EXPECT_THAT(ultimas, testing::ElementsAreArray(valores));
    }
}

}  // namespace
