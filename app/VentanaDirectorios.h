#pragma once
// The folder picker frmDirectorios on Qt Widgets: the drive list holds this
// system's roots and mount points, the folder list is the real folder tree of
// the chosen drive. Accepting stores the chosen folder in RutaSeleccionada.

#include <QDialog>

#include "console/frmDirectorios.h"

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

class VentanaDirectorios : public QDialog {
    Q_OBJECT

public:
    explicit VentanaDirectorios(QWidget* padre = nullptr);

    frmDirectorios& Modelo() { return modelo_; }
    // Moves the folder list to a folder, as picking it in the list does.
    void EligeCarpeta(const QString& carpeta);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void LlenaUnidades();
    void MuestraCarpeta();

    frmDirectorios modelo_;
    QComboBox* drvLista_;
    QTreeView* dirLista_;
    QFileSystemModel* carpetas_;
    QLineEdit* txtDir_;
    QPushButton* cmdAcepta_;
    QPushButton* cmdCancel_;
};
