/*
 * Carries a database to version 8.0 and then 8.1, each through a Migracion that logs under its
 * procedure's name. ModificarEstructura80 widens text columns, fills nulls in CFDI columns, and
 * derives SAT keys for payment forms, units and taxes. It then rewrites or adds the unit ACT, sets
 * the CFDI version by today's date and adds the global-sale article with its group and unit rows,
 * writing 800 after every step. ModificarEstructura81 widens PEDIMENTO untrapped, fills more
 * columns, runs the provider check and the untrapped tax keys, and writes 810.
 */
#include "migrations/version8/modVersion80.h"

#include <cstdint>
#include <tuple>

#include "migrations/Migracion.h"
#include "migrations/version6_7/RevisarProveedorSE.h"
#include "migrations/version8/ArticulosReservados.h"
#include "platform/Clock.h"

using migraciones::Consulta;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;

namespace {

// The one reserved article this migration adds; the later default-records checks add it together
// with YQ_CFDI_PUBLICOG_SAT.
const char* const kArticuloGlobal = "YQ_CFDI33_GLOBAL_SAT";

void AmpliaColumnas(const Migracion& m) {
    m.cambiaAnchoTexto("tblRegimenEmpresa", "DES_REGIMEN", 100);
    m.cambiaAnchoTexto("tblFormasPago", "SAT_MPAGO", 50);
    m.cambiaAnchoTexto("tblEmpresa", "NOM_EMP", 254);
    m.cambiaAnchoTexto("tblCatClientes", "NOM_CLI", 254);
    m.cambiaAnchoTexto("tblCatProveedor", "NOM_PROV", 254);
}

// A payment form without a SAT key takes its payment method when that is a key
// of at most two characters ("03"); a longer description leaves the key empty.
// A form whose method or code cannot be read keeps its key.
void ClavesFormasPago(const Migracion& m) {
    // Nulls are turned into '' first, so the loop below treats an unset key and an empty key
    // alike.
    m.ejecuta(LlenaNulosSql("tblFormasPago", "CLAVE_SAT", "''"));
    Consulta formas = m.consulta("SELECT COD_FRP,SAT_MPAGO,CLAVE_SAT FROM tblFormasPago;");
    formas.paraCadaFila([&] {
        platform::Variant clave = platform::Null{};
        formas.lee(clave, "CLAVE_SAT");
        // clave stays Null when its read fails, so that form is skipped as well.
        if (platform::isNull(clave) || !platform::CStr(clave).empty()) return;
        std::string metodo;
        std::int32_t codigo = 0;
        if (!formas.lee(metodo, "SAT_MPAGO") || !formas.lee(codigo, "COD_FRP")) return;
        // Length 2 or less: '03' becomes the key, while a description such as 'Efectivo' is longer
        // and leaves ''.
        if (platform::Len(metodo) <= 2) {
            m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='" + m.textoSql(metodo) +
                      "' WHERE COD_FRP=" + std::to_string(codigo) + ";");
        }
    });
    formas.cierra();
}

void LlenaCfdi(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblRegimenEmpresa", "CFDI_REGIMEN", "''"));
    m.ejecuta(LlenaNulosSql("tblCatClientes", "RIF_CFDI", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturasEnc", "USO_CFDI", "'P01'"));
    // An empty use becomes 'P01', just as a null does.
    m.ejecuta("UPDATE tblFacturasEnc SET USO_CFDI='P01' WHERE (USO_CFDI='');");
    m.ejecuta(LlenaNulosSql("tblFacturasEnc", "CONF_CFDI", "''"));
}

// The SAT unit keys by the suite's unit code, 'ZZ' for any other unit.
void ClavesUnidad(const Migracion& m, const std::string& tabla, const std::string& columna) {
    // Pairs of SAT key and unit code.
    const std::pair<const char*, const char*> claves[] = {
        {"H87", "PZA"}, {"KGM", "KG"}, {"K62", "LT"}, {"AB", "CJA"}, {"KT", "PAQ"}};
    m.ejecuta(LlenaNulosSql(tabla, columna, "''"));
    for (const auto& [clave, unidad] : claves) {
        // Only rows still without a key are touched, so a key already set is kept: unit KG with ''
        // gets 'KGM'.
        m.ejecuta("UPDATE " + tabla + " SET " + columna + "='" + clave + "' WHERE (" + columna + "='') AND (COD_UND='" +
                  unidad + "');");
    }
    // Must follow the loop; run first, it would give every empty key 'ZZ'. A unit such as MT with
    // no key ends with 'ZZ'.
    m.ejecuta("UPDATE " + tabla + " SET " + columna + "='ZZ' WHERE (" + columna + "='');");
}

void ClavesImpuestos(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblTipoImpuesto", "CLAVE_CFDI", "''"));
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='002' WHERE (COD_TIPO=1);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='003' WHERE (COD_TIPO=2);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='001' WHERE (COD_TIPO=4);");
    m.ejecuta(LlenaNulosSql("tblImpuestos", "CLAVE_CFDI", "''"));
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='002' WHERE (TIPO_IMP=1);");
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='003' WHERE (TIPO_IMP=2);");
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='001' WHERE (TIPO_IMP=4);");
    // Nulls become 0 first, so the next update also reaches exempt taxes that had no value.
    m.ejecuta(LlenaNulosSql("tblImpuestos", "EN_IMPORTE", "0"));
    // Only taxes of type 0 holding 0 change; a tax of type 1 keeps its 0.
    m.ejecuta("UPDATE tblImpuestos SET EN_IMPORTE=9 WHERE (EN_IMPORTE=0) AND (TIPO_IMP=0);");
}

void LlenaDevolucionesYArticulos(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblNVDescripciones", "FOL_DEV", "''"));
    m.ejecuta(LlenaNulosSql("tblNVDescripciones", "NUMMOV_DEV", "0"));
    m.ejecuta(LlenaNulosSql("tblEncDevolucion", "CONF_CFDI", "''"));
    m.ejecuta(LlenaNulosSql("tblEncCargosAbonos", "CONF_CFDI", "''"));
    m.ejecuta(LlenaNulosSql("tblCatArticulos", "CVE_CFDI", "'01010101'"));
    // Empty keys get '01010101', like the nulls just filled.
    m.ejecuta("UPDATE tblCatArticulos SET CVE_CFDI='01010101' WHERE (CVE_CFDI='');");
}

// The unit 'ACT' ('ACTIVIDAD') is rewritten or added; the reserved articles sell by it.
void UnidadActividad(const Migracion& m) {
    Consulta unidad = m.consulta("SELECT COD_UND FROM tblCatUnidades WHERE COD_UND='ACT';");
    // An existing ACT row is overwritten with these values rather than kept as it is.
    if (unidad.tieneFilas()) {
        m.ejecuta("UPDATE tblCatUnidades SET DES_UND='ACTIVIDAD',ENT_UND=1,PESA_UND=0,CVE_CFDI='ACT' WHERE COD_UND='ACT';");
    } else {
        m.ejecuta("INSERT INTO tblCatUnidades (COD_UND,DES_UND,ENT_UND,PESA_UND,CVE_CFDI) VALUES "
                  "('ACT','ACTIVIDAD',1,0,'ACT');");
    }
    unidad.cierra();
    // Only these four articles have their unit and price rows moved to ACT, whatever unit they had
    // before.
    const std::string reservados = " WHERE COD1_ART IN('VTADIA','DEPURADO','PSECOMISION','YQ_CFDI33_GLOBAL_SAT');";
    m.ejecuta("UPDATE tblUndCosPreArt SET COD_UND='ACT'" + reservados);
    m.ejecuta("UPDATE tblPrecios SET COD_UND='ACT'" + reservados);
}

// CFDI 3.2 where no version is set; from 1 January 2018 on every row goes to 3.3.
void VersionCfdi(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "FE_VERSION", "32"));
    // An unset or 0 version counts as 3.2.
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_VERSION=32 WHERE (FE_VERSION=0);");
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "FE_ACTUAL", "0"));
    const platform::DateTime hoy = platform::Now();
    // Tuples compare year, then month, then day: 2017-12-31 stays below 2018-01-01 and leaves the
    // rows as they are, while any later date sets FE_ACTUAL 1 and FE_VERSION 33.
    if (std::tie(hoy.year, hoy.month, hoy.day) >= std::make_tuple(2018, 1, 1)) {
        // No WHERE: every row of the parameters changes.
        m.ejecuta("UPDATE tblParametrosGenerales SET FE_ACTUAL=1,FE_VERSION=33 ;");
    }
}

void LlenaPaquetesYComandas(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblEncPaquetes", "MIN_PREP", "0"));
    m.ejecuta(LlenaNulosSql("tblEncPaquetes", "MIN_ALERTA", "0"));
    m.ejecuta(LlenaNulosSql("tblComandas", "HORA_REG", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturasRen", "FOLIO_NV", "''"));
}

// The global-sale article with its group (1, 1) and unit rows, only when the
// article is missing (its group and unit rows are then not looked at), as one
// block ("articulo <code>"): one a stopped run left under way gets each of
// the three rows still missing.
void ArticuloVentaGlobal(const Migracion& m, short VerDestino) {
    const std::string codigo = kArticuloGlobal;
    Consulta articulo = m.consulta("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='" + codigo + "';");
    // The test is taken and closed before the block opens, so the choice of block rests on the
    // article row alone.
    const bool falta = articulo.vacia();
    articulo.cierra();
    m.bloqueSi("articulo " + codigo, falta, [&](bool completa) {
        const auto prueba = [&](const char* tabla) {
            return std::string("SELECT COD1_ART FROM ") + tabla + " WHERE COD1_ART='" + codigo + "';";
        };
        const migraciones::FechasArticulo fechas = migraciones::FechasArticuloReservado(m);
        // VerDestino goes in as given, without the cap of VersionArticuloAdmitida, so the article
        // row's column set follows the target version alone.
        m.insertaEnBloque(completa, prueba("tblCatArticulos"),
                          migraciones::InsercionArticuloReservado(codigo, VerDestino, fechas));
        // Group and grouping are fixed at 1 and 1 here, rather than read as the later checks do.
        m.insertaEnBloque(completa, prueba("tblGpoArticulos"),
                          "INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('" + codigo + "',1,1) ");
        // kNingunaVersion keeps PRE_MAX out, and PCIO_PUNTOS is written only for a target of 830
        // or more, so a target of 800 gives the eleven base columns.
        m.insertaEnBloque(completa, prueba("tblUndCosPreArt"),
                          migraciones::InsercionUnidadReservada(codigo, VerDestino, 830, migraciones::kNingunaVersion));
    });
}

}  // namespace

void ModificarEstructura80(platform::Connection& cn, MotorBD TipoBD, short VerDestino, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura80", RutaLog);
    AmpliaColumnas(m);
    ClavesFormasPago(m);
    LlenaCfdi(m);
    ClavesUnidad(m, "tblCatUnidades", "CVE_CFDI");
    ClavesUnidad(m, "tblFacturasRen", "UND_CFDI");
    ClavesImpuestos(m);
    LlenaDevolucionesYArticulos(m);
    UnidadActividad(m);
    VersionCfdi(m);
    LlenaPaquetesYComandas(m);
    // Runs after UnidadActividad, so the ACT unit that the article's unit row names is already in
    // tblCatUnidades.
    ArticuloVentaGlobal(m, VerDestino);
    m.ejecuta(LlenaNulosSql("tblConceptos", "CFDI_PAGO", "0"));
    m.llenaFechaVacia("tblRenInvFisico", "FEC_CAD");
    RevisarProveedorSE(m);
    m.escribeVersion(800);
}

namespace {

void LlenaComplementoPago(const Migracion& m) {
    for (const char* columna : {"RFC_ORDEN", "CUENTA_ORDEN", "RFC_BENEF", "CUENTA_BENEF", "TIPCAD_PAGO", "CERT_PAGO",
                                "CAD_PAGO", "SELLO_PAGO"}) {
        // Each of the eight payment-complement columns of tblAuxCaja gets '' where it is null.
        m.ejecuta(LlenaNulosSql("tblAuxCaja", columna, "''"));
    }
}

// The tax keys written again, the loyalty token cleared and the daily sale's
// lines without a unit given PZA; all untrapped.
void ClavesImpuestosSinControl(const Migracion& m) {
    m.ejecutaSinControl(LlenaNulosSql("tblTipoImpuesto", "CLAVE_CFDI", "''"));
    m.ejecutaSinControl("UPDATE tblTipoImpuesto SET CLAVE_CFDI='002' WHERE (COD_TIPO=1);");
    m.ejecutaSinControl("UPDATE tblTipoImpuesto SET CLAVE_CFDI='003' WHERE (COD_TIPO=2);");
    m.ejecutaSinControl("UPDATE tblTipoImpuesto SET CLAVE_CFDI='001' WHERE (COD_TIPO=4);");
    m.ejecutaSinControl(LlenaNulosSql("tblImpuestos", "CLAVE_CFDI", "''"));
    m.ejecutaSinControl("UPDATE tblImpuestos SET CLAVE_CFDI='002' WHERE (TIPO_IMP=1);");
    m.ejecutaSinControl("UPDATE tblImpuestos SET CLAVE_CFDI='003' WHERE (TIPO_IMP=2);");
    m.ejecutaSinControl("UPDATE tblImpuestos SET CLAVE_CFDI='001' WHERE (TIPO_IMP=4);");
    // No WHERE: every row of tblPuntos loses its token and promotion.
    m.ejecutaSinControl("UPDATE tblPuntos SET TOKEN_FIDELTA='',PROMO_FIDELTA=0;");
    // Only VTADIA lines with no unit are set to PZA.
    m.ejecutaSinControl("UPDATE tblFacturasRen SET COD_UND='PZA' WHERE (COD_UND IS NULL) AND (COD1_ART='VTADIA');");
}

}  // namespace

void ModificarEstructura81(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog) {
    (void)VerActual;
    const Migracion m(cn, TipoBD, "ModificarEstructura81", RutaLog);
    // Untrapped: a failure here rises to the caller before any other step runs, and 810 is not
    // written.
    m.cambiaAnchoTextoSinControl("tblPedimentosVtas", "PEDIMENTO", 21);
    m.ejecuta(LlenaNulosSql("tblFacturasRen", "CVEART_CFDI", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturaElectronica", "CVEPAGO_SAT", "''"));
    m.llenaFechaVacia("tblRenInvFisico", "FEC_CAD");
    // Only PAQ units keyed 'KIT' change; the invoice lines get the same rewrite, so the two tables
    // agree.
    m.ejecuta("UPDATE tblCatUnidades SET CVE_CFDI='KT' WHERE (CVE_CFDI='KIT') AND (COD_UND='PAQ');");
    m.ejecuta("UPDATE tblFacturasRen SET UND_CFDI='KT' WHERE (UND_CFDI='KIT') AND (COD_UND='PAQ');");
    LlenaComplementoPago(m);
    RevisarProveedorSE(m);
    ClavesImpuestosSinControl(m);
    // Reached only when none of the untrapped statements above has failed.
    m.escribeVersion(810);
}
