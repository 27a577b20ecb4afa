#include "console/frmActIngreso.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "console/BloqueoCorrida.h"
#include "console/CadenaConexion.h"
#include "console/CodigoVersion.h"
#include "console/frmDirectorios.h"
#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Odbc.h"
#include "platform/Operator.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"

using namespace platform;

const char* const kCaptionInicial = "ACTUALIZACIÓN DE BASES DE DATOS Corvant Soft ®";
const char* const kCaptionFinal = "Actualización de Bases de Datos Corvant Soft ®";

namespace {

const char* const kTituloActualizador = "Actualizador de Bases de Datos";
const char* const kCrLf = "\r\n";

// The options of optTipoBD by their index, which is not the engine's code.
enum OpcionMotor { kOpcionAccess = 0, kOpcionMySql = 1, kOpcionSqlServer = 2 };

// The engine the operator chose: the one place where the window's choice
// becomes an engine. With neither Access nor MySQL chosen the run reads the
// SQL Server fields, so it runs on SQL Server.
MotorBD MotorElegido(const controles::OptionButton (&opciones)[3]) {
    if (opciones[kOpcionAccess].Value) return MotorBD::Access;
    return opciones[kOpcionMySql].Value ? MotorBD::MySql : MotorBD::SqlServer;
}

std::string TextoHora(const DateTime& hora) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hora.hour, hora.minute, hora.second);
    return text;
}

bool EsBlanco(const std::string& texto) { return texto.find_first_not_of(' ') == std::string::npos; }

std::string RutaCatalogo() { return (std::filesystem::path(RutaAplicacion) / "EstBDs.mdb").string(); }

// The first row's VER of the catalog's tblVersion, nothing when it has no row.
std::optional<short> LeeVersionCatalogo(clsBaseDatos& baseDatos) {
    Connection cnxEstBDs;
    baseDatos.AbreEstBDs(cnxEstBDs);
    Recordset rsVersion;
    rsVersion.Open("SELECT VER FROM tblVersion;", cnxEstBDs, adOpenForwardOnly, adLockReadOnly, adCmdText);
    std::optional<short> version;
    if (!rsVersion.EOF()) version = CodigoDeVer(rsVersion.Fields("VER").Value());
    rsVersion.Close();
    cnxEstBDs.Close();
    return version;
}

// The database a data source opens ("SELECT DATABASE()" on its connection);
// the data source's own name when it cannot be asked or names none, a server
// that is not there included (no run is under way to be stopped).
std::string BaseDeDatosDelOrigen(const std::string& dsn) {
    std::string nombre;
    try {
        Connection cnx;
        cnx.ConnectionString = "DSN=" + dsn;
        cnx.Open();
        Recordset rs;
        rs.Open("SELECT DATABASE();", cnx, adOpenForwardOnly, adLockReadOnly, adCmdText);
        if (!rs.EOF() && !isNull(rs.Fields(size_t{0}).Value())) nombre = CStr(rs.Fields(size_t{0}).Value());
        rs.Close();
        cnx.Close();
    } catch (const Error&) {
    }
    return nombre.empty() ? dsn : nombre;
}

}  // namespace

frmActIngreso::frmActIngreso(Operator& operador, const TablaPasos& pasos) : ContextoPaso(operador), pasos_(pasos) {
    optTipoBD[kOpcionAccess].Visible = false;
    optTipoBD[kOpcionAccess].Enabled = false;
    chkProyecto[0].Value = true;
    Label1[0].Visible = false;
    Label1[1].Visible = false;
    cmbDSNList.Visible = false;
    cmdBusMdb.Visible = false;
    cmdBusMdb.Enabled = false;
    txtNomBD.Visible = false;
    txtNomBD.Enabled = false;
    lblEmp.Visible = false;
    fmeSqlServer.Visible = false;
    fmeSqlServer.Enabled = false;
    cmbRegimen.AddItem("PERSONA MORAL");
    cmbRegimen.AddItem("PERSONA FISICA");
    cmbRegimen.AddItem("PERSONA FISICA CON ACTIVIDAD EMPRESARIAL");
    chkPolizas.Enabled = false;
    cmdRutaImg.Enabled = false;
    Descarga = [this] { Form_QueryUnload(); };
}

void frmActIngreso::Form_Load() {
    std::string ruta = RutaCatalogo();
    std::error_code ignorado;
    if (!std::filesystem::exists(ruta, ignorado)) {
        Operador.MsgBox(std::string("No se encuentra el archivo de estructura...") + kCrLf + ruta, vbCritical,
                        "Tovrin.mdb");
        cmdOpc[0].Enabled = false;
        return;
    }
    std::optional<short> version;
    try {
        version = LeeVersionCatalogo(objBaseDatos());
    } catch (const Error& error) {
        // A catalog that cannot be read gives no target version: no run can start.
        Operador.MsgBox("No es posible leer el archivo de estructura " + ruta + kCrLf + "Error " +
                            std::to_string(error.Number()) + ": " + error.Description(),
                        vbCritical, "Tovrin.mdb");
        cmdOpc[0].Enabled = false;
        return;
    }
    if (version) VerDestino = *version;
    if (version && VerDestino < 500) {
        Operador.SetMousePointer(vbDefault);
        Operador.MsgBox("No es posible hacer la actualización. Actualice su equipo a versión 5.0 o superior",
                        vbExclamation, kTituloActualizador);
        return;
    }
    CargaListaDSN();
    cmbRegimen.ListIndex = 0;
}

bool frmActIngreso::Form_QueryUnload() {
    if (enCurso_) return false;
    LiberaBaseDatos();
    return true;
}

void frmActIngreso::CargaListaDSN() {
    cmbDSNList.Clear();
    std::vector<std::string> nombres;
    try {
        nombres = odbc::dataSources();
    } catch (const std::exception&) {
        return;  // the driver manager could not be reached: the list stays empty
    }
    for (std::string& nombre : nombres) {
        if (!EsBlanco(nombre)) cmbDSNList.AddItem(std::move(nombre));
    }
}

void frmActIngreso::optTipoBD_Click(int /*Index*/) {
    for (controles::Label* etiqueta : {&lblRuta, &lblEmp}) {
        etiqueta->Caption.clear();
        etiqueta->Tag.clear();
        etiqueta->ToolTipText.clear();
    }
    bool access = optTipoBD[kOpcionAccess].Value;
    bool mysql = optTipoBD[kOpcionMySql].Value;
    bool sqlServer = optTipoBD[kOpcionSqlServer].Value;
    cmdBusMdb.Visible = cmdBusMdb.Enabled = access;
    lblRuta.Visible = access;
    cmbDSNList.Visible = cmbDSNList.Enabled = mysql;
    Label1[0].Visible = Label1[1].Visible = mysql;
    txtNomBD.Visible = txtNomBD.Enabled = mysql;
    fmeSqlServer.Visible = fmeSqlServer.Enabled = sqlServer;
}

void frmActIngreso::cmbDSNList_Click() {
    std::string nombre = cmbDSNList.Text();
    lblRuta.Caption = "DSN=" + nombre;
    lblRuta.Tag = nombre;
    // The name box shows the database the data source opens, which the
    // catalog pass looks for on the server.
    std::string baseDatos = BaseDeDatosDelOrigen(nombre);
    if (txtNomBD.Text != baseDatos) {
        txtNomBD.Text = baseDatos;
        txtNomBD_Change();
    }
    ArmaCadenaConexion();
}

void frmActIngreso::txtNomBD_Change() {
    NombreBD = txtNomBD.Text;
    lblRuta.Tag = NombreBD;
}

void frmActIngreso::ArmaCadenaConexion() {
    NombreBD = lblRuta.Tag;
    lblRuta.ToolTipText = NombreBD;
    if (optTipoBD[kOpcionAccess].Value) {
        lblEmp.Tag = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + lblRuta.Caption + ";User Id=Admin;Password=";
    } else {
        lblEmp.Tag = lblRuta.Caption;
    }
    lblEmp.ToolTipText = lblEmp.Tag;
}

void frmActIngreso::chkProyecto_Click(int Index) {
    if (Index == 0) HabilitaOpcionesPrincipal(chkProyecto[0].Value);
}

void frmActIngreso::HabilitaOpcionesPrincipal(bool bHabilita) {
    Label3.Enabled = cmbRegimen.Enabled = chkCA.Enabled = Label2.Enabled = bHabilita;
    bool carpeta = chkCA.Enabled && chkCA.Value;
    cmdRutaImg.Enabled = txtRutaImagenes.Enabled = carpeta;
}

void frmActIngreso::chkRegDef_Click() {
    if (!chkRegDef.Value) chkPolizas.Value = false;
    chkPolizas.Enabled = chkRegDef.Value;
}

void frmActIngreso::chkCA_Click() { cmdRutaImg.Enabled = txtRutaImagenes.Enabled = chkCA.Value; }

void frmActIngreso::cmdOpc_Click(int Index) {
    // One run at a time: while a run is under way (the catalog pass lets the
    // window handle input) nothing starts another or closes the window.
    if (enCurso_ || !cmdOpc[Index].Enabled) return;
    Operador.SetMousePointer(vbHourglass);
    bAvisoImpuestos = false;
    if (Index != 0) {
        Descarga();
    } else {
        CorreActualizacion();
    }
    Operador.SetMousePointer(vbDefault);
}

// Every input of the window stays disabled for the whole run (the run works on
// the choices it took when it started); however it ends, each gets back the
// state it had, an empty log is removed and the pointer is the default.
void frmActIngreso::CorreActualizacion() {
    std::vector<std::pair<controles::Control*, bool>> habilitadas;
    for (controles::Control* entrada : Entradas()) {
        habilitadas.emplace_back(entrada, entrada->Enabled);
        entrada->Enabled = false;
    }
    auto termina = [this, &habilitadas] {
        enCurso_ = false;
        for (auto [entrada, habilitada] : habilitadas) entrada->Enabled = habilitada;
        platform::QuitaLogVacio(RutaLog);
        Operador.SetMousePointer(vbDefault);
    };
    enCurso_ = true;
    try {
        EjecutaActualizacion();
    } catch (...) {
        termina();
        throw;
    }
    termina();
}

std::vector<controles::Control*> frmActIngreso::Entradas() {
    std::vector<controles::Control*> entradas{&fmeProyecto,      &cmdOpc[0],          &cmdOpc[1],      &cmbDSNList,
                                              &cmdBusMdb,        &txtNomBD,           &fmeSqlServer,   &txtServerName,
                                              &txtDBName,        &txtInstanceNameSql, &txtUserNameSql, &txtUserPasswordSql,
                                              &cmbRegimen,       &chkRegDef,          &chkPolizas,     &chkCA,
                                              &cmdRutaImg,       &txtRutaImagenes};
    for (controles::OptionButton& opcion : optTipoBD) entradas.push_back(&opcion);
    for (controles::CheckBox& caja : chkProyecto) entradas.push_back(&caja);
    return entradas;
}

void frmActIngreso::cmdRutaImg_Click() {
    if (enCurso_ || !cmdRutaImg.Enabled) return;
    if (MuestraDirectorios) MuestraDirectorios();
    txtRutaImagenes.Text = RutaSeleccionada;
}

std::vector<short> frmActIngreso::TiposMarcados() const {
    std::vector<short> tipos;
    for (int i = 0; i < 4; ++i) {
        if (chkProyecto[i].Value) tipos.push_back(kTipoProyecto[i]);
    }
    return tipos;
}

void frmActIngreso::EjecutaActualizacion() {
    Operador.SetProgress("");
    HoraInicio = Now();
    std::vector<short> tipos = TiposMarcados();
    short tipoCorrida = tipos.empty() ? -1 : tipos.front();

    std::optional<std::string> CadenaConexion = CadenaDeLaVentana();
    if (!CadenaConexion) return;
    // The run works on the choices as they are now, whatever the window shows later.
    ContextoPaso corrida(Operador);
    corrida.TomaOpciones(*this);

    Operador.SetMousePointer(vbHourglass);
    const MotorBD TipoBD = MotorElegido(optTipoBD);
    Operador.Refresh();
    if (corrida.NombreBD.empty()) {
        CierreCorrida();
        return;
    }

    // The run's sessions are claimed by the run itself, once it keeps its
    // table, and never by another run this one was started within.
    platform::ClaimedSessions sinReclamar(*CadenaConexion, {});
    // Held until the run returns, however it ends.
    std::unique_ptr<BloqueoCorrida> bloqueo = TomaBloqueo(*CadenaConexion, TipoBD);
    if (!bloqueo) return;
    std::optional<VersionActual> actual = LeeVersionActual(*CadenaConexion, tipoCorrida);
    if (!actual) {
        AvisaSinBase(*CadenaConexion);
        return;
    }
    short VerActual = actual->Version;
    RutaLog = platform::RutaLog(RutaAplicacion);

    if (VerActual < 500) {
        Operador.SetMousePointer(vbDefault);
        Operador.MsgBox("No es posible hacer la actualización. La versión es anterior a la 5.0", vbExclamation,
                        kTituloActualizador);
        return;
    }
    short F = VerActual;
    if (VerActual > VerDestino) {
        if (VerActual != 520) {
            Operador.MsgBox("La base de datos ya se encuentra actualizada a la versión " + TextoVersion(VerDestino),
                            vbInformation, "Actualizador");
            CierreCorrida();
            return;
        }
        F = 510;
    }
    Operador.SetMousePointer(vbDefault);
    if (!CreaLogDeCorrida()) return;
    corrida.RutaLog = RutaLog;
    // Asked before each step: a run whose lock another run took stops there,
    // after the versions it finished.
    const auto sigueBloqueada = [&] {
        return Reserva([&] { return bloqueo->Comprueba(); }, *bloqueo, *CadenaConexion, "");
    };
    const auto reclama = [&](platform::Connection& cn) { bloqueo->Reclama(cn); };
    bool actualizada = ActualizaVersiones(
        corrida, pasos_, {tipos, *CadenaConexion, F, VerDestino, TipoBD, actual->Leida, sigueBloqueada, reclama});
    bAvisoImpuestos = corrida.bAvisoImpuestos;
    if (actualizada) AvisaExito(tipoCorrida, corrida.cmbRegimen.Text());
    CierreCorrida();
}

// The run's lock on its database, taken on a session of its own before
// anything is read or written. Nothing, after its box, when the database does
// not open and the operator cancels, when another run holds the lock or when
// the server does not grant it: the run then changes nothing.
std::unique_ptr<BloqueoCorrida> frmActIngreso::TomaBloqueo(const std::string& CadenaConexion, MotorBD TipoBD) {
    auto bloqueo = std::make_unique<BloqueoCorrida>(TipoBD);
    if (!AbreConReintento(bloqueo->Conexion(), CadenaConexion)) {
        AvisaSinBase(CadenaConexion);
        return nullptr;
    }
    const std::string sinCambios = std::string(kCrLf) + "La base de datos no se modificó.";
    if (!Reserva([&] { return bloqueo->Toma(); }, *bloqueo, CadenaConexion, sinCambios)) return nullptr;
    return bloqueo;
}

// Asks the server for the run's lock (taking it, or checking between steps
// that the run still holds it): true when the run holds it. Otherwise a box
// says that another run holds it, or names the failure followed by `pie`.
bool frmActIngreso::Reserva(const std::function<bool()>& pide, const BloqueoCorrida& bloqueo,
                            const std::string& CadenaConexion, const std::string& pie) {
    std::string aviso;
    const char* titulo = "Actualizador";
    try {
        if (pide()) return true;
        const std::string baseDatos =
            bloqueo.BaseDatos().empty() ? DescribeOrigen(CadenaConexion) : bloqueo.BaseDatos();
        aviso = "Otra actualización de la base de datos " + baseDatos + " está en curso." + kCrLf +
                "Ejecute de nuevo la actualización cuando haya terminado.";
    } catch (const Error& error) {
        aviso = "No fue posible reservar la base de datos " + DescribeOrigen(CadenaConexion) +
                " para la actualización." + kCrLf + "Error " + std::to_string(error.Number()) + ": " +
                error.Description() + pie;
        titulo = kTituloActualizador;
    }
    Operador.SetMousePointer(vbDefault);
    Operador.MsgBox(aviso, vbExclamation, titulo);
    return false;
}

// The box of a run whose database did not open and whose operator cancelled.
void frmActIngreso::AvisaSinBase(const std::string& CadenaConexion) {
    Operador.SetMousePointer(vbDefault);
    Operador.MsgBox("No fue posible abrir la base de datos " + DescribeOrigen(CadenaConexion) + "." + kCrLf +
                        "La base de datos no se modificó.",
                    vbExclamation, kTituloActualizador);
}

// The log is created, empty, before anything runs, so that a log that cannot
// be written stops the run before it changes anything; the closing removes it
// when nothing was recorded. False, after its box, when it cannot be created.
bool frmActIngreso::CreaLogDeCorrida() {
    try {
        platform::CreaLog(RutaLog);
        return true;
    } catch (const Error& error) {
        Operador.MsgBox("No es posible crear el archivo de errores " + RutaLog + kCrLf + "Error " +
                            std::to_string(error.Number()) + ": " + error.Description() + kCrLf +
                            "La base de datos no se modificó.",
                        vbCritical, kTituloActualizador);
        return false;
    }
}

// The connection string of the chosen engine; nothing when the window lacks
// what it needs (for SQL Server after showing what was typed).
std::optional<std::string> frmActIngreso::CadenaDeLaVentana() {
    if (!optTipoBD[kOpcionSqlServer].Value) {
        if (lblRuta.Caption.empty()) return std::nullopt;
        return lblEmp.Tag;
    }
    Operador.MsgBox("Nombre de equipo o IP: " + txtServerName.Text + kCrLf + "Nombre de Base de datos: " +
                        txtDBName.Text + kCrLf + "Nombre de Instancia: " + txtInstanceNameSql.Text + kCrLf,
                    vbOKOnly, "");
    for (const controles::TextBox* caja : {&txtDBName, &txtServerName, &txtUserPasswordSql, &txtUserNameSql}) {
        if (Trim(caja->Text).empty()) return std::nullopt;
    }
    NombreBD = txtDBName.Text;
    return CadenaConexionSqlServer(txtUserPasswordSql.Text, txtUserNameSql.Text, txtDBName.Text, txtServerName.Text,
                                   txtInstanceNameSql.Text);
}

// The boxes of a run whose steps all succeeded; regimen is the one the run used.
void frmActIngreso::AvisaExito(short tipoCorrida, const std::string& regimen) {
    Operador.SetProgress("");
    HoraFin = Now();
    Operador.MsgBox("La base de datos fue actualizada a la versión " + TextoVersion(VerDestino) + kCrLf +
                        "Hora inicio: " + TextoHora(HoraInicio) + kCrLf + "Hora fin:     " + TextoHora(HoraFin),
                    vbInformation, "Actualizador");
    if (tipoCorrida != 0) return;
    Operador.MsgBox("La empresa quedó registrada con régimen " + std::string(kCrLf) + regimen + kCrLf +
                        "Si desea modificarlo, ingrese a Corvant Soft - Tablas - Regímenes Fiscales.",
                    vbExclamation, "Información");
}

// Opens the run's connection; while it does not open, the operator is asked
// to retry or cancel, as the catalog pass asks. False when cancelled.
bool frmActIngreso::AbreConReintento(Connection& cnx, const std::string& CadenaConexion) {
    for (;;) {
        try {
            AbreConexionPaso(cnx, CadenaConexion);
            return true;
        } catch (const Error& error) {
            if (Operador.MsgBox(error.Description(), vbRetryCancel, std::to_string(error.Number())) != vbRetry) {
                return false;
            }
        }
    }
}

// The database's version from its tblVersion. Nothing when the database does
// not open and the operator cancels, or when the connection is lost while the
// version is read: a version put in its place would send the run down steps
// the database never reached. When the database opens but its version cannot
// be read: 500 for the doctor's-office annex, 630 for the central
// administration, the target version less 10 otherwise.
std::optional<frmActIngreso::VersionActual> frmActIngreso::LeeVersionActual(const std::string& CadenaConexion,
                                                                           short tipoCorrida) {
    Connection cnx;
    if (!AbreConReintento(cnx, CadenaConexion)) return std::nullopt;
    try {
        Recordset rsVersion;
        rsVersion.Open("SELECT VER FROM tblVersion ORDER BY VER DESC;", cnx, adOpenForwardOnly, adLockReadOnly,
                       adCmdText);
        std::vector<Variant> vers;
        for (; !rsVersion.EOF(); rsVersion.MoveNext()) vers.push_back(rsVersion.Fields("VER").Value());
        rsVersion.Close();
        cnx.Close();
        return VersionActual{VersionDeFilas(vers), true};
    } catch (const Error& error) {
        platform::silent([&] { cnx.Close(); });
        if (error.ConnectionLost()) return std::nullopt;
        if (tipoCorrida == kBDConsultorio) return VersionActual{500, false};
        if (tipoCorrida == kBDAdministrador) return VersionActual{630, false};
        return VersionActual{static_cast<short>(VerDestino - 10), false};
    }
}

// The end of every run that got past its version checks.
void frmActIngreso::CierreCorrida() {
    Operador.SetProgress("");
    Operador.SetCaption(kCaptionFinal);
    if (bAvisoImpuestos) {
        Operador.MsgBox(
            "SI MANEJA MOVIMIENTOS DEL MÓDULO DE COMPRAS, ES NECESARIO QUE EJECUTE LA UTILERÍA PARA ACTUALIZAR LOS "
            "CÓDIGOS DE IMPUESTOS.",
            vbExclamation, "Actualizador");
    }
    platform::QuitaLogVacio(RutaLog);
    std::error_code ignorado;
    if (!RutaLog.empty() && std::filesystem::exists(RutaLog, ignorado)) {
        Operador.MsgBox("Ocurrieron errores durante la actualización, ver el archivo " + RutaLog, vbInformation,
                        "Información");
    }
}
