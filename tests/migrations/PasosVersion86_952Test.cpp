// The steps 8.6 to 9.5.2 as SQL Server receives them, started outside their
// structure windows so that no catalog pass runs: what each step adds to its
// procedures (the 8.6.3 procedure, the central-administration pass of 8.9, the
// reminder flag and the kept caption of 9.1), the airtime refresh and the texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/PasosVersion.h"
#include "migrations/PruebaPasos.h"
#include "migrations/PruebaVersion86_952.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// ventana, servidor, operador, log, envio and textos used below all come from
// pruebas::PasosGrabados.
class PasosVersion86_952 : public testing::Test, protected pruebas::PasosGrabados {};

// From 840 toward 863, 8.6 still writes its 860 row, then runs 8.6.3 last, whose clean-up keeps
// only row 863. Everything runs on one connection.
TEST_F(PasosVersion86_952, EightSixRunsEightSixThreeLastOnlyForThatTarget) {
    EXPECT_TRUE(Actualiza86(ventana, pruebas::kCadenaSqlServer, 840, 863, MotorBD::SqlServer));
    // This DELETE keeps only the row of the version reached, and also removes rows with a null
    // VER.
    EXPECT_EQ(servidor.statements().back(), "DELETE FROM tblVersion WHERE VER<>863 OR VER IS NULL;");
    EXPECT_TRUE(envio("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (860,0);"));
    // Below 8.5 there is no airtime refresh.
    EXPECT_THAT(textos(), ElementsAre("Revisando estructura para versión 8.6...", "Estructura modificada a versión 8.6"));
    EXPECT_EQ(servidor.connections().size(), 1u);
}

// Any other target, e.g. 870, ends with 8.6's own clean-up keeping 860.
TEST_F(PasosVersion86_952, EightSixWithAnyOtherTargetLeavesEightSix) {
    EXPECT_TRUE(Actualiza86(ventana, pruebas::kCadenaSqlServer, 840, 870, MotorBD::SqlServer));
    EXPECT_EQ(servidor.statements().back(), "DELETE FROM tblVersion WHERE VER<>860 OR VER IS NULL;");
}

// Started at its own version 870, 8.7 reads tblFormasPago for the defaults check and sends the
// airtime refresh.
TEST_F(PasosVersion86_952, EightSevenAtItsOwnVersionChecksTheDefaultsAndRefreshesTheAirtime) {
    EXPECT_TRUE(Actualiza87(ventana, pruebas::kCadenaSqlServer, 870, 993, MotorBD::SqlServer));
    EXPECT_TRUE(envio("SELECT COD_FRP FROM tblFormasPago;"));
    EXPECT_TRUE(envio("DELETE FROM tblEmpresasTA;"));
    EXPECT_THAT(textos(), ElementsAre("Revisando estructura para versión 8.7...", "Verificando tiempo aire...",
                                      "Verificación de tiempo aire completada", "Estructura modificada a versión 8.7"));
}

TEST_F(PasosVersion86_952, EightNineNeverReadsTheSettingsAndPassesTheCentralAdministrationTablesWhenThere) {
    // This listing carries only three columns and one row, tblAC_Usuarios, which is enough to
    // start the central-administration pass.
    servidor.answer("EXEC sp_tables;", testsupport::table({"TABLE_QUALIFIER", "TABLE_OWNER", "TABLE_NAME"},
                                                          {{std::string("suite"), std::string("dbo"),
                                                            std::string("tblAC_Usuarios")}}));
    EXPECT_TRUE(Actualiza89(ventana, pruebas::kCadenaSqlServer, 870, 993, MotorBD::SqlServer));
    const auto& sql = servidor.statements();
    // 8.9 never sends this settings read.
    EXPECT_FALSE(envio("SELECT COD_PLU FROM tblPLUConfig WHERE COD_PLU=1"));
    // 8.9, then 8.9.4 (no version row of its own), then the central-administration pass.
    const auto version = std::find(sql.begin(), sql.end(), "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (890,0);");
    ASSERT_NE(version, sql.end());
    // The 8.9.4 ALTER is the second statement after the 890 row.
    EXPECT_EQ(*(version + 2), "ALTER TABLE tblCDSOConfig ALTER COLUMN CDSO_CADENA VARCHAR(10) NOT NULL;");
    // The last statement belongs to the central-administration pass, so that pass runs after all
    // of 8.9's procedures.
    EXPECT_EQ(sql.back(), "UPDATE tblAC_Paquetes SET XML_Contenido='' WHERE XML_Contenido IS NULL;");
    EXPECT_THAT(textos(), ElementsAre("Revisando estructura para versión 8.9...", "Estructura modificada a versión 8.9"));
}

TEST_F(PasosVersion86_952, EightNineWithoutThoseTablesEndsWithItsOwnProcedures) {
    // Access, from 8.8: the airtime refresh comes before the look for the tables.
    EXPECT_TRUE(Actualiza89(ventana, pruebas::kCadenaSqlServer, 880, 993, MotorBD::Access));
    EXPECT_TRUE(envio("DELETE FROM tblEmpresasTA;"));
    // With no user tables in the listing, nothing follows the look for them.
    EXPECT_EQ(servidor.statements().back(), "EXEC sp_tables;");
    // On Access the column type is TEXT(254).
    EXPECT_TRUE(envio("ALTER TABLE tblBitacoraAntibioticos ALTER COLUMN NOTAS TEXT(254);"));
}

TEST_F(PasosVersion86_952, NineOneKeepsTheCaptionAndAsksForTheReminderFromBelowNineOne) {
    struct Caso {
        short F;
        bool aviso;
    };
    // The same ventana and recording serve both cases, so the flag is reset before each run and
    // the texts accumulate across both.
    for (const Caso caso : {Caso{899, true}, Caso{910, false}}) {
        SCOPED_TRACE(caso.F);
        ventana.bAvisoImpuestos = false;
        EXPECT_TRUE(Actualiza91(ventana, pruebas::kCadenaSqlServer, caso.F, 993, MotorBD::SqlServer));
        // From 899 the reminder flag is set. From 910 it stays false.
        EXPECT_EQ(ventana.bAvisoImpuestos, caso.aviso);
        EXPECT_TRUE(envio("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (910,0);"));
    }
    // The first run (899) shows no airtime texts. The second (910) refreshes. Both keep the 9.1
    // caption as the last text of their run.
    EXPECT_THAT(textos(), ElementsAre("Revisando estructura para versión 9.1...", "Estructura modificada a versión 9.1",
                                      "Revisando estructura para versión 9.1...", "Verificando tiempo aire...",
                                      "Verificación de tiempo aire completada", "Estructura modificada a versión 9.1"));
}

TEST_F(PasosVersion86_952, EachStepShowsItsVersionAndLeavesItsRow) {
    struct Caso {
        PasoVersion paso;
        short F;  // outside the structure window
        const char* version;
        const char* fila;
        bool tiempoAire;
    };
    // Each F lies outside its step's structure window, so no catalog pass runs. Of these steps
    // only 8.8 refreshes.
    const Caso casos[] = {
        {Actualiza88, 880, "8.8", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (880,0);", true},
        {Actualiza90, 880, "9.0", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (900,0);", false},
        {Actualiza92, 900, "9.2", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (920,0);", false},
        {Actualiza93, 910, "9.3", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (930,0);", false},
        {Actualiza94, 920, "9.4", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (940,0);", false},
        {Actualiza95, 930, "9.5", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (950,0);", false},
        {Actualiza951, 940, "9.5.1", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (951,0);", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.version);
        // Each case records on its own server, so its search for the row and the refresh starts
        // from an empty list.
        testsupport::RecordingServer propio;
        propio.answer("SELECT TA_AGR,TA_IMPTO,TA_ACT FROM tblParametrosGenerales;",
                      testsupport::table({"TA_AGR", "TA_IMPTO", "TA_ACT"},
                                         {{std::int16_t{0}, std::int16_t{0}, std::int16_t{0}}}));
        testsupport::ScriptedOperator texto;
        ContextoPaso contexto{texto};
        contexto.RutaLog = log.ruta();
        EXPECT_TRUE(caso.paso(contexto, pruebas::kCadenaSqlServer, caso.F, 993, MotorBD::SqlServer));
        const auto& sql = propio.statements();
        const auto fila = std::find(sql.begin(), sql.end(), caso.fila);
        const auto tiempoAire = std::find(sql.begin(), sql.end(), "DELETE FROM tblEmpresasTA;");
        ASSERT_NE(fila, sql.end());
        EXPECT_EQ(tiempoAire != sql.end(), caso.tiempoAire);
        // Either no refresh was sent, or it came after the version row.
        EXPECT_TRUE(tiempoAire == sql.end() || tiempoAire > fila) << "the airtime refresh follows the procedures";
        EXPECT_EQ(texto.Progress(), std::string("Estructura modificada a versión ") + caso.version);
        // None of these steps turns on the defaults flag.
        EXPECT_FALSE(contexto.bRegistrosDefault);
    }
}

TEST_F(PasosVersion86_952, AConnectionThatCannotOpenEndsTheStepBeforeItsProcedures) {
    // Every connection open fails with a connect error. The step throws platform::Error before
    // sending anything, having shown only its opening text.
    servidor.failOpen(testsupport::sqlServerError("08001", 0, "Unable to connect to data source"));
    EXPECT_THROW(Actualiza952(ventana, pruebas::kCadenaSqlServer, 950, 993, MotorBD::SqlServer), platform::Error);
    EXPECT_TRUE(servidor.statements().empty());
    EXPECT_EQ(operador.Progress(), "Revisando estructura para versión 9.5.2...");
}

}  // namespace
