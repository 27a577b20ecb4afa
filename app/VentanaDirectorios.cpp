/*
 * A modal folder picker that shows the frmDirectorios model it holds by value: a combo box of
 * mounted roots and a tree of directories only, over a QFileSystemModel that loads from "/". Each
 * button first replaces the model's Descarga callback, so the model unloading the form ends the
 * dialog with accept for Aceptar, reject for Cancelar, and close when nothing set another. The
 * constructor runs Form_Load, then LlenaUnidades and MuestraCarpeta copy the model's drvLista and
 * dirLista into the widgets; a drive pick repeats that refresh after drvLista_Change, while tree
 * moves write only dirLista.
 */
#include "app/VentanaDirectorios.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QPushButton* BotonBlanco(const QString& texto, const char* nombre, QWidget* padre) {
    auto* boton = new QPushButton(texto, padre);
    boton->setObjectName(nombre);
    // The accessible name drops the mnemonic marker, so "&Aceptar" is announced as "Aceptar".
    boton->setAccessibleName(QString(texto).remove('&'));
    QFont fuente("Calibri");
    fuente.setPointSizeF(14.25);
    boton->setFont(fuente);
    QPalette p = boton->palette();
    p.setColor(QPalette::Button, Qt::white);
    boton->setPalette(p);
    return boton;
}

// The mount point that holds a folder: the longest root that begins its path.
QString UnidadDe(const QString& carpeta, const QStringList& unidades) {
    // Starting from "/" makes a folder under no listed root, or an empty path, resolve to "/".
    QString mejor = "/";
    for (const QString& unidad : unidades) {
        // Adding '/' before the prefix test stops "/mnt/dat" from claiming "/mnt/data"; a root
        // that already ends in '/', such as "/", is used as it is. Example: "/mnt/usb/fotos" with
        // roots "/" and "/mnt/usb" gives "/mnt/usb", the longer match.
        bool contiene = carpeta == unidad || carpeta.startsWith(unidad.endsWith('/') ? unidad : unidad + '/');
        if (contiene && unidad.size() > mejor.size()) mejor = unidad;
    }
    return mejor;
}

}  // namespace

VentanaDirectorios::VentanaDirectorios(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle("Directorio de Datos");
    setWindowIcon(style()->standardIcon(QStyle::SP_DirIcon));
    setModal(true);
    // The background picture: a soft gradient from the top-left corner.
    QLinearGradient degradado(0, 0, 900, 700);
    degradado.setColorAt(0, QColor(225, 240, 250));
    degradado.setColorAt(1, QColor(160, 195, 225));
    QPalette fondo = palette();
    fondo.setBrush(QPalette::Window, degradado);
    setPalette(fondo);
    setAutoFillBackground(true);

    drvLista_ = new QComboBox(this);
    drvLista_->setObjectName("drvLista");
    drvLista_->setAccessibleName("Unidad");
    dirLista_ = new QTreeView(this);
    dirLista_->setObjectName("dirLista");
    dirLista_->setAccessibleName("Carpeta");
    carpetas_ = new QFileSystemModel(this);
    carpetas_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    carpetas_->setRootPath("/");
    dirLista_->setModel(carpetas_);
    // Only column 0, the folder name, stays visible.
    for (int columna = 1; columna < carpetas_->columnCount(); ++columna) dirLista_->hideColumn(columna);
    dirLista_->header()->hide();
    dirLista_->setMinimumSize(320, 260);
    txtDir_ = new QLineEdit(this);
    txtDir_->setObjectName("txtDir");
    txtDir_->setAccessibleName("Carpeta elegida");
    txtDir_->hide();
    cmdAcepta_ = BotonBlanco("&Aceptar", "cmdAcepta", this);
    cmdCancel_ = BotonBlanco("&Cancelar", "cmdCancel", this);

    auto* listas = new QVBoxLayout;
    listas->addWidget(drvLista_);
    listas->addWidget(dirLista_, 1);
    auto* botones = new QVBoxLayout;
    botones->addWidget(cmdAcepta_);
    botones->addWidget(cmdCancel_);
    botones->addStretch();
    auto* principal = new QHBoxLayout(this);
    principal->addLayout(listas, 1);
    principal->addLayout(botones);

    // Used when the model unloads the form before either button has set its own ending.
    modelo_.Descarga = [this] { close(); };
    connect(cmdAcepta_, &QPushButton::clicked, this, [this] {
        modelo_.Descarga = [this] { accept(); };
        modelo_.cmdAcepta_Click();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        modelo_.Descarga = [this] { reject(); };
        modelo_.cmdCancel_Click();
    });
    connect(drvLista_, &QComboBox::activated, this, [this](int) {
        modelo_.drvLista = drvLista_->currentText().toStdString();
        modelo_.drvLista_Change();
        // The model may have changed both values in drvLista_Change, so the folder is shown first
        // and the list is rebuilt and reselected from the model afterwards.
        MuestraCarpeta();
        LlenaUnidades();
    });
    connect(dirLista_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& actual) {
                // An invalid index, as when the selection is cleared, leaves the model's folder
                // unchanged.
                if (actual.isValid()) modelo_.dirLista = carpetas_->filePath(actual).toStdString();
            });

    // The tree fills in the background: keep the current folder in sight as its parents load.
    connect(carpetas_, &QFileSystemModel::directoryLoaded, this, [this] {
        dirLista_->scrollTo(dirLista_->currentIndex(), QAbstractItemView::PositionAtCenter);
    });

    modelo_.Form_Load();
    LlenaUnidades();
    MuestraCarpeta();
    adjustSize();
    // Only a dialog without a parent is centred here; with a parent, placement is left to Qt.
    if (padre == nullptr) move(screen()->availableGeometry().center() - rect().center());
}

void VentanaDirectorios::LlenaUnidades() {
    QStringList unidades;
    for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes()) {
        // Volumes that are not ready, and a root listed twice, are skipped.
        if (volumen.isValid() && volumen.isReady() && !unidades.contains(volumen.rootPath())) {
            unidades << volumen.rootPath();
        }
    }
    // "/" is always listed, so the fallback from UnidadDe is always an entry of the combo box.
    if (!unidades.contains("/")) unidades << "/";
    unidades.sort();
    drvLista_->clear();
    drvLista_->addItems(unidades);
    QString carpeta = QString::fromStdString(modelo_.dirLista);
    // An empty drvLista in the model means the drive is derived from the current folder.
    drvLista_->setCurrentText(modelo_.drvLista.empty() ? UnidadDe(carpeta, unidades)
                                                       : QString::fromStdString(modelo_.drvLista));
}

void VentanaDirectorios::MuestraCarpeta() {
    QString carpeta = QString::fromStdString(modelo_.dirLista);
    QModelIndex indice = carpetas_->index(carpeta);
    // A path the file model cannot index leaves the tree as it was.
    if (!indice.isValid()) return;
    dirLista_->setCurrentIndex(indice);
    dirLista_->scrollTo(indice, QAbstractItemView::PositionAtCenter);
    dirLista_->expand(indice);
}

void VentanaDirectorios::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a shown list knows its height, and so where the centre is.
    QTimer::singleShot(0, this, [this] {
        dirLista_->scrollTo(dirLista_->currentIndex(), QAbstractItemView::PositionAtCenter);
        dirLista_->viewport()->update();
    });
}

void VentanaDirectorios::EligeCarpeta(const QString& carpeta) {
    QModelIndex indice = carpetas_->index(carpeta);
    // setCurrentIndex fires currentChanged, so the connected handler writes the path into the
    // model's dirLista just as a click would.
    if (indice.isValid()) dirLista_->setCurrentIndex(indice);
}
