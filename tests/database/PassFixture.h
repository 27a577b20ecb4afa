#pragma once
// What the catalog pass tests share: a pass run through a tracing operator,
// with the pause before default records skipped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PassTrace.h"
#include "database/clsBaseDatos.h"
#include "platform/Clock.h"

namespace passtest {

// The caption a version step leaves on the label before its catalog pass.
inline const std::string kStepCaption = "Revisando estructura para versión 8.7...";

inline std::string progressLine(const std::string& line) { return "progress: " + kStepCaption + "\r\n\r\n" + line; }

struct PassOutcome {
    bool bExisteError = false;
    bool hayError = false;
    std::string caption;  // the label's text after the pass
};

class PassTest : public testing::Test {
protected:
    void SetUp() override {
        platform::setSleepForTests([this](unsigned ms) { sleeps.push_back(ms); });
    }
    void TearDown() override { platform::setSleepForTests({}); }

    PassOutcome runPass(TracingOperator& op, const std::string& connectionString, MotorBD engine,
                        const std::string& databaseName, bool defaults = false, std::uint8_t kind = 0,
                        const std::string& rutaLog = {}) {
        op.ScriptedOperator::SetProgress(kStepCaption);
        clsBaseDatos db;
        db.RutaLog(rutaLog);
        PassOutcome outcome;
        db.CrearBaseDeDatos(connectionString, engine, databaseName, outcome.bExisteError, op, defaults, kind);
        outcome.hayError = db.HayError();
        outcome.caption = op.Progress();
        return outcome;
    }

    std::vector<unsigned> sleeps;
};

}  // namespace passtest
