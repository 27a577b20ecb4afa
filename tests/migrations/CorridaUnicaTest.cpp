// One update run on a database at a time: two windows (two program folders on
// one data source) press "Actualizar" on the same generated 5.0 database, with
// the real steps. The second run, started while the first one works, changes
// nothing and shows the lock box; the first ends as an uninterrupted run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <latch>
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
