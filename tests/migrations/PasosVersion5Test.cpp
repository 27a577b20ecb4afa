// The steps 5.0 to 5.2 as SQL Server receives them, started below their
// structure tests so that no catalog pass runs: what each step adds to its
// procedures, its connections and its texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/PasosVersion.h"
#include "migrations/PruebaPasos.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// Fixture that joins gtest's Test with the recorded window context, server, operator, log and
// helpers from PasosGrabados.
class PasosVersion5 : public testing::Test, protected pruebas::PasosGrabados {};

TEST_F(PasosVersion5, FiveZeroWidensAndFillsAgainUnderItsOwnLabelAfterTheAirtimeRefresh) {
    const std::string ampliaClientes = "ALTER TABLE tblCatClientes ALTER COLUMN NOM_CLI VARCHAR(100) NOT NULL;";
    // The widening of NOM_CLI fails with error 5074, as it does when an index depends on the
    // column.
    servidor.fail(ampliaClientes, testsupport::sqlServerError("42000", 5074, "The index depends on column 'NOM_CLI'."));
    pruebas::ParametrosGeneralesGrabados(servidor, false);

    // The step still returns true after that failure: the error is logged and the step goes on.
    EXPECT_TRUE(Actualiza50(ventana, pruebas::kCadenaSqlServer, 450, 500, MotorBD::SqlServer));
    // The last five statements show the failed widening first, then the supplier widening, then
    // the three fills that replace NULL credentials in tblCajas with empty strings.
    EXPECT_THAT(ultimas(5),
                ElementsAre(ampliaClientes, "ALTER TABLE tblCatProveedor ALTER COLUMN NOM_PROV VARCHAR(100) NOT NULL;",
                            "UPDATE tblCajas SET TA_USUARIO='' WHERE TA_USUARIO IS NULL;",
                            "UPDATE tblCajas SET TA_PASSWORD='' WHERE TA_PASSWORD IS NULL;",
                            "UPDATE tblCajas SET TA_EQUIPO='' WHERE TA_EQUIPO IS NULL;"));
    std::vector<std::string> encabezados;
    for (const auto& registro : log.registros()) encabezados.push_back(registro.encabezado);
    // The single failure leaves two log records, the structure procedure's record first and then
    // the step's.
    EXPECT_THAT(encabezados, ElementsAre("Error en ModificarEstructura50 (Sin Tovrin.mdb) :", "Error en Actualiza50 :"));
    EXPECT_THAT(textos(), ElementsAre("Revisando estructura para versión 5.0...", "Estructura modificada a versión 5.0"));
    // Everything, including the fills, runs on one connection.
    EXPECT_EQ(servidor.connections().size(), 1u);
}

TEST_F(PasosVersion5, FiveOneDropsTheAirtimeBalanceQuietlyFirst) {
    // The drop fails with 4924 because TA_SALDO is missing; the step must treat that as normal.
    servidor.fail("ALTER TABLE tblParametrosGenerales DROP COLUMN TA_SALDO;",
                  testsupport::sqlServerError("42S22", 4924, "ALTER TABLE DROP COLUMN failed because column "
                                                             "'TA_SALDO' does not exist in table."));
    EXPECT_TRUE(Actualiza51(ventana, pruebas::kCadenaSqlServer, 460, 510, MotorBD::SqlServer));
    ASSERT_FALSE(servidor.statements().empty());
    // The drop is the very first statement, sent before anything else in the step.
    EXPECT_EQ(servidor.statements().front(), "ALTER TABLE tblParametrosGenerales DROP COLUMN TA_SALDO;");
    EXPECT_EQ(servidor.statements().back(), "DELETE FROM tblVersion WHERE VER<>510 OR VER IS NULL;");
    // The failed drop leaves no log record, which makes it a quiet drop.
    EXPECT_TRUE(log.registros().empty());
    EXPECT_THAT(textos(), ElementsAre("Revisando estructura para versión 5.1...", "Estructura modificada a versión 5.1"));
}

// From 500 to 520 the step sends 20 statements in total.
TEST_F(PasosVersion5, FiveTwoRunsItsStructureProcedureOnAConnectionOfItsOwnFirst) {
    EXPECT_TRUE(Actualiza52(ventana, pruebas::kCadenaSqlServer, 500, 520, MotorBD::SqlServer));
    const auto& sql = servidor.statements();
    // Eight statements from the structure procedure come first, then twelve more, and both groups'
    // order is fixed.
    ASSERT_EQ(sql.size(), 8u + 12u);
    EXPECT_EQ(sql[0], "DROP TABLE tblListasSeleccionables;");
    // Index 8 is the first statement after the structure procedure's eight, a fill of NULL
    // ACT_PRECOM values.
    EXPECT_EQ(sql[8], "UPDATE tblParametrosGenerales SET ACT_PRECOM=0 WHERE ACT_PRECOM IS NULL;");
    // Two connections: the structure procedure has one of its own.
    EXPECT_EQ(servidor.connections().size(), 2u);
    EXPECT_THAT(textos(), ElementsAre("Revisando estructura para versión 5.2...", "Estructura modificada a versión 5.2"));
}

TEST_F(PasosVersion5, AConnectionThatCannotOpenEndsTheStepAtItsStructureProcedure) {
    // The structure block drops its errors, but a server that cannot be reached
    // is no failure of the procedure: it ends the step.
    servidor.failOpen(testsupport::sqlServerError("08001", 0, "Unable to connect to data source"));
    // The open failure is not absorbed like a statement error, so the step throws.
    EXPECT_THROW(Actualiza52(ventana, pruebas::kCadenaSqlServer, 500, 520, MotorBD::SqlServer), platform::Error);
    // No statement was sent, and only the opening text was shown.
    EXPECT_TRUE(servidor.statements().empty());
    EXPECT_EQ(operador.Progress(), "Revisando estructura para versión 5.2...");
}

}  // namespace
