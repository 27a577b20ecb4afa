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
// Nor is the lock's session the only one a run writes on: every session the
// run writes on claims a lock of its own (Reclama), named from the run and
// the session, and only while the run holds the database's lock; the run
// records those sessions in its own table (tblActualizacionEnCurso, PROYECTO
// -1, BLOQUE the session's lock). A run that gets the database's lock while a
// session recorded there still holds its own lets the database's lock go
// again: an earlier run whose lock's session was ended is still writing, and
// nothing may write beside it. Sessions recorded by a run that no longer
// holds them are forgotten by the run that takes over; so a run that takes
// its lock back after losing it finds its own records as it left them, or
// knows that another run worked on the database in between and stops.
//
//   MySQL:      GET_LOCK('Corvant.Actualizador:' + MD5 of DATABASE(), 0),
//               a name of 53 characters whatever the database's (the server
//               limits lock names to 64); RELEASE_LOCK of that name. A
//               session's lock: 'Corvant.Sesion.<run>:' + CONNECTION_ID().
//   SQL Server: sp_getapplock, whose resource is already the database's own,
//               exclusive, owned by the session, without waiting;
//               sp_releaseapplock. A session's lock: 'Corvant.Sesion.<run>:'
//               + @@SPID.
// An Access file has no server to hold a lock: nothing is asked.

#include <set>
#include <string>

#include "database/MotorBD.h"
#include "platform/Connection.h"
#include "platform/Variant.h"

// A lock statement whose answer is neither "taken" nor "held by another
// session" (GET_LOCK's NULL, an sp_getapplock result below -1), numbered as
// VB's application errors.
constexpr long kErrBloqueoSinRespuesta = -2147221504 + 30;
// A session the run could not claim: the run no longer holds its lock.
constexpr long kErrOtraCorrida = -2147221504 + 31;
// The lock taken back after another run worked on the database meanwhile.
constexpr long kErrCorridaIntermedia = -2147221504 + 32;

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
    // session holds it, or when a session an earlier run recorded still holds
    // its own lock (the lock is then let go again). Sessions recorded by an
    // earlier run that hold nothing any more are forgotten. A statement that
    // fails or gives no answer raises platform::Error. On MySQL the session
    // first lifts its own idle time-out to the longest the server allows: a
    // server that ends idle sessions sooner than a step lasts would otherwise
    // end it, and free the lock, in the middle of the run.
    bool Toma();

    // Whether the run still holds the lock it took, asked on the lock's
    // session. A lock that is gone (its session ended: a new session of its
    // own is opened on the same connection string) is taken again while it
    // is free: true. On MySQL a lock held by a session of this run's own that
    // the server still keeps (its connection was cut on this side) is taken
    // back from it. False when another session holds it. A check that cannot
    // be made (the server refuses it, or does not answer and cannot be
    // reached again) raises platform::Error, and so does a lock taken back
    // after another run worked on the database (kErrCorridaIntermedia).
    bool Comprueba();

    // Claims a new session of the run, opened on `cn`: its own lock taken and
    // the session recorded, in one statement that does both only while the
    // run holds the database's lock. One that cannot be claimed (the run's
    // lock was lost) is claimed again after Comprueba took it back; otherwise
    // it raises kErrOtraCorrida, or what Comprueba raised. Nothing on Access.
    void Reclama(platform::Connection& cn);

    // The database the lock is for, as its server names it (empty before Toma
    // and on Access).
    const std::string& BaseDatos() const { return baseDatos_; }

private:
    void AlargaEspera();
    bool LoTiene();
    void Reabre();
    bool Retoma();
    bool RetomaDeSesionPropia(const platform::Variant& poseedor);
    bool Concedido(const platform::Variant& respuesta);
    void Suelta();
    bool SesionesDeOtraCorridaVivas();
    bool RegistrosIntactos();
    bool Reclamada(platform::Connection& cn);
    void AnotaSesion(const platform::Variant& sesion);
    std::string SesionesPropiasSql() const;

    MotorBD TipoBD_;
    platform::Connection cn_;
    std::string baseDatos_;
    std::string nombre_;        // the MySQL lock's name, as the server made it
    std::string prefijo_;       // the run's sessions' locks: 'Corvant.Sesion.<run>:'
    long sesion_ = 0;           // the lock's session, as the MySQL server numbers it
    std::set<long> sesiones_;   // every session the lock was held on in this run (MySQL)
    long reclamadas_ = 0;       // sessions claimed and recorded
    bool tomado_ = false;
};
