/*
 * Seeds service-payment provider 1 and turns NULL provider codes into 0. It then reads the
 * parameters and, when their first row asks for a provider, sets provider 1 in every row.
 * PideProveedor does the reading under the caller's Migracion, whose registra result tells whether
 * the test finished.
 */
#include "migrations/version6_7/RevisarProveedorSE.h"

#include "migrations/Migracion.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace {

// The first row's test, both halves evaluated: CNX_PSE exactly "PSE_DEFINIDO"
// and PSE_CODPROV 0 (a NULL provider does not count as 0).
bool PideProveedor(const Migracion& m, Consulta& parametros) {
    bool pide = false;
    const bool evaluada = m.registra([&] {
        const platform::Variant conexion = parametros.recordset().Fields("CNX_PSE").Value();
        const platform::Variant proveedor = parametros.recordset().Fields("PSE_CODPROV").Value();
        const bool definida = platform::CStr(conexion) == "PSE_DEFINIDO";
        const bool sinProveedor = !platform::isNull(proveedor) && platform::CDbl(proveedor) == 0;
        pide = definida && sinProveedor;
    });
    return evaluada && pide;
}

}  // namespace

void RevisarProveedorSE(const Migracion& m) {
    m.insertaSiFalta("SELECT * FROM tblProveedoresSE WHERE COD_PROVSE=1;",
                     "INSERT INTO tblProveedoresSE (COD_PROVSE,DES_PROVSE) VALUES (1,'Multicom®');");
    // Because this runs before the read, an earlier NULL provider counts as 0 in the test below.
    m.ejecuta("UPDATE tblParametrosGenerales SET PSE_CODPROV=0 WHERE (PSE_CODPROV IS NULL);");
    Consulta parametros = m.consulta("SELECT CNX_PSE,PSE_CODPROV FROM tblParametrosGenerales;");
    // noEsNulo guards CNX_PSE before CStr reads it.
    if (parametros.tieneFilas() && parametros.noEsNulo("CNX_PSE") && PideProveedor(m, parametros)) {
        m.ejecuta("UPDATE tblParametrosGenerales SET PSE_CODPROV=1;");
    }
    parametros.cierra();
}
