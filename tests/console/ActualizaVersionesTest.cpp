// The dispatcher over the updater's own run tests with stand-in steps.

#include <gmock/gmock.h>

#include <functional>
#include <numeric>

#include "PasosFalsos.h"
#include "console/ActualizaVersiones.h"
#include "console/PasosVersion.h"
#include "migrations/Migracion.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Operator.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

using testing::ElementsAre;
using testsupport::PasosFalsos;

namespace {

std::vector<int> Filas(int desde, int hasta) {
    std::vector<int> filas(static_cast<size_t>(hasta - desde + 1));
    std::iota(filas.begin(), filas.end(), desde);
    return filas;
}

platform::Error ErrorDePrueba() { return platform::Error(-2147217865, "Table 'x.tblNada' doesn't exist"); }

class Despacho : public testing::Test {
protected:
    bool Corre(short F, short T, std::vector<short> tipos = {0}) {
        return ActualizaVersiones(ventana, pasos.Tabla(), {std::move(tipos), "DSN=prueba", F, T, MotorBD::MySql});
    }

    testsupport::ScriptedOperator operador;
    ContextoPaso ventana{operador};
    PasosFalsos pasos;
};

TEST(DespachoTabla, RunsTheRowsWhoseTestHolds) {
    struct Caso {
        short F, T;
        std::vector<int> filas;
    };
    const Caso casos[] = {
        {860, 993, Filas(31, 49)},
        {993, 993, {49}},
        {500, 993, Filas(1, 49)},
        {510, 510, {}},             // a database at 5.2 with a catalog at 5.1
        {972, 993, Filas(44, 49)},  // 9.7 runs up to a start of 975
        {975, 993, Filas(44, 49)},
        {978, 993, Filas(45, 49)},
        {505, 993, Filas(2, 49)},   // rows 2 to 9 run from a start below their own version
        {510, 993, Filas(3, 49)},
        {580, 993, Filas(10, 49)},
        {590, 993, Filas(10, 49)},  // from 5.9.0 on a row also runs from its own version
        {599, 605, {16, 17}},
        {500, 500, {1}},
        {600, 700, Filas(17, 21)},  // 6.0 is code 605
        {450, 993, Filas(1, 49)},
        {860, 863, {31}},
    };
    for (const Caso& caso : casos) {
        testsupport::ScriptedOperator operador;
        ContextoPaso ventana{operador};
        PasosFalsos pasos;
        bool resultado = ActualizaVersiones(ventana, pasos.Tabla(), {{0}, "DSN=prueba", caso.F, caso.T, MotorBD::MySql});
        EXPECT_EQ(pasos.FilasCorridas(), caso.filas) << "F=" << caso.F << " T=" << caso.T;
        EXPECT_EQ(resultado, !caso.filas.empty());
    }
}

TEST(DespachoTabla, EveryStepGetsTheSameArguments) {
    testsupport::ScriptedOperator operador;
    ContextoPaso ventana{operador};
    PasosFalsos pasos;
    ActualizaVersiones(ventana, pasos.Tabla(), {{0}, "DSN=ventas", 860, 993, MotorBD::SqlServer});
    ASSERT_EQ(pasos.Llamadas().size(), 19u);
    for (const auto& llamada : pasos.Llamadas()) {
        EXPECT_EQ(llamada.CadenaConexion, "DSN=ventas");
        EXPECT_EQ(llamada.VerActual, 860);
        EXPECT_EQ(llamada.VerDestino, 993);
        EXPECT_EQ(llamada.TipoBD, MotorBD::SqlServer);
    }
}

// A False step ends the dispatch: no later row or ticked kind runs, and one
// box says before which version the update stopped and why.
TEST(DespachoParo, AFalseStepStopsTheDispatchWithItsReason) {
    struct Caso {
        short F;
        int fila;                // the row that returns False
        std::string motivo;      // what the step says
        std::vector<int> filas;  // the rows that ran
        std::string caja;
    };
    const Caso casos[] = {
        {980, 47, "No fue posible abrir la base de datos del origen de datos \"Ventas\".", {45, 46, 47},
         "La actualización se detuvo antes de la versión 9.9.0.\r\n"
         "No fue posible abrir la base de datos del origen de datos \"Ventas\"."},
        {500, 1, "", {1}, "La actualización se detuvo antes de la versión 5.0."},
        {993, 49, "x", {49}, "La actualización se detuvo antes de la versión 9.9.3.\r\nx"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.fila);
        testsupport::ScriptedOperator operador;
        ContextoPaso ventana{operador};
        ventana.MotivoParo = "de un paso anterior";
        PasosFalsos pasos;
        pasos.AlCorrer(caso.fila, [&](ContextoPaso& c) {
            if (!caso.motivo.empty()) c.MotivoParo = caso.motivo;
            return false;
        });
        operador.answerNextBox(platform::vbOK, "se detuvo");
        EXPECT_FALSE(ActualizaVersiones(ventana, pasos.Tabla(), {{0, 11, 10}, "DSN=Ventas", caso.F, 993, MotorBD::MySql}));
        EXPECT_EQ(pasos.FilasCorridas(), caso.filas);
        ASSERT_EQ(operador.boxes().size(), 1u);
        EXPECT_EQ(operador.boxes()[0].text, caso.caja);
        EXPECT_EQ(operador.boxes()[0].title, "Actualizador");
        EXPECT_EQ(operador.boxes()[0].style, platform::vbExclamation);
    }
}

TEST_F(Despacho, AFalseCompanionStepStopsTheKindsAfterIt) {
    pasos.AlCorrer(0, [](ContextoPaso& c) {
        c.MotivoParo = "La base de datos \"ventas\" no está en el servidor.";
        return false;
    });
    operador.answerNextBox(platform::vbOK);
    EXPECT_FALSE(Corre(992, 993, {0, 11, 10}));
    EXPECT_EQ(pasos.FilasCorridas(), (std::vector<int>{48, 49, 0}));
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].text,
              "La actualización se detuvo en BD Administrador antes de la versión 9.9.3.\r\n"
              "La base de datos \"ventas\" no está en el servidor.");
}

TEST_F(Despacho, AddDefaultsComesFromTheBoxBeforeAnyStep) {
    ventana.bRegistrosDefault = false;
    ventana.chkRegDef.Value = true;
    // A step may set it for the rest of the run (the 9.0 step does).
    pasos.AlCorrer(48, [](ContextoPaso& c) {
        c.bRegistrosDefault = false;
        return true;
    });
    Corre(990, 993, {0, 11});
    ASSERT_EQ(pasos.FilasCorridas(), (std::vector<int>{47, 48, 49, 0}));
    EXPECT_TRUE(pasos.Llamadas()[0].bRegistrosDefault);
    EXPECT_TRUE(pasos.Llamadas()[1].bRegistrosDefault);
    EXPECT_FALSE(pasos.Llamadas()[2].bRegistrosDefault);
    EXPECT_FALSE(pasos.Llamadas()[3].bRegistrosDefault);  // what a step set reaches the companion step

    ventana.chkRegDef.Value = false;
    ventana.bRegistrosDefault = true;
    Corre(993, 993);
    EXPECT_FALSE(pasos.Llamadas().back().bRegistrosDefault);
}

// The ticked kinds run in box order, the chain first; every kind decides from
// the version the run started at.
TEST_F(Despacho, TheKindsRunInBoxOrder) {
    EXPECT_TRUE(Corre(992, 993, {0, 11, 10}));
    ASSERT_EQ(pasos.FilasCorridas(), (std::vector<int>{48, 49, 0, 0}));
    EXPECT_EQ(pasos.Llamadas()[2].tipo, 11);
    EXPECT_EQ(pasos.Llamadas()[3].tipo, 10);
    EXPECT_EQ(pasos.Llamadas()[3].VerActual, 992);

    EXPECT_FALSE(Corre(992, 993, {}));
    EXPECT_EQ(pasos.Llamadas().size(), 4u);
    EXPECT_TRUE(operador.boxes().empty());
}

// The title names the target and the version before the failing step: the
// start for row 1, the row before for rows 2 to 44, the target from row 45 on.
TEST(DespachoError, TitleNamesTheTargetAndTheVersionBeforeTheFailingStep) {
    struct Caso {
        int fila;
        short F, T;
        const char* titulo;
    };
    const Caso casos[] = {
        {1, 450, 993, "Error al actualizar a v.9.9.3  a partir de v.4.5.0"},
        {2, 500, 993, "Error al actualizar a v.9.9.3  a partir de v.5.0.0"},
        {2, 505, 993, "Error al actualizar a v.9.9.3  a partir de v.5.0.0"},
        {17, 599, 993, "Error al actualizar a v.9.9.3  a partir de v.5.9.9"},
        {18, 605, 993, "Error al actualizar a v.9.9.3  a partir de v.6.0.5"},
        {32, 860, 993, "Error al actualizar a v.9.9.3  a partir de v.8.6.0"},
        {44, 960, 993, "Error al actualizar a v.9.9.3  a partir de v.9.6.0"},
        {45, 960, 993, "Error al actualizar a v.9.9.3  a partir de v.9.9.3"},
        {48, 990, 993, "Error al actualizar a v.9.9.3  a partir de v.9.9.3"},
        {49, 993, 993, "Error al actualizar a v.9.9.3  a partir de v.9.9.3"},
        {45, 970, 980, "Error al actualizar a v.9.8.0  a partir de v.9.8.0"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.fila);
        testsupport::ScriptedOperator operador;
        ContextoPaso ventana{operador};
        PasosFalsos pasos;
        pasos.AlCorrer(caso.fila, [](ContextoPaso&) -> bool { throw ErrorDePrueba(); });
        operador.answerNextBox(platform::vbOK, "Error -2147217865\r\nTable 'x.tblNada' doesn't exist");
        EXPECT_FALSE(ActualizaVersiones(ventana, pasos.Tabla(), {{0, 11}, "DSN=x", caso.F, caso.T, MotorBD::MySql}));
        ASSERT_EQ(operador.boxes().size(), 1u);
        EXPECT_EQ(operador.boxes()[0].title, caso.titulo);
        EXPECT_EQ(operador.boxes()[0].style, platform::vbExclamation);
        // Nothing after the failing step runs, the companion step of the other ticked box included.
        EXPECT_EQ(pasos.FilasCorridas().back(), caso.fila);
    }
}

TEST_F(Despacho, AFailingCompanionStepEndsTheRunLikeAVersionStep) {
    pasos.AlCorrer(0, [](ContextoPaso&) -> bool { throw ErrorDePrueba(); });
    operador.answerNextBox(platform::vbOK, "Error -2147217865");
    EXPECT_FALSE(Corre(630, 993, {11, 12}));
    EXPECT_EQ(pasos.FilasCorridas(), (std::vector<int>{0}));
    EXPECT_EQ(operador.boxes()[0].title, "Error al actualizar a v.9.9.3  a partir de v.6.3.0");
}

// A step that lost its connection ends the run with a box that names the
// loss, gives the server's text and sends the operator to run again; no later
// step or ticked kind runs. The companion step's box is titled as its other errors.
TEST_F(Despacho, ALostConnectionEndsTheRunWithABoxThatSaysSoAndThatRunningAgainGoesOn) {
    const platform::Error perdida = platform::Error::fromDiagnostics(
        {{"08S01", 2013, "[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Lost connection to server during query"}},
        "Microsoft OLE DB Provider for ODBC Drivers");
    const std::string texto =
        "Se perdió la conexión con el servidor de la base de datos.\r\n"
        "[ma-3.1.15][10.11.19-MariaDB-0+deb12u1]Lost connection to server during query\r\n"
        "Ejecute de nuevo la actualización: continuará desde la última versión terminada.";
    pasos.AlCorrer(3, [&](ContextoPaso&) -> bool { throw perdida; });
    operador.answerNextBox(platform::vbOK);
    EXPECT_FALSE(Corre(500, 993, {0, 11}));
    EXPECT_EQ(pasos.FilasCorridas(), (std::vector<int>{1, 2, 3}));
    pasos.AlCorrer(0, [&](ContextoPaso&) -> bool { throw perdida; });
    operador.answerNextBox(platform::vbOK);
    EXPECT_FALSE(Corre(630, 993, {11, 12}));
    EXPECT_EQ(pasos.FilasCorridas(), (std::vector<int>{1, 2, 3, 0}));
    ASSERT_EQ(operador.boxes().size(), 2u);
    EXPECT_EQ(operador.boxes()[0].text, texto);
    EXPECT_EQ(operador.boxes()[0].title, "Error al actualizar a v.9.9.3  a partir de v.5.1.0");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbExclamation);
    EXPECT_EQ(operador.boxes()[1].text, texto);
    EXPECT_EQ(operador.boxes()[1].title, "Error al actualizar a v.9.9.3  a partir de v.6.3.0");
}

TEST_F(Despacho, AStartingVersionThatWasNotReadIsNeverNamed) {
    pasos.AlCorrer(46, [](ContextoPaso&) -> bool { throw ErrorDePrueba(); });
    pasos.AlCorrer(0, [](ContextoPaso&) -> bool { throw ErrorDePrueba(); });
    operador.answerNextBox(platform::vbOK, "Error -2147217865");
    operador.answerNextBox(platform::vbOK, "Error -2147217865");
    EXPECT_FALSE(ActualizaVersiones(ventana, pasos.Tabla(), {{0}, "DSN=prueba", 983, 993, MotorBD::MySql, false}));
    EXPECT_FALSE(ActualizaVersiones(ventana, pasos.Tabla(), {{11}, "DSN=prueba", 630, 993, MotorBD::MySql, false}));
    ASSERT_EQ(operador.boxes().size(), 2u);
    EXPECT_EQ(operador.boxes()[0].title, "Error al actualizar a v.9.9.3");
    EXPECT_EQ(operador.boxes()[1].title, "Error al actualizar a v.9.9.3");
}

// A step's version row that cannot be recorded (refused by the database, or
// its connection does not open) fails that step: the dispatcher's box for it
// names the cause, no later step runs, and the database stays at the version
// before, so the next run does that step again.
TEST(DespachoFilaVersion, ARowThatCannotBeRecordedStopsTheRunAtItsStep) {
    testsupport::ScratchDatabase bd("CREATE TABLE tblVersion (VER INT, CXC_CENTRAL SMALLINT) ENGINE=InnoDB;"
                                    "INSERT INTO tblVersion VALUES (850, 0);");
    struct Caso {
        const char* nombre;
        std::function<void()> impide;  // run by the 8.7 step, before it asks for its row
        const char* causa;
    };
    const Caso casos[] = {
        {"refused",
         [&] {
             bd.exec("CREATE TRIGGER tblVersion_870 BEFORE INSERT ON tblVersion FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Versión rechazada';");
         },
         "Versión rechazada"},
        {"unreachable", [&] { testsupport::addDataSource(bd.name(), "no_existe_esta_base"); },
         "Unknown database 'no_existe_esta_base'"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        testsupport::ScriptedOperator operador;
        ContextoPaso ventana{operador};
        PasosFalsos pasos;
        const auto pideFila = [&](int codigo, std::function<void()> antes) {
            return [&bd, codigo, antes](ContextoPaso&) {
                platform::Connection cn;
                AbreConexionPaso(cn, bd.connectionString());
                if (antes) antes();
                migraciones::Migracion(cn, MotorBD::MySql, "Prueba", "").escribeVersion(codigo);
                return true;
            };
        };
        pasos.AlCorrer(31, pideFila(860, nullptr));
        pasos.AlCorrer(32, pideFila(870, caso.impide));
        operador.answerNextBox(platform::vbOK, caso.causa);
        EXPECT_FALSE(ActualizaVersiones(ventana, pasos.Tabla(), {{0, 11}, bd.connectionString(), 850, 993, MotorBD::MySql}));
        EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(30, 31, 32));  // the companion kind never runs
        ASSERT_EQ(operador.boxes().size(), 1u);
        EXPECT_EQ(operador.boxes()[0].title, "Error al actualizar a v.9.9.3  a partir de v.8.6.0");
        EXPECT_THAT(operador.boxes()[0].text, testing::HasSubstr(caso.causa));
        testsupport::addDataSource(bd.name(), bd.name());
        bd.exec("DROP TRIGGER IF EXISTS tblVersion_870;");
        EXPECT_EQ(bd.query("SELECT VER FROM tblVersion;"), "860\n");
        bd.exec("UPDATE tblVersion SET VER=850;");
    }
}

TEST(DespachoReal, TheUpdatersTableHasTheFortyNineRows) {
    const auto& filas = PasosActualizador().Filas;
    ASSERT_EQ(filas.size(), 49u);
    EXPECT_STREQ(filas[0].Nombre, "Actualiza50");
    EXPECT_STREQ(filas[9].Nombre, "Actualiza59");
    EXPECT_STREQ(filas[9].Texto, "5.9.0");
    EXPECT_EQ(filas[16].Version, 605);
    EXPECT_STREQ(filas[46].Nombre, "Actualiza99");
    EXPECT_STREQ(filas[48].Nombre, "Actualiza993");
    for (size_t i = 1; i < filas.size(); ++i) EXPECT_LT(filas[i - 1].Version, filas[i].Version);
}

TEST(DespachoReal, EveryRowOfTheChainAndTheCompanionStepHaveTheirStep) {
    for (const FilaPaso& fila : PasosActualizador().Filas) {
        EXPECT_NE(fila.Paso, nullptr) << fila.Nombre;
    }
    EXPECT_NE(PasosActualizador().Proyecto, nullptr);
}

}  // namespace

// ---- where the run stands, kept in the database --------------------------------

class DespachoInicio : public testing::Test {
protected:
    DespachoInicio() {
        tabla.GuardaInicio = true;
        bd.exec("CREATE TABLE tblVersion (VER INT, CXC_CENTRAL SMALLINT);");
    }

    bool Corre(short F, std::vector<short> tipos = {0, 11}) {
        operador.acceptNotices("se detuvo");
        ventana.bAvisoImpuestos = false;
        return ActualizaVersiones(ventana, tabla, {std::move(tipos), bd.connectionString(), F, 993, MotorBD::MySql});
    }
    std::vector<short> VersionesRecibidas(size_t desde = 0) const {
        std::vector<short> versiones;
        for (size_t i = desde; i < pasos.Llamadas().size(); ++i) versiones.push_back(pasos.Llamadas()[i].VerActual);
        return versiones;
    }
    // Each kind's kept start, "<kind>\t<version>" a line.
    std::string Guardada() const {
        return bd.query("SELECT PROYECTO, VER_INICIAL FROM tblActualizacionEnCurso WHERE BLOQUE IS NULL "
                        "ORDER BY PROYECTO;");
    }
    bool HayTabla() const {
        return bd.query("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                        "TABLE_NAME='tblActualizacionEnCurso';") == "1\n";
    }
    // A stand-in step that asks for its version row, as the real steps do.
    PasosFalsos::Accion PideFila(int codigo) {
        return [this, codigo](ContextoPaso&) {
            platform::Connection cn;
            AbreConexionPaso(cn, bd.connectionString());
            migraciones::Migracion(cn, MotorBD::MySql, "Prueba", "").escribeVersion(codigo);
            return true;
        };
    }

    testsupport::ScratchDatabase bd;
    PasosFalsos pasos;
    TablaPasos tabla = pasos.Tabla();
    testsupport::ScriptedOperator operador;
    ContextoPaso ventana{operador};
};

// A run stopped part-way leaves the database at a later version; the run that
// finishes the job selects its steps by that version, but every step and the
// companion step decide from the version the first run started at.
TEST_F(DespachoInicio, AResumedRunDecidesFromTheVersionTheFirstRunStartedAt) {
    pasos.AlCorrer(10, [](ContextoPaso&) { return false; });  // 5.9.0 stops the first run
    EXPECT_FALSE(Corre(500));
    EXPECT_EQ(Guardada(), "0\t500\n11\t500\n");

    pasos.AlCorrer(10, [](ContextoPaso&) { return true; });
    const size_t antes = pasos.Llamadas().size();
    EXPECT_TRUE(Corre(580));  // the database now holds 5.8
    EXPECT_EQ(VersionesRecibidas(antes), std::vector<short>(41, 500));  // rows 10 to 49 and the companion step
    EXPECT_FALSE(HayTabla());
}

// The chain's record goes with its last version row: a run stopped in the
// companion step after the chain leaves only the companion kind's start, and
// the next run's chain decides as any run on a database at the target does,
// while the companion step decides from where the job started.
TEST_F(DespachoInicio, TheChainsRecordGoesWithItsLastVersionRow) {
    bd.exec("INSERT INTO tblVersion VALUES (990, 0);");
    pasos.AlCorrer(47, PideFila(990));
    pasos.AlCorrer(48, PideFila(992));
    pasos.AlCorrer(49, [&](ContextoPaso& c) {
        EXPECT_EQ(Guardada(), "0\t990\n11\t990\n");  // still there while the last step works
        return PideFila(993)(c);
    });
    pasos.AlCorrer(0, [](ContextoPaso&) { return false; });
    EXPECT_FALSE(Corre(990));
    EXPECT_EQ(bd.query("SELECT VER FROM tblVersion;"), "993\n");
    EXPECT_EQ(Guardada(), "11\t990\n");

    pasos.AlCorrer(0, [](ContextoPaso&) { return true; });
    pasos.AlCorrer(49, PideFila(993));
    const size_t antes = pasos.Llamadas().size();
    EXPECT_TRUE(Corre(993));
    EXPECT_EQ(pasos.FilasCorridas(), (std::vector<int>{47, 48, 49, 0, 49, 0}));
    EXPECT_EQ(VersionesRecibidas(antes), (std::vector<short>{993, 990}));
    EXPECT_FALSE(HayTabla());
}

// A run that finishes a job another run started ends with the reminders and
// the default records that the job's finished steps set: the 9.1 step's
// purchases reminder for a job started below 9.1, the 9.0 step's default
// records for one started at 8.9, whether or not those steps run again now.
TEST_F(DespachoInicio, AResumedRunKeepsWhatTheJobsFinishedStepsSet) {
    struct Caso {
        short inicio, ahora;
        bool defaults, aviso;
    };
    const Caso casos[] = {
        {895, 950, true, true}, {895, 899, false, false}, {900, 920, false, true},
        {910, 950, false, false}, {950, 950, false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.inicio) + " " + std::to_string(caso.ahora));
        bd.exec("DROP TABLE IF EXISTS tblActualizacionEnCurso;");
        bd.exec(std::string(migraciones::kCreaTablaEnCurso) +
                "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,PROYECTO) VALUES (" +
                std::to_string(caso.inicio) + ",0);");
        ventana.chkRegDef.Value = false;
        const size_t antes = pasos.Llamadas().size();
        EXPECT_TRUE(Corre(caso.ahora, {0}));
        EXPECT_EQ(pasos.Llamadas()[antes].bRegistrosDefault, caso.defaults);
        EXPECT_EQ(ventana.bAvisoImpuestos, caso.aviso);
    }
    // With the chain not ticked, no step of the chain ran for the job.
    bd.exec(std::string(migraciones::kCreaTablaEnCurso) +
            "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,PROYECTO) VALUES (895,11);");
    EXPECT_TRUE(Corre(950, {11}));
    EXPECT_FALSE(pasos.Llamadas().back().bRegistrosDefault);
    EXPECT_FALSE(ventana.bAvisoImpuestos);
}

TEST_F(DespachoInicio, AnUninterruptedRunLeavesNothingAndAKeptVersionNeverExceedsTheDatabases) {
    EXPECT_TRUE(Corre(990));
    EXPECT_FALSE(HayTabla());
    EXPECT_EQ(VersionesRecibidas(), (std::vector<short>{990, 990, 990, 990}));

    // A kept version above the database's (a database put back from a copy) gives way to it.
    bd.exec(std::string(migraciones::kCreaTablaEnCurso) +
            "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,PROYECTO) VALUES (993,0);");
    EXPECT_TRUE(Corre(992));
    EXPECT_EQ(VersionesRecibidas().back(), 992);
    EXPECT_FALSE(HayTabla());

    // A table left without its rows by a run stopped before its first step: the version is kept now.
    bd.exec(migraciones::kCreaTablaEnCurso);
    pasos.AlCorrer(49, [](ContextoPaso&) { return false; });
    EXPECT_FALSE(Corre(992));
    EXPECT_EQ(Guardada(), "0\t992\n11\t992\n");
}

// The table an earlier release left (one version for the whole run) gets the
// kinds' and blocks' columns, and its version counts for every kind ticked now.
TEST_F(DespachoInicio, AnEarlierReleasesTableCountsForEveryKind) {
    bd.exec("CREATE TABLE tblActualizacionEnCurso (VER_INICIAL SMALLINT NOT NULL); "
            "INSERT INTO tblActualizacionEnCurso VALUES (700);");
    pasos.AlCorrer(49, [](ContextoPaso&) { return false; });
    EXPECT_FALSE(Corre(800));
    EXPECT_EQ(Guardada(), "0\t700\n11\t700\n");
    EXPECT_EQ(bd.query("SELECT COUNT(*) FROM tblActualizacionEnCurso;"), "2\n");
    EXPECT_EQ(VersionesRecibidas().front(), 700);
}

// A kind ticked in an earlier run but not in this one keeps its record (and
// so the table) until a run with that kind ticked does its work.
TEST_F(DespachoInicio, AKindNotTickedNowKeepsItsRecord) {
    pasos.AlCorrer(0, [](ContextoPaso&) { return false; });
    EXPECT_FALSE(Corre(990));
    EXPECT_EQ(Guardada(), "11\t990\n");
    EXPECT_TRUE(Corre(993, {0}));
    EXPECT_EQ(Guardada(), "11\t990\n");
    EXPECT_FALSE(Corre(994, {0}));  // a chain with no step to run
    EXPECT_EQ(Guardada(), "11\t990\n");
    EXPECT_FALSE(Corre(990, {}));  // no kind ticked
    EXPECT_EQ(Guardada(), "11\t990\n");
    pasos.AlCorrer(0, [](ContextoPaso&) { return true; });
    EXPECT_TRUE(Corre(993, {11}));
    EXPECT_EQ(pasos.Llamadas().back().VerActual, 990);
    EXPECT_FALSE(HayTabla());
}

// Where the run keeps no table of its own (stand-in step tables here; an
// Access file), a block runs without recording itself.
TEST(DespachoSinRegistro, ABlockRecordsNothingWhereTheRunKeepsNoTable) {
    testsupport::ScratchDatabase bd("CREATE TABLE tblPrueba (A INT);");
    testsupport::ScriptedOperator operador;
    ContextoPaso ventana{operador};
    PasosFalsos pasos;
    pasos.AlCorrer(49, [&](ContextoPaso&) {
        platform::Connection cn;
        AbreConexionPaso(cn, bd.connectionString());
        const migraciones::Migracion m(cn, MotorBD::MySql, "Prueba", "");
        return m.bloque("prueba", [&] { return m.ejecuta("INSERT INTO tblPrueba VALUES (1);"); });
    });
    EXPECT_TRUE(ActualizaVersiones(ventana, pasos.Tabla(), {{0}, bd.connectionString(), 993, 993, MotorBD::MySql}));
    EXPECT_TRUE(operador.boxes().empty());
    EXPECT_EQ(bd.query("SELECT A FROM tblPrueba;"), "1\n");
    EXPECT_EQ(bd.query("SHOW TABLES;"), "tblprueba\n");
}
