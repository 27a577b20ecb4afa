// The steps 5.9.0 to 6.3 as SQL Server receives them, started below their
// structure tests so that no catalog pass runs: what each hands its
// procedures, its texts and the airtime refresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/PasosVersion.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaPasos.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"

namespace {

using pruebas::Bitacora;
using testing::Contains;
using testing::ElementsAre;

class PasosVersion59_63 : public testing::Test, protected pruebas::PasosGrabados {};

// Each test gets its own fixture object, so the recorded statements, connections, shown texts, log
// and progress it checks are the ones that object recorded; the window context, server, operator
// and log come from PasosGrabados.
TEST_F(PasosVersion59_63, FiveNineNineHandsTheXmlFolderUnchangedOnSqlServerThenRefreshesAirtime) {
    struct Caso {
        const char* carpeta;
        const char* guardada;
    };
    // The XML folder is the image folder with "\XmlCfdi" appended and nothing else: "C:\Datos"
    // becomes "C:\Datos\XmlCfdi", and an empty folder becomes just "\XmlCfdi".
    const Caso casos[] = {{"C:\\Datos", "C:\\Datos\\XmlCfdi"}, {"", "\\XmlCfdi"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.carpeta);
        ventana.txtRutaImagenes.Text = caso.carpeta;
        // The statement count before this case is taken so that the XML path update must be found
        // at or after it, not in an earlier case.
        const size_t antes = servidor.statements().size();
        // Created before the step so that it can report the version code the step announced, 599
        // here.
        migraciones::VersionDelPaso version;
        // Starts from 597 with 630 as the target.
        EXPECT_TRUE(Actualiza599(ventana, pruebas::kCadenaSqlServer, 597, 630, MotorBD::SqlServer));
        const std::string rutaXml = std::string("UPDATE tblParametrosGenerales SET FE_RUTAXML='") + caso.guardada +
                                    "' WHERE (FE_RUTAXML IS NULL);";
        EXPECT_GE(posicion(rutaXml), antes);
        // The refresh is done; the version row waits for the dispatcher, which writes it after the step.
        EXPECT_TRUE(envio("SELECT TA_AGR,TA_IMPTO,TA_ACT FROM tblParametrosGenerales;"));
        EXPECT_EQ(version.codigo(), 599);
        // The step must not read the version row: the dispatcher writes it after the step.
        EXPECT_THAT(servidor.statements(), testing::Not(Contains("SELECT VER FROM tblVersion;")));
    }
    // Two cases give two runs, so the opening and closing texts each appear twice, in order.
    EXPECT_THAT(textos(),
                ElementsAre("Revisando estructura para versión 5.9.9...", "Estructura modificada a versión 5.9.9",
                            "Revisando estructura para versión 5.9.9...", "Estructura modificada a versión 5.9.9"));
    // An empty log means no error was caught and recorded during either run.
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(PasosVersion59_63, SixZeroEncryptsRightAfterItsMigration) {
    EXPECT_TRUE(Actualiza60(ventana, pruebas::kCadenaSqlServer, 598, 630, MotorBD::SqlServer));
    const auto& sql = servidor.statements();
    ASSERT_GE(sql.size(), 2u);
    // The next-to-last statement keeps only version 605, the row written for 6.0. The last
    // statement reads the cash-register passwords, so that read comes after the version cleanup.
    EXPECT_EQ(sql[sql.size() - 2], "DELETE FROM tblVersion WHERE VER<>605 OR VER IS NULL;");
    EXPECT_EQ(sql.back(), "SELECT TA_PASSWORD,COD_CAJ FROM tblCajas;");
    EXPECT_THAT(textos(),
                ElementsAre("Revisando estructura para versión 6.0...", "Estructura modificada a versión 6.0"));
    // The migration and the encryption read share one connection.
    EXPECT_EQ(servidor.connections().size(), 1u);
}

TEST_F(PasosVersion59_63, SixTwoAndSixThreeHandTheirProceduresTheTargetVersion) {
    EXPECT_TRUE(Actualiza62(ventana, pruebas::kCadenaSqlServer, 600, 620, MotorBD::SqlServer));
    // 6.2, from 600 to 620, must insert the card provider row with its ® literal exactly as
    // written.
    EXPECT_THAT(servidor.statements(),
                Contains("INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC) VALUES (1,'MerchantWARE®');"));
    // 6.3 runs on the same fixture, so back() is the last statement of this second step.
    EXPECT_TRUE(Actualiza63(ventana, pruebas::kCadenaSqlServer, 600, 630, MotorBD::SqlServer));
    EXPECT_EQ(servidor.statements().back(), "DELETE FROM tblVersion WHERE VER<>630 OR VER IS NULL;");
    EXPECT_EQ(operador.Progress(), "Estructura modificada a versión 6.3");
}

TEST_F(PasosVersion59_63, AFailureThatRisesFromAProcedureEndsTheStepBeforeItsClosingText) {
    // The TA_CADENA fill fails with SQL Server error 207 (invalid column).
    servidor.fail("UPDATE tblParametrosGenerales SET TA_CADENA=0 WHERE (TA_CADENA IS NULL);",
                  testsupport::sqlServerError("42S22", 207, "Invalid column name 'TA_CADENA'."));
    // The error rises out of the step as platform::Error instead of being trapped.
    EXPECT_THROW(Actualiza598(ventana, pruebas::kCadenaSqlServer, 596, 630, MotorBD::SqlServer), platform::Error);
    // Only the opening text was shown, because the step ended before its closing text.
    EXPECT_EQ(operador.Progress(), "Revisando estructura para versión 5.9.8...");
    EXPECT_THAT(servidor.statements(), testing::Not(Contains("SELECT VER FROM tblVersion;")));
}

}  // namespace
