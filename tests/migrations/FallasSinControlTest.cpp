// What each error regime does with a failure where a procedure mixes them, as
// SQL Server receives the statements: the default-records check of 8.6 to 8.9
// whose log cannot be written, 7.3's untrapped stretch, and the 9.7 procedures
// after the first, which log every failure and go on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "migrations/PruebaMigracion.h"
#include "migrations/Migracion.h"
#include "migrations/version6_7/modVersion73.h"
#include "migrations/version8/modVersion86.h"
#include "migrations/version8/modVersion87.h"
#include "migrations/version8/modVersion88.h"
#include "migrations/version8/modVersion89.h"
#include "migrations/version9/modVersion97.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"

namespace {

using pruebas::Bitacora;
using Procedimiento = std::function<void(platform::Connection&, const std::string& RutaLog)>;

// A procedure's run on a recording SQL Server where one statement fails.
struct Corrida {
    // The recording server is told to fail exactly the statement `fallida`, with SQL Server's
    // invalid-column error, before the connection opens, so each case fails one chosen statement.
    explicit Corrida(const std::string& fallida) {
        servidor.fail(fallida, testsupport::sqlServerError("42S22", 207, "Invalid column name 'X'."));
        cn.Open(pruebas::kCadenaSqlServer);
    }

    // True when that exact text was sent at any point of the run.
    bool envio(const std::string& sql) const {
        return std::find(servidor.statements().begin(), servidor.statements().end(), sql) !=
               servidor.statements().end();
    }
    // Any statement that starts with INSERT INTO tblVersion counts as a version row, whatever
    // values it carries.
    bool escribioVersion() const {
        return std::any_of(servidor.statements().begin(), servidor.statements().end(), [](const std::string& sql) {
            return sql.starts_with("INSERT INTO tblVersion");
        });
    }

    testsupport::RecordingServer servidor;
    platform::Connection cn;
};

// The statement each of 8.6 to 8.9 is failed on in the default-records check.
const char* const kMonedaNacional =
    "UPDATE tblMonedas SET ABREVIA='MXN' WHERE (COD_MON=1) AND (ABREVIA IN('MN','M.N.'));";

// Each procedure gets /dev/full as its log path, where every write fails on Linux, so the log
// write that follows the failed statement raises. The error must reach the caller with number 61,
// and no version row may have been sent before it.
TEST(FallasSinControl, ALogThatCannotBeWrittenInTheDefaultRecordsCheckEndsTheCallerBeforeItsVersionRow) {
    struct Caso {
        const char* nombre;
        Procedimiento corre;
    };
    const Caso casos[] = {
        {"8.6", [](auto& cn, auto& log) { ModificarEstructura86(cn, MotorBD::SqlServer, 860, 993, log); }},
        {"8.7", [](auto& cn, auto& log) { ModificarEstructura87(cn, MotorBD::SqlServer, 870, 993, log); }},
        {"8.8", [](auto& cn, auto& log) { ModificarEstructura88(cn, MotorBD::SqlServer, 880, 993, log); }},
        {"8.9", [](auto& cn, auto& log) { ModificarEstructura89(cn, MotorBD::SqlServer, 890, 993, false, "", log); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // A fresh server and connection per case keep one case's recorded statements out of the
        // next one's checks.
        Corrida corrida(kMonedaNacional);
        try {
            caso.corre(corrida.cn, "/dev/full");
            ADD_FAILURE() << "the failure to write the log did not rise";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.Number(), 61);
        }
        EXPECT_FALSE(corrida.escribioVersion());
    }
}

// Each of the four statements of 7.3's untrapped stretch is failed in turn: the earlier column
// change has already gone out, the error propagates, and the run writes neither a version row nor
// a log record.
TEST(FallasSinControl, AFailureInSevenThreesUntrappedStretchKeepsTheColumnChangesAndWritesNoVersion) {
    const std::string sitio = migraciones::kSitioPruebasProveedor4;
    const std::string fallidas[] = {
        "UPDATE tblEncDevolucion SET ENVIADO=1 WHERE (ENVIADO IS NULL);",
        "UPDATE tblParametrosGenerales SET PV_LOTCAD=1;",
        "UPDATE tblFacturasEnc SET CTA_PAGO='' WHERE (CTA_PAGO IS NULL);",
        "UPDATE tblParametrosGenerales SET TC_IDSITIO='" + sitio + "' WHERE TC_SERVICIO=4;",
    };
    for (const std::string& fallida : fallidas) {
        SCOPED_TRACE(fallida);
        Corrida corrida(fallida);
        Bitacora log;
        EXPECT_THROW(ModificarEstructura73(corrida.cn, MotorBD::SqlServer, 720, log.ruta()), platform::Error);
        EXPECT_TRUE(corrida.envio("ALTER TABLE tblCatClientes ALTER COLUMN NUM_INT VARCHAR(255) NOT NULL;"));
        // The failed statement being the last one sent shows the procedure stopped at once:
        // nothing followed it, not even a log write.
        EXPECT_EQ(corrida.servidor.statements().back(), fallida);
        EXPECT_FALSE(corrida.escribioVersion());
        EXPECT_TRUE(log.registros().empty());
    }
}

// Unlike the cases above, these procedures trap the failure: it becomes one log record and the run
// goes on until its version statement, which must be the last thing sent.
TEST(FallasSinControl, TheNineSevenProceduresAfterTheFirstLogAFailureAndWriteTheirVersion) {
    struct Caso {
        const char* nombre;
        Procedimiento corre;
        std::string fallida;
        std::string version;
    };
    const Caso casos[] = {
        {"ActualizaCamposVersion971",
         [](auto& cn, auto& log) { ActualizaCamposVersion971(cn, MotorBD::SqlServer, 960, 993, log); },
         "UPDATE tblFtpAgrupArt SET POR_DES=0 WHERE POR_DES IS NULL;",
         "DELETE FROM tblVersion WHERE VER<>971 OR VER IS NULL;"},
        {"ActualizaCamposVersion972",
         [](auto& cn, auto& log) { ActualizaCamposVersion972(cn, MotorBD::SqlServer, 960, 993, log); },
         "UPDATE tblRenDevolucion SET IMP_RETIVA=0 WHERE IMP_RETIVA IS NULL;",
         "DELETE FROM tblVersion WHERE VER<>972 OR VER IS NULL;"},
        {"ActualizaCamposVersion97x",
         [](auto& cn, auto& log) { ActualizaCamposVersion97x(cn, MotorBD::SqlServer, 960, 993, log); },
         "UPDATE tblCatUnidades SET DES_UND='PAQUETE (RESERVADA)' WHERE COD_UND='PAQ';",
         "DELETE FROM tblVersion WHERE VER<>975 OR VER IS NULL;"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Corrida corrida(caso.fallida);
        Bitacora log;
        caso.corre(corrida.cn, log.ruta());
        EXPECT_TRUE(corrida.envio(caso.fallida));
        EXPECT_EQ(corrida.servidor.statements().back(), caso.version);
        // Exactly one record, headed by the procedure's own name and numbered with the command
        // error.
        EXPECT_EQ(pruebas::Encabezados(log),
                  std::vector<std::string>{"Error en " + std::string(caso.nombre) + " :" +
                                           std::to_string(pruebas::kErrorEnComando)});
    }
}

}  // namespace
