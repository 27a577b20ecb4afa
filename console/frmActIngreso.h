#pragma once
// The main window: every choice an update run needs, its handlers, and the
// run itself (EjecutaActualizacion). The state of its controls lives here;
// the Qt window shows it and hands the operator's actions to the handlers.
// Message boxes, the progress label, the caption and the pointer go through
// the operator.
//
// A handler that changes a control's value on the operator's behalf (the
// value first, then the handler) does what clicking it does:
//   controles::Selecciona(ventana.optTipoBD, 1); ventana.optTipoBD_Click(1);
//   ventana.cmbDSNList.ListIndex = 0; ventana.cmbDSNList_Click();
//   ventana.chkRegDef.Value = true; ventana.chkRegDef_Click();

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/ActualizaVersiones.h"
#include "console/ContextoPaso.h"
#include "console/Controles.h"
#include "platform/Variant.h"

class BloqueoCorrida;

namespace platform {
class Connection;
}

class frmActIngreso : public ContextoPaso {
public:
    explicit frmActIngreso(platform::Operator& operador, const TablaPasos& pasos = PasosActualizador());

    // The controls, in the window's order (ContextoPaso holds cmbRegimen,
    // chkRegDef, chkPolizas and txtRutaImagenes).
    controles::OptionButton optTipoBD[3];  // Access (hidden), MySQL, SQL Server
    controles::Frame fmeProyecto;
    controles::CheckBox chkProyecto[4];    // BD Global, Administrador, Dependencia, Consultorio
    controles::CommandButton cmdOpc[2];    // Actualizar, Salir
    controles::Label Label1[2];            // "Nombre de Base de Datos", "DSN="
    controles::ComboBox cmbDSNList;
    controles::Label lblRuta;              // "DSN=<name>"; tag and tooltip: the database name
    controles::CommandButton cmdBusMdb;
    controles::TextBox txtNomBD;
    controles::Label lblEmp;               // tag and tooltip: the MySQL or Access connection string
    controles::Frame fmeSqlServer;
    controles::TextBox txtServerName;
    controles::TextBox txtDBName;
    controles::TextBox txtInstanceNameSql;
    controles::TextBox txtUserNameSql;
    controles::TextBox txtUserPasswordSql;
    controles::Label Label3;               // "Régimen fiscal de la empresa "
    controles::CheckBox chkCA;             // "Ruta para imágenes"
    controles::Label Label2;               // "Ruta de directorio Corvant Soft Global"
    controles::CommandButton cmdRutaImg;

    // The catalog's version, read when the window loads; 0 until then.
    short VerDestino = 0;
    // When the last run started, and when the last successful one ended.
    platform::DateTime HoraInicio;
    platform::DateTime HoraFin;

    // What the window does beyond its controls; the Qt window supplies them.
    std::function<void()> MuestraDirectorios;  // shows the folder picker modally
    std::function<void()> Descarga;            // closes the window, which asks Form_QueryUnload

    void Form_Load();
    // False while a run is under way: the window stays open until the run returns.
    bool Form_QueryUnload();
    void optTipoBD_Click(int Index);
    void cmbDSNList_Click();
    void txtNomBD_Change();
    void chkProyecto_Click(int Index);
    void chkRegDef_Click();
    void chkCA_Click();
    void cmdOpc_Click(int Index);
    void cmdRutaImg_Click();

    bool EnCurso() const { return enCurso_; }

private:
    // The database's version and whether it was read (a version put in its
    // place when the database opened but gave none is not).
    struct VersionActual {
        short Version;
        bool Leida;
    };

    void CargaListaDSN();
    void ArmaCadenaConexion();
    void HabilitaOpcionesPrincipal(bool bHabilita);
    void CorreActualizacion();
    void EjecutaActualizacion();
    std::vector<controles::Control*> Entradas();
    std::optional<std::string> CadenaDeLaVentana();
    bool AbreConReintento(platform::Connection& cnx, const std::string& CadenaConexion);
    std::unique_ptr<BloqueoCorrida> TomaBloqueo(const std::string& CadenaConexion, MotorBD TipoBD);
    bool Reserva(const std::function<bool()>& pide, const BloqueoCorrida& bloqueo, const std::string& CadenaConexion,
                 const std::string& pie);
    void AvisaSinBase(const std::string& CadenaConexion);
    std::optional<VersionActual> LeeVersionActual(const std::string& CadenaConexion, short tipoCorrida);
    bool CreaLogDeCorrida();
    void AvisaExito(short tipoCorrida, const std::string& regimen);
    void CierreCorrida();
    std::vector<short> TiposMarcados() const;

    const TablaPasos& pasos_;
    bool enCurso_ = false;
};

// The window's caption when it opens, and after a run.
extern const char* const kCaptionInicial;
extern const char* const kCaptionFinal;
