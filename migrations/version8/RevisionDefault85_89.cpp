/*
 * Runs the 8.5 to 8.9 default-records check through one Migracion labelled after the caller. It
 * follows the order of the 8.2 to 8.4 check, then treats the card providers as ProveedoresTarjeta
 * selects and rewrites the currency abbreviation last.
 */
#include "migrations/version8/RevisionDefault85_89.h"

#include <cstdint>

#include "migrations/Migracion.h"
#include "migrations/version6_7/ProveedoresTC.h"
#include "migrations/version6_7/RevisarProveedorSE.h"
#include "migrations/version8/ArticulosReservados.h"
#include "migrations/version8/RegistrosDefault.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace mg = migraciones;

namespace {

// The article, group and unit rows of both reserved articles, each added when
// missing. The group and grouping codes carry over from the first article to
// the second, as their reads leave them.
void ArticulosGlobales(const Migracion& m, short VerDestino) {
    // In a database with no group rows, the first article gets group 1 with grouping 0. The second
    // then reads no group, keeps group 1, finds no grouping under it and gets grouping 1.
    std::int16_t grupo = 0;
    std::int16_t agrupacion = 0;
    // Each code is copied into a std::string so that the query texts can be joined with +.
    for (const std::string codigo : {"YQ_CFDI33_GLOBAL_SAT", "YQ_CFDI_PUBLICOG_SAT"}) {
        if (m.faltaFila("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='" + codigo + "';")) {
            const mg::FechasArticulo fechas = mg::FechasArticuloReservado(m);
            m.ejecuta(mg::InsercionArticuloReservado(codigo, mg::VersionArticuloAdmitida(m, VerDestino), fechas));
        }
        if (m.faltaFila("SELECT COD1_ART FROM tblGpoArticulos WHERE COD1_ART='" + codigo + "';")) {
            mg::GrupoArticuloReservado(m, codigo, grupo, agrupacion);
        }
        if (m.faltaFila("SELECT COD1_ART FROM tblUndCosPreArt WHERE COD1_ART='" + codigo + "';")) {
            const short version = mg::VersionUnidadAdmitida(m, VerDestino, 830, 950);
            m.ejecuta(mg::InsercionUnidadReservada(codigo, version, 830, 950));
        }
    }
}

void ProveedoresDeTarjeta(const Migracion& m, ProveedoresTarjeta proveedores) {
    if (proveedores == ProveedoresTarjeta::Asegura) {
        m.insertaSiFalta(mg::ConsultaProveedorTC(1), mg::InsercionProveedorTC(1));
    } else {
        // Provider 1 is deleted only when its test finds it; provider 4 below is deleted with no
        // test.
        Consulta primero = m.consulta(mg::ConsultaProveedorTC(1));
        if (primero.tieneFilas()) m.ejecuta(mg::BorradoProveedorTC(1));
        primero.cierra();
    }
    m.insertaSiFalta(mg::ConsultaProveedorTC(2), mg::InsercionProveedorTC(2));
    m.insertaSiFalta(mg::ConsultaProveedorTC(3), mg::InsercionProveedorTC(3));
    // Under RetiraPrimero, as under Asegura, provider 4 is inserted when missing.
    if (proveedores == ProveedoresTarjeta::RetiraPrimeroYCuarto) {
        m.ejecuta(mg::BorradoProveedorTC(4));
    } else {
        m.insertaSiFalta(mg::ConsultaProveedorTC(4), mg::InsercionProveedorTC(4));
    }
}

}  // namespace

void RevisaRegistrosDefault(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog,
                            const std::string& llamador, ProveedoresTarjeta proveedores) {
    const Migracion m(cn, TipoBD, llamador + " - Revisar Registros Default", RutaLog);
    mg::FormasDePagoDefault(m);
    mg::TiposEImpuestosDefault(m);
    mg::PerfilHostDefault(m);
    ArticulosGlobales(m, VerDestino);
    m.ejecuta("UPDATE tblCatArticulos SET CVE_CFDI='01010101' WHERE CVE_CFDI='1010101';");
    RevisarProveedorSE(m);
    ProveedoresDeTarjeta(m, proveedores);
    // Only currency 1 and only the two listed spellings change; 'MXN' or any other abbreviation is
    // kept.
    m.ejecuta("UPDATE tblMonedas SET ABREVIA='MXN' WHERE (COD_MON=1) AND (ABREVIA IN('MN','M.N.'));");
}
