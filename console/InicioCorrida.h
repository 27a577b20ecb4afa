#pragma once
// Where a run stands, kept in the database until its work is done.
//
// Many steps decide from the version the run started at: whether a step
// passes the catalog, whether 8.0 refreshes the airtime catalogue, whether
// 9.9.3 makes a table again, which companion passes run. A run stopped
// part-way leaves the database at the version of the last step it finished,
// and the run that finishes the job would start there and decide otherwise.
// So before its first step a run keeps, in a table of its own,
// tblActualizacionEnCurso (no reader of tblVersion sees it), the version each
// ticked kind of database starts from (migraciones::ProgresoCorrida has the
// table's rows). A kind's row stays until that kind's work is done: the
// chain's goes with its last version row, a companion kind's when its step
// has run. A later run that finds a kind's row decides for that kind from the
// version kept there; a kind without one decides from the version the
// database holds, as any run does. The table goes once no kind's row is left.
//
// A table a run of an earlier release left (one version for the whole run,
// without the kinds and blocks) gets the columns it lacks, and its version
// counts for each kind ticked now.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/MotorBD.h"

namespace platform {
class Connection;
}

class InicioCorrida {
public:
    // Reads the table, or makes it, and keeps the start of every kind in
    // `tipos` that has none kept yet: F, the version the database holds now.
    // The session that does so is handed to `reclama` (when given) as soon
    // as the table is there, before anything is written in it. Errors rise:
    // a run that cannot keep where it stands runs no step. On Access (no
    // table listing to find the table in) nothing is kept.
    static InicioCorrida Toma(const std::string& CadenaConexion, MotorBD TipoBD, short F,
                              const std::vector<short>& tipos,
                              const std::function<void(platform::Connection&)>& reclama = {});

    // Nothing kept: every kind decides from F.
    static InicioCorrida SinRegistro(short F) { return InicioCorrida({}, MotorBD::Access, F); }

    // The version the kind's steps decide from: the kept one, never above F.
    short InicioDe(short tipo) const;
    // The earliest start among the ticked kinds: where the whole job began.
    short InicioDelTrabajo() const;
    // Whether the run keeps where it stands in the database.
    bool Guarda() const { return guarda_; }
    // The blocks a stopped run left under way.
    const std::set<std::string>& Bloques() const { return bloques_; }

    // The statement that ends a kind's record, for a caller that sends it in
    // a transaction of its own (the chain's last version row); empty when
    // nothing is kept.
    std::string TerminaSql(short tipo) const;
    // Ends a kind's record on a connection of its own. Errors rise.
    void Termina(short tipo) const;
    // Once every ticked kind's work is done (and so its record ended): drops
    // the table, unless it still holds the record of a kind not ticked now.
    // Errors rise.
    void Concluye() const;

private:
    InicioCorrida(std::string CadenaConexion, MotorBD TipoBD, short F);

    std::string CadenaConexion_;
    MotorBD TipoBD_;
    short F_;
    bool guarda_ = false;
    bool otros_ = false;  // the table holds the record of a kind not ticked now
    std::map<short, short> inicios_;  // by ticked kind
    std::set<std::string> bloques_;
};
