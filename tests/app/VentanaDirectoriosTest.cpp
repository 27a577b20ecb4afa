// The folder picker: where it starts, accepting and cancelling, the drive list.

#include <QComboBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>
#include <QTreeView>

#include <gmock/gmock.h>

#include <filesystem>

#include "QtPrueba.h"
#include "app/VentanaDirectorios.h"
#include "console/frmDirectorios.h"

namespace fs = std::filesystem;
using testsupport::Control;

namespace {

// The fixture makes a per-process temp folder holding "uno" and "dos". It clears the global
// `RutaSeleccionada`, which the picker reads when it opens and writes on accept, so no test
// inherits another test's choice.
class Directorios : public testing::Test {
protected:
    void SetUp() override {
        testsupport::AplicacionQt();
        // The process id in the name keeps test processes running at the same time from sharing
        // one folder.
        base_ = fs::temp_directory_path() / ("picker-" + std::to_string(getpid()));
        fs::create_directories(base_ / "uno");
        fs::create_directories(base_ / "dos");
        RutaSeleccionada.clear();
    }
    void TearDown() override {
        RutaSeleccionada.clear();
        fs::remove_all(base_);
    }
    // Shows a picker modally and presses one of its buttons after `antes`.
    void Muestra(const char* boton, std::function<void(VentanaDirectorios&)> antes = {}) {
        VentanaDirectorios picker;
        // `exec` blocks until the dialog closes, so the action is registered first. It runs once
        // the modal is open: it applies `antes`, then clicks the named button, which ends `exec`.
        testsupport::AlAbrirseModal([&](QWidget&) {
            if (antes) antes(picker);
            QTest::mouseClick(Control<QPushButton>(picker, boton), Qt::LeftButton);
        });
        picker.exec();
    }

    fs::path base_;
};

TEST_F(Directorios, AcceptingWithoutMovingKeepsWhereItStarted) {
    RutaSeleccionada = (base_ / "uno").string();
    Muestra("cmdAcepta");
    EXPECT_EQ(RutaSeleccionada, (base_ / "uno").string());

    // With nothing accepted yet it starts at the current folder.
    RutaSeleccionada.clear();
    Muestra("cmdAcepta");
    // With `RutaSeleccionada` empty, accepting at once yields the process's current directory.
    EXPECT_EQ(RutaSeleccionada, fs::current_path().string());
}

TEST_F(Directorios, AcceptingTakesTheFolderChosenInTheList) {
    RutaSeleccionada = (base_ / "uno").string();
    Muestra("cmdAcepta", [&](VentanaDirectorios& p) { p.EligeCarpeta(QString::fromStdString((base_ / "dos").string())); });
    EXPECT_EQ(RutaSeleccionada, (base_ / "dos").string());
}

TEST_F(Directorios, CancellingKeepsTheEarlierFolder) {
    RutaSeleccionada = (base_ / "uno").string();
    Muestra("cmdCancel", [&](VentanaDirectorios& p) { p.EligeCarpeta(QString::fromStdString((base_ / "dos").string())); });
    EXPECT_EQ(RutaSeleccionada, (base_ / "uno").string());

    // The close box acts as "Cancelar".
    VentanaDirectorios picker;
    // This closes the window directly instead of pressing a button; the earlier cancel left "uno"
    // in place, and it must still be there.
    testsupport::AlAbrirseModal([&](QWidget& w) {
        picker.EligeCarpeta(QString::fromStdString(base_.string()));
        w.close();
    });
    picker.exec();
    EXPECT_EQ(RutaSeleccionada, (base_ / "uno").string());
}

TEST_F(Directorios, TheDriveListHoldsTheMountPointsAndTheButtonsTheirCaptions) {
    VentanaDirectorios picker;
    EXPECT_EQ(picker.windowTitle(), "Directorio de Datos");
    auto* unidades = Control<QComboBox>(picker, "drvLista");
    QStringList lista;
    for (int i = 0; i < unidades->count(); ++i) lista << unidades->itemText(i);
    EXPECT_TRUE(lista.contains("/"));
    // Only volumes that are valid and ready must appear in the list; the failure message prints
    // the missing root path.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady()) {
            EXPECT_TRUE(lista.contains(v.rootPath())) << v.rootPath().toStdString();
        }
    }
    EXPECT_EQ(Control<QPushButton>(picker, "cmdAcepta")->text(), "&Aceptar");
    EXPECT_EQ(Control<QPushButton>(picker, "cmdCancel")->text(), "&Cancelar");
    // "txtDir" exists in the window but must be hidden.
    EXPECT_FALSE(Control<QWidget>(picker, "txtDir")->isVisibleTo(&picker));
}

TEST_F(Directorios, ADriveThatCannotBeReadLeavesTheFolderWhereItWas) {
    // This drives the `frmDirectorios` model without a window. After `Form_Load` starts from
    // "uno", a drive path that does not exist must leave `dirLista` unchanged, while an existing
    // path moves it there.
    frmDirectorios modelo;
    RutaSeleccionada = (base_ / "uno").string();
    modelo.Form_Load();
    modelo.drvLista = (base_ / "no_existe").string();
    modelo.drvLista_Change();
    EXPECT_EQ(modelo.dirLista, (base_ / "uno").string());
    modelo.drvLista = base_.string();
    modelo.drvLista_Change();
    EXPECT_EQ(modelo.dirLista, base_.string());
}

}  // namespace
