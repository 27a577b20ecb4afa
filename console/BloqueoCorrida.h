#pragma once
// One update run on a database at a time: before it reads the version or
// writes anything, a run asks the server for a lock on the database, on a
// session of its own, and holds it until the run ends, however it ends. The
// server holds the lock for the session, so a run whose program dies (killed,
// or its machine switched off) leaves nothing behind: the server frees the
// lock when the session ends.
//
// Because a lock that ends with its session is only as safe as the session,
// the run asks between its steps whether it still holds it (Comprueba): a
// lock lost with its session (killed, or closed by the server) is taken again
// while it is free, and a run whose lock another session took stops there.
//
//   MySQL:      GET_LOCK('Corvant.Actualizador:' + MD5 of DATABASE(), 0),
//               a name of 53 characters whatever the database's (the server
//               limits lock names to 64); RELEASE_LOCK of that name.
//   SQL Server: sp_getapplock, whose resource is already the database's own,
//               exclusive, owned by the session, without waiting;
//               sp_releaseapplock.
// An Access file has no server to hold a lock: nothing is asked.

#include <string>

#include "database/MotorBD.h"
#include "platform/Connection.h"
#include "platform/Variant.h"

// A lock statement whose answer is neither "taken" nor "held by another
// session" (GET_LOCK's NULL, an sp_getapplock result below -1), numbered as
// VB's application errors.
constexpr long kErrBloqueoSinRespuesta = -2147221504 + 30;

class BloqueoCorrida {
public:
    explicit BloqueoCorrida(MotorBD TipoBD);
    // Releases a lock it took, then ends its session.
    ~BloqueoCorrida();
    BloqueoCorrida(const BloqueoCorrida&) = delete;
    BloqueoCorrida& operator=(const BloqueoCorrida&) = delete;

    // The session the lock is asked on, set up as a session of its own (never
    // a kept one, never kept after it); the caller opens it on the run's
    // connection string.
    platform::Connection& Conexion() { return cn_; }

    // Asks for the lock without waiting: true when taken, false when another
    // session holds it. A statement that fails or gives no answer raises
    // platform::Error. On MySQL the session first lifts its own idle time-out
    // to the longest the server allows: a server that ends idle sessions
    // sooner than a step lasts would otherwise end it, and free the lock, in
    // the middle of the run.
    bool Toma();

    // Whether the run still holds the lock it took, asked on the lock's
    // session. A lock that is gone (its session ended: a new session of its
    // own is opened on the same connection string) is taken again while it
    // is free: true. False when another session holds it. A check that cannot
    // be made (the server refuses it, or does not answer and cannot be
    // reached again) raises platform::Error.
    bool Comprueba();

    // The database the lock is for, as its server names it (empty before Toma
    // and on Access).
    const std::string& BaseDatos() const { return baseDatos_; }

private:
    void AlargaEspera();
    bool LoTiene();
    void Reabre();
    bool Retoma();
    bool Concedido(const platform::Variant& respuesta);

    MotorBD TipoBD_;
    platform::Connection cn_;
    std::string baseDatos_;
    std::string nombre_;  // the MySQL lock's name, as the server made it
    bool tomado_ = false;
};
