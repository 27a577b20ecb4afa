/*
 * Tracks the migration run under way on the current thread and reads and writes the block names in
 * tblActualizacionEnCurso. Each ProgresoCorrida remembers the one it replaced, so an inner run
 * restores the outer one when it ends. marca records a block before its writes and limpia deletes
 * that record afterward.
 */
#include "migrations/ProgresoCorrida.h"

#include "database/TextoSql.h"
#include "database/modPrincipal.h"
#include "platform/RunLog.h"

namespace migraciones {

namespace {

thread_local ProgresoCorrida* progresoActual = nullptr;

}  // namespace

// The set is rebuilt with std::less<> so that string_view lookups need no temporary string.
ProgresoCorrida::ProgresoCorrida(std::set<std::string> enCurso)
    : enCurso_(enCurso.begin(), enCurso.end()), anterior_(progresoActual) {
    progresoActual = this;
}

// Restores the previous run, so objects on one thread must be destroyed in reverse order of
// construction.
ProgresoCorrida::~ProgresoCorrida() { progresoActual = anterior_; }

ProgresoCorrida* ProgresoCorrida::actual() { return progresoActual; }

std::set<std::string> ProgresoCorrida::LeeEnCurso(platform::Connection& cn) {
    const std::vector<std::string> bloques =
        NombresEnListado(cn, "SELECT BLOQUE FROM tblActualizacionEnCurso WHERE BLOQUE IS NOT NULL;", "BLOQUE");
    return {bloques.begin(), bloques.end()};
}

bool ProgresoCorrida::enCurso(std::string_view bloque) const { return enCurso_.contains(bloque); }

std::vector<std::string> ProgresoCorrida::enCursoDesde(std::string_view prefijo) const {
    std::vector<std::string> bloques;
    // Names sharing a prefix sit together in sorted order, so the scan starts at lower_bound and
    // stops at the first name without the prefix.
    for (auto it = enCurso_.lower_bound(prefijo); it != enCurso_.end() && it->starts_with(prefijo); ++it) {
        bloques.push_back(*it);
    }
    return bloques;
}

void ProgresoCorrida::marca(platform::Connection& cn, MotorBD TipoBD, std::string_view bloque) {
    platform::untrapped(cn, "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,BLOQUE) VALUES (0,'" +
                                TextoSql(std::string(bloque), TipoBD) + "');");
}

void ProgresoCorrida::limpia(platform::Connection& cn, MotorBD TipoBD, std::string_view bloque) {
    platform::untrapped(cn, "DELETE FROM tblActualizacionEnCurso WHERE BLOQUE='" +
                                TextoSql(std::string(bloque), TipoBD) + "';");
    // marca never adds to enCurso_, so the set only ever holds blocks a stopped run left behind.
    if (const auto marcado = enCurso_.find(bloque); marcado != enCurso_.end()) enCurso_.erase(marcado);
}

}  // namespace migraciones
