#pragma once
// What a run has under way, recorded in the run's own table
// tblActualizacionEnCurso (made by the dispatcher when the run starts, dropped
// once the run's work is done), so that a run stopped anywhere is finished by
// the next one from what was recorded, never from a guess on the shop's rows.
//
// The table's rows:
//   PROYECTO k, BLOQUE NULL:  the kind k (0 the main database's chain, 11, 12,
//                             10 the companion kinds) started from VER_INICIAL
//                             and its work is not done yet;
//   BLOQUE 'name':            a block whose writes the server may not undo
//                             (tables without transactions) is under way:
//                             recorded before its first write, cleared after
//                             its last (VER_INICIAL 0, PROYECTO NULL).
//
// A block (Migracion::bloque) that a stopped run left recorded as under way
// is completed by the next run: it does what the block lacks, whatever the
// block's own test (an empty table, an option nobody holds) now says. A block
// the server wrote all or none was either undone whole or done whole: its
// completion then does the whole block, or nothing.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "database/MotorBD.h"
#include "platform/Connection.h"

namespace migraciones {

inline constexpr const char* kTablaEnCurso = "tblActualizacionEnCurso";
// The table as a run makes it (the same on MySQL and SQL Server).
inline constexpr const char* kCreaTablaEnCurso =
    "CREATE TABLE tblActualizacionEnCurso (VER_INICIAL SMALLINT NOT NULL, PROYECTO SMALLINT NULL, "
    "BLOQUE VARCHAR(100) NULL);";

class ProgresoCorrida {
public:
    // Becomes the run's progress on this thread while it lives; `enCurso`
    // are the blocks a stopped run left recorded as under way.
    explicit ProgresoCorrida(std::set<std::string> enCurso);
    ~ProgresoCorrida();
    ProgresoCorrida(const ProgresoCorrida&) = delete;
    ProgresoCorrida& operator=(const ProgresoCorrida&) = delete;

    // The progress of the run under way on this thread; none outside a run
    // (a procedure run by itself records nothing).
    static ProgresoCorrida* actual();

    // The blocks recorded as under way in the table, read on cn. A read that
    // fails rises.
    static std::set<std::string> LeeEnCurso(platform::Connection& cn);

    // Whether a stopped run left the block under way.
    bool enCurso(std::string_view bloque) const;
    // The blocks a stopped run left under way whose names start with
    // `prefijo`, in the order of their names: the records of a block that
    // names what it must leave.
    std::vector<std::string> enCursoDesde(std::string_view prefijo) const;
    // Records the block as under way, untrapped (a run that cannot record it
    // does not start the block): "INSERT INTO tblActualizacionEnCurso
    // (VER_INICIAL,BLOQUE) VALUES (0,'<bloque>');".
    void marca(platform::Connection& cn, MotorBD TipoBD, std::string_view bloque);
    // Clears it once its last write is done, untrapped:
    // "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='<bloque>';".
    void limpia(platform::Connection& cn, MotorBD TipoBD, std::string_view bloque);

private:
    std::set<std::string, std::less<>> enCurso_;
    ProgresoCorrida* anterior_;
};

}  // namespace migraciones
