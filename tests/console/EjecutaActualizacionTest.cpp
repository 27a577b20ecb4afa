// One update run from the window's choices, over stand-in steps, against the
// real MariaDB: the version read and its fallbacks, the log name, the version
// checks, the closing messages and their order.

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "BloqueoSqlServer.h"
#include "PasosFalsos.h"
#include "console/BloqueoCorrida.h"
#include "console/PasosVersion.h"
#include "console/frmActIngreso.h"
#include "migrations/CorridaCadena.h"
#include "database/modPrincipal.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Operator.h"
#include "platform/Providers.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::PasosFalsos;
using testsupport::ScratchDatabase;
using testsupport::ScriptedOperator;
using testsupport::kCompruebaBloqueo;
using testsupport::kLiberaBloqueo;
using testsupport::kPideBloqueo;
using testsupport::kSesionesBloqueo;
using testsupport::RespuestaBloqueo;

namespace {

const platform::DateTime kInicio{2024, 2, 9, 7, 5, 3};
const char* const kFinal = "Actualización de Bases de Datos Corvant Soft ®";

class Corrida : public testing::Test {
protected:
    void SetUp() override {
        carpeta_ = fs::temp_directory_path() / ("corrida-" + std::to_string(getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(carpeta_);
        RutaAplicacion = carpeta_.string();
        platform::setClockForTests([this] { return reloj; });
        ventana.VerDestino = 993;
    }
    void TearDown() override {
        platform::setClockForTests({});
        fs::remove_all(carpeta_);
    }

    // MySQL chosen and the data source picked, as the operator does it.
    void EligeDsn(const std::string& dsn) { pruebas::EligeOrigenMySql(ventana, dsn); }
    void MarcaSolo(int caja) {
        for (int i = 0; i < 4; ++i) ventana.chkProyecto[i].Value = i == caja;
    }
    void Actualizar() { ventana.cmdOpc_Click(0); }

    std::vector<std::string> Titulos() const {
        std::vector<std::string> titulos;
        for (const auto& caja : operador.boxes()) titulos.push_back(caja.title);
        return titulos;
    }
    bool CambioElTitulo() const {
        for (const auto& llamada : operador.calls()) {
            if (llamada.kind == ScriptedOperator::Call::Caption && llamada.text == kFinal) return true;
        }
        return false;
    }

    fs::path carpeta_;
    platform::DateTime reloj = kInicio;
    ScriptedOperator operador;
    PasosFalsos pasos;
    frmActIngreso ventana{operador, pasos.Tabla()};
};

TEST_F(Corrida, ReadsTheHighestVersionCutToThreeDigits) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER VARCHAR(10), CXC_CENTRAL SMALLINT);"
                       "INSERT INTO tblVersion VALUES ('860', 0), ('8631', 0);");
    EligeDsn(bd.name());
    operador.answerNextBox(platform::vbOK, "La base de datos fue actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    ASSERT_FALSE(pasos.Llamadas().empty());
    EXPECT_EQ(pasos.Llamadas()[0].VerActual, 863);
    EXPECT_EQ(pasos.Llamadas()[0].CadenaConexion, "DSN=" + bd.name());
    EXPECT_EQ(pasos.Llamadas()[0].TipoBD, MotorBD::MySql);
    EXPECT_EQ(pasos.FilasCorridas().front(), 32);  // 8.7 is the first step from 8.6.3
}

TEST_F(Corrida, AVersionBeyondSixteenBitsIsReadWithoutOverflow) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER BIGINT, CXC_CENTRAL SMALLINT);"
                       "INSERT INTO tblVersion VALUES (99312345, 0);");
    EligeDsn(bd.name());
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(49));
}

TEST_F(Corrida, FallsBackByKindWhenTheVersionCannotBeRead) {
    ScratchDatabase bd;  // no tblVersion
    EligeDsn(bd.name());
    struct Caso {
        int caja;
        short esperada;
    };
    for (Caso caso : {Caso{0, 983}, Caso{1, 630}, Caso{3, 500}, Caso{2, 983}}) {
        MarcaSolo(caso.caja);
        operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
        if (caso.caja == 0) operador.answerNextBox(platform::vbOK, "régimen");
        Actualizar();
        EXPECT_EQ(pasos.Llamadas().back().VerActual, caso.esperada) << "box " << caso.caja;
    }
}

TEST_F(Corrida, ADatabaseThatCannotBeOpenedIsRetriedAndCancelledWithNothingRun) {
    // A data source whose database does not exist: no version is put in place
    // of the one the database would give; the operator may retry, and Cancel
    // ends the run with one box naming the data source.
    testsupport::addDataSource("sin_base", "no_existe_esta_base");
    EligeDsn("sin_base");
    operador.answerNextBox(platform::vbRetry, "Unknown database");
    operador.answerNextBox(platform::vbCancel, "Unknown database");
    operador.answerNextBox(platform::vbOK);
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    auto cajas = operador.boxes();
    ASSERT_EQ(cajas.size(), 3u);
    EXPECT_EQ(cajas[0].style, platform::vbRetryCancel);
    EXPECT_EQ(cajas[2].text, "No fue posible abrir la base de datos del origen de datos \"sin_base\".\r\n"
                             "La base de datos no se modificó.");
    EXPECT_EQ(cajas[2].title, "Actualizador de Bases de Datos");
    EXPECT_EQ(cajas[2].style, platform::vbExclamation);
    EXPECT_FALSE(CambioElTitulo());
    EXPECT_TRUE(fs::is_empty(carpeta_));  // no log
    EXPECT_EQ(operador.pointer(), platform::vbDefault);
}

TEST_F(Corrida, TheNameBoxShowsTheDatabaseTheDataSourceOpens) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (993);");
    testsupport::addDataSource("Ventas", bd.name());
    EligeDsn("Ventas");
    EXPECT_EQ(ventana.txtNomBD.Text, bd.name());
    EXPECT_EQ(ventana.NombreBD, bd.name());
    EXPECT_EQ(ventana.lblEmp.Tag, "DSN=Ventas");
    // A data source that does not open keeps its own name in the box.
    EligeDsn("nadie");
    EXPECT_EQ(ventana.txtNomBD.Text, "nadie");
}

// The run takes the window's choices once, when it starts: what the operator
// ticks or types while the catalog pass yields changes nothing of the run, and
// every input stays disabled until the run ends.
TEST_F(Corrida, TheRunUsesTheChoicesItStartedWithAndDisablesTheInputs) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);");
    EligeDsn(bd.name());
    ventana.chkRegDef.Value = true;
    ventana.chkRegDef_Click();
    ventana.chkPolizas.Value = true;
    ventana.cmbRegimen.ListIndex = 1;
    ventana.chkCA.Value = true;
    ventana.chkCA_Click();
    ventana.txtRutaImagenes.Text = "C:\\Suite";
    operador.onYield([this] {
        ventana.chkRegDef.Value = false;
        ventana.chkRegDef_Click();
        ventana.chkPolizas.Value = false;
        ventana.cmbRegimen.ListIndex = 0;
        ventana.txtNomBD.Text = "otra_base";
        ventana.txtNomBD_Change();
        ventana.txtRutaImagenes.Text = "D:\\Otra";
    });
    struct Visto {
        bool regDef, polizas;
        int regimen;
        std::string nombre, ruta;
        bool logVacio;
    };
    std::vector<Visto> vistos;
    std::vector<bool> habilitadas;
    auto mira = [&](ContextoPaso& c) {
        c.Operador.DoEvents();  // the catalog pass yields to the window
        vistos.push_back({c.chkRegDef.Value, c.chkPolizas.Value, c.CodigoRegimen(), c.NombreBD, c.RutaImagenes(),
                          fs::exists(c.RutaLog) && fs::file_size(c.RutaLog) == 0});
        for (const controles::Control* entrada :
             std::initializer_list<const controles::Control*>{&ventana.optTipoBD[1], &ventana.chkProyecto[0],
                                                              &ventana.cmbDSNList, &ventana.txtNomBD,
                                                              &ventana.cmbRegimen, &ventana.chkRegDef,
                                                              &ventana.chkPolizas, &ventana.chkCA,
                                                              &ventana.txtRutaImagenes, &ventana.cmdRutaImg,
                                                              &ventana.cmdOpc[0], &ventana.cmdOpc[1]}) {
            habilitadas.push_back(entrada->Enabled);
        }
        return true;
    };
    pasos.AlCorrer(48, mira);
    pasos.AlCorrer(49, mira);
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "\r\nPERSONA FISICA\r\n");
    Actualizar();
    ASSERT_EQ(vistos.size(), 2u);
    for (const Visto& visto : vistos) {
        EXPECT_TRUE(visto.regDef);
        EXPECT_TRUE(visto.polizas);
        EXPECT_EQ(visto.regimen, 2);
        EXPECT_EQ(visto.nombre, bd.name());
        EXPECT_EQ(visto.ruta, "C:\\Suite");
        EXPECT_TRUE(visto.logVacio);  // the log is there, empty, before anything runs
    }
    EXPECT_TRUE(pasos.Llamadas()[0].bRegistrosDefault);
    EXPECT_TRUE(pasos.Llamadas()[1].bRegistrosDefault);
    EXPECT_THAT(habilitadas, testing::Each(false));
    // Afterwards every input has its state back and the empty log is gone.
    EXPECT_TRUE(ventana.optTipoBD[1].Enabled && ventana.txtNomBD.Enabled && ventana.cmbRegimen.Enabled &&
                ventana.chkRegDef.Enabled && ventana.chkCA.Enabled && ventana.cmdRutaImg.Enabled &&
                ventana.cmdOpc[0].Enabled && ventana.cmdOpc[1].Enabled);
    EXPECT_FALSE(ventana.cmdBusMdb.Enabled);
    EXPECT_FALSE(ventana.fmeSqlServer.Enabled);
    EXPECT_FALSE(fs::exists(ventana.RutaLog));
}

TEST_F(Corrida, AnUnexpectedFailureStillGivesTheInputsBack) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (993);");
    EligeDsn(bd.name());
    pasos.AlCorrer(49, [](ContextoPaso&) -> bool { throw std::runtime_error("fuera de memoria"); });
    EXPECT_THROW(Actualizar(), std::runtime_error);
    EXPECT_TRUE(ventana.txtNomBD.Enabled && ventana.cmbDSNList.Enabled && ventana.chkRegDef.Enabled &&
                ventana.cmdOpc[0].Enabled && ventana.cmdOpc[1].Enabled && ventana.chkProyecto[3].Enabled);
    EXPECT_FALSE(ventana.EnCurso());
    EXPECT_FALSE(fs::exists(ventana.RutaLog));
}

TEST_F(Corrida, ALogThatCannotBeCreatedStopsTheRunBeforeAnyStep) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (993);");
    EligeDsn(bd.name());
    RutaAplicacion = (carpeta_ / "no_existe").string();
    operador.answerNextBox(platform::vbOK, "No es posible crear el archivo de errores");
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].text, "No es posible crear el archivo de errores " + ventana.RutaLog +
                                            "\r\nError 76: Path not found\r\nLa base de datos no se modificó.");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbCritical);
    EXPECT_FALSE(CambioElTitulo());
}

TEST_F(Corrida, AnEmptyVersionTableIsBelowFive) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT, CXC_CENTRAL SMALLINT);");
    EligeDsn(bd.name());
    operador.answerNextBox(platform::vbOK, "No es posible hacer la actualización. La versión es anterior a la 5.0");
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    EXPECT_THAT(Titulos(), ElementsAre("Actualizador de Bases de Datos"));
    EXPECT_EQ(operador.boxes()[0].style, platform::vbExclamation);
    EXPECT_FALSE(CambioElTitulo());
    EXPECT_EQ(ventana.RutaLog, (carpeta_ / "Log_20240209-070503.log").string());
}

TEST_F(Corrida, SuccessBoxesInOrderAndTheLogOnlyWhenItExists) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT, CXC_CENTRAL SMALLINT); INSERT INTO tblVersion VALUES (980, 0);");
    EligeDsn(bd.name());
    ventana.cmbRegimen.ListIndex = 2;
    pasos.AlCorrer(49, [this](ContextoPaso& contexto) {
        reloj.minute = 9;
        reloj.second = 41;
        contexto.bAvisoImpuestos = true;
        platform::RegistroLog(contexto.RutaLog, "Error en Actualiza993 :", platform::Error(1146, "no existe"));
        return true;
    });
    operador.answerNextBox(platform::vbOK);
    operador.answerNextBox(platform::vbOK);
    operador.answerNextBox(platform::vbOK);
    operador.answerNextBox(platform::vbOK);
    Actualizar();
    std::string log = (carpeta_ / "Log_20240209-070503.log").string();
    auto cajas = operador.boxes();
    ASSERT_EQ(cajas.size(), 4u);
    EXPECT_EQ(cajas[0].text, "La base de datos fue actualizada a la versión 9.9.3\r\nHora inicio: 07:05:03\r\n"
                             "Hora fin:     07:09:41");
    EXPECT_EQ(cajas[0].title, "Actualizador");
    EXPECT_EQ(cajas[0].style, platform::vbInformation);
    EXPECT_EQ(cajas[1].text, "La empresa quedó registrada con régimen \r\nPERSONA FISICA CON ACTIVIDAD "
                             "EMPRESARIAL\r\nSi desea modificarlo, ingrese a Corvant Soft - Tablas - Regímenes "
                             "Fiscales.");
    EXPECT_EQ(cajas[1].title, "Información");
    EXPECT_EQ(cajas[1].style, platform::vbExclamation);
    EXPECT_EQ(cajas[2].text, "SI MANEJA MOVIMIENTOS DEL MÓDULO DE COMPRAS, ES NECESARIO QUE EJECUTE LA UTILERÍA "
                             "PARA ACTUALIZAR LOS CÓDIGOS DE IMPUESTOS.");
    EXPECT_EQ(cajas[2].title, "Actualizador");
    EXPECT_EQ(cajas[3].text, "Ocurrieron errores durante la actualización, ver el archivo " + log);
    EXPECT_EQ(cajas[3].title, "Información");
    EXPECT_EQ(cajas[3].style, platform::vbInformation);
    EXPECT_TRUE(CambioElTitulo());
    EXPECT_EQ(operador.Progress(), "");

    // The next run writes no log: no log box, and the reminder was reset by the button.
    reloj = {2024, 2, 9, 8, 0, 0};
    pasos.AlCorrer(49, [](ContextoPaso&) { return true; });
    operador.answerNextBox(platform::vbOK, "Hora inicio: 08:00:00");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    EXPECT_EQ(operador.boxes().size(), 6u);
    EXPECT_EQ(ventana.RutaLog, (carpeta_ / "Log_20240209-080000.log").string());
}

TEST_F(Corrida, NoRegimeBoxWhenTheMainDatabaseIsNotTheFirstTicked) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (993);");
    EligeDsn(bd.name());
    ventana.chkProyecto[0].Value = false;
    ventana.chkProyecto[1].Value = true;
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(0));
    EXPECT_EQ(operador.boxes().size(), 1u);
}

TEST_F(Corrida, AFalseStepShowsWhereTheRunStoppedAndNoSuccess) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (860);");
    EligeDsn(bd.name());
    ventana.chkProyecto[3].Value = true;
    pasos.AlCorrer(33, [](ContextoPaso& contexto) {
        contexto.bAvisoImpuestos = true;
        contexto.MotivoParo = "No fue posible abrir la base de datos del origen de datos \"x\".";
        return false;
    });
    operador.answerNextBox(platform::vbOK, "La actualización se detuvo antes de la versión 8.8.");
    operador.answerNextBox(platform::vbOK, "CÓDIGOS DE IMPUESTOS");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(31, 32, 33));  // the companion kind after the chain never runs
    EXPECT_THAT(Titulos(), ElementsAre("Actualizador", "Actualizador"));
    EXPECT_TRUE(CambioElTitulo());
}

TEST_F(Corrida, ADatabaseAheadOfTheCatalogIsNotTouched) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (995);");
    EligeDsn(bd.name());
    operador.answerNextBox(platform::vbOK);
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].text, "La base de datos ya se encuentra actualizada a la versión 9.9.3");
    EXPECT_EQ(operador.boxes()[0].title, "Actualizador");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbInformation);
    EXPECT_TRUE(CambioElTitulo());
}

TEST_F(Corrida, ADatabaseAtFivePointTwoOverACatalogAtFivePointOneStartsFromFivePointOne) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (520);");
    EligeDsn(bd.name());
    ventana.VerDestino = 510;
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());  // no row holds for F 510, T 510
    EXPECT_THAT(operador.boxes(), IsEmpty());
    EXPECT_TRUE(CambioElTitulo());

    ventana.VerDestino = 519;  // the special case only lowers the start
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
}

TEST_F(Corrida, ThePointerIsTheDefaultWhileTheStepsRun) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (993);");
    EligeDsn(bd.name());
    platform::MousePointer enElPaso = platform::vbHourglass;
    bool botones = true;
    pasos.AlCorrer(49, [&](ContextoPaso&) {
        enElPaso = operador.pointer();
        botones = ventana.cmdOpc[0].Enabled || ventana.cmdOpc[1].Enabled;
        return false;
    });
    operador.answerNextBox(platform::vbOK, "se detuvo");
    Actualizar();
    EXPECT_EQ(enElPaso, platform::vbDefault);
    EXPECT_FALSE(botones);
    EXPECT_TRUE(ventana.cmdOpc[0].Enabled && ventana.cmdOpc[1].Enabled);
    EXPECT_EQ(operador.pointer(), platform::vbDefault);
}

TEST_F(Corrida, NothingStartsOrClosesWhileARunIsUnderWay) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (993);");
    EligeDsn(bd.name());
    bool cerro = true;
    bool descargada = false;
    ventana.Descarga = [&] { descargada = true; };
    pasos.AlCorrer(49, [&](ContextoPaso& contexto) {
        contexto.objBaseDatos();
        ventana.cmdOpc_Click(0);  // the operator clicks again while the catalog pass yields
        ventana.cmdOpc_Click(1);
        cerro = ventana.Form_QueryUnload();
        return false;
    });
    operador.answerNextBox(platform::vbOK, "se detuvo");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(49));
    EXPECT_FALSE(cerro);
    EXPECT_FALSE(descargada);
    EXPECT_FALSE(ventana.EnCurso());
    EXPECT_TRUE(ventana.Form_QueryUnload());
}

TEST_F(Corrida, NoDataSourcePickedEndsAtOnceWithoutAWord) {
    controles::Selecciona(ventana.optTipoBD, 1);
    ventana.optTipoBD_Click(1);
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    EXPECT_THAT(operador.boxes(), IsEmpty());
    EXPECT_FALSE(CambioElTitulo());
}

TEST_F(Corrida, AnEmptyDatabaseNameOpensNothingAndCloses) {
    EligeDsn("nadie");
    ventana.txtNomBD.Text = "";
    ventana.txtNomBD_Change();
    // The previous run's log is still named; its file exists, so it is reported.
    ventana.RutaLog = (carpeta_ / "Log_20240101-000000.log").string();
    std::ofstream(ventana.RutaLog) << "\r\n";
    operador.answerNextBox(platform::vbOK, "Log_20240101-000000.log");
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    EXPECT_TRUE(CambioElTitulo());
    EXPECT_EQ(ventana.RutaLog, (carpeta_ / "Log_20240101-000000.log").string());
}

// ---- one run on a database at a time -------------------------------------------

// The name of the lock a run holds on a MySQL database, written out here as
// the server is asked for it: the updater's prefix and the MD5 of the
// database's name.
std::string Bloqueo(const std::string& bd) { return "CONCAT('Corvant.Actualizador:', MD5('" + bd + "'))"; }

// The session that holds the database's lock, 0 when none does.
long Poseedor(const ScratchDatabase& bd) {
    const std::string id = testsupport::querySql("SELECT COALESCE(IS_USED_LOCK(" + Bloqueo(bd.name()) + "), 0);");
    return std::stol(id);
}

// Waits until the server has let go of the database's lock (a session's end
// reaches it a moment after the client's); false when it still holds it after 5 s.
bool Liberado(const ScratchDatabase& bd) {
    for (int i = 0; i < 250; ++i) {
        if (Poseedor(bd) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool SesionViva(long id) {
    return testsupport::querySql("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=" + std::to_string(id) +
                                 ";") != "0\n";
}

const char* const kOtraEnCurso = "Otra actualización de la base de datos ";

// A second window on the same stand-in steps, whose operator presses
// "Actualizar" on the data source `dsn` and expects the box of a database
// another run holds.
struct OtraVentana {
    explicit OtraVentana(const PasosFalsos& pasos) : ventana{operador, pasos.Tabla()} { ventana.VerDestino = 993; }
    void Actualiza(const std::string& dsn) {
        pruebas::EligeOrigenMySql(ventana, dsn);
        operador.answerNextBox(platform::vbOK, kOtraEnCurso + dsn);
        ventana.cmdOpc_Click(0);
    }
    ScriptedOperator operador;
    frmActIngreso ventana;
};

// Another session holds the lock, as another updater's run does: the run
// stops before it reads the version, opens the log or runs anything, with its
// box. Once the other lets go, the next run goes ahead.
TEST_F(Corrida, AnotherRunHoldingTheDatabaseStopsThisOneBeforeItReadsOrWritesAnything) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);");
    EligeDsn(bd.name());
    platform::Connection otra;
    otra.Open(bd.connectionString());
    platform::Recordset rs;
    rs.Open("SELECT GET_LOCK(" + Bloqueo(bd.name()) + ", 0) AS T;", otra);
    ASSERT_EQ(platform::CLng(rs.Fields("T").Value()), 1);
    rs.Close();

    operador.answerNextBox(platform::vbOK, kOtraEnCurso);
    Actualizar();
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].text, kOtraEnCurso + bd.name() +
                                            " está en curso.\r\nEjecute de nuevo la actualización cuando haya "
                                            "terminado.");
    EXPECT_EQ(operador.boxes()[0].title, "Actualizador");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbExclamation);
    EXPECT_TRUE(ventana.RutaLog.empty());
    EXPECT_TRUE(fs::is_empty(carpeta_));
    EXPECT_FALSE(CambioElTitulo());
    EXPECT_EQ(operador.pointer(), platform::vbDefault);
    EXPECT_TRUE(ventana.cmdOpc[0].Enabled);

    otra.Close();
    ASSERT_TRUE(Liberado(bd));
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47, 48, 49));
}

// Two windows on one database, the second started while the first one's
// steps run: the second stops at the lock, and the first goes on to its end.
// The lock lives on a session of its own, which is never kept for the steps
// (not even while someone keeps sessions), and is let go however the run ends.
TEST_F(Corrida, TheLockIsHeldOnASessionOfItsOwnForTheWholeRunAndLetGoHoweverItEnds) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);");
    EligeDsn(bd.name());
    platform::KeptSessions guardadas;
    OtraVentana otra(pasos);
    long poseedor = 0;
    pasos.AlCorrer(48, [&](ContextoPaso&) {
        poseedor = Poseedor(bd);
        otra.Actualiza(bd.name());
        return true;
    });
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47, 48, 49)) << "the second window ran nothing";
    EXPECT_EQ(otra.operador.boxes().size(), 1u);
    EXPECT_TRUE(otra.ventana.RutaLog.empty());
    ASSERT_NE(poseedor, 0);
    EXPECT_TRUE(Liberado(bd));
    EXPECT_FALSE(SesionViva(poseedor)) << "the lock's session ended with the run";

    // A run that ends by an unexpected failure lets go as well.
    pasos.AlCorrer(48, [](ContextoPaso&) -> bool { throw std::runtime_error("fuera de memoria"); });
    EXPECT_THROW(Actualizar(), std::runtime_error);
    EXPECT_TRUE(Liberado(bd));
}

// The server holds the lock for a session: a holder that dies (its session
// killed, its process killed) leaves nothing behind for the next run.
TEST_F(Corrida, ALockHolderThatDiesLeavesTheDatabaseFree) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (993);");
    EligeDsn(bd.name());
    const auto correYTermina = [&] {
        operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
        operador.answerNextBox(platform::vbOK, "régimen");
        const size_t antes = pasos.Llamadas().size();
        Actualizar();
        EXPECT_EQ(pasos.Llamadas().size(), antes + 1);
    };
    {
        BloqueoCorrida muerto(MotorBD::MySql);
        AbreConexionPaso(muerto.Conexion(), bd.connectionString());
        ASSERT_TRUE(muerto.Toma());
        EXPECT_EQ(muerto.BaseDatos(), bd.name());
        testsupport::runSql("KILL CONNECTION " + std::to_string(Poseedor(bd)) + ";");
        ASSERT_TRUE(Liberado(bd));
        correYTermina();
    }  // its release, on a session that is gone, fails quietly

    // An updater process killed while it holds the lock.
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        char tomado = '0';
        try {
            BloqueoCorrida bloqueo(MotorBD::MySql);
            AbreConexionPaso(bloqueo.Conexion(), bd.connectionString());
            if (bloqueo.Toma()) tomado = '1';
            (void)!write(tubo[1], &tomado, 1);
            for (;;) pause();
        } catch (...) {
        }
        _exit(1);
    }
    close(tubo[1]);
    char tomado = '0';
    const bool tomo = read(tubo[0], &tomado, 1) == 1 && tomado == '1';
    close(tubo[0]);
    if (!tomo) kill(hijo, SIGKILL);
    ASSERT_TRUE(tomo) << "the child process did not take the lock";
    operador.answerNextBox(platform::vbOK, kOtraEnCurso);
    const size_t antes = pasos.Llamadas().size();
    Actualizar();
    EXPECT_EQ(pasos.Llamadas().size(), antes) << "the process's lock is the run's lock";
    kill(hijo, SIGKILL);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    ASSERT_TRUE(Liberado(bd));
    correYTermina();
}

// The whole box of a run whose database another run holds.
std::string EnCurso(const std::string& bd) {
    return kOtraEnCurso + bd + " está en curso.\r\nEjecute de nuevo la actualización cuando haya terminado.";
}

// A server that ends sessions idle for 2 s, and a step that lasts 3: the
// lock's session outlives it, so a second updater started after it is still
// refused and the first run ends normally. The data source starts each of its
// sessions at wait_timeout=2, as a server whose global value is 2 starts every
// new session; set there, it leaves the other tests on the server alone.
TEST_F(Corrida, AServerThatEndsIdleSessionsSoonKeepsTheLockThroughALongStep) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);");
    testsupport::addDataSource(bd.name(), bd.name(), {.initStatement = "SET SESSION wait_timeout=2"});
    EligeDsn(bd.name());
    OtraVentana otra(pasos);
    pasos.AlCorrer(48, [&](ContextoPaso&) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        otra.Actualiza(bd.name());
        return true;
    });
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47, 48, 49)) << "the second window ran nothing";
    ASSERT_EQ(otra.operador.boxes().size(), 1u);
    EXPECT_EQ(otra.operador.boxes()[0].text, EnCurso(bd.name()));
    EXPECT_TRUE(Liberado(bd));
}

// The lock's session killed in the middle of a run, as an administrator or a
// server that drops its clients does: while the lock is free, the check before
// the next step takes it again on a new session and the run goes on to its end.
TEST_F(Corrida, ALockWhoseSessionIsKilledIsTakenAgainWhileItIsFree) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);");
    EligeDsn(bd.name());
    long muerto = 0;
    long nuevo = 0;
    pasos.AlCorrer(47, [&](ContextoPaso&) {
        muerto = Poseedor(bd);
        testsupport::runSql("KILL CONNECTION " + std::to_string(muerto) + ";");
        EXPECT_TRUE(Liberado(bd));
        return true;
    });
    pasos.AlCorrer(48, [&](ContextoPaso&) {
        nuevo = Poseedor(bd);
        return true;
    });
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47, 48, 49));
    ASSERT_NE(muerto, 0);
    EXPECT_NE(nuevo, 0);
    EXPECT_NE(nuevo, muerto);
    EXPECT_TRUE(Liberado(bd)) << "the new session lets go when the run ends";
}

// The same, but another session takes the free lock before the check: the run
// stops there with the box of a run under way; no later step runs, and the
// other keeps the lock.
TEST_F(Corrida, ALockTakenByAnotherAfterItsSessionWasKilledStopsTheRunBeforeTheNextStep) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);");
    EligeDsn(bd.name());
    platform::Connection otra;
    otra.Open(bd.connectionString());
    long idOtra = 0;
    pasos.AlCorrer(47, [&](ContextoPaso&) {
        testsupport::runSql("KILL CONNECTION " + std::to_string(Poseedor(bd)) + ";");
        EXPECT_TRUE(Liberado(bd));
        platform::Recordset rs;
        rs.Open("SELECT GET_LOCK(" + Bloqueo(bd.name()) + ", 0) AS T, CONNECTION_ID() AS ID;", otra);
        EXPECT_EQ(platform::CLng(rs.Fields("T").Value()), 1);
        idOtra = platform::CLng(rs.Fields("ID").Value());
        rs.Close();
        return true;
    });
    operador.answerNextBox(platform::vbOK, kOtraEnCurso);
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47));
    ASSERT_EQ(operador.boxes().size(), 1u) << "the dispatcher adds no box of its own";
    EXPECT_EQ(operador.boxes()[0].text, EnCurso(bd.name()));
    EXPECT_EQ(operador.boxes()[0].title, "Actualizador");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbExclamation);
    EXPECT_EQ(Poseedor(bd), idOtra);
    EXPECT_TRUE(ventana.cmdOpc[0].Enabled);
}

// ---- every session a run writes on holds a lock of its own --------------------

// A second window on the same stand-in steps, with MySQL and the data source
// picked before the first run starts (picking it opens the data source, which
// within the first run would be a session of that run's).
struct SegundaVentana {
    SegundaVentana(const PasosFalsos& pasos, const std::string& dsn) : ventana{operador, pasos.Tabla()} {
        ventana.VerDestino = 993;
        pruebas::EligeOrigenMySql(ventana, dsn);
    }
    // Presses "Actualizar", expecting the boxes whose texts hold `cajas`.
    void Actualiza(std::initializer_list<std::string> cajas) {
        for (const std::string& caja : cajas) operador.answerNextBox(platform::vbOK, caja);
        ventana.cmdOpc_Click(0);
    }
    ScriptedOperator operador;
    frmActIngreso ventana;
};

// Waits until no session the run's table records holds its lock any more
// (the server lets go a moment after a session's end); false after 5 s.
bool SesionesLiberadas(const ScratchDatabase& bd) {
    for (int i = 0; i < 250; ++i) {
        if (bd.query("SELECT COUNT(IS_USED_LOCK(BLOQUE)) FROM tblActualizacionEnCurso WHERE PROYECTO=-1;") == "0\n") {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The runs keep their table: each session they write on is claimed and recorded there.
class CorridaConRegistro : public Corrida {
protected:
    void SetUp() override {
        Corrida::SetUp();
        pasos.GuardaInicio();
    }
    ScratchDatabase bd{"CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);"};
};

// The lock's session killed in the middle of a run while another session of
// the run lives (here the one that kept where the run stands, kept open for
// the steps): a second updater started then takes the database's lock, finds
// that session holding its own and lets the lock go again with the box of a
// run under way, having written nothing. The first takes its lock back before
// its next step, finds its records as it left them and ends normally.
TEST_F(CorridaConRegistro, ASessionOfARunStillAliveKeepsASecondUpdaterOutWhenTheLockIsLost) {
    EligeDsn(bd.name());
    platform::KeptSessions guardadas;
    std::string registroAntes;
    std::string registroDespues;
    SegundaVentana otra(pasos, bd.name());
    pasos.AlCorrer(47, [&](ContextoPaso&) {
        registroAntes = bd.query("SELECT VER_INICIAL, PROYECTO, BLOQUE FROM tblActualizacionEnCurso ORDER BY BLOQUE;");
        testsupport::runSql("KILL CONNECTION " + std::to_string(Poseedor(bd)) + ";");
        EXPECT_TRUE(Liberado(bd));
        otra.Actualiza({kOtraEnCurso});
        registroDespues = bd.query("SELECT VER_INICIAL, PROYECTO, BLOQUE FROM tblActualizacionEnCurso ORDER BY BLOQUE;");
        return true;
    });
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47, 48, 49)) << "the second window ran nothing";
    ASSERT_EQ(otra.operador.boxes().size(), 1u);
    EXPECT_EQ(otra.operador.boxes()[0].text, EnCurso(bd.name()));
    EXPECT_TRUE(otra.ventana.RutaLog.empty());
    EXPECT_THAT(registroAntes, testing::HasSubstr("0\t-1\tCorvant.Sesion."));
    EXPECT_EQ(registroDespues, registroAntes) << "the second updater changed nothing";
    EXPECT_EQ(operador.boxes().size(), 2u) << "the first run ended with its success boxes";
    EXPECT_EQ(bd.query("SHOW TABLES LIKE 'tblActualizacionEnCurso';"), "");
    EXPECT_TRUE(Liberado(bd));
}

// Every session of a run killed (its lock's and the one kept for its steps),
// and a second updater run to its end meanwhile: it forgot the sessions the
// first recorded, none of which held anything, did the job and dropped the
// run's table. The first, taking its lock back before its next step, finds
// its records gone and stops there with a box that says why.
TEST_F(CorridaConRegistro, ALockTakenBackAfterAnotherRunCameAndWentStopsTheRun) {
    EligeDsn(bd.name());
    platform::KeptSessions guardadas;
    SegundaVentana otra(pasos, bd.name());
    bool primera = true;
    pasos.AlCorrer(47, [&](ContextoPaso&) {
        if (!std::exchange(primera, false)) return true;
        testsupport::killConnections(bd.name());
        EXPECT_TRUE(Liberado(bd));
        EXPECT_TRUE(SesionesLiberadas(bd));
        otra.Actualiza({"actualizada a la versión 9.9.3", "régimen"});
        return true;
    });
    operador.answerNextBox(platform::vbOK, "Otra actualización trabajó en la base de datos");
    Actualizar();
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47, 47, 48, 49)) << "the second run did the job";
    EXPECT_EQ(otra.operador.boxes().size(), 2u) << "the second run ended with its success boxes";
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].text,
              "No fue posible reservar la base de datos del origen de datos \"" + bd.name() +
                  "\" para la actualización.\r\nError " +
                  std::to_string(kErrCorridaIntermedia) + ": Otra actualización trabajó en la base de datos " +
                  bd.name() +
                  " mientras esta había perdido su bloqueo, y la actualización se detuvo. Ejecute de nuevo la "
                  "actualización para continuar desde la última versión terminada.");
    EXPECT_TRUE(Liberado(bd));
}

// The lock's session as the run sees it, over a real session: once cut, every
// statement fails as a lost connection does, while the server keeps the
// session (and the lock it holds) until somebody ends it.
class SesionCortada : public platform::ConnectionBackend {
public:
    SesionCortada(std::shared_ptr<platform::ConnectionBackend> real, const bool& cortada)
        : real_(std::move(real)), cortada_(cortada) {}
    long execute(const std::string& sql) override { return Viva().execute(sql); }
    platform::ResultSet query(const std::string& sql) override { return Viva().query(sql); }
    void close() override {
        if (!cortada_) real_->close();
    }

private:
    platform::ConnectionBackend& Viva() {
        if (cortada_) {
            throw platform::Error::fromDiagnostics({{"08S01", 2013, "Lost connection to server during query"}},
                                                   "Microsoft OLE DB Provider for ODBC Drivers");
        }
        return *real_;
    }
    std::shared_ptr<platform::ConnectionBackend> real_;
    const bool& cortada_;
};

// The lock's connection cut on this side while the server keeps its session,
// which still holds the lock: the run opens a new session, finds the lock held
// by a session of its own, ends that session and takes the lock back, and goes
// on to its end; so does the next run.
TEST_F(Corrida, ALockHeldByASessionOfTheRunsOwnThatTheServerStillKeepsIsTakenBack) {
    ScratchDatabase bd("CREATE TABLE tblVersion (VER INT); INSERT INTO tblVersion VALUES (990);");
    EligeDsn(bd.name());
    bool cortada = false;
    std::shared_ptr<platform::ConnectionBackend> primera;
    platform::Connection::SetBackendFactory([&](const std::string& cadena) -> std::unique_ptr<platform::ConnectionBackend> {
        if (primera) return nullptr;
        platform::ProviderOptions propia;
        propia.ownSession = true;
        primera = platform::openProvider(cadena, propia);
        return std::make_unique<SesionCortada>(primera, cortada);
    });
    long cortadaId = 0;
    pasos.AlCorrer(47, [&](ContextoPaso&) {
        cortadaId = Poseedor(bd);
        cortada = true;
        return true;
    });
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Actualizar();
    platform::Connection::SetBackendFactory({});
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(47, 48, 49));
    EXPECT_EQ(operador.boxes().size(), 2u) << "no box but the success boxes";
    ASSERT_NE(cortadaId, 0);
    EXPECT_FALSE(SesionViva(cortadaId)) << "the session the run could not reach was ended";
    EXPECT_TRUE(Liberado(bd));
    primera.reset();
}

// A 64-character database name, the longest the server allows, gives a lock
// of its own: two databases whose names differ only at the end never share one.
TEST(BloqueoCorridaMySql, EveryDatabaseNameGivesALockOfItsOwn) {
    const std::string largo(63, 'b');
    testsupport::runSql("DROP DATABASE IF EXISTS " + largo + "1; DROP DATABASE IF EXISTS " + largo + "2;");
    testsupport::runSql("CREATE DATABASE " + largo + "1; CREATE DATABASE " + largo + "2;");
    testsupport::addDataSource("bloqueo_largo_1", largo + "1");
    testsupport::addDataSource("bloqueo_largo_2", largo + "2");
    {
        BloqueoCorrida uno(MotorBD::MySql);
        AbreConexionPaso(uno.Conexion(), "DSN=bloqueo_largo_1");
        ASSERT_TRUE(uno.Toma());
        EXPECT_EQ(uno.BaseDatos(), largo + "1");
        const std::string nombre = "CONCAT('Corvant.Actualizador:', MD5('" + largo + "1'))";
        EXPECT_EQ(testsupport::querySql("SELECT IS_USED_LOCK(" + nombre + ") IS NOT NULL, CHAR_LENGTH(" + nombre + ");"),
                  "1\t53\n");
        BloqueoCorrida otroUno(MotorBD::MySql);
        AbreConexionPaso(otroUno.Conexion(), "DSN=bloqueo_largo_1");
        EXPECT_FALSE(otroUno.Toma());
        BloqueoCorrida dos(MotorBD::MySql);
        AbreConexionPaso(dos.Conexion(), "DSN=bloqueo_largo_2");
        EXPECT_TRUE(dos.Toma());
    }
    testsupport::runSql("DROP DATABASE " + largo + "1; DROP DATABASE " + largo + "2;");
}

// SQL Server chosen and its boxes filled: server "servidor", database "Ventas", user "sa".
void EligeSqlServer(frmActIngreso& ventana, const std::string& clave) {
    controles::Selecciona(ventana.optTipoBD, 2);
    ventana.optTipoBD_Click(2);
    ventana.txtServerName.Text = "servidor";
    ventana.txtDBName.Text = "Ventas";
    ventana.txtInstanceNameSql.Text = "";
    ventana.txtUserNameSql.Text = "sa";
    ventana.txtUserPasswordSql.Text = clave;
}

class CorridaSqlServer : public Corrida {
protected:
    void SetUp() override {
        Corrida::SetUp();
        EligeSqlServer(ventana, "pw;Initial Catalog=otra");
    }
    testsupport::RecordingServer servidor;
};

TEST_F(CorridaSqlServer, ShowsTheBoxesThenConnectsWithTheExactString) {
    testsupport::ConcedeBloqueo(servidor);
    servidor.answer("SELECT VER FROM tblVersion ORDER BY VER DESC;", testsupport::table({"VER"}, {{std::string("995")}}));
    operador.answerNextBox(platform::vbOK, "Nombre de equipo o IP: servidor\r\nNombre de Base de datos: Ventas\r\n"
                                           "Nombre de Instancia: \r\n");
    operador.answerNextBox(platform::vbOK, "ya se encuentra actualizada");
    Actualizar();
    EXPECT_EQ(operador.boxes()[0].title, "");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbOKOnly);
    // The lock's session, then the version read's, each on the exact string.
    const std::string cadena =
        "Provider=SQLOLEDB.1; Password=\"pw;Initial Catalog=otra\"; Persist Security Info=True; User ID=sa; "
        "Initial Catalog=Ventas; Data Source=servidor\\";
    EXPECT_THAT(servidor.connections(), ElementsAre(cadena, cadena));
    EXPECT_EQ(ventana.NombreBD, "Ventas");
    // The lock first, released when the run ends.
    EXPECT_THAT(servidor.statements(),
                ElementsAre(kPideBloqueo, kSesionesBloqueo, "SELECT VER FROM tblVersion ORDER BY VER DESC;",
                            kLiberaBloqueo));
}

// A lock held by another session (-1), or one the server does not grant
// (another negative result, no answer, a failed statement): one box, nothing
// read, nothing to release.
TEST(BloqueoSqlServer, ALockNotTakenStopsTheRunWithItsBox) {
    struct Caso {
        std::function<void(testsupport::RecordingServer&)> responde;
        std::string texto;
        std::string titulo;
    };
    const std::string reserva = "No fue posible reservar la base de datos \"Ventas\" del servidor \"servidor\\\" para la "
                                "actualización.\r\nError ";
    const Caso casos[] = {
        {[](auto& s) { s.answer(kPideBloqueo, RespuestaBloqueo("-1")); },
         "Otra actualización de la base de datos Ventas está en curso.\r\n"
         "Ejecute de nuevo la actualización cuando haya terminado.",
         "Actualizador"},
        {[](auto& s) { s.answer(kPideBloqueo, RespuestaBloqueo("-999")); },
         reserva + "-2147221474: El servidor no concedió el bloqueo de la base de datos: sp_getapplock devolvió "
                   "-999.\r\nLa base de datos no se modificó.",
         "Actualizador de Bases de Datos"},
        {[](auto& s) { s.answer(kPideBloqueo, testsupport::table({"TOMADO", "BD"}, {})); },
         reserva + "-2147221474: El servidor no concedió el bloqueo de la base de datos: sp_getapplock devolvió "
                   "NULL.\r\nLa base de datos no se modificó.",
         "Actualizador de Bases de Datos"},
        {[](auto& s) {
             s.fail(kPideBloqueo, testsupport::sqlServerError("42000", 2812,
                                                              "Could not find stored procedure 'sp_getapplock'."));
         },
         reserva + "-2147217900: [FreeTDS][SQL Server]Could not find stored procedure 'sp_getapplock'.\r\n"
                   "La base de datos no se modificó.",
         "Actualizador de Bases de Datos"},
    };
    for (const Caso& caso : casos) {
        testsupport::RecordingServer servidor;
        caso.responde(servidor);
        PasosFalsos pasos;
        ScriptedOperator operador;
        frmActIngreso ventana{operador, pasos.Tabla()};
        ventana.VerDestino = 993;
        EligeSqlServer(ventana, "pw");
        operador.answerNextBox(platform::vbOK, "Nombre de equipo o IP");
        operador.answerNextBox(platform::vbOK);
        ventana.cmdOpc_Click(0);
        ASSERT_EQ(operador.boxes().size(), 2u);
        EXPECT_EQ(operador.boxes()[1].text, caso.texto);
        EXPECT_EQ(operador.boxes()[1].title, caso.titulo);
        EXPECT_EQ(operador.boxes()[1].style, platform::vbExclamation);
        EXPECT_THAT(servidor.statements(), ElementsAre(kPideBloqueo));
        EXPECT_THAT(pasos.Llamadas(), IsEmpty());
        EXPECT_TRUE(ventana.RutaLog.empty());
        EXPECT_EQ(operador.pointer(), platform::vbDefault);
    }
}

// A statement the recording server answers or fails once, the first time it
// is sent after `armado` became true.
testsupport::SqlMatcher UnaVezArmado(const bool& armado, std::string texto) {
    return [&armado, texto = std::move(texto), usado = false](const std::string& sql) mutable {
        if (sql != texto || !armado || usado) return false;
        usado = true;
        return true;
    };
}

// The check between steps on SQL Server, as text, on a database at 9.8.3
// (steps 46 to 49). Whatever befalls the lock happens during step 47, so the
// check before step 48 meets it. A lock that is gone is asked for again on a
// new session; a run whose lock another session took, or whose check cannot be
// made, stops before step 48 with its box.
TEST(BloqueoSqlServer, TheRunChecksItsLockBeforeEveryStepAndStopsWhenItIsLost) {
    const platform::Error perdida = testsupport::sqlServerError("08S01", 20004, "Read from the server failed");
    const platform::Error sinServidor = testsupport::sqlServerError(
        "08001", 20009, "Unable to connect: Adaptive Server is unavailable or does not exist");
    const platform::Error negada = testsupport::sqlServerError(
        "42000", 229, "The SELECT permission was denied on the object 'APPLOCK_MODE'.");
    const std::string reserva = "No fue posible reservar la base de datos \"Ventas\" del servidor \"servidor\\\" "
                                "para la actualización.\r\nError ";
    const auto caja = [&](const platform::Error& error) {
        return reserva + std::to_string(error.Number()) + ": " + error.Description();
    };
    struct Caso {
        const char* nombre;
        // Scripts given before the lock is granted, so they answer first.
        std::function<void(testsupport::RecordingServer&, const bool& armado)> guion;
        std::vector<std::string> despues;  // the statements after the version's read
        std::vector<int> filas;
        size_t conexiones;
        std::string aviso;  // the run's last box when it stops; empty when it ends normally
        std::string titulo;
        bool sinServidor = false;
    };
    const std::string v = "SELECT VER FROM tblVersion ORDER BY VER DESC;";
    const Caso casos[] = {
        {"held throughout", [](auto&, const bool&) {},
         {kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo,
          kLiberaBloqueo},
         {46, 47, 48, 49}, 2, "", ""},
        {"session lost, lock free",
         [&](auto& s, const bool& armado) { s.fail(UnaVezArmado(armado, kCompruebaBloqueo), perdida); },
         {kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo, kPideBloqueo, kCompruebaBloqueo,
          kCompruebaBloqueo, kLiberaBloqueo},
         {46, 47, 48, 49}, 3, "", ""},
        {"lock not held and taken by another",
         [](auto& s, const bool& armado) {
             s.answer(UnaVezArmado(armado, kCompruebaBloqueo), testsupport::ModoBloqueo("NoLock"));
             s.answer(UnaVezArmado(armado, kPideBloqueo), RespuestaBloqueo("-1"));
         },
         {kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo, kPideBloqueo}, {46, 47}, 2,
         EnCurso("Ventas"), "Actualizador"},
        {"session lost, server gone",
         [&](auto& s, const bool& armado) { s.fail(UnaVezArmado(armado, kCompruebaBloqueo), perdida); },
         {kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo}, {46, 47}, 3, caja(sinServidor),
         "Actualizador de Bases de Datos", true},
        {"check refused",
         [&](auto& s, const bool& armado) { s.fail(UnaVezArmado(armado, kCompruebaBloqueo), negada); },
         {kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo, kLiberaBloqueo}, {46, 47}, 2, caja(negada),
         "Actualizador de Bases de Datos"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        testsupport::TempFolder carpeta;
        RutaAplicacion = carpeta.path().string();
        testsupport::RecordingServer servidor;
        bool armado = false;
        caso.guion(servidor, armado);
        testsupport::ConcedeBloqueo(servidor);
        servidor.answer(v, testsupport::table({"VER"}, {{std::string("983")}}));
        PasosFalsos pasos;
        pasos.AlCorrer(47, [&](ContextoPaso&) {
            armado = true;
            if (caso.sinServidor) servidor.failOpen(sinServidor);
            return true;
        });
        ScriptedOperator operador;
        frmActIngreso ventana{operador, pasos.Tabla()};
        ventana.VerDestino = 993;
        EligeSqlServer(ventana, "pw");
        operador.answerNextBox(platform::vbOK, "Nombre de equipo o IP");
        if (caso.aviso.empty()) {
            operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
            operador.answerNextBox(platform::vbOK, "régimen");
        } else {
            operador.answerNextBox(platform::vbOK);
        }
        ventana.cmdOpc_Click(0);
        EXPECT_EQ(pasos.FilasCorridas(), caso.filas);
        std::vector<std::string> esperadas{kPideBloqueo, kSesionesBloqueo, v};
        esperadas.insert(esperadas.end(), caso.despues.begin(), caso.despues.end());
        EXPECT_EQ(servidor.statements(), esperadas);
        EXPECT_EQ(servidor.connections().size(), caso.conexiones);
        if (!caso.aviso.empty()) {
            ASSERT_EQ(operador.boxes().size(), 2u);
            EXPECT_EQ(operador.boxes()[1].text, caso.aviso);
            EXPECT_EQ(operador.boxes()[1].title, caso.titulo);
            EXPECT_EQ(operador.boxes()[1].style, platform::vbExclamation);
        }
    }
}

// The sessions an earlier run recorded, on SQL Server, as text: one that still
// holds its lock keeps this run out (its lock let go again, nothing read);
// ones that hold nothing are forgotten and the run goes on.
TEST(BloqueoSqlServer, ASessionAnEarlierRunRecordedKeepsTheRunOutWhileItHoldsItsLock) {
    const std::string v = "SELECT VER FROM tblVersion ORDER BY VER DESC;";
    const std::string olvida = "DELETE FROM tblActualizacionEnCurso WHERE PROYECTO=-1;";
    struct Caso {
        const char* nombre;
        platform::ResultSet sesiones;
        std::vector<std::string> sentencias;
        std::vector<int> filas;
    };
    const Caso casos[] = {
        {"one still holds its lock", testsupport::table({"TODAS", "VIVAS"}, {{std::string("2"), std::string("1")}}),
         {kPideBloqueo, kSesionesBloqueo, kLiberaBloqueo}, {}},
        {"none holds anything", testsupport::table({"TODAS", "VIVAS"}, {{std::string("2"), std::string("0")}}),
         {kPideBloqueo, kSesionesBloqueo, olvida, v, kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo,
          kCompruebaBloqueo, kCompruebaBloqueo, kLiberaBloqueo},
         {46, 47, 48, 49}},
        {"none recorded", testsupport::table({"TODAS", "VIVAS"}, {{std::string("0"), platform::Variant(platform::Null{})}}),
         {kPideBloqueo, kSesionesBloqueo, v, kCompruebaBloqueo, kCompruebaBloqueo, kCompruebaBloqueo,
          kCompruebaBloqueo, kCompruebaBloqueo, kLiberaBloqueo},
         {46, 47, 48, 49}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        testsupport::TempFolder carpeta;
        RutaAplicacion = carpeta.path().string();
        testsupport::RecordingServer servidor;
        servidor.answer(kSesionesBloqueo, caso.sesiones);
        testsupport::ConcedeBloqueo(servidor);
        servidor.answer(v, testsupport::table({"VER"}, {{std::string("983")}}));
        PasosFalsos pasos;
        ScriptedOperator operador;
        frmActIngreso ventana{operador, pasos.Tabla()};
        ventana.VerDestino = 993;
        EligeSqlServer(ventana, "pw");
        operador.answerNextBox(platform::vbOK, "Nombre de equipo o IP");
        if (caso.filas.empty()) {
            operador.answerNextBox(platform::vbOK, EnCurso("Ventas"));
        } else {
            operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
            operador.answerNextBox(platform::vbOK, "régimen");
        }
        ventana.cmdOpc_Click(0);
        EXPECT_EQ(servidor.statements(), caso.sentencias);
        EXPECT_EQ(pasos.FilasCorridas(), caso.filas);
    }
}

// A session claimed on SQL Server, as text: its own application lock taken and
// the session recorded, only while somebody holds the run's lock and the run's
// records are as it left them (the count of its sessions recorded so far). A
// claim the server turns down sends the run to check its lock, and claims
// again once the run holds it.
TEST(BloqueoSqlServer, EverySessionTheRunWritesOnClaimsALockOfItsOwn) {
    testsupport::RecordingServer servidor;
    int rechazos = 1;
    servidor.answer(
        [&](const std::string& sql) { return sql.starts_with("SET NOCOUNT ON;") && rechazos-- > 0; },
        testsupport::table({"RECLAMADA"}, {{std::string("0")}}));
    servidor.answer([](const std::string& sql) { return sql.starts_with("SET NOCOUNT ON;"); },
                    testsupport::table({"RECLAMADA"}, {{std::string("1")}}));
    testsupport::ConcedeBloqueo(servidor);
    const std::string cadena = "Provider=SQLOLEDB.1; Password=pw; User ID=sa; Initial Catalog=Ventas; Data Source=s";
    BloqueoCorrida bloqueo(MotorBD::SqlServer);
    bloqueo.Conexion().Open(cadena);
    ASSERT_TRUE(bloqueo.Toma());
    for (int sesion = 0; sesion < 2; ++sesion) {
        platform::Connection cn;
        cn.Open(cadena);
        bloqueo.Reclama(cn);
    }
    const std::vector<std::string>& enviadas = servidor.statements();
    ASSERT_EQ(enviadas.size(), 6u);
    const std::regex reclamo(
        "SET NOCOUNT ON; DECLARE @Sesion NVARCHAR\\(255\\) = N'(Corvant\\.Sesion\\.[0-9A-F]{12}:)' \\+ "
        "CONVERT\\(NVARCHAR\\(20\\), @@SPID\\); DECLARE @Resultado INT = -1; IF APPLOCK_TEST\\('public', "
        "'Corvant\\.Actualizador', 'Exclusive', 'Session'\\) = 0 AND \\(SELECT COUNT\\(\\*\\) FROM "
        "tblActualizacionEnCurso WHERE PROYECTO=-1 AND BLOQUE LIKE '\\1%'\\) = ([0-9]+) EXEC @Resultado = "
        "sp_getapplock @Resource = @Sesion, @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
        "IF @Resultado >= 0 INSERT INTO tblActualizacionEnCurso \\(VER_INICIAL,PROYECTO,BLOQUE\\) VALUES "
        "\\(0,-1,@Sesion\\); SELECT CASE WHEN @Resultado >= 0 THEN 1 ELSE 0 END AS RECLAMADA;");
    std::smatch partes;
    EXPECT_EQ(enviadas[0], kPideBloqueo);
    EXPECT_EQ(enviadas[1], kSesionesBloqueo);
    ASSERT_TRUE(std::regex_match(enviadas[2], partes, reclamo)) << enviadas[2];
    EXPECT_EQ(partes[2], "0") << "no session recorded yet";
    EXPECT_EQ(enviadas[3], kCompruebaBloqueo) << "turned down: the run checks that it holds its lock";
    EXPECT_EQ(enviadas[4], enviadas[2]) << "and claims again";
    ASSERT_TRUE(std::regex_match(enviadas[5], partes, reclamo)) << enviadas[5];
    EXPECT_EQ(partes[2], "1") << "the first session is recorded";
}

TEST_F(CorridaSqlServer, AnEmptyBoxEndsTheRunAfterTheInformationBox) {
    for (controles::TextBox* caja : {&ventana.txtDBName, &ventana.txtServerName, &ventana.txtUserPasswordSql,
                                     &ventana.txtUserNameSql}) {
        std::string antes = caja->Text;
        caja->Text = "   ";
        operador.answerNextBox(platform::vbOK, "Nombre de equipo o IP: ");
        Actualizar();
        caja->Text = antes;
    }
    EXPECT_EQ(operador.boxes().size(), 4u);
    EXPECT_THAT(servidor.connections(), IsEmpty());
    EXPECT_FALSE(CambioElTitulo());
}

TEST(AbreConexionPaso, OpensWithoutLimitsOrRaises) {
    ScratchDatabase bd;
    platform::Connection cn;
    AbreConexionPaso(cn, bd.connectionString());
    EXPECT_EQ(cn.State(), platform::adStateOpen);
    EXPECT_EQ(cn.ConnectionTimeout, 0);
    EXPECT_EQ(cn.CommandTimeout, 0);
    EXPECT_EQ(cn.CursorLocation, platform::adUseServer);

    platform::Connection otra;
    EXPECT_THROW(AbreConexionPaso(otra, "DSN=no_hay_tal_origen"), platform::Error);
    EXPECT_EQ(otra.State(), platform::adStateClosed);
}

}  // namespace
