#pragma once
// The update run's lock on SQL Server as a recording server sees it: the
// statement that asks for it (an application lock of the session, exclusive,
// not waited for, its result read), the look at the sessions an earlier run
// recorded, the one that asks between steps whether the session still holds
// it, and the one that lets it go.

#include <string>

#include "support/RecordingBackend.h"

namespace testsupport {

inline constexpr const char* kPideBloqueo =
    "DECLARE @Resultado INT; EXEC @Resultado = sp_getapplock @Resource = 'Corvant.Actualizador', "
    "@LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0; SELECT @Resultado AS TOMADO, DB_NAME() AS BD;";
// Asked once the lock is taken: the sessions an earlier run recorded, and how many still hold their lock.
inline constexpr const char* kSesionesBloqueo =
    "SELECT COUNT(*) AS TODAS, SUM(CASE WHEN APPLOCK_TEST('public', BLOQUE, 'Exclusive', 'Session') = 0 THEN 1 "
    "ELSE 0 END) AS VIVAS FROM tblActualizacionEnCurso WHERE PROYECTO=-1;";
inline constexpr const char* kCompruebaBloqueo =
    "SELECT APPLOCK_MODE('public', 'Corvant.Actualizador', 'Session') AS MODO;";
inline constexpr const char* kLiberaBloqueo =
    "EXEC sp_releaseapplock @Resource = 'Corvant.Actualizador', @LockOwner = 'Session';";

// The server's answer: sp_getapplock's result and the database's name.
inline platform::ResultSet RespuestaBloqueo(const std::string& resultado, const std::string& bd = "Ventas") {
    return table({"TOMADO", "BD"}, {{resultado, bd}});
}

// The server's answer to the check: the session's mode on the lock.
inline platform::ResultSet ModoBloqueo(const std::string& modo) { return table({"MODO"}, {{modo}}); }

// A server that grants the lock at once and then finds it held by the session.
inline void ConcedeBloqueo(RecordingServer& servidor) {
    servidor.answer(kPideBloqueo, RespuestaBloqueo("0"));
    servidor.answer(kCompruebaBloqueo, ModoBloqueo("Exclusive"));
}

}  // namespace testsupport
