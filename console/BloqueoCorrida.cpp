#include "console/BloqueoCorrida.h"

#include "database/TextoSql.h"
#include "migrations/Migracion.h"
#include "platform/Recordset.h"

namespace {

// The lock's name is made by the server from the database the session is on:
// a hash, so that a database name of any length gives a name within the limit.
const char* const kPideMySql =
    "SELECT GET_LOCK(b.NOMBRE, 0) AS TOMADO, b.NOMBRE, b.BD FROM "
    "(SELECT CONCAT('Corvant.Actualizador:', MD5(COALESCE(DATABASE(), ''))) AS NOMBRE, DATABASE() AS BD) AS b;";
const char* const kPideSqlServer =
    "DECLARE @Resultado INT; EXEC @Resultado = sp_getapplock @Resource = 'Corvant.Actualizador', "
    "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; "
    "SELECT @Resultado AS TOMADO, DB_NAME() AS BD;";
const char* const kCompruebaSqlServer = "SELECT APPLOCK_MODE('public', 'Corvant.Actualizador', 'Session') AS MODO;";
const char* const kLiberaSqlServer =
    "EXEC sp_releaseapplock @Resource = 'Corvant.Actualizador', @LockOwner = 'Session';";

// The first column of the query's first row; Null when it gives none.
platform::Variant PrimerValor(platform::Connection& cn, const std::string& consulta) {
    platform::Recordset rs;
    rs.Open(consulta, cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    platform::Variant valor = platform::Null{};
    if (!rs.EOF()) valor = rs.Fields(size_t{0}).Value();
    rs.Close();
    return valor;
}

}  // namespace

BloqueoCorrida::BloqueoCorrida(MotorBD TipoBD) : TipoBD_(TipoBD) { cn_.OwnSession = true; }

BloqueoCorrida::~BloqueoCorrida() {
    // Releasing never fails for its owner: a session that cannot release
    // ends below, and the server frees the lock with it.
    try {
        if (tomado_) {
            cn_.Execute(EsMySql(TipoBD_) ? "DO RELEASE_LOCK('" + TextoSql(nombre_, TipoBD_) + "');"
                                         : std::string(kLiberaSqlServer));
        }
    } catch (...) {
    }
    try {
        if (cn_.State() == platform::adStateOpen) cn_.Close();
    } catch (...) {
    }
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
        if (mySql) nombre_ = migraciones::TextoONada(rs.Fields("NOMBRE").Value());
    }
    rs.Close();
    tomado_ = Concedido(respuesta);
    return tomado_;
}

bool BloqueoCorrida::Comprueba() {
    if (TipoBD_ == MotorBD::Access) return true;
    try {
        if (LoTiene()) return true;
    } catch (const platform::Error& error) {
        if (!error.ConnectionLost()) throw;
        Reabre();
    }
    return Retoma();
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

// A session the server ended: the lock went with it. A new one of its own,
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

// The lock asked again by the name it was taken with.
bool BloqueoCorrida::Retoma() {
    const std::string pide = EsMySql(TipoBD_) ? "SELECT GET_LOCK('" + TextoSql(nombre_, TipoBD_) + "', 0) AS TOMADO;"
                                              : std::string(kPideSqlServer);
    tomado_ = Concedido(PrimerValor(cn_, pide));
    return tomado_;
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
