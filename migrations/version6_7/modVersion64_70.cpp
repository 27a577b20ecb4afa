/*
 * Carries a database to version 700 with one Migracion. It sets the card-payment defaults, ensures
 * provider 2 through the shared provider helpers and adds eight promotions. Payment-form and
 * parameter defaults, a wider package description and the service-payment provider check follow.
 * Electronic-money defaults with provider and service 1 come next. Three fills through
 * ejecutaSinControl then precede the expiry fill and the version. Each promotion and catalogue row
 * is inserted only when its code is missing, so existing rows keep their edited values.
 */
#include "migrations/version6_7/modVersion64_70.h"

#include "migrations/Migracion.h"
#include "migrations/version6_7/ProveedoresTC.h"
#include "migrations/version6_7/RevisarProveedorSE.h"

using migraciones::LlenaNulosSql;
using migraciones::Migracion;

namespace {

// The interest-free instalment promotions, all inactive; the minimum is 100 per
// monthly instalment but for code 7, whose minimum is 0.
struct Promocion {
    int codigo;
    const char* nombre;
    int minimo;
    int parcialidades;
};

const Promocion kPromociones[] = {
    {1, "3 MESES SIN INTERESES", 300, 3},     {2, "6 MESES SIN INTERESES", 600, 6},
    {3, "9 MESES SIN INTERESES", 900, 9},     {4, "12 MESES SIN INTERESES", 1200, 12},
    {5, "15 MESES SIN INTERESES", 1500, 15},  {6, "18 MESES SIN INTERESES", 1800, 18},
    {7, "21 MESES SIN INTERESES", 0, 21},     {8, "24 MESES SIN INTERESES", 2400, 24},
};

void AseguraPromociones(const Migracion& m) {
    for (const Promocion& p : kPromociones) {
        const std::string codigo = std::to_string(p.codigo);
        // ACTIVA_PROMO is written as 0, so each promotion added here starts inactive. Names go in
        // as literals, so a name added to the table must not contain a quote.
        m.insertaSiFalta("SELECT COD_TCPROMO FROM tblTcPromociones WHERE COD_TCPROMO=" + codigo + ";",
                         "INSERT INTO tblTcPromociones (COD_TCPROMO,DES_TCPROMO,MIN_TCPROMO,NUM_PARCIAL,ACTIVA_PROMO) "
                         "VALUES (" +
                             codigo + ",'" + p.nombre + "'," + std::to_string(p.minimo) + "," +
                             std::to_string(p.parcialidades) + ",0);");
    }
}

void AseguraDineroElectronico(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "ME_CODPROV", "0"));
    m.ejecuta(LlenaNulosSql("tblTiposPago", "MON_ELEC", "0"));
    m.ejecuta(LlenaNulosSql("tblFormasPago", "SERV_ME", "0"));
    // Provider 1 is ensured before service 1, which names it through COD_PROVME.
    m.insertaSiFalta("SELECT * FROM tblProveedoresME WHERE COD_PROVME=1;",
                     "INSERT INTO tblProveedoresME (COD_PROVME,DES_PROVME) VALUES (1,'ANTAD®');");
    m.insertaSiFalta("SELECT * FROM tblServiciosME WHERE COD_SERVME=1;",
                     "INSERT INTO tblServiciosME (COD_SERVME,DES_SERVME,COD_PROVME) VALUES (1,'Transfer®',1);");
}

}  // namespace

void ModificarEstructura70(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura70", RutaLog);
    m.ejecuta(LlenaNulosSql("tblAuxCaja", "COD_TERMINAL", "0"));
    m.ejecuta(LlenaNulosSql("tblAuxCaja", "COD_TCPROMO", "0"));
    // The test and insert for provider 2 come from ProveedoresTC.h, the same pair that 7.2 uses
    // for providers 1 to 4.
    m.insertaSiFalta(migraciones::ConsultaProveedorTC(2), migraciones::InsercionProveedorTC(2));
    AseguraPromociones(m);
    m.ejecuta(LlenaNulosSql("tblTiposPago", "TARJ_BAN", "0"));
    m.ejecuta(LlenaNulosSql("tblFormasPago", "APLICA_PROMO", "0"));
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "FF_ORDENTOT", "0"));
    m.cambiaAnchoTexto("tblEncPaquetes", "DES1_PAQ", 60);
    RevisarProveedorSE(m);
    AseguraDineroElectronico(m);
    m.ejecutaSinControl(LlenaNulosSql("tblProveedoresTC", "RESP_PROVTC", "''"));
    // NULL and empty SAT_MPAGO are handled by two separate statements, and both copy DES_FRP.
    m.ejecutaSinControl("UPDATE tblFormasPago SET SAT_MPAGO=DES_FRP WHERE (SAT_MPAGO IS NULL);");
    m.ejecutaSinControl("UPDATE tblFormasPago SET SAT_MPAGO=DES_FRP WHERE (SAT_MPAGO='');");
    m.llenaFechaVacia("tblRenInvFisico", "FEC_CAD");
    m.escribeVersion(700);
}
