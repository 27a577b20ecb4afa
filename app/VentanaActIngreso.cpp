/*
 * Builds the updater's main window over the frmActIngreso model. Widgets are created and named
 * after the model's controls. User events are written into the model and handed to its handlers,
 * and mirrors copy the model's controls back into the widgets. Construction order matters: the
 * operator needs the label, the model needs the operator, and the mirrors need both the widgets
 * and the model before the first sync. Each handler that goes through Maneja has a raised error
 * shown in a box and is followed by a sync, so what it changed in the model shows at once. Closing
 * asks the model whether it may unload.
 */
#include "app/VentanaActIngreso.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

#include "app/Accesibilidad.h"
#include "app/VentanaDirectorios.h"
#include "database/modPrincipal.h"
#include "platform/Error.h"

namespace {

const QColor kFondoVentana(245, 255, 255);
const QColor kFondoBoton(210, 230, 245);
// Applies only to the boxes made by Caja, the SQL Server ones; the database name and folder boxes
// keep Qt's own limit.
const int kLargoCaja = 50;

QString Q(const std::string& texto) { return QString::fromStdString(texto); }

template <typename W>
W* Nombra(W* widget, const char* nombre, const QString& accesible = {}) {
    widget->setObjectName(nombre);
    if (!accesible.isEmpty()) widget->setAccessibleName(accesible.trimmed());
    return widget;
}

QPushButton* BotonConDibujo(QWidget* padre, const char* nombre, QStyle::StandardPixmap dibujo, const char* tooltip,
                            int lado) {
    // The button shows only a picture, so its tooltip also serves as its accessible name. The icon
    // takes two thirds of the side: a side of 56 gives 56 * 2 / 3 = 37 pixels.
    auto* boton = Nombra(new QPushButton(padre), nombre, QString::fromUtf8(tooltip));
    boton->setIcon(padre->style()->standardIcon(dibujo));
    boton->setIconSize(QSize(lado * 2 / 3, lado * 2 / 3));
    boton->setFixedSize(lado, lado);
    boton->setToolTip(QString::fromUtf8(tooltip));
    return boton;
}

QLineEdit* Caja(QWidget* padre, const char* nombre, const QString& accesible, const char* tooltip = nullptr) {
    auto* caja = Nombra(new QLineEdit(padre), nombre, accesible);
    caja->setMaxLength(kLargoCaja);
    if (tooltip != nullptr) caja->setToolTip(QString::fromUtf8(tooltip));
    return caja;
}

void Refleja(QWidget* widget, const controles::Control& control) {
    widget->setVisible(control.Visible);
    widget->setEnabled(control.Enabled);
}

void Refleja(QLineEdit* caja, const controles::TextBox& control) {
    Refleja(static_cast<QWidget*>(caja), control);
    // Only a changed text is set: setting it moves the cursor to the end.
    if (caja->text() != Q(control.Text)) caja->setText(Q(control.Text));
}

void Refleja(QAbstractButton* casilla, const controles::CheckBox& control) {
    Refleja(static_cast<QWidget*>(casilla), control);
    casilla->setChecked(control.Value);
}

void Refleja(QComboBox* lista, const controles::ComboBox& control) {
    Refleja(static_cast<QWidget*>(lista), control);
    QStringList items;
    for (const std::string& item : control.Items) items << Q(item);
    QStringList actuales;
    for (int i = 0; i < lista->count(); ++i) actuales << lista->itemText(i);
    // The list is cleared and refilled only when its items really differ, not at every sync.
    if (items != actuales) {
        lista->clear();
        lista->addItems(items);
    }
    // The index is set after any rebuild, because clearing the list drops the selection; an index
    // of -1 shows nothing selected.
    lista->setCurrentIndex(control.ListIndex);
}

void Refleja(QLabel* etiqueta, const controles::Label& control) {
    Refleja(static_cast<QWidget*>(etiqueta), control);
    etiqueta->setText(Q(control.Caption));
    etiqueta->setToolTip(Q(control.ToolTipText));
}

// Shows a control of the model in its widget, then again only when the
// control has changed since: the run asks for the window thousands of times
// while its controls stay as the run's start left them.
template <typename W, typename C>
std::function<void()> Espejo(W* widget, const C& control) {
    // The last shown copy starts empty, so the first call always shows the control. The model's
    // control is held by reference, so a mirror must not outlive modelo_.
    return [widget, &control, mostrado = std::optional<C>()]() mutable {
        if (mostrado == control) return;
        Refleja(widget, control);
        mostrado = control;
    };
}

}  // namespace

VentanaActIngreso::VentanaActIngreso(platform::Operator* cajas, const TablaPasos& pasos)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint) {
    RegistraAccesibilidad();
    lblMensaje_ = new QLabel(this);
    // The operator gets the label before any layout places it. When cajas is given, it answers the
    // boxes instead of QMessageBox.
    operador_ = std::make_unique<OperadorQt>(*this, *lblMensaje_, cajas);
    modelo_ = std::make_unique<frmActIngreso>(*operador_, pasos);
    // Set once the model exists; until CreaEspejos fills espejos_, the callback has nothing to
    // show.
    operador_->AntesDeMostrar([this] { Sincroniza(); });
    // close() passes through closeEvent, so the model's own unload is asked Form_QueryUnload
    // again.
    modelo_->Descarga = [this] { close(); };
    modelo_->MuestraDirectorios = [this] {
        // The folder picker is modal, so the model's handler waits here until the picker closes.
        VentanaDirectorios picker(this);
        picker.exec();
    };

    setWindowTitle(QString::fromUtf8(kCaptionInicial));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    QFont fuente("Calibri", 12);
    setFont(fuente);
    CreaControles();
    AplicaColores();
    Conecta();
    CreaEspejos();
    // The first sync shows the model's starting state before the size is fixed, so sizeHint counts
    // the controls visible at start.
    Sincroniza();
    setFixedSize(sizeHint());
}

VentanaActIngreso::~VentanaActIngreso() = default;

void VentanaActIngreso::CreaControles() {
    auto* principal = new QVBoxLayout(this);

    // Engine options, kinds of database, the two picture buttons.
    auto* arriba = new QHBoxLayout;
    auto* motores = new QVBoxLayout;
    const char* motoresTexto[3] = {"Base de Datos en MS Access ® 2000", "Base de Datos en MySQL ®",
                                   "Base de Datos en SQL Server ®"};
    const char* motoresNombre[3] = {"optTipoBD_0", "optTipoBD_1", "optTipoBD_2"};
    auto* grupoMotores = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        QString texto = QString::fromUtf8(motoresTexto[i]);
        optTipoBD_[i] = Nombra(new QRadioButton(texto, this), motoresNombre[i], texto);
        // The group ids are the option indexes 0 to 2, matching the model's optTipoBD array.
        grupoMotores->addButton(optTipoBD_[i], i);
        motores->addWidget(optTipoBD_[i]);
    }
    motores->addStretch();
    arriba->addLayout(motores);

    fmeProyecto_ = Nombra(new QGroupBox(this), "fmeProyecto", "Bases de datos");
    auto* proyectos = new QGridLayout(fmeProyecto_);
    const char* proyectosTexto[4] = {"BD Global", "BD Administrador", "BD Dependencia", "BD Consultorio"};
    const char* proyectosNombre[4] = {"chkProyecto_0", "chkProyecto_1", "chkProyecto_2", "chkProyecto_3"};
    for (int i = 0; i < 4; ++i) {
        QString texto = QString::fromUtf8(proyectosTexto[i]);
        chkProyecto_[i] = Nombra(new QCheckBox(texto, fmeProyecto_), proyectosNombre[i], texto);
        // Four boxes in two rows of two: index i goes to row i / 2 and column i % 2, so box 3 sits
        // in row 1, column 1.
        proyectos->addWidget(chkProyecto_[i], i / 2, i % 2);
    }
    arriba->addWidget(fmeProyecto_);
    arriba->addStretch();
    cmdOpc_[0] = BotonConDibujo(this, "cmdOpc_0", QStyle::SP_BrowserReload, "Actualizar", 56);
    cmdOpc_[1] = BotonConDibujo(this, "cmdOpc_1", QStyle::SP_DialogCloseButton, "Salir", 56);
    arriba->addWidget(cmdOpc_[0], 0, Qt::AlignTop);
    arriba->addWidget(cmdOpc_[1], 0, Qt::AlignTop);
    principal->addLayout(arriba);

    // The connection band: the MySQL rows, or the SQL Server frame in their place.
    auto* banda = new QGridLayout;
    auto* mysql = new QGridLayout;
    Label1_[1] = Nombra(new QLabel("DSN=", this), "Label1_1", "DSN=");
    cmdBusMdb_ = BotonConDibujo(this, "cmdBusMdb", QStyle::SP_DialogOpenButton, "Buscar BD en Access", 30);
    cmbDSNList_ = Nombra(new QComboBox(this), "cmbDSNList", "DSN=");
    lblRuta_ = Nombra(new QLabel(this), "lblRuta");
    Label1_[0] = Nombra(new QLabel("Nombre de Base de Datos", this), "Label1_0", "Nombre de Base de Datos");
    txtNomBD_ = Nombra(new QLineEdit(this), "txtNomBD", "Nombre de Base de Datos");
    lblEmp_ = Nombra(new QLabel(this), "lblEmp");
    mysql->addWidget(Label1_[1], 0, 0);
    mysql->addWidget(cmdBusMdb_, 0, 1);
    mysql->addWidget(cmbDSNList_, 0, 2);
    mysql->addWidget(lblRuta_, 0, 2);  // the list covers it when shown
    mysql->addWidget(Label1_[0], 1, 0, 1, 2);
    mysql->addWidget(txtNomBD_, 1, 2);
    mysql->setColumnStretch(2, 1);
    mysql->setRowStretch(2, 1);
    banda->addLayout(mysql, 0, 0);

    fmeSqlServer_ = Nombra(new QGroupBox(this), "fmeSqlServer", "SQL Server");
    auto* sql = new QGridLayout(fmeSqlServer_);
    auto etiqueta = [](QWidget* padre, const char* nombre, const char* texto) {
        QString t = QString::fromUtf8(texto);
        return Nombra(new QLabel(t, padre), nombre, t);
    };
    txtServerName_ = Caja(fmeSqlServer_, "txtServerName", "Nombre de equipo o IP",
                          "Nombre del equipo o IP donde reside la base de datos Sql");
    txtDBName_ = Caja(fmeSqlServer_, "txtDBName", "Nombre de Base de Datos", "Nombre de la base de datos Sql");
    txtInstanceNameSql_ = Caja(fmeSqlServer_, "txtInstanceNameSql", "Nombre de Instancia Sql",
                               "Nombre de la instancia Sql al cual se va a tratar de conectar  ");
    sql->addWidget(etiqueta(fmeSqlServer_, "lblDatos_2", "Nombre de equipo o IP"), 0, 0);
    sql->addWidget(txtServerName_, 0, 1);
    sql->addWidget(etiqueta(fmeSqlServer_, "lblDatos_8", "Nombre de Base de Datos"), 1, 0);
    sql->addWidget(txtDBName_, 1, 1);
    sql->addWidget(etiqueta(fmeSqlServer_, "lblDatos_11", "Nombre de Instancia Sql"), 2, 0);
    sql->addWidget(txtInstanceNameSql_, 2, 1);
    fmeAutenticaSQL_ = Nombra(new QGroupBox(QString::fromUtf8("Autenticación SQL Server"), fmeSqlServer_),
                              "fmeAutenticaSQL", QString::fromUtf8("Autenticación SQL Server"));
    auto* autentica = new QGridLayout(fmeAutenticaSQL_);
    txtUserNameSql_ = Caja(fmeAutenticaSQL_, "txtUserNameSql", "Usuario",
                           "Usuario que tiene acceso a la base de datos Sql");
    txtUserPasswordSql_ = Caja(fmeAutenticaSQL_, "txtUserPasswordSql", QString::fromUtf8("Contraseña"),
                               "Usuario que tiene acceso a la base de datos Sql");
    txtUserPasswordSql_->setEchoMode(QLineEdit::Password);
    txtUserPasswordSql_->setStyleSheet("lineedit-password-character: 42;");
    autentica->addWidget(etiqueta(fmeAutenticaSQL_, "lblDatos_9", "Usuario"), 0, 0);
    autentica->addWidget(txtUserNameSql_, 0, 1);
    autentica->addWidget(etiqueta(fmeAutenticaSQL_, "lblDatos_10", "Contraseña"), 1, 0);
    autentica->addWidget(txtUserPasswordSql_, 1, 1);
    sql->addWidget(fmeAutenticaSQL_, 3, 0, 1, 2);
    banda->addWidget(fmeSqlServer_, 0, 0);
    principal->addLayout(banda);
    // The band keeps its room whichever engine is shown, so the window never jumps.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1_[0], Label1_[1], cmbDSNList_, lblRuta_, cmdBusMdb_,
                                                      txtNomBD_, fmeSqlServer_}) {
        QSizePolicy politica = w->sizePolicy();
        politica.setRetainSizeWhenHidden(true);
        w->setSizePolicy(politica);
    }

    // Regime, options and the product folder.
    auto* regimen = new QHBoxLayout;
    Label3_ = Nombra(new QLabel(QString::fromUtf8("Régimen fiscal de la empresa "), this), "Label3",
                     QString::fromUtf8("Régimen fiscal de la empresa"));
    cmbRegimen_ = Nombra(new QComboBox(this), "cmbRegimen", QString::fromUtf8("Régimen fiscal de la empresa"));
    chkRegDef_ = Nombra(new QCheckBox("Agregar registros default", this), "chkRegDef", "Agregar registros default");
    regimen->addWidget(Label3_);
    regimen->addWidget(cmbRegimen_, 1);
    regimen->addWidget(chkRegDef_);
    principal->addLayout(regimen);

    auto* opciones = new QHBoxLayout;
    chkCA_ = Nombra(new QCheckBox(QString::fromUtf8("Ruta para imágenes"), this), "chkCA",
                    QString::fromUtf8("Ruta para imágenes"));
    chkPolizas_ = Nombra(new QCheckBox("Inicializar registros de Rubros", this), "chkPolizas",
                         "Inicializar registros de Rubros");
    opciones->addWidget(chkCA_);
    opciones->addStretch();
    opciones->addWidget(chkPolizas_);
    principal->addLayout(opciones);

    Label2_ = Nombra(new QLabel("Ruta de directorio Corvant Soft Global", this), "Label2",
                     "Ruta de directorio Corvant Soft Global");
    principal->addWidget(Label2_);
    auto* carpeta = new QHBoxLayout;
    cmdRutaImg_ = BotonConDibujo(this, "cmdRutaImg", QStyle::SP_DirOpenIcon,
                                 "Buscar ruta de directorio de Corvant Soft", 30);
    txtRutaImagenes_ = Nombra(new QLineEdit(this), "txtRutaImagenes", "Ruta de directorio Corvant Soft Global");
    carpeta->addWidget(cmdRutaImg_);
    carpeta->addWidget(txtRutaImagenes_, 1);
    principal->addLayout(carpeta);

    Nombra(lblMensaje_, "lblMensaje");
    lblMensaje_->setWordWrap(true);
    lblMensaje_->setTextFormat(Qt::PlainText);
    lblMensaje_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Room for three lines of progress text; together with the width, this sets the least size of
    // the fixed window.
    lblMensaje_->setMinimumHeight(fontMetrics().lineSpacing() * 3);
    lblMensaje_->setMinimumWidth(560);
    principal->addWidget(lblMensaje_);
    lblEmp_->setVisible(false);
}

void VentanaActIngreso::AplicaColores() {
    // Without auto-fill, the palette's window colour would not paint the background.
    setAutoFillBackground(true);
    QPalette fondo = palette();
    fondo.setColor(QPalette::Window, kFondoVentana);
    setPalette(fondo);
    for (QPushButton* boton : {cmdOpc_[0], cmdOpc_[1], cmdBusMdb_, cmdRutaImg_}) {
        QPalette p = boton->palette();
        p.setColor(QPalette::Button, kFondoBoton);
        boton->setPalette(p);
    }
}

void VentanaActIngreso::Conecta() {
    frmActIngreso& m = *modelo_;
    for (int i = 0; i < 3; ++i) {
        connect(optTipoBD_[i], &QRadioButton::clicked, this, [this, &m, i] {
            if (m.optTipoBD[i].Value) return;  // an option already chosen raises no click
            Maneja([&m, i] {
                // The choice is written into the model before optTipoBD_Click runs, so the handler
                // reads the option just chosen.
                controles::Selecciona(m.optTipoBD, static_cast<std::size_t>(i));
                m.optTipoBD_Click(i);
            });
        });
    }
    for (int i = 0; i < 4; ++i) {
        // The click carries the box's new state, which is stored before the handler runs.
        connect(chkProyecto_[i], &QCheckBox::clicked, this, [this, &m, i](bool marcada) {
            Maneja([&m, i, marcada] {
                m.chkProyecto[i].Value = marcada;
                m.chkProyecto_Click(i);
            });
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(cmdOpc_[i], &QPushButton::clicked, this, [this, &m, i] { Maneja([&m, i] { m.cmdOpc_Click(i); }); });
    }
    // activated fires only on the user's choice, not on a mirror's setCurrentIndex, so a sync
    // never calls the handler again.
    connect(cmbDSNList_, &QComboBox::activated, this, [this, &m](int index) {
        Maneja([&m, index] {
            m.cmbDSNList.ListIndex = index;
            m.cmbDSNList_Click();
        });
    });
    // textEdited, unlike textChanged, is not raised by setText, so a mirror writing the text back
    // raises no change event.
    connect(txtNomBD_, &QLineEdit::textEdited, this, [this, &m](const QString& texto) {
        Maneja([&m, texto] {
            m.txtNomBD.Text = texto.toStdString();
            m.txtNomBD_Change();
        });
    });
    // The regime list and chkPolizas only store their value: no handler runs, so they skip Maneja
    // and no sync follows.
    connect(cmbRegimen_, &QComboBox::activated, this, [&m](int index) { m.cmbRegimen.ListIndex = index; });
    connect(chkRegDef_, &QCheckBox::clicked, this, [this, &m](bool marcada) {
        Maneja([&m, marcada] {
            m.chkRegDef.Value = marcada;
            m.chkRegDef_Click();
        });
    });
    connect(chkPolizas_, &QCheckBox::clicked, this, [&m](bool marcada) { m.chkPolizas.Value = marcada; });
    connect(chkCA_, &QCheckBox::clicked, this, [this, &m](bool marcada) {
        Maneja([&m, marcada] {
            m.chkCA.Value = marcada;
            m.chkCA_Click();
        });
    });
    connect(cmdRutaImg_, &QPushButton::clicked, this, [this, &m] { Maneja([&m] { m.cmdRutaImg_Click(); }); });
    // These boxes only copy their text into the model. At the next sync the widget already holds
    // that text, so Refleja leaves it and the cursor stays put.
    auto copia = [this](QLineEdit* caja, controles::TextBox& control) {
        connect(caja, &QLineEdit::textEdited, this, [&control](const QString& texto) {
            control.Text = texto.toStdString();
        });
    };
    copia(txtServerName_, m.txtServerName);
    copia(txtDBName_, m.txtDBName);
    copia(txtInstanceNameSql_, m.txtInstanceNameSql);
    copia(txtUserNameSql_, m.txtUserNameSql);
    copia(txtUserPasswordSql_, m.txtUserPasswordSql);
    copia(txtRutaImagenes_, m.txtRutaImagenes);
}

void VentanaActIngreso::Maneja(const std::function<void()>& manejador) {
    try {
        // Platform errors are shown with their number and description, and other standard
        // exceptions in a generic box; any other thrown type passes on without the sync.
        manejador();
    } catch (const platform::Error& error) {
        MuestraError(*operador_, error.Number(), error.Description());
    } catch (const std::exception& error) {
        operador_->MsgBox(std::string("Ocurrió un error:\r\n") + error.what(), platform::vbExclamation, "Error");
    }
    // Runs after a handler's success or a shown error alike, so the window reflects what the
    // handler left in the model.
    Sincroniza();
}

void VentanaActIngreso::Sincroniza() {
    // Each mirror compares its control with what it last showed, so an unchanged window costs one
    // comparison per control.
    for (const std::function<void()>& espejo : espejos_) espejo();
}

void VentanaActIngreso::CreaEspejos() {
    const frmActIngreso& m = *modelo_;
    for (int i = 0; i < 3; ++i) espejos_.push_back(Espejo(optTipoBD_[i], m.optTipoBD[i]));
    espejos_.push_back(Espejo(fmeProyecto_, m.fmeProyecto));
    for (int i = 0; i < 4; ++i) espejos_.push_back(Espejo(chkProyecto_[i], m.chkProyecto[i]));
    for (int i = 0; i < 2; ++i) espejos_.push_back(Espejo(cmdOpc_[i], m.cmdOpc[i]));
    // The explicit arguments pick the plain Control overload, so these labels mirror only
    // visibility and the enabled state; their captions stay as CreaControles set them.
    for (int i = 0; i < 2; ++i) espejos_.push_back(Espejo<QWidget, controles::Control>(Label1_[i], m.Label1[i]));
    espejos_.push_back(Espejo(cmbDSNList_, m.cmbDSNList));
    espejos_.push_back(Espejo(lblRuta_, m.lblRuta));
    espejos_.push_back(Espejo(cmdBusMdb_, m.cmdBusMdb));
    espejos_.push_back(Espejo(txtNomBD_, m.txtNomBD));
    espejos_.push_back(Espejo(lblEmp_, m.lblEmp));
    espejos_.push_back(Espejo(fmeSqlServer_, m.fmeSqlServer));
    espejos_.push_back(Espejo(txtServerName_, m.txtServerName));
    espejos_.push_back(Espejo(txtDBName_, m.txtDBName));
    espejos_.push_back(Espejo(txtInstanceNameSql_, m.txtInstanceNameSql));
    espejos_.push_back(Espejo(txtUserNameSql_, m.txtUserNameSql));
    espejos_.push_back(Espejo(txtUserPasswordSql_, m.txtUserPasswordSql));
    espejos_.push_back(Espejo<QWidget, controles::Control>(Label3_, m.Label3));
    espejos_.push_back(Espejo(cmbRegimen_, m.cmbRegimen));
    espejos_.push_back(Espejo(chkRegDef_, m.chkRegDef));
    espejos_.push_back(Espejo(chkPolizas_, m.chkPolizas));
    espejos_.push_back(Espejo(chkCA_, m.chkCA));
    espejos_.push_back(Espejo<QWidget, controles::Control>(Label2_, m.Label2));
    espejos_.push_back(Espejo(cmdRutaImg_, m.cmdRutaImg));
    espejos_.push_back(Espejo(txtRutaImagenes_, m.txtRutaImagenes));
}

void VentanaActIngreso::Muestra() {
    // Centred in the available area of the window's screen, the area that excludes task bars.
    QRect pantalla = screen()->availableGeometry();
    move(pantalla.center() - rect().center());
    show();
}

void VentanaActIngreso::closeEvent(QCloseEvent* event) {
    // On false, the event is ignored and the window stays open; this holds also when the close
    // came from the model's Descarga.
    if (modelo_->Form_QueryUnload()) {
        event->accept();
    } else {
        event->ignore();
    }
}
