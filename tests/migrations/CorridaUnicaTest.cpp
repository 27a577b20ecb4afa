// One update run on a database at a time: two windows (two program folders on
// one data source) press "Actualizar" on the same generated 5.0 database, with
// the real steps. The second run, started while the first one works, changes
// nothing and shows the lock box; the first ends as an uninterrupted run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <latch>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "SuiteV50.h"
#include "console/frmActIngreso.h"
#include "migrations/CorridaCadena.h"
#include "migrations/PruebaMigracion.h"
#include "platform/Connection.h"
#include "support/CatalogFixture.h"
#include "support/ScriptedOperator.h"
#include "support/SharedCache.h"
#include "support/TestServer.h"

namespace {

constexpr double kEscala = 0.02;

// The operator accepts every box.
class OperadorQueAcepta : public testsupport::ScriptedOperator {
public:
    int MsgBox(const std::string& prompt, int style, const std::string& title) override {
        answerNextBox(platform::vbOK);
        return ScriptedOperator::MsgBox(prompt, style, title);
    }
};

// A window on the data source, loaded and with MySQL and the data source picked.
class Ventana {
public:
    explicit Ventana(const std::string& dsn) {
        ventana.Form_Load();
        pruebas::EligeOrigenMySql(ventana, dsn);
    }
    void Actualiza() { ventana.cmdOpc_Click(0); }
    // The first line of the run's first box.
    std::string PrimeraCaja() const {
        const auto cajas = operador.boxes();
        return cajas.empty() ? std::string() : cajas[0].text.substr(0, cajas[0].text.find('\r'));
    }

    OperadorQueAcepta operador;
    frmActIngreso ventana{operador};
};

const char* const kExito = "La base de datos fue actualizada a la versión 9.9.3";

std::string Bloqueada(const testsupport::ScratchDatabase& db) {
    return "Otra actualización de la base de datos " + db.name() + " está en curso.";
}

// The database after one uninterrupted run from the window, worked out once
// for the test command (support/SharedCache.h).
std::string CorridaCompleta(const std::string& semilla) {
    return testsupport::sharedValue("window run\n" + pruebas::CatalogoDistribuido() + semilla, [&] {
        testsupport::ScratchDatabase db(semilla);
        Ventana ventana(db.name());
        ventana.Actualiza();
        if (ventana.PrimeraCaja() != kExito) throw std::runtime_error("the uninterrupted run failed");
        return pruebas::Contenido(db);
    });
}

class EjecutaActualizacionUnaALaVez : public testing::Test {
protected:
    testsupport::CatalogFixture programa{pruebas::CatalogoDistribuido()};
    pruebas::RelojFijo reloj;
    const std::string semilla = generador::SuiteV50(kEscala);
    const std::string referencia = CorridaCompleta(semilla);
};

// The second window's run starts in the middle of the first one's 5.0 step.
TEST_F(EjecutaActualizacionUnaALaVez, ASecondRunWhileTheFirstWorksChangesNothing) {
    testsupport::ScratchDatabase db(semilla);
    Ventana primera(db.name());
    Ventana segunda(db.name());
    std::string antes;
    std::string despues;
    bool intentada = false;
    platform::Connection::SetAfterStatementHook([&](const std::string& sql) {
        if (intentada || sql != "ALTER TABLE tblEmpresa DROP COLUMN COD_SUCU;") return;
        intentada = true;
        antes = pruebas::Contenido(db);
        segunda.Actualiza();
        despues = pruebas::Contenido(db);
    });
    primera.Actualiza();
    platform::Connection::SetAfterStatementHook({});

    ASSERT_TRUE(intentada);
    EXPECT_EQ(despues, antes);
    ASSERT_EQ(segunda.operador.boxes().size(), 1u);
    EXPECT_EQ(segunda.PrimeraCaja(), Bloqueada(db));
    EXPECT_TRUE(segunda.ventana.RutaLog.empty()) << "no log";
    EXPECT_EQ(primera.PrimeraCaja(), kExito);
    EXPECT_EQ(pruebas::Contenido(db), referencia);
}

// ---- the first run's lock lost in the middle of a step -------------------------

// The session that holds the database's lock, 0 when none does.
long Poseedor(const testsupport::ScratchDatabase& db) {
    return std::stol(db.query("SELECT COALESCE(IS_USED_LOCK(CONCAT('Corvant.Actualizador:', MD5(DATABASE()))), 0);"));
}

// Ends the sessions `cuales` picks from the database's (SELECT ID … FROM
// information_schema.PROCESSLIST WHERE DB=DATABASE() …) and waits until the
// server has let go of every lock they held.
void TerminaSesiones(const testsupport::ScratchDatabase& db, const std::string& cuales) {
    std::istringstream ids(db.query(cuales));
    std::string lista = "0";
    for (std::string id; std::getline(ids, id);) {
        testsupport::runSql("KILL CONNECTION " + id + ";");
        lista += "," + id;
    }
    for (int i = 0; i < 250; ++i) {
        if (Poseedor(db) == 0 &&
            db.query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID IN (" + lista + ");") == "0\n") {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "the sessions did not end";
}

// In the middle of the first run's 5.0 step (a step that takes minutes on a
// real shop), `corte` ends some of its sessions, its lock's among them, and a
// second window presses "Actualizar" at once: the first run's session that is
// still alive keeps the second out, which changes nothing and says another
// update is under way. The first takes its lock back before its next step
// (and claims anew the sessions it opens in place of the dead ones) and ends
// as an uninterrupted run.
void UnaSesionVivaDejaFueraALaSegunda(const std::string& semilla, const std::string& referencia,
                                      const std::function<void(const testsupport::ScratchDatabase&)>& corte) {
    testsupport::ScratchDatabase db(semilla);
    Ventana primera(db.name());
    Ventana segunda(db.name());
    std::string antes;
    std::string despues;
    bool cortada = false;
    platform::Connection::SetAfterStatementHook([&](const std::string& sql) {
        if (cortada || sql != "ALTER TABLE tblEmpresa DROP COLUMN COD_SUCU;") return;
        cortada = true;
        corte(db);
        antes = pruebas::Contenido(db);
        segunda.Actualiza();
        despues = pruebas::Contenido(db);
    });
    primera.Actualiza();
    platform::Connection::SetAfterStatementHook({});

    ASSERT_TRUE(cortada);
    ASSERT_EQ(segunda.operador.boxes().size(), 1u);
    EXPECT_EQ(segunda.PrimeraCaja(), Bloqueada(db));
    EXPECT_EQ(despues, antes) << "the second run wrote nothing";
    EXPECT_EQ(primera.PrimeraCaja(), kExito);
    EXPECT_EQ(pruebas::Contenido(db), referencia);
}

// The lock's session alone, as a tool that ends idle connections ends it.
TEST_F(EjecutaActualizacionUnaALaVez, TheLocksSessionEndedMidStepKeepsNoSecondRunOut) {
    UnaSesionVivaDejaFueraALaSegunda(semilla, referencia, [](const testsupport::ScratchDatabase& db) {
        TerminaSesiones(db, "SELECT " + std::to_string(Poseedor(db)) + ";");
    });
}

// The lock's session and every session the run keeps for its next openings:
// only the one the step writes on (the last to send a statement) lives on.
TEST_F(EjecutaActualizacionUnaALaVez, TheLocksSessionAndTheKeptOnesEndedMidStepLeaveTheStepsSessionToKeepTheSecondOut) {
    UnaSesionVivaDejaFueraALaSegunda(semilla, referencia, [](const testsupport::ScratchDatabase& db) {
        const std::string deLaBase = "FROM information_schema.PROCESSLIST WHERE DB=DATABASE() AND ID<>CONNECTION_ID()";
        TerminaSesiones(db, "SELECT ID " + deLaBase + " AND ID<>(SELECT ID " + deLaBase +
                                " AND ID<>" + std::to_string(Poseedor(db)) + " ORDER BY TIME_MS LIMIT 1);");
    });
}

// Every session of the first run ended mid-step and a second run pressed at
// once: nothing of the first lives to keep it out, so the second does the
// whole job; the first, whose sessions are gone, writes nothing more and stops
// with the box of a lost connection. The database is that of one run.
TEST_F(EjecutaActualizacionUnaALaVez, AFirstRunWithNoSessionLeftWritesNothingBesideTheSecond) {
    testsupport::ScratchDatabase db(semilla);
    Ventana primera(db.name());
    Ventana segunda(db.name());
    std::string trasLaSegunda;
    bool cortada = false;
    platform::Connection::SetAfterStatementHook([&](const std::string& sql) {
        if (cortada || sql != "ALTER TABLE tblEmpresa DROP COLUMN COD_SUCU;") return;
        cortada = true;
        TerminaSesiones(db, "SELECT ID FROM information_schema.PROCESSLIST WHERE DB=DATABASE() AND ID<>CONNECTION_ID();");
        segunda.Actualiza();
        trasLaSegunda = pruebas::Contenido(db);
    });
    primera.Actualiza();
    platform::Connection::SetAfterStatementHook({});

    ASSERT_TRUE(cortada);
    EXPECT_EQ(segunda.PrimeraCaja(), kExito);
    EXPECT_EQ(primera.PrimeraCaja(), "Se perdió la conexión con el servidor de la base de datos.");
    EXPECT_EQ(pruebas::Contenido(db), trasLaSegunda) << "the first run wrote nothing after the second";
    EXPECT_EQ(trasLaSegunda, referencia);
}

// Both pressed at the same instant: one of them runs and the other shows the
// lock box (or, should one end before the other asks, both run, one after the
// other); either way the database is that of one run.
TEST_F(EjecutaActualizacionUnaALaVez, TwoRunsStartedTogetherLeaveTheDatabaseOfOne) {
    testsupport::ScratchDatabase db(semilla);
    Ventana una(db.name());
    Ventana otra(db.name());
    std::latch salida(2);
    const auto corre = [&salida](Ventana& ventana) {
        salida.arrive_and_wait();
        ventana.Actualiza();
    };
    std::thread hilo(corre, std::ref(una));
    corre(otra);
    hilo.join();

    const std::string cajas[] = {una.PrimeraCaja(), otra.PrimeraCaja()};
    int bloqueadas = 0;
    for (const std::string& caja : cajas) {
        if (caja == Bloqueada(db)) ++bloqueadas;
        else EXPECT_EQ(caja, kExito);
    }
    EXPECT_LE(bloqueadas, 1);
    EXPECT_EQ(pruebas::Contenido(db), referencia);
}

}  // namespace
