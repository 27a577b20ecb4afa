// The main window on the offscreen platform: its controls and start state,
// loading with and without a usable catalog, the data-source list, the
// engine choices and the connection they build, and what a run may not do.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "QtPrueba.h"
#include "app/VentanaActIngreso.h"
#include "console/BloqueoSqlServer.h"
#include "console/PasosFalsos.h"
#include "console/frmDirectorios.h"
#include "database/modPrincipal.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::Control;

namespace {

// The smallest catalog a load accepts: a version line and a version table with one column. The
// window takes 993 as its target (VerDestino), as the data-source test checks.
const char* const kCatalog993 = R"(
    version 993
    table tblVersion
      VER bigint
)";

// Each test gets the shared application and the known data sources before any window is built. The
// data sources must be in place before the first ODBC call.
class Ventana : public testing::Test {
protected:
    void SetUp() override {
        testsupport::AplicacionQt();
        testsupport::OrigenesDeDatosConocidos();
    }

    // The window over a program folder holding this catalog (none when null), loaded and shown.
    VentanaActIngreso& Abre(const char* catalogo = kCatalog993) {
        if (catalogo != nullptr) {
            carpeta_ = std::make_unique<testsupport::CatalogFixture>(catalogo);
        } else {
            // With no catalog, the folder is still built from the default catalog and then its
            // catalog file is deleted. The folder exists, but the file the window looks for does
            // not.
            carpeta_ = std::make_unique<testsupport::CatalogFixture>(kCatalog993);
            std::filesystem::remove(carpeta_->catalogFile());
        }
        // The model loads first, and any boxes it raises go to the scripted operator. Sincroniza
        // and Muestra follow, so the widgets show what the load decided.
        ventana_ = std::make_unique<VentanaActIngreso>(&operador, pasos.Tabla());
        ventana_->Modelo().Form_Load();
        ventana_->Sincroniza();
        ventana_->Muestra();
        // EXPECT, not ASSERT: this helper returns a reference, and gtest's fatal assertions work
        // only in functions returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(ventana_.get()));
        return *ventana_;
    }

    // Finds a control by object name in the open window. When the control is missing it records a
    // failure and returns null, so callers that dereference the result need a control that exists.
    template <typename W>
    W* C(const char* nombre) { return Control<W>(*ventana_, nombre); }

    // A real mouse click at the centre goes through the widget's own event handling, as an
    // operator's click would.
    void Clic(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center()); }
    // The box is selected and cleared before the keys are typed, so its editing signals fire as
    // they do for typing; an empty text only clears the box.
    void Escribe(const char* caja, const QString& texto) {
        auto* linea = C<QLineEdit>(caja);
        linea->selectAll();
        QTest::keyClick(linea, Qt::Key_Delete);
        QTest::keyClicks(linea, texto);
    }
    // The list starts with nothing selected (index -1), so one Key_Down selects its first entry,
    // Ventas.
    void EligeMySqlYVentas() {
        Clic(C<QRadioButton>("optTipoBD_1"));
        QTest::keyClick(C<QComboBox>("cmbDSNList"), Qt::Key_Down);
    }
    // SQL Server on the recording server, with the database at 9.8.3: the
    // run's information box is answered and the steps 46 to 49 run.
    void EligeSqlServerEnNueveOchoTres(testsupport::RecordingServer& servidor) {
        // The lock and the version answer are set up before the click, because the run opens its
        // connections while handling that click.
        testsupport::ConcedeBloqueo(servidor);
        servidor.answer("SELECT VER FROM tblVersion ORDER BY VER DESC;",
                        testsupport::table({"VER"}, {{std::string("983")}}));
        Clic(C<QRadioButton>("optTipoBD_2"));
        Escribe("txtServerName", "equipo");
        Escribe("txtDBName", "Ventas");
        Escribe("txtUserNameSql", "sa");
        Escribe("txtUserPasswordSql", "clave");
        // This is queued for the run's information box, which names the server.
        operador.answerNextBox(platform::vbOK, "Nombre de equipo o IP: equipo");
    }

    // Records every box shown and gives the queued answers in order.
    testsupport::ScriptedOperator operador;
    // Supplies the step table the window runs and records which steps were called.
    testsupport::PasosFalsos pasos;
    std::unique_ptr<testsupport::CatalogFixture> carpeta_;
    // Declared after carpeta_, so the window is destroyed before the folder it was loaded from.
    std::unique_ptr<VentanaActIngreso> ventana_;
};

// One row per control: its expected text, and whether it is visible within the window, enabled and
// checked. marcado is compared only for check boxes and radio buttons.
struct EstadoInicial {
    const char* control;
    QString texto;     // caption, or the tooltip of a picture button
    bool visible, habilitado, marcado;
};

TEST_F(Ventana, EveryControlWithItsCaptionAndStartState) {
    VentanaActIngreso& v = Abre();
    EXPECT_EQ(v.windowTitle(), QString::fromUtf8("ACTUALIZACIÓN DE BASES DE DATOS Corvant Soft ®"));
    EXPECT_FALSE(v.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(v.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(v.font().pointSize(), 12);
    // A catalog that loads without trouble opens no box.
    EXPECT_THAT(operador.boxes(), IsEmpty());

    const EstadoInicial estados[] = {
        {"optTipoBD_0", "Base de Datos en MS Access ® 2000", false, false, false},
        {"optTipoBD_1", "Base de Datos en MySQL ®", true, true, false},
        {"optTipoBD_2", "Base de Datos en SQL Server ®", true, true, false},
        {"chkProyecto_0", "BD Global", true, true, true},
        {"chkProyecto_1", "BD Administrador", true, true, false},
        {"chkProyecto_2", "BD Dependencia", true, true, false},
        {"chkProyecto_3", "BD Consultorio", true, true, false},
        {"cmdOpc_0", "Actualizar", true, true, false},
        {"cmdOpc_1", "Salir", true, true, false},
        {"Label1_1", "DSN=", false, true, false},
        {"cmbDSNList", "", false, true, false},
        {"lblRuta", "", true, true, false},
        {"cmdBusMdb", "Buscar BD en Access", false, false, false},
        {"Label1_0", "Nombre de Base de Datos", false, true, false},
        {"txtNomBD", "", false, false, false},
        {"lblEmp", "", false, true, false},
        {"fmeSqlServer", "", false, false, false},
        {"lblDatos_2", "Nombre de equipo o IP", false, false, false},
        {"lblDatos_8", "Nombre de Base de Datos", false, false, false},
        {"lblDatos_11", "Nombre de Instancia Sql", false, false, false},
        {"fmeAutenticaSQL", "Autenticación SQL Server", false, false, false},
        {"lblDatos_9", "Usuario", false, false, false},
        {"lblDatos_10", "Contraseña", false, false, false},
        {"Label3", "Régimen fiscal de la empresa ", true, true, false},
        {"cmbRegimen", "PERSONA MORAL", true, true, false},
        {"chkRegDef", "Agregar registros default", true, true, false},
        {"chkPolizas", "Inicializar registros de Rubros", true, false, false},
        {"chkCA", "Ruta para imágenes", true, true, false},
        {"Label2", "Ruta de directorio Corvant Soft Global", true, true, false},
        {"cmdRutaImg", "Buscar ruta de directorio de Corvant Soft", true, false, false},
        {"txtRutaImagenes", "", true, true, false},
        {"lblMensaje", "", true, true, false},
    };
    for (const EstadoInicial& e : estados) {
        SCOPED_TRACE(e.control);
        QWidget* w = C<QWidget>(e.control);
        ASSERT_NE(w, nullptr);
        // isVisibleTo judges each control against the window, so a control inside a hidden group
        // box counts as hidden.
        EXPECT_EQ(w->isVisibleTo(&v), e.visible);
        EXPECT_EQ(w->isEnabled(), e.habilitado);
        QString texto;
        // Push buttons are tested before QAbstractButton because they are also QAbstractButtons.
        // They show only an icon, so their expected text is the tooltip.
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            texto = b->toolTip();
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_FALSE(b->icon().isNull());
        } else if (auto* a = qobject_cast<QAbstractButton*>(w)) {
            texto = a->text();
            EXPECT_EQ(a->isChecked(), e.marcado);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            texto = l->text();
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            texto = g->title();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            texto = c->currentText();
        } else if (auto* t = qobject_cast<QLineEdit*>(w)) {
            texto = t->text();
        }
        EXPECT_EQ(texto, e.texto);
    }

    // The SQL Server boxes: at most 50 characters, their tooltips, the password masked.
    struct Caja {
        const char* nombre;
        const char* tooltip;
    };
    for (Caja caja : {Caja{"txtServerName", "Nombre del equipo o IP donde reside la base de datos Sql"},
                      Caja{"txtDBName", "Nombre de la base de datos Sql"},
                      Caja{"txtInstanceNameSql", "Nombre de la instancia Sql al cual se va a tratar de conectar  "},
                      Caja{"txtUserNameSql", "Usuario que tiene acceso a la base de datos Sql"},
                      Caja{"txtUserPasswordSql", "Usuario que tiene acceso a la base de datos Sql"}}) {
        auto* linea = C<QLineEdit>(caja.nombre);
        EXPECT_EQ(linea->maxLength(), 50) << caja.nombre;
        EXPECT_EQ(linea->toolTip(), QString::fromUtf8(caja.tooltip)) << caja.nombre;
        EXPECT_TRUE(linea->text().isEmpty());
    }
    EXPECT_EQ(C<QLineEdit>("txtUserPasswordSql")->echoMode(), QLineEdit::Password);

    // Index 0 is the regime shown at start; the other two are checked by position.
    auto* regimen = C<QComboBox>("cmbRegimen");
    ASSERT_EQ(regimen->count(), 3);
    EXPECT_EQ(regimen->itemText(1), "PERSONA FISICA");
    EXPECT_EQ(regimen->itemText(2), "PERSONA FISICA CON ACTIVIDAD EMPRESARIAL");
    EXPECT_FALSE(regimen->isEditable());
    EXPECT_FALSE(C<QComboBox>("cmbDSNList")->isEditable());
}

TEST_F(Ventana, EveryControlHasAnAccessibleName) {
    VentanaActIngreso& v = Abre();
    for (QWidget* w : v.findChildren<QWidget*>()) {
        // Only interactive widgets, and labels that show text, must have an accessible name.
        // Widgets without an object name are skipped.
        bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                       qobject_cast<QLineEdit*>(w) || qobject_cast<QGroupBox*>(w);
        // For a label, the text test replaces the type test above.
        if (auto* l = qobject_cast<QLabel*>(w)) control = !l->text().isEmpty();
        if (!control || w->objectName().isEmpty()) continue;
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_EQ(C<QPushButton>("cmdOpc_0")->accessibleName(), "Actualizar");
    EXPECT_EQ(C<QPushButton>("cmdOpc_1")->accessibleName(), "Salir");
    EXPECT_EQ(C<QLineEdit>("txtUserPasswordSql")->accessibleName(), QString::fromUtf8("Contraseña"));
}

TEST_F(Ventana, ScreenReadersSeeAWindowNamedByItsTitle) {
    VentanaActIngreso& v = Abre();
    // The window itself must be exposed with the Window role and named by its title, and its
    // children must stay reachable through it.
    QAccessibleInterface* ventana = QAccessible::queryAccessibleInterface(&v);
    ASSERT_NE(ventana, nullptr);
    EXPECT_EQ(ventana->role(), QAccessible::Window);
    EXPECT_EQ(ventana->text(QAccessible::Name), v.windowTitle());
    EXPECT_FALSE(v.windowTitle().isEmpty());
    // Its controls are still reached through it.
    EXPECT_GT(ventana->childCount(), 10);
}

TEST_F(Ventana, ListsTheDataSourcesAndSelectsTheFirstRegime) {
    Abre();
    auto* lista = C<QComboBox>("cmbDSNList");
    // These are the two sources written by OrigenesDeDatosConocidos, in file order. Nothing is
    // selected until the operator picks one.
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->itemText(0), "Ventas");
    EXPECT_EQ(lista->itemText(1), "Compras");
    EXPECT_EQ(lista->currentIndex(), -1);
    EXPECT_EQ(C<QComboBox>("cmbRegimen")->currentIndex(), 0);
    EXPECT_EQ(ventana_->Modelo().VerDestino, 993);
}

TEST_F(Ventana, AMissingCatalogIsNamedAndTheUpdateButtonDisabled) {
    // The box is queued before Abre because the load shows it during Form_Load.
    operador.answerNextBox(platform::vbOK, "No se encuentra el archivo de estructura...\r\n");
    Abre(nullptr);
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].text,
              "No se encuentra el archivo de estructura...\r\n" + carpeta_->catalogFile().string());
    EXPECT_EQ(operador.boxes()[0].title, "Tovrin.mdb");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbCritical);
    // Without a catalog, the update button is disabled while the exit button stays usable, and
    // neither list is filled.
    EXPECT_FALSE(C<QPushButton>("cmdOpc_0")->isEnabled());
    EXPECT_TRUE(C<QPushButton>("cmdOpc_1")->isEnabled());
    EXPECT_EQ(C<QComboBox>("cmbDSNList")->count(), 0);
    EXPECT_EQ(C<QComboBox>("cmbRegimen")->currentIndex(), -1);
}

TEST_F(Ventana, ACatalogBelowFiveWarnsAndListsNothing) {
    operador.answerNextBox(platform::vbOK);
    // A catalog version of 450 is refused with a warning. Unlike a missing catalog, it leaves the
    // update button enabled but both lists empty.
    Abre(R"(
        version 450
        table tblVersion
          VER bigint
    )");
    ASSERT_EQ(operador.boxes().size(), 1u);
    EXPECT_EQ(operador.boxes()[0].text,
              "No es posible hacer la actualización. Actualice su equipo a versión 5.0 o superior");
    EXPECT_EQ(operador.boxes()[0].title, "Actualizador de Bases de Datos");
    EXPECT_EQ(operador.boxes()[0].style, platform::vbExclamation);
    EXPECT_TRUE(C<QPushButton>("cmdOpc_0")->isEnabled());
    EXPECT_EQ(C<QComboBox>("cmbDSNList")->count(), 0);
    EXPECT_EQ(C<QComboBox>("cmbRegimen")->currentIndex(), -1);
    // The target still takes the refused catalog's version.
    EXPECT_EQ(ventana_->Modelo().VerDestino, 450);
}

TEST_F(Ventana, AnEmptyCatalogVersionTableLeavesTheTargetAtZero) {
    // A version table with no version line gives a target of 0 with no warning. The lists are
    // filled as for a good catalog.
    Abre(R"(
        table tblVersion
          VER bigint
    )");
    EXPECT_THAT(operador.boxes(), IsEmpty());
    EXPECT_EQ(ventana_->Modelo().VerDestino, 0);
    EXPECT_EQ(C<QComboBox>("cmbDSNList")->count(), 2);
    EXPECT_EQ(C<QComboBox>("cmbRegimen")->currentIndex(), 0);
}

TEST_F(Ventana, ACatalogThatCannotBeReadKeepsTheUpdateButtonDisabled) {
    // Built without Abre: the catalog file is overwritten with text the reader cannot open, and
    // the window is never shown.
    testsupport::CatalogFixture carpeta(kCatalog993);
    std::ofstream(carpeta.catalogFile(), std::ios::trunc) << "esto no es una base de datos Jet";
    VentanaActIngreso v(&operador, pasos.Tabla());
    // The box is queued after the window is built but before Form_Load, which is when it appears.
    operador.answerNextBox(platform::vbOK, "No es posible leer el archivo de estructura");
    v.Modelo().Form_Load();
    v.Sincroniza();
    // A catalog that cannot be read is reported under the same title as a missing one.
    EXPECT_EQ(operador.boxes()[0].title, "Tovrin.mdb");
    EXPECT_FALSE(Control<QPushButton>(v, "cmdOpc_0")->isEnabled());
}

TEST_F(Ventana, PickingADataSourceBuildsItsConnection) {
    Abre();
    EligeMySqlYVentas();
    frmActIngreso& m = ventana_->Modelo();
    // The window is shown, so isVisible reports the real on-screen state.
    EXPECT_TRUE(C<QComboBox>("cmbDSNList")->isVisible());
    EXPECT_TRUE(C<QLineEdit>("txtNomBD")->isVisible());
    EXPECT_TRUE(C<QLabel>("Label1_0")->isVisible());
    EXPECT_FALSE(C<QLabel>("lblRuta")->isVisible());  // the list covers it
    // The label shows the DSN= prefix, but its tooltip shows only the source name. lblEmp keeps
    // the full DSN part in both its tag and its tooltip.
    EXPECT_EQ(C<QLabel>("lblRuta")->text(), "DSN=Ventas");
    EXPECT_EQ(C<QLineEdit>("txtNomBD")->text(), "Ventas");
    EXPECT_EQ(m.NombreBD, "Ventas");
    EXPECT_EQ(m.lblEmp.Tag, "DSN=Ventas");
    EXPECT_EQ(C<QLabel>("lblEmp")->toolTip(), "DSN=Ventas");
    EXPECT_EQ(C<QLabel>("lblRuta")->toolTip(), "Ventas");

    // A typed database name changes the database, not the data source.
    Escribe("txtNomBD", "ventas_2024");
    // Typing updates the model at once: the name and lblRuta's tag follow the box, while lblEmp's
    // tag still names the source.
    EXPECT_EQ(m.NombreBD, "ventas_2024");
    EXPECT_EQ(m.lblRuta.Tag, "ventas_2024");
    EXPECT_EQ(m.lblEmp.Tag, "DSN=Ventas");
}

TEST_F(Ventana, ChoosingSqlServerForgetsTheDataSource) {
    Abre();
    EligeMySqlYVentas();
    // Choosing the SQL Server option hides every control of the data-source path and enables the
    // server frame.
    Clic(C<QRadioButton>("optTipoBD_2"));
    EXPECT_TRUE(C<QGroupBox>("fmeSqlServer")->isVisible());
    EXPECT_TRUE(C<QGroupBox>("fmeSqlServer")->isEnabled());
    for (const char* oculto : {"cmbDSNList", "txtNomBD", "Label1_0", "Label1_1", "lblRuta", "cmdBusMdb"}) {
        EXPECT_FALSE(C<QWidget>(oculto)->isVisible()) << oculto;
    }
    // The DSN label, tag and tooltip are cleared, so the chosen source plays no part afterwards;
    // the database-name box is left as it was.
    EXPECT_TRUE(C<QLabel>("lblRuta")->text().isEmpty());
    EXPECT_TRUE(ventana_->Modelo().lblEmp.Tag.empty());
    EXPECT_TRUE(C<QLabel>("lblEmp")->toolTip().isEmpty());
    EXPECT_EQ(C<QLineEdit>("txtNomBD")->text(), "Ventas");  // the box keeps its text
    EXPECT_FALSE(C<QRadioButton>("optTipoBD_1")->isChecked());
}

TEST_F(Ventana, SqlServerRunConnectsWithTheExactString) {
    testsupport::RecordingServer servidor;
    testsupport::ConcedeBloqueo(servidor);
    // Two boxes are queued: the information box listing server, database and instance, then the
    // box saying the database is already up to date.
    servidor.answer("SELECT VER FROM tblVersion ORDER BY VER DESC;", testsupport::table({"VER"}, {{std::string("995")}}));
    Abre();
    Clic(C<QRadioButton>("optTipoBD_2"));
    // The spaces around the server name stay in the information box, but the connection string has
    // the trimmed name.
    Escribe("txtServerName", " 10.0.0.5 ");
    Escribe("txtDBName", "Ventas");
    Escribe("txtInstanceNameSql", "SQLEXPRESS");
    Escribe("txtUserNameSql", "sa");
    // The braces in the password reach the connection string unchanged, inside the quoted Password
    // value.
    Escribe("txtUserPasswordSql", "cl{ave}");
    operador.answerNextBox(platform::vbOK, "Nombre de equipo o IP:  10.0.0.5 \r\nNombre de Base de datos: Ventas\r\n"
                                           "Nombre de Instancia: SQLEXPRESS\r\n");
    operador.answerNextBox(platform::vbOK, "ya se encuentra actualizada a la versión 9.9.3");
    Clic(C<QPushButton>("cmdOpc_0"));
    // The run's lock, then the version read, each on a connection of its own.
    ASSERT_EQ(servidor.connections().size(), 2u);
    for (const std::string& cadena : servidor.connections()) {
        // In both strings the password is quoted and the instance is joined to the server with a
        // backslash.
        EXPECT_EQ(cadena, "Provider=SQLOLEDB.1; Password=\"cl{ave}\"; Persist Security Info=True; "
                          "User ID=sa; Initial Catalog=Ventas; Data Source=10.0.0.5\\SQLEXPRESS");
    }
    // After a run the caption uses the run's mixed-case form, not the upper-case title from the
    // start.
    EXPECT_EQ(ventana_->windowTitle(), QString::fromUtf8("Actualización de Bases de Datos Corvant Soft ®"));
}

TEST_F(Ventana, AnEmptyDatabaseNameOpensNothing) {
    Abre();
    EligeMySqlYVentas();
    // With the name cleared, the click runs no step and shows no box, and the button stays
    // enabled. The caption still takes the run's form.
    Escribe("txtNomBD", "");
    Clic(C<QPushButton>("cmdOpc_0"));
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    EXPECT_THAT(operador.boxes(), IsEmpty());
    EXPECT_EQ(ventana_->windowTitle(), QString::fromUtf8("Actualización de Bases de Datos Corvant Soft ®"));
    EXPECT_TRUE(C<QPushButton>("cmdOpc_0")->isEnabled());
}

TEST_F(Ventana, TheMainDatabaseBoxAndTheOptionsEnableEachOther) {
    Abre();
    // These four follow chkProyecto_0: unchecking it disables them along with the folder controls.
    // Checking it again re-enables the four, but the folder box and button wait for chkCA.
    const char* principales[] = {"Label3", "cmbRegimen", "chkCA", "Label2"};
    Clic(C<QCheckBox>("chkProyecto_0"));
    for (const char* c : principales) EXPECT_FALSE(C<QWidget>(c)->isEnabled()) << c;
    EXPECT_FALSE(C<QWidget>("txtRutaImagenes")->isEnabled());
    EXPECT_FALSE(C<QWidget>("cmdRutaImg")->isEnabled());
    Clic(C<QCheckBox>("chkProyecto_0"));
    for (const char* c : principales) EXPECT_TRUE(C<QWidget>(c)->isEnabled()) << c;
    EXPECT_FALSE(C<QWidget>("txtRutaImagenes")->isEnabled());  // the folder waits for "Ruta para imágenes"
    Clic(C<QCheckBox>("chkCA"));
    EXPECT_TRUE(C<QWidget>("txtRutaImagenes")->isEnabled());
    EXPECT_TRUE(C<QWidget>("cmdRutaImg")->isEnabled());
    // Turning the main box off and on again while chkCA is checked brings the folder button back
    // as well.
    Clic(C<QCheckBox>("chkProyecto_0"));
    Clic(C<QCheckBox>("chkProyecto_0"));
    EXPECT_TRUE(C<QWidget>("cmdRutaImg")->isEnabled());

    // chkPolizas is enabled only while chkRegDef is checked. Unchecking chkRegDef also unchecks
    // chkPolizas, both in the widget and in the model.
    Clic(C<QCheckBox>("chkRegDef"));
    EXPECT_TRUE(C<QWidget>("chkPolizas")->isEnabled());
    Clic(C<QCheckBox>("chkPolizas"));
    EXPECT_TRUE(ventana_->Modelo().chkPolizas.Value);
    Clic(C<QCheckBox>("chkRegDef"));
    EXPECT_FALSE(C<QCheckBox>("chkPolizas")->isChecked());
    EXPECT_FALSE(C<QWidget>("chkPolizas")->isEnabled());
    EXPECT_FALSE(ventana_->Modelo().chkPolizas.Value);

    // The other kinds do nothing when clicked.
    Clic(C<QCheckBox>("chkProyecto_1"));
    EXPECT_TRUE(C<QWidget>("cmbRegimen")->isEnabled());
    // The other project boxes change only their own value in the model.
    EXPECT_TRUE(ventana_->Modelo().chkProyecto[1].Value);
}

TEST_F(Ventana, ARunKeepsTheWindowAndItsButtonsUntilItReturns) {
    testsupport::RecordingServer servidor;
    Abre();
    EligeSqlServerEnNueveOchoTres(servidor);
    bool botonesHabilitados = true;
    bool sigueAbierta = false;
    std::vector<std::string> habilitados;
    // The callback runs while step 46 is running, so it sees the window in the middle of a run.
    pasos.AlCorrer(46, [&](ContextoPaso& contexto) {
        contexto.MuestraMensaje("Revisando estructura para versión 9.8.3...");
        // During the run, both buttons and every input are disabled.
        botonesHabilitados = C<QPushButton>("cmdOpc_0")->isEnabled() || C<QPushButton>("cmdOpc_1")->isEnabled();
        // Every input waits for the run: the run works on what they held when it started.
        for (const char* entrada : {"optTipoBD_1", "optTipoBD_2", "chkProyecto_0", "chkProyecto_3", "cmbDSNList",
                                    "txtNomBD", "txtServerName", "txtDBName", "txtUserPasswordSql", "cmbRegimen",
                                    "chkRegDef", "chkPolizas", "chkCA", "txtRutaImagenes", "cmdRutaImg"}) {
            if (C<QWidget>(entrada)->isEnabled()) habilitados.push_back(entrada);
        }
        // A close request and a click on Salir made during the run are both refused, so the window
        // is still visible afterwards.
        ventana_->close();
        Clic(C<QPushButton>("cmdOpc_1"));
        sigueAbierta = ventana_->isVisible();
        EXPECT_EQ(C<QLabel>("lblMensaje")->text(), QString::fromUtf8("Revisando estructura para versión 9.8.3..."));
        // The run goes on after this step; FilasCorridas shows steps 47 to 49 as well.
        return true;
    });
    // These answer the boxes shown at the end of the run, after the helper's information box.
    operador.answerNextBox(platform::vbOK, "actualizada a la versión 9.9.3");
    operador.answerNextBox(platform::vbOK, "régimen");
    Clic(C<QPushButton>("cmdOpc_0"));
    EXPECT_THAT(pasos.FilasCorridas(), ElementsAre(46, 47, 48, 49));
    EXPECT_FALSE(botonesHabilitados);
    EXPECT_THAT(habilitados, IsEmpty());
    EXPECT_TRUE(sigueAbierta);
    // When the run returns, the inputs are enabled again and the progress label is cleared.
    EXPECT_TRUE(C<QPushButton>("cmdOpc_0")->isEnabled());
    for (const char* entrada : {"optTipoBD_1", "chkProyecto_0", "txtServerName", "cmbRegimen", "chkRegDef", "chkCA"}) {
        EXPECT_TRUE(C<QWidget>(entrada)->isEnabled()) << entrada;
    }
    EXPECT_TRUE(C<QLabel>("lblMensaje")->text().isEmpty());

    Clic(C<QPushButton>("cmdOpc_1"));  // "Salir" closes it once the run is over
    EXPECT_FALSE(ventana_->isVisible());
}

TEST_F(Ventana, AnUnexpectedFailureIsShownAndTheWindowStaysUsable) {
    testsupport::RecordingServer servidor;
    Abre();
    EligeSqlServerEnNueveOchoTres(servidor);
    // The step throws. The exception text appears in a box titled Error, which is the second box,
    // after the information box.
    pasos.AlCorrer(46, [](ContextoPaso&) -> bool { throw std::runtime_error("falla inesperada"); });
    operador.answerNextBox(platform::vbOK, "Ocurrió un error:\r\nfalla inesperada");
    Clic(C<QPushButton>("cmdOpc_0"));
    EXPECT_EQ(operador.boxes()[1].title, "Error");
    EXPECT_TRUE(C<QPushButton>("cmdOpc_0")->isEnabled());
    EXPECT_TRUE(C<QWidget>("txtServerName")->isEnabled());
    EXPECT_TRUE(C<QPushButton>("cmdOpc_1")->isEnabled());
    // Even after a thrown step, the busy cursor is gone and the model no longer reports a run in
    // progress.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ventana_->Modelo().EnCurso());
}

// A data source whose driver is missing: the operator may retry (after
// mending it); Cancel ends the run in one box that names the data source.
TEST_F(Ventana, ADataSourceThatDoesNotOpenEndsInOneBoxWithNothingRun) {
    Abre();
    EligeMySqlYVentas();
    operador.answerNextBox(platform::vbCancel);
    operador.answerNextBox(platform::vbOK);
    // Cancel on the Retry/Cancel box ends the run before any step. The second box says the
    // database was not changed, and the inputs are usable again.
    Clic(C<QPushButton>("cmdOpc_0"));
    EXPECT_THAT(pasos.Llamadas(), IsEmpty());
    ASSERT_EQ(operador.boxes().size(), 2u);
    EXPECT_EQ(operador.boxes()[0].style, platform::vbRetryCancel);
    EXPECT_EQ(operador.boxes()[1].text,
              "No fue posible abrir la base de datos del origen de datos \"Ventas\".\r\nLa base de datos no se modificó.");
    EXPECT_TRUE(C<QPushButton>("cmdOpc_0")->isEnabled());
    EXPECT_TRUE(C<QWidget>("txtNomBD")->isEnabled());
}

TEST_F(Ventana, TheFolderButtonPutsTheLastAcceptedFolderInTheBox) {
    Abre();
    Clic(C<QCheckBox>("chkCA"));
    std::string aceptada = carpeta_->folder().string();
    // The picker leaves its last accepted folder in RutaSeleccionada. The folder is set beforehand
    // and the picker is cancelled, so the button copies that folder over the typed path.
    RutaSeleccionada = aceptada;
    Escribe("txtRutaImagenes", "/escrita/a/mano");
    // The picker runs modally inside the click, so its handler has to be registered before the
    // click.
    testsupport::AlAbrirseModal([](QWidget& picker) {
        EXPECT_EQ(picker.windowTitle(), "Directorio de Datos");
        Control<QPushButton>(picker, "cmdCancel")->click();
    });
    Clic(C<QPushButton>("cmdRutaImg"));
    EXPECT_EQ(C<QLineEdit>("txtRutaImagenes")->text().toStdString(), aceptada);
    EXPECT_EQ(ventana_->Modelo().RutaImagenes(), aceptada);
    // Cleared so that later tests do not see this folder.
    RutaSeleccionada.clear();
}

}  // namespace
