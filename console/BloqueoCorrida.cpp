#include "console/BloqueoCorrida.h"

#include <cstdio>
#include <random>

#include "database/TextoSql.h"
#include "migrations/Migracion.h"
#include "platform/Recordset.h"

namespace {

// The lock's name is made by the server from the database the session is on:
// a hash, so that a database name of any length gives a name within the limit.
const char* const kPideMySql =
    "SELECT GET_LOCK(b.NOMBRE, 0) AS TOMADO, b.NOMBRE, b.BD, CONNECTION_ID() AS SESION FROM "
    "(SELECT CONCAT('Corvant.Actualizador:', MD5(COALESCE(DATABASE(), ''))) AS NOMBRE, DATABASE() AS BD) AS b;";
const char* const kPideSqlServer =
    "DECLARE @Resultado INT; EXEC @Resultado = sp_getapplock @Resource = 'Corvant.Actualizador', "
    "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
    "SELECT @Resultado AS TOMADO, DB_NAME() AS BD;";
const char* const kCompruebaSqlServer = "SELECT APPLOCK_MODE('public', 'Corvant.Actualizador', 'Session') AS MODO;";
const char* const kLiberaSqlServer =
    "EXEC sp_releaseapplock @Resource = 'Corvant.Actualizador', @LockOwner = 'Session';";

// The sessions an earlier run recorded, and how many of them still hold their lock.
const char* const kSesionesMySql =
    "SELECT COUNT(*) AS TODAS, COUNT(IS_USED_LOCK(BLOQUE)) AS VIVAS FROM tblActualizacionEnCurso "
    "WHERE PROYECTO=-1;";
const char* const kSesionesSqlServer =
    "SELECT COUNT(*) AS TODAS, SUM(CASE WHEN APPLOCK_TEST('public', BLOQUE, 'Exclusive', 'Session') = 0 THEN 1 "
    "ELSE 0 END) AS VIVAS FROM tblActualizacionEnCurso WHERE PROYECTO=-1;";
const char* const kOlvidaSesiones = "DELETE FROM tblActualizacionEnCurso WHERE PROYECTO=-1;";

// How long a lock held by a session of the run's own that was just ended is
// waited for: the server lets it go a moment after the session's end.
constexpr int kEsperaSesionTerminada = 10;

// The first row of a query, field by field; none when it gives no row.
std::vector<platform::Variant> PrimeraFila(platform::Connection& cn, const std::string& consulta) {
    platform::Recordset rs;
    rs.Open(consulta, cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    std::vector<platform::Variant> fila;
    if (!rs.EOF()) {
        for (long i = 0; i < rs.Fields().Count(); ++i) fila.push_back(rs.Fields(static_cast<size_t>(i)).Value());
    }
    rs.Close();
    return fila;
}

// The first column of the query's first row; Null when it gives none.
platform::Variant PrimerValor(platform::Connection& cn, const std::string& consulta) {
    std::vector<platform::Variant> fila = PrimeraFila(cn, consulta);
    return fila.empty() ? platform::Variant(platform::Null{}) : fila[0];
}

long Numero(const platform::Variant& valor) { return platform::isNull(valor) ? 0 : platform::CLng(valor); }

// A table or column the query names is not there: the run's table missing
// (no run left it) or an earlier release's, without the kinds and blocks.
bool SinTablaDeCorrida(const platform::Error& error) {
    return error.SQLState() == "42S02" || error.SQLState() == "42S22";
}

// A name no other run shares: twelve hexadecimal digits drawn at random.
std::string NombreDeCorrida() {
    std::random_device azar;
    std::uniform_int_distribution<unsigned long long> digitos(0, 0xFFFFFFFFFFFFULL);
    char texto[13];
    std::snprintf(texto, sizeof texto, "%012llX", digitos(azar));
    return texto;
}

}  // namespace

BloqueoCorrida::BloqueoCorrida(MotorBD TipoBD)
    : TipoBD_(TipoBD), prefijo_("Corvant.Sesion." + NombreDeCorrida() + ":") {
    cn_.OwnSession = true;
}

BloqueoCorrida::~BloqueoCorrida() {
    // Releasing never fails for its owner: a session that cannot release
    // ends below, and the server frees the lock with it.
    try {
        Suelta();
    } catch (...) {
    }
    try {
        if (cn_.State() == platform::adStateOpen) cn_.Close();
    } catch (...) {
    }
}

void BloqueoCorrida::Suelta() {
    if (!tomado_) return;
    tomado_ = false;
    cn_.Execute(EsMySql(TipoBD_) ? "DO RELEASE_LOCK('" + TextoSql(nombre_, TipoBD_) + "');"
                                 : std::string(kLiberaSqlServer));
}

bool BloqueoCorrida::Toma() {
    if (TipoBD_ == MotorBD::Access) return true;
    const bool mySql = EsMySql(TipoBD_);
    if (mySql) AlargaEspera();
    platform::Recordset rs;
    rs.Open(mySql ? kPideMySql : kPideSqlServer, cn_, platform::adOpenForwardOnly, platform::adLockReadOnly);
    platform::Variant respuesta = platform::Null{};
    if (!rs.EOF()) {
        respuesta = rs.Fields("TOMADO").Value();
        baseDatos_ = migraciones::TextoONada(rs.Fields("BD").Value());
        if (mySql) {
            nombre_ = migraciones::TextoONada(rs.Fields("NOMBRE").Value());
            AnotaSesion(rs.Fields("SESION").Value());
        }
    }
    rs.Close();
    tomado_ = Concedido(respuesta);
    if (tomado_ && SesionesDeOtraCorridaVivas()) Suelta();
    return tomado_;
}

// Whether a session an earlier run recorded still holds its lock: that run
// still writes, whatever became of its own lock. Sessions that hold nothing
// any more are forgotten, so that the earlier run, should it take its lock
// back, knows that another run took over in between.
bool BloqueoCorrida::SesionesDeOtraCorridaVivas() {
    std::vector<platform::Variant> cuenta;
    try {
        cuenta = PrimeraFila(cn_, EsMySql(TipoBD_) ? kSesionesMySql : kSesionesSqlServer);
    } catch (const platform::Error& error) {
        if (SinTablaDeCorrida(error)) return false;
        throw;
    }
    if (cuenta.size() < 2) return false;
    if (Numero(cuenta[1]) > 0) return true;
    if (Numero(cuenta[0]) > 0) cn_.Execute(kOlvidaSesiones);
    return false;
}

bool BloqueoCorrida::Comprueba() {
    if (TipoBD_ == MotorBD::Access) return true;
    try {
        if (LoTiene()) return true;
    } catch (const platform::Error& error) {
        if (!error.ConnectionLost()) throw;
        Reabre();
    }
    if (!Retoma()) return false;
    if (RegistrosIntactos()) return true;
    throw platform::Error(kErrCorridaIntermedia,
                          "Otra actualización trabajó en la base de datos " + baseDatos_ +
                              " mientras esta había perdido su bloqueo, y la actualización se detuvo. Ejecute de "
                              "nuevo la actualización para continuar desde la última versión terminada.",
                          "Actualizador");
}

void BloqueoCorrida::Reclama(platform::Connection& cn) {
    if (TipoBD_ == MotorBD::Access || Reclamada(cn)) return;
    if (!Comprueba()) {
        throw platform::Error(kErrOtraCorrida,
                              "Otra actualización de la base de datos " + baseDatos_ +
                                  " está en curso.\r\nEjecute de nuevo la actualización cuando haya terminado.",
                              "Actualizador");
    }
    if (Reclamada(cn)) return;
    throw platform::Error(kErrOtraCorrida,
                          "La actualización no pudo reservar una conexión con la base de datos " + baseDatos_ + ".",
                          "Actualizador");
}

// The claim: the session's lock taken, and the session recorded, only while
// the lock's session holds the run's lock (on SQL Server, where a session
// cannot ask who holds a lock, while somebody holds it and the run's own
// records are as it left them: a run that took over would have forgotten them).
bool BloqueoCorrida::Reclamada(platform::Connection& cn) {
    const std::string prefijo = TextoSql(prefijo_, TipoBD_);
    bool reclamada = false;
    if (EsMySql(TipoBD_)) {
        reclamada =
            cn.Execute("INSERT INTO tblActualizacionEnCurso (VER_INICIAL,PROYECTO,BLOQUE) SELECT 0,-1,s.NOMBRE FROM "
                       "(SELECT CONCAT('" + prefijo + "',CONNECTION_ID()) AS NOMBRE) AS s WHERE IS_USED_LOCK('" +
                       TextoSql(nombre_, TipoBD_) + "')=" + std::to_string(sesion_) +
                       " AND GET_LOCK(s.NOMBRE,0)=1;") == 1;
    } else {
        reclamada =
            Numero(PrimerValor(
                cn, "SET NOCOUNT ON; DECLARE @Sesion NVARCHAR(255) = N'" + prefijo +
                        "' + CONVERT(NVARCHAR(20), @@SPID); DECLARE @Resultado INT = -1; "
                        "IF APPLOCK_TEST('public', 'Corvant.Actualizador', 'Exclusive', 'Session') = 0 AND (" +
                        SesionesPropiasSql() + ") = " + std::to_string(reclamadas_) +
                        " EXEC @Resultado = sp_getapplock @Resource = @Sesion, @LockMode = 'Exclusive', "
                        "@LockOwner = 'Session', @LockTimeout = 0; IF @Resultado >= 0 INSERT INTO "
                        "tblActualizacionEnCurso (VER_INICIAL,PROYECTO,BLOQUE) VALUES (0,-1,@Sesion); "
                        "SELECT CASE WHEN @Resultado >= 0 THEN 1 ELSE 0 END AS RECLAMADA;")) == 1;
    }
    if (reclamada) ++reclamadas_;
    return reclamada;
}

// How many sessions of this run the run's table records.
std::string BloqueoCorrida::SesionesPropiasSql() const {
    return "SELECT COUNT(*) FROM tblActualizacionEnCurso WHERE PROYECTO=-1 AND BLOQUE LIKE '" +
           TextoSql(prefijo_, TipoBD_) + "%'";
}

// Every session the run claimed is still recorded: no run took over while
// this one had lost its lock (one that did forgot them, or, done with the
// job, dropped the table).
bool BloqueoCorrida::RegistrosIntactos() {
    if (reclamadas_ == 0) return true;
    try {
        return Numero(PrimerValor(cn_, SesionesPropiasSql() + ";")) == reclamadas_;
    } catch (const platform::Error& error) {
        if (SinTablaDeCorrida(error)) return false;
        throw;
    }
}

// The longest idle time-out MariaDB and MySQL accept, a year (a server whose
// longest is shorter cuts it to that). Only the session's wait_timeout decides
// when the server ends an idle session; the global wait_timeout (or
// interactive_timeout) merely gives it its first value.
void BloqueoCorrida::AlargaEspera() { cn_.Execute("SET SESSION wait_timeout=31536000;"); }

bool BloqueoCorrida::LoTiene() {
    if (EsMySql(TipoBD_)) {
        const platform::Variant propio =
            PrimerValor(cn_, "SELECT IS_USED_LOCK('" + TextoSql(nombre_, TipoBD_) + "') = CONNECTION_ID() AS PROPIO;");
        return !platform::isNull(propio) && platform::CLng(propio) == 1;
    }
    const platform::Variant modo = PrimerValor(cn_, kCompruebaSqlServer);
    return !platform::isNull(modo) && platform::CStr(modo) == "Exclusive";
}

// A session the server ended, or whose connection was cut: the lock went with
// it, or stays with a session the server still keeps. A new one of its own,
// on the same connection string, asks for it again.
void BloqueoCorrida::Reabre() {
    tomado_ = false;
    try {
        cn_.Close();
    } catch (const platform::Error&) {
        // Closing a session the server already ended has nothing left to do.
    }
    cn_.Open();
    if (EsMySql(TipoBD_)) AlargaEspera();
}

// The lock asked again by the name it was taken with. On MySQL the answer
// also says who holds it when it is not free.
bool BloqueoCorrida::Retoma() {
    if (!EsMySql(TipoBD_)) {
        tomado_ = Concedido(PrimerValor(cn_, kPideSqlServer));
        return tomado_;
    }
    const std::string nombre = TextoSql(nombre_, TipoBD_);
    const std::vector<platform::Variant> respuesta =
        PrimeraFila(cn_, "SELECT GET_LOCK('" + nombre + "', 0) AS TOMADO, IS_USED_LOCK('" + nombre +
                             "') AS POSEEDOR, CONNECTION_ID() AS SESION;");
    if (respuesta.size() < 3) return Concedido(platform::Null{});
    AnotaSesion(respuesta[2]);
    tomado_ = Concedido(respuesta[0]) || RetomaDeSesionPropia(respuesta[1]);
    return tomado_;
}

// A lock held by a session this run held it on before, which the server
// still keeps although its connection was cut on this side: the run ends
// that session (an account may end its own) and waits for the lock.
bool BloqueoCorrida::RetomaDeSesionPropia(const platform::Variant& poseedor) {
    if (platform::isNull(poseedor) || !sesiones_.contains(platform::CLng(poseedor))) return false;
    const long propia = platform::CLng(poseedor);
    if (propia == sesion_) return false;
    try {
        cn_.Execute("KILL CONNECTION " + std::to_string(propia) + ";");
    } catch (const platform::Error& error) {
        // A session that ended meanwhile has nothing left to end.
        if (error.ConnectionLost()) throw;
    }
    return Concedido(PrimerValor(cn_, "SELECT GET_LOCK('" + TextoSql(nombre_, TipoBD_) + "', " +
                                          std::to_string(kEsperaSesionTerminada) + ") AS TOMADO;"));
}

void BloqueoCorrida::AnotaSesion(const platform::Variant& sesion) {
    if (platform::isNull(sesion)) return;
    sesion_ = platform::CLng(sesion);
    sesiones_.insert(sesion_);
}

// GET_LOCK: 1 taken, 0 held by another session. sp_getapplock: 0 or 1 taken,
// -1 held by another session. Any other answer raises platform::Error.
bool BloqueoCorrida::Concedido(const platform::Variant& respuesta) {
    const bool mySql = EsMySql(TipoBD_);
    const long ocupado = mySql ? 0 : -1;
    if (platform::isNull(respuesta) || platform::CLng(respuesta) < ocupado) {
        throw platform::Error(kErrBloqueoSinRespuesta,
                              std::string("El servidor no concedió el bloqueo de la base de datos: ") +
                                  (mySql ? "GET_LOCK" : "sp_getapplock") + " devolvió " +
                                  (platform::isNull(respuesta) ? "NULL" : platform::CStr(respuesta)) + ".",
                              "Actualizador");
    }
    return platform::CLng(respuesta) > ocupado;
}
