#include "migrations/version5/modVersion58.h"

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"

namespace {

using migraciones::Migracion;

const char* const kLlenadosPagos[] = {
    "UPDATE tblTiposPago SET PAGO_CFDI=0 WHERE (PAGO_CFDI IS NULL);",
    "UPDATE tblTiposPago SET CAR_DET=0 WHERE (CAR_DET IS NULL);",
    "UPDATE tblCatClientes SET METODO_PAGO=1 WHERE (METODO_PAGO IS NULL) OR (METODO_PAGO=0);",
    "UPDATE tblCatClientes SET CUENTA_PAGO='' WHERE (CUENTA_PAGO IS NULL);",
};

const char* const kLlenados[] = {
    "UPDATE tblCatArticulos SET UND_CFDI=1 WHERE (UND_CFDI IS NULL) OR (UND_CFDI=0);",
    "UPDATE tblUndCosPreArt SET COD_BARRAS='' WHERE (COD_BARRAS IS NULL);",
    "UPDATE tblParametrosGenerales SET FE_DESCTO=1 WHERE (FE_DESCTO IS NULL) OR (FE_DESCTO=0);",
    "UPDATE tblParametrosGenerales SET FE_ORIGEN=0 WHERE (FE_ORIGEN IS NULL);",
    "UPDATE tblParametrosGenerales SET FE_DESCUND=0 WHERE (FE_DESCUND IS NULL);",
    "UPDATE tblParametrosGenerales SET CP_PREVIO=0 WHERE (CP_PREVIO IS NULL);",
    "UPDATE tblParametrosGenerales SET CP_RECPREV=1 WHERE (CP_RECPREV IS NULL);",
    "UPDATE tblParametrosGenerales SET LOT_SAL=0 WHERE (LOT_SAL IS NULL);",
    "UPDATE tblParametrosGenerales SET FE_LOT=0 WHERE (FE_LOT IS NULL);",
    "UPDATE tblParametrosGenerales SET FE_CAD=0 WHERE (FE_CAD IS NULL);",
    "UPDATE tblParametrosGenerales SET PRECIO_BASE=0 WHERE (PRECIO_BASE IS NULL);",
    "UPDATE tblParametrosGenerales SET PRECIO_DECIMAL=4 WHERE (PRECIO_DECIMAL IS NULL) OR (PRECIO_DECIMAL=0);",
    "UPDATE tblParametrosGenerales SET PRECIO_TRUNCAR=0 WHERE (PRECIO_TRUNCAR IS NULL);",
    "UPDATE tblPerfilPermisos SET CP_COMPLEMENTO=0 WHERE (CP_COMPLEMENTO IS NULL);",
    "UPDATE tblPerfilPermisos SET CP_COMPLEMENTO=1 WHERE COD_PERFIL=0;",
    // Every flag set as VB's True (-1) or any other non-zero becomes 1.
    "UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=1 WHERE (PV_BLOQUEARAPAR <> 0);",
    "UPDATE tblPerfilPermisos SET FF_MOVSMESACUENTA=1 WHERE (FF_MOVSMESACUENTA<>0);",
    "UPDATE tblCatProveedor SET NO_OC=1 WHERE (NO_OC IS NULL) OR (NO_OC=0);",
    "UPDATE tblBitacoraComanda SET COD_ACCION=205 WHERE (COD_ACCION IS NULL) OR (COD_ACCION=0);",
    "UPDATE tblBitacoraComanda SET IMPORTE=0 WHERE (IMPORTE IS NULL);",
    "UPDATE tblBitacoraComanda SET MESA2='' WHERE (MESA2 IS NULL);",
    "UPDATE tblBitacoraComanda SET COD_CAJA=0 WHERE (COD_CAJA IS NULL);",
};

// The amount 50 of carrier 1: an existing "M050" row moves to it, else it is added.
void AseguraMonto50(const Migracion& m) {
    m.ejecuta("UPDATE tblMontosTA SET COD_EMPRESA=1 WHERE (CLAVE_TA='M050');");
    m.insertaSiFalta("SELECT * FROM tblMontosTA WHERE (CLAVE_TA='M050');",
                     "INSERT INTO tblMontosTA (COD_EMPRESA,MONTO_TA,CLAVE_TA) VALUES (1,50,'M050');");
}

// Every purchase line without a warehouse (NULL or empty) takes its header's,
// in one statement. A header without folio or warehouse has nothing to give
// and is passed over; where one folio has several headers, one that names a
// warehouse is preferred to one with an empty code. Runs with no handler: a
// failure rises to the step.
void CopiaAlmacenARenglones(const Migracion& m) {
    std::string sinAlmacen = "(r.COD_ALM IS NULL) OR (LEN(r.COD_ALM)=0)";
    if (m.esMySql()) clsBaseDatos().ConvierteLen(sinAlmacen);
    const std::string almacenPorFolio =
        "(SELECT FOL_DOC,MAX(COD_ALM) AS COD_ALM FROM tblComprasEnc WHERE (COD_ALM IS NOT NULL) GROUP BY FOL_DOC) AS e";
    if (m.esSqlServer()) {
        m.ejecutaSinControl("UPDATE r SET COD_ALM=e.COD_ALM FROM tblComprasRen AS r INNER JOIN " + almacenPorFolio +
                            " ON r.FOL_DOC=e.FOL_DOC WHERE " + sinAlmacen + ";");
    } else {
        m.ejecutaSinControl("UPDATE tblComprasRen AS r INNER JOIN " + almacenPorFolio +
                            " ON r.FOL_DOC=e.FOL_DOC SET r.COD_ALM=e.COD_ALM WHERE " + sinAlmacen + ";");
    }
}

}  // namespace

void ActualizaCamposVersion58(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion58", RutaLog);
    for (const char* sql : kLlenadosPagos) m.ejecuta(sql);
    // On MySQL an earlier catalog pass has dropped it already (the catalog does not list it).
    m.retiraIndice("tblNotasPorFactura", "idxFOLIO_NV");
    for (const char* sql : kLlenados) m.ejecuta(sql);
    AseguraMonto50(m);
    m.retiraColumna("tblBitacoraComanda", "COD_CON");
    m.retiraColumna("tblBitacoraComanda", "PRE_INI");
    m.retiraColumna("tblBitacoraComanda", "PRE_FIN");
    CopiaAlmacenARenglones(m);
    m.escribeFilaVersion(580, "INSERT INTO tblVersion (VER) VALUES (580);");
}
