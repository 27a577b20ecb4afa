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
const char* const kLiberaSqlServer =
    "EXEC sp_releaseapplock @Resource = 'Corvant.Actualizador', @LockOwner = 'Session';";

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
    platform::Recordset rs;
    rs.Open(mySql ? kPideMySql : kPideSqlServer, cn_, platform::adOpenForwardOnly, platform::adLockReadOnly);
    platform::Variant respuesta = platform::Null{};
    if (!rs.EOF()) {
        respuesta = rs.Fields("TOMADO").Value();
        baseDatos_ = migraciones::TextoONada(rs.Fields("BD").Value());
        if (mySql) nombre_ = migraciones::TextoONada(rs.Fields("NOMBRE").Value());
    }
    rs.Close();
    // GET_LOCK: 1 taken, 0 held by another session. sp_getapplock: 0 or 1
    // taken, -1 held by another session.
    const long ocupado = mySql ? 0 : -1;
    if (platform::isNull(respuesta) || platform::CLng(respuesta) < ocupado) {
        throw platform::Error(kErrBloqueoSinRespuesta,
                              std::string("El servidor no concedió el bloqueo de la base de datos: ") +
                                  (mySql ? "GET_LOCK" : "sp_getapplock") + " devolvió " +
                                  (platform::isNull(respuesta) ? "NULL" : platform::CStr(respuesta)) + ".",
                              "Actualizador");
    }
    tomado_ = platform::CLng(respuesta) > ocupado;
    return tomado_;
}
