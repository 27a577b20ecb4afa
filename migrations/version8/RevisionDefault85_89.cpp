#include "migrations/version8/RevisionDefault85_89.h"

#include <cstdint>
#include <initializer_list>

#include "migrations/Migracion.h"
#include "migrations/version6_7/ProveedoresTC.h"
#include "migrations/version6_7/RevisarProveedorSE.h"
#include "migrations/version8/ArticulosReservados.h"
#include "migrations/version8/RegistrosDefault.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace mg = migraciones;

namespace {

// The provider's "errors in the command" (DB_E_ERRORSINCOMMAND), which an
// unknown column raises on MySQL and SQL Server.
constexpr long kErroresEnComando = -2147217900;

// Sends the insert of a reserved row with the widest column set that
// VerDestino asks for. When the table lacks one of its columns (a run that
// starts at the check's own version has had no catalog pass yet) that insert
// fails, is logged, and the next narrower set is tried, so the row is not left
// out. `menores` are the targets whose sets are tried after VerDestino's.
template <typename Insercion>
void InsertaReservado(const Migracion& m, short VerDestino, std::initializer_list<short> menores,
                      Insercion insercion) {
    short version = VerDestino;
    for (auto siguiente = menores.begin();; ++siguiente) {
        long numero = 0;
        const bool hecho = m.registra([&] {
            try {
                m.cn().Execute(insercion(version));
            } catch (const platform::Error& error) {
                numero = error.Number();
                throw;
            }
        });
        if (hecho || numero != kErroresEnComando) return;
        while (siguiente != menores.end() && *siguiente >= version) ++siguiente;
        if (siguiente == menores.end()) return;
        version = *siguiente;
    }
}

// The article, group and unit rows of both reserved articles, each added when
// missing. The group and grouping codes carry over from the first article to
// the second, as their reads leave them.
void ArticulosGlobales(const Migracion& m, short VerDestino) {
    std::int16_t grupo = 0;
    std::int16_t agrupacion = 0;
    for (const std::string codigo : {"YQ_CFDI33_GLOBAL_SAT", "YQ_CFDI_PUBLICOG_SAT"}) {
        if (mg::FaltaFila(m, "SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='" + codigo + "';")) {
            const mg::FechasArticulo fechas = mg::FechasArticuloReservado(m);
            InsertaReservado(m, VerDestino, {889, 799},
                             [&](short version) { return mg::InsercionArticuloReservado(codigo, version, fechas); });
        }
        if (mg::FaltaFila(m, "SELECT COD1_ART FROM tblGpoArticulos WHERE COD1_ART='" + codigo + "';")) {
            mg::GrupoArticuloReservado(m, codigo, grupo, agrupacion);
        }
        if (mg::FaltaFila(m, "SELECT COD1_ART FROM tblUndCosPreArt WHERE COD1_ART='" + codigo + "';")) {
            InsertaReservado(m, VerDestino, {949, 829},
                             [&](short version) { return mg::InsercionUnidadReservada(codigo, version, 830, 950); });
        }
    }
}

void ProveedoresDeTarjeta(const Migracion& m, ProveedoresTarjeta proveedores) {
    if (proveedores == ProveedoresTarjeta::Asegura) {
        m.insertaSiFalta(mg::ConsultaProveedorTC(1), mg::InsercionProveedorTC(1));
    } else {
        Consulta primero = m.consulta(mg::ConsultaProveedorTC(1));
        if (primero.tieneFilas()) m.ejecuta(mg::BorradoProveedorTC(1));
        primero.cierra();
    }
    m.insertaSiFalta(mg::ConsultaProveedorTC(2), mg::InsercionProveedorTC(2));
    m.insertaSiFalta(mg::ConsultaProveedorTC(3), mg::InsercionProveedorTC(3));
    if (proveedores == ProveedoresTarjeta::RetiraPrimeroYCuarto) {
        m.ejecuta(mg::BorradoProveedorTC(4));
    } else {
        m.insertaSiFalta(mg::ConsultaProveedorTC(4), mg::InsercionProveedorTC(4));
    }
}

}  // namespace

void RevisaRegistrosDefault(platform::Connection& cn, short TipoBD, short VerDestino, const std::string& RutaLog,
                            const std::string& llamador, ProveedoresTarjeta proveedores) {
    const Migracion m(cn, TipoBD, llamador + " - Revisar Registros Default", RutaLog);
    mg::FormasDePagoDefault(m);
    mg::TiposEImpuestosDefault(m);
    mg::PerfilHostDefault(m);
    ArticulosGlobales(m, VerDestino);
    m.ejecuta("UPDATE tblCatArticulos SET CVE_CFDI='01010101' WHERE CVE_CFDI='1010101';");
    RevisarProveedorSE(m);
    ProveedoresDeTarjeta(m, proveedores);
    m.ejecuta("UPDATE tblMonedas SET ABREVIA='MXN' WHERE (COD_MON=1) AND (ABREVIA IN('MN','M.N.'));");
}
