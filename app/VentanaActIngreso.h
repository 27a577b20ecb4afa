#pragma once
// The main window frmActIngreso on Qt Widgets: it shows the state of the
// window's model (console/frmActIngreso.h) and hands the operator's clicks,
// picks and typing to the model's handlers. Widgets are named after the
// controls ("optTipoBD_1", "cmdOpc_0", "txtServerName") so that tests and
// automation find them.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "app/OperadorQt.h"
#include "console/frmActIngreso.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class VentanaActIngreso : public QWidget {
    Q_OBJECT

public:
    // Boxes go to `cajas` when it is given (tests answer them there).
    explicit VentanaActIngreso(platform::Operator* cajas = nullptr,
                               const TablaPasos& pasos = PasosActualizador());
    ~VentanaActIngreso() override;

    frmActIngreso& Modelo() { return *modelo_; }
    // Shows the model's state in the widgets: each control that changed since it was last shown.
    void Sincroniza();
    // Centres the window on the screen and shows it.
    void Muestra();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreaControles();
    void Conecta();
    void AplicaColores();
    void CreaEspejos();
    // Runs an event handler; an error nobody handled is shown, and the window shows the new state.
    void Maneja(const std::function<void()>& manejador);

    QLabel* lblMensaje_;
    std::unique_ptr<OperadorQt> operador_;
    std::unique_ptr<frmActIngreso> modelo_;
    std::vector<std::function<void()>> espejos_;

    QRadioButton* optTipoBD_[3];
    QGroupBox* fmeProyecto_;
    QCheckBox* chkProyecto_[4];
    QPushButton* cmdOpc_[2];
    QLabel* Label1_[2];
    QComboBox* cmbDSNList_;
    QLabel* lblRuta_;
    QPushButton* cmdBusMdb_;
    QLineEdit* txtNomBD_;
    QLabel* lblEmp_;
    QGroupBox* fmeSqlServer_;
    QGroupBox* fmeAutenticaSQL_;
    QLineEdit* txtServerName_;
    QLineEdit* txtDBName_;
    QLineEdit* txtInstanceNameSql_;
    QLineEdit* txtUserNameSql_;
    QLineEdit* txtUserPasswordSql_;
    QLabel* Label3_;
    QComboBox* cmbRegimen_;
    QCheckBox* chkRegDef_;
    QCheckBox* chkPolizas_;
    QCheckBox* chkCA_;
    QLabel* Label2_;
    QPushButton* cmdRutaImg_;
    QLineEdit* txtRutaImagenes_;
};
