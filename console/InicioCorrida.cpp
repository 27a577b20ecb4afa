/*
 * Keeps, in tblActualizacionEnCurso, the version each ticked kind of database started its run
 * from, so that a run that finishes a stopped job decides its steps from that version and not from
 * the one the database now holds. Toma must come first: it makes the table or brings it to this
 * release's shape, hands the session to the caller, reads the kept rows, writes a row for each
 * ticked kind that lacks one and drops the kindless rows. InicioDe and InicioDelTrabajo then
 * answer from the starts held in memory. Termina or TerminaSql removes a kind's row once its work
 * is done, and Concluye drops the table last.
 */
#include "console/InicioCorrida.h"

#include <algorithm>
#include <optional>

#include "console/FormaPaso.h"
#include "console/PasosVersion.h"
#include "database/modPrincipal.h"
#include "migrations/Migracion.h"
#include "migrations/ProgresoCorrida.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"
#include "platform/Variant.h"

namespace {

using migraciones::kTablaEnCurso;

// The kinds' rows; a row without a kind (an earlier release's, one version
// for the whole run) under `sinTipo`.
struct Registrados {
    // Kind to its earliest kept start; filled only from rows whose BLOQUE is null, because rows
    // with a block belong to the run's block progress.
    std::map<short, short> inicios;
    std::optional<short> sinTipo;
};

// Only opened when the table already existed, so the SELECT never meets a table that lacks
// PROYECTO. Example: rows (PROYECTO 0, 900), (0, 880) and (NULL, 870) give inicios {0: 880} and
// sinTipo 870.
Registrados LeeInicios(platform::Connection& cn) {
    Registrados leidos;
    platform::Recordset rs;
    rs.Open("SELECT PROYECTO, VER_INICIAL FROM tblActualizacionEnCurso WHERE BLOQUE IS NULL;", cn,
            platform::adOpenForwardOnly, platform::adLockReadOnly);
    // Two rows of one kind (or two without a kind) count with the earlier version.
    for (; !rs.EOF(); rs.MoveNext()) {
        const platform::Variant tipo = rs.Fields("PROYECTO").Value();
        const short inicio = platform::CInt(rs.Fields("VER_INICIAL").Value());
        if (platform::isNull(tipo)) {
            // value_or(inicio) lets the first kindless row stand as its own minimum; each later
            // one can only lower it.
            leidos.sinTipo = std::min(leidos.sinTipo.value_or(inicio), inicio);
            continue;
        }
        // try_emplace leaves an entry already read in place, and the min on the next line keeps
        // the lower of the two starts.
        const auto guardado = leidos.inicios.try_emplace(platform::CInt(tipo), inicio).first;
        guardado->second = std::min(guardado->second, inicio);
    }
    rs.Close();
    return leidos;
}

// The table as this release keeps it: made when missing (false), given the
// columns of the kinds and blocks when an earlier release made it.
bool PreparaTabla(platform::Connection& cn, MotorBD TipoBD) {
    // A table made just now holds no rows, so false tells Toma to skip reading it.
    if (!ExisteTabla(cn, TipoBD, kTablaEnCurso)) {
        platform::untrapped(cn, migraciones::kCreaTablaEnCurso);
        return false;
    }
    // A PROYECTO column means the table already has this release's columns, and nothing is
    // altered.
    if (migraciones::Migracion::Silenciosa(cn, TipoBD).tieneColumna(kTablaEnCurso, "PROYECTO")) return true;
    // MySQL needs ADD before each column; the other engines take one ADD with a list of columns.
    platform::untrapped(cn, EsMySql(TipoBD) ? "ALTER TABLE tblActualizacionEnCurso ADD PROYECTO SMALLINT NULL, "
                                              "ADD BLOQUE VARCHAR(100) NULL;"
                                            : "ALTER TABLE tblActualizacionEnCurso ADD PROYECTO SMALLINT NULL, "
                                              "BLOQUE VARCHAR(100) NULL;");
    return true;
}

}  // namespace

InicioCorrida::InicioCorrida(std::string CadenaConexion, MotorBD TipoBD, short F)
    : CadenaConexion_(std::move(CadenaConexion)), TipoBD_(TipoBD), F_(F) {}

InicioCorrida InicioCorrida::Toma(const std::string& CadenaConexion, MotorBD TipoBD, short F,
                                  const std::vector<short>& tipos,
                                  const std::function<void(platform::Connection&)>& reclama) {
    // With no kind ticked nothing runs, and a stopped job's record stays as it is.
    if (TipoBD == MotorBD::Access || tipos.empty()) return SinRegistro(F);
    InicioCorrida inicio(CadenaConexion, TipoBD, F);
    inicio.guarda_ = true;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion);
    const bool habia = PreparaTabla(cn, TipoBD);
    // Runs before any INSERT or DELETE, so whatever the caller does with the session comes ahead
    // of this run's writes.
    if (reclama) reclama(cn);
    const Registrados registrados = habia ? LeeInicios(cn) : Registrados{};
    // Marks a kind kept from another job that is not ticked now, so Concluye checks before it
    // drops the table.
    for (const auto& [tipo, desde] : registrados.inicios) {
        if (std::find(tipos.begin(), tipos.end(), tipo) == tipos.end()) inicio.otros_ = true;
    }
    for (short tipo : tipos) {
        if (const auto kept = registrados.inicios.find(tipo); kept != registrados.inicios.end()) {
            // A kept start never rises above F: kept 900 with F 880 gives 880, and no row is
            // written.
            inicio.inicios_[tipo] = std::min(kept->second, F);
            continue;
        }
        // A kindless row from an earlier release counts for each newly ticked kind: sinTipo 870
        // with F 900 writes 870. With no kindless row the start is F.
        const short desde = std::min(registrados.sinTipo.value_or(F), F);
        platform::untrapped(cn, "INSERT INTO tblActualizacionEnCurso (VER_INICIAL,PROYECTO) VALUES (" +
                                    std::to_string(desde) + "," + std::to_string(tipo) + ");");
        inicio.inicios_[tipo] = desde;
    }
    // Deleted only after every ticked kind has its own row, because the kindless version is no
    // longer needed once it is carried over.
    if (registrados.sinTipo) {
        platform::untrapped(cn, "DELETE FROM tblActualizacionEnCurso WHERE PROYECTO IS NULL AND BLOQUE IS NULL;");
    }
    // A table made just now has no block rows to read.
    if (habia) inicio.bloques_ = migraciones::ProgresoCorrida::LeeEnCurso(cn);
    CierraConexionPaso(cn);
    return inicio;
}

short InicioCorrida::InicioDe(short tipo) const {
    const auto kept = inicios_.find(tipo);
    // A kind not ticked, or a run that keeps nothing, answers F.
    return kept == inicios_.end() ? F_ : kept->second;
}

short InicioCorrida::InicioDelTrabajo() const {
    short desde = F_;
    // Example: inicios {0: 880, 10: 900} with F 910 gives 880; with no kinds kept it gives F.
    for (const auto& [tipo, inicio] : inicios_) desde = std::min(desde, inicio);
    return desde;
}

std::string InicioCorrida::TerminaSql(short tipo) const {
    // The empty string tells the caller that there is nothing to send.
    if (!guarda_) return {};
    return "DELETE FROM tblActualizacionEnCurso WHERE PROYECTO=" + std::to_string(tipo) + " AND BLOQUE IS NULL;";
}

void InicioCorrida::Termina(short tipo) const {
    if (!guarda_) return;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion_);
    platform::untrapped(cn, TerminaSql(tipo));
    CierraConexionPaso(cn);
}

void InicioCorrida::Concluye() const {
    if (!guarda_) return;
    platform::Connection cn;
    AbreConexionPaso(cn, CadenaConexion_);
    // With otros_ false the SELECT never runs, because every row in the table belongs to a kind
    // ticked now and already ended.
    const bool quedan =
        otros_ && platform::untrappedHasRows(
                      cn, "SELECT PROYECTO FROM tblActualizacionEnCurso WHERE PROYECTO IS NOT NULL AND BLOQUE IS NULL;");
    if (!quedan) platform::untrapped(cn, migraciones::BorraTablaSql(TipoBD_, kTablaEnCurso));
    CierraConexionPaso(cn);
}
