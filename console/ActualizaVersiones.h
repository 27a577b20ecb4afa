#pragma once
// The dispatcher: for each ticked kind of database, in box order, the chain
// of version steps (the main database), each version step when its run test
// on the database's version F and the target version T holds, or the general
// step (a companion database). The steps decide from the version their kind's
// work started at (InicioCorrida.h).

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "database/MotorBD.h"
#include "console/ContextoPaso.h"
#include "console/PasosVersion.h"
#include "platform/Connection.h"

// The "a partir de" version an error box names when a row's step fails:
// a version code, or one of these two.
constexpr int kAPartirDeF = -1;  // the starting version
constexpr int kAPartirDeT = -2;  // the target version

struct FilaPaso {
    short Version;        // the row's version code (605 for 6.0)
    const char* Nombre;   // "Actualiza60"
    const char* Texto;    // the version as the step shows it ("6.0", "5.9.0")
    short LimiteF;        // the run test: T >= Version and F <= LimiteF (F < LimiteF
    bool IncluyeLimite;   //   when the limit is not included)
    int APartirDe;        // a version code, kAPartirDeF or kAPartirDeT
    PasoVersion Paso;

    bool Corre(short F, short T) const { return T >= Version && (IncluyeLimite ? F <= LimiteF : F < LimiteF); }
};

struct TablaPasos {
    std::span<const FilaPaso> Filas;
    PasoProyecto Proyecto;
    // Whether the run keeps where it stands in the database until its work is
    // done (InicioCorrida.h); stand-in tables run without it.
    bool GuardaInicio = false;
};

// The updater's own 49 rows and companion step.
const TablaPasos& PasosActualizador();

// EstructuraBaseDeDatos of the boxes chkProyecto(0..3).
constexpr short kTipoProyecto[4] = {kBDGlobal, kBDAdministrador, kBDDependencia, kBDConsultorio};

struct Dispatch {
    std::vector<short> Tipos;  // the ticked kinds, in box order
    std::string CadenaConexion;
    short VerActual;           // F
    short VerDestino;          // T
    MotorBD TipoBD;
    bool VersionLeida = true;  // F was read from the database, not put in its place
    // Asked before every version step, before each companion kind and before
    // the final clean-up: whether the run still holds its database's lock.
    // False (after its own box) stops the dispatch there, before anything
    // more is written. None: the dispatch runs unguarded.
    std::function<bool()> SigueBloqueada = {};
    // Claims each new session the run writes on, where the run keeps its
    // table (BloqueoCorrida::Reclama); a claim that raises fails the step
    // that opened the session. None: sessions are not claimed.
    std::function<void(platform::Connection&)> ReclamaSesion = {};
};

// Runs the dispatch and returns True when the last step that ran succeeded
// (False when none ran). The ticked kinds run in box order: the chain for the
// main database, the general step for a companion one. Where each kind stands
// is kept in the database until that kind's work is done, and stays when the
// dispatch stops (InicioCorrida.h): each kind decides from the version its
// work started at, and a run that finishes an earlier one's job ends with the
// reminders that job's steps left. A version step's version row is held back
// while the step runs and written, on a connection of its own, once the step
// returned True: it is the last thing the step writes. A row that cannot be
// written (a connection that does not open, a refused statement or commit) or
// that tblVersion does not hold once written fails the step as an error that
// escapes it does, so no run reports a version its database does not record.
// Before any step runs it sets bRegistrosDefault from chkRegDef. A step that
// returns False ends the dispatch there: no later step or ticked kind runs,
// and a box says before which version the update stopped and why (the step's
// MotivoParo). An error that escapes a step is shown in a box titled with the
// versions and ends the dispatch with False; when it is a lost connection
// (platform::Error::ConnectionLost) the box says so, gives the server's text
// and says that running again goes on from the last version finished.
bool ActualizaVersiones(ContextoPaso& ventana, const TablaPasos& pasos, const Dispatch& dispatch);

// The title of the error box when a row's step fails. A starting version that
// was not read from the database is not named.
std::string TituloErrorPaso(const FilaPaso& fila, short F, short T, bool versionLeida = true);
