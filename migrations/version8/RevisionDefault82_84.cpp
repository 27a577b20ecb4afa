/*
 * Runs the 8.2 to 8.4 default-records check through one Migracion labelled after the caller. The
 * shared payment-form, tax and HOST blocks run first, then each reserved article, the product-key
 * rewrite, the service-payment provider check and the card providers. Each row is tested before
 * its insert, so a row already present is left as it is.
 */
#include "migrations/version8/RevisionDefault82_84.h"

#include <cstdint>

#include "migrations/Migracion.h"
#include "migrations/version6_7/ProveedoresTC.h"
#include "migrations/version6_7/RevisarProveedorSE.h"
#include "migrations/version8/ArticulosReservados.h"
#include "migrations/version8/RegistrosDefault.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace {

// Each of the article's three rows is tested on its own and added when missing.
void ArticuloReservado(const Migracion& m, const std::string& codigo, short VerDestino) {
    if (m.faltaFila("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='" + codigo + "';")) {
        // The dates are made only when the article row is about to be written.
        const migraciones::FechasArticulo fechas = migraciones::FechasArticuloReservado(m);
        m.ejecuta(migraciones::InsercionArticuloReservado(
            codigo, migraciones::VersionArticuloAdmitida(m, VerDestino), fechas));
    }
    // Each article's group starts afresh from group 0 and grouping 0.
    if (m.faltaFila("SELECT COD1_ART FROM tblGpoArticulos WHERE COD1_ART='" + codigo + "';")) {
        // With no group in tblAgrupacionArt, both articles thus get group 1 with grouping 0.
        std::int16_t grupo = 0;
        std::int16_t agrupacion = 0;
        migraciones::GrupoArticuloReservado(m, codigo, grupo, agrupacion);
    }
    if (m.faltaFila("SELECT COD1_ART FROM tblUndCosPreArt WHERE COD1_ART='" + codigo + "';")) {
        const short version = migraciones::VersionUnidadAdmitida(m, VerDestino, 830, 950);
        m.ejecuta(migraciones::InsercionUnidadReservada(codigo, version, 830, 950));
    }
}

}  // namespace

void RevisaRegistrosDefault82a84(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog,
                                 const std::string& llamador) {
    const Migracion m(cn, TipoBD, llamador + " - Revisar Registros Default", RutaLog);
    migraciones::FormasDePagoDefault(m);
    migraciones::TiposEImpuestosDefault(m);
    migraciones::PerfilHostDefault(m);
    ArticuloReservado(m, "YQ_CFDI33_GLOBAL_SAT", VerDestino);
    ArticuloReservado(m, "YQ_CFDI_PUBLICOG_SAT", VerDestino);
    // Runs after the articles are added, so a seven-digit key on any article, the new ones
    // included, becomes eight digits.
    m.ejecuta("UPDATE tblCatArticulos SET CVE_CFDI='01010101' WHERE CVE_CFDI='1010101';");
    RevisarProveedorSE(m);
    for (int codigo = 1; codigo <= 4; ++codigo) {
        m.insertaSiFalta(migraciones::ConsultaProveedorTC(codigo), migraciones::InsercionProveedorTC(codigo));
    }
}
