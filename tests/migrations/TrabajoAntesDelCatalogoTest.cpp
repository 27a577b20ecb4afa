// The steps that remove something before their catalog pass (5.2 to 5.4 and
// their structure procedures, 8.0, 9.8 to 9.9.3 and their clean-ups, the
// central administration's index) first make sure the pass can run: when the
// operator cancels the pass's connection box, or the server does not list the
// database, the step returns False and the database is as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "console/PasosVersion.h"
#include "migrations/CorridaCadena.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/PruebaVersion9.h"
#include "platform/Operator.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;

const char* const kCatalogoMinimo = R"(
    version 993
    table tblVersion
      VER          bigint
      CXC_CENTRAL  flag
)";

using Paso = std::function<bool(ContextoPaso&, const std::string& cadena, MotorBD TipoBD)>;

struct Caso {
    const char* nombre;
    Paso paso;
};

// Each step from a version at which its pass runs, with both window boxes
// ticked so that every clean-up the step has would run.
std::vector<Caso> Casos() {
    auto version = [](PasoVersion paso, short F, short T) -> Paso {
        return [=](ContextoPaso& c, const std::string& cadena, MotorBD TipoBD) { return paso(c, cadena, F, T, TipoBD); };
    };
    return {
        {"5.2", version(Actualiza52, 510, 520)},
        {"5.3", version(Actualiza53, 520, 580)},
        {"5.4", version(Actualiza54, 530, 580)},
        {"8.0", version(Actualiza80, 740, 850)},
        {"9.8", version(Actualiza98, 975, 993)},
        {"9.9.0", version(Actualiza99, 985, 993)},
        {"9.9.2", version(Actualiza992, 990, 993)},
        {"9.9.3", version(Actualiza993, 990, 993)},
        {"BD Administrador",
         [](ContextoPaso& c, const std::string& cadena, MotorBD TipoBD) {
             return ActualizaBaseProyecto(c, 11, cadena, 630, 993, TipoBD);
         }},
    };
}

void MarcaTodo(ContextoPaso& contexto) {
    contexto.chkRegDef.Value = true;
    contexto.chkPolizas.Value = true;
}

// What the clean-ups and structure procedures would remove first: the tables,
// the rows of the emptied ones and the version rows.
std::string Huella(const testsupport::ScratchDatabase& db) {
    return db.query("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                    "ORDER BY 1;") +
           db.query("SELECT (SELECT COUNT(*) FROM tblCatRubros), (SELECT COUNT(*) FROM tblDatosxOperacion), "
                    "(SELECT COUNT(*) FROM tblFolios), (SELECT COUNT(*) FROM tblBitacoraRem), "
                    "(SELECT GROUP_CONCAT(VER) FROM tblVersion);");
}

// Rows, columns and indices of the whole database.
std::string Estado(const testsupport::ScratchDatabase& db) {
    return pruebas::Contenido(db) +
           db.query("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                    "TABLE_SCHEMA=DATABASE() ORDER BY 1,2,3;");
}

// One database serves every case: none may change it. It holds what each
// step would remove (the retired remissions log, the headings, the data
// items, the folios).
TEST(TrabajoAntesDelCatalogo, ADatabaseTheServerDoesNotListIsLeftAsItWas) {
    testsupport::CatalogFixture programa(kCatalogoMinimo);
    testsupport::ScratchDatabase db(pruebas::SemillaV952() +
                                    "CREATE TABLE IF NOT EXISTS tblBitacoraRem (FOLIO INT);"
                                    "INSERT INTO tblBitacoraRem VALUES (1);");
    const std::string antes = Estado(db);
    const std::string huella = Huella(db);
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nombre);
        testsupport::ScriptedOperator operador;
        ContextoPaso contexto(operador);
        Bitacora log;
        contexto.RutaLog = log.ruta();
        contexto.NombreBD = "otra_base";
        MarcaTodo(contexto);
        operador.answerNextBox(platform::vbOK, "La base de datos no existe...");
        EXPECT_FALSE(caso.paso(contexto, db.connectionString(), MotorBD::MySql));
        EXPECT_EQ(Huella(db), huella);
        EXPECT_EQ(contexto.MotivoParo, "La base de datos \"otra_base\" no está en el servidor del origen de datos \"" +
                                           db.name() + "\".");
        EXPECT_TRUE(log.registros().empty());
    }
    EXPECT_EQ(Estado(db), antes);
}

TEST(TrabajoAntesDelCatalogo, ACancelledConnectionBoxSendsNothing) {
    testsupport::CatalogFixture programa(kCatalogoMinimo);
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nombre);
        testsupport::RecordingServer servidor;
        servidor.failOpen(testsupport::sqlServerError("08001", 17, "SQL Server does not exist or access denied."));
        testsupport::ScriptedOperator operador;
        ContextoPaso contexto(operador);
        contexto.NombreBD = "suite";
        MarcaTodo(contexto);
        operador.answerNextBox(platform::vbRetry, "SQL Server does not exist");
        operador.answerNextBox(platform::vbCancel, "SQL Server does not exist");
        EXPECT_FALSE(caso.paso(contexto, pruebas::kCadenaSqlServer, MotorBD::SqlServer));
        EXPECT_TRUE(servidor.statements().empty());
        EXPECT_EQ(operador.boxes()[0].style, platform::vbRetryCancel);
        EXPECT_EQ(contexto.MotivoParo,
                  "No fue posible abrir la base de datos \"suite\" del servidor \"servidor\\instancia\".");
    }
}

// The database opens but the catalog does not: before, the clean-ups had
// already gone through when the pass was cancelled.
TEST(TrabajoAntesDelCatalogo, ACancelledCatalogBoxSendsNothing) {
    testsupport::CatalogFixture programa(kCatalogoMinimo);
    std::filesystem::remove(programa.catalogFile());
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nombre);
        testsupport::RecordingServer servidor;
        testsupport::ScriptedOperator operador;
        ContextoPaso contexto(operador);
        contexto.NombreBD = "suite";
        MarcaTodo(contexto);
        operador.answerNextBox(platform::vbCancel);
        EXPECT_FALSE(caso.paso(contexto, pruebas::kCadenaSqlServer, MotorBD::SqlServer));
        EXPECT_TRUE(servidor.statements().empty());
        EXPECT_EQ(operador.boxes().size(), 1u);
        EXPECT_EQ(contexto.MotivoParo, "No fue posible abrir el archivo de estructura EstBDs.mdb.");
    }
}

}  // namespace
