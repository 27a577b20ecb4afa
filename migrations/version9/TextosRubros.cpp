/*
 * Keeps one list of account-heading codes and texts, each tagged with the first version that
 * writes it, and sends one UPDATE for each heading the given version reaches. Headings go out in
 * list order, which is not sorted by version.
 */
#include "migrations/version9/TextosRubros.h"

namespace migraciones {

namespace {

struct TextoRubro {
    int desde;  // the first version that writes it
    const char* codigo;
    const char* descripcion;
};

// Of the 26 rows, 18 start at 980, 2 at 992 and 6 at 993, so version 980 sends 18 updates, 992
// sends 20 and 993 sends all 26; a version below 980 sends none.
const TextoRubro kTextosRubros[] = {
    {980, "106.01", "Cuentas y documentos por cobrar a corto plazo nacional"},
    {980, "106.02", "Cuentas y documentos por cobrar a corto plazo extranjero"},
    {980, "116", "ESTIMACIÓN DE INVENTARIOS OBSOLETOS Y DE LENTO MOVIMIENTO"},
    {980, "205.04", "Acreedores diversos a corto plazo nacional parte relacionada"},
    {980, "205.05", "Acreedores diversos a corto plazo extranjero parte relacionada"},
    {980, "211", "PROVISIÓN DE CONTRIBUCIONES DE SEGURIDAD SOCIAL POR PAGAR"},
    {980, "212", "PROVISIÓN DE IMPUESTO ESTATAL SOBRE NÓMINA POR PAGAR"},
    {980, "216.02", "Impuestos retenidos de ISR por asimilados a salarios"},
    {980, "216.04", "Impuestos retenidos de ISR por servicios profesionales"},
    {980, "255", "PASIVOS POR BENEFICIOS A LOS EMPLEADOS A LARGO PLAZO"},
    {980, "257", "PARTICIPACIÓN DE LOS TRABAJADORES EN LAS UTILIDADES DIFERIDA"},
    {992, "401.02", "Ventas y/o servicios gravados a la tasa general de contado"},
    {992, "401.03", "Ventas y/o servicios gravados a la tasa general a crédito"},
    {980, "402", "DEVOLUCIONES, DESCUENTOS O BONIFICACIONES SOBRE INGRESOS"},
    {980, "402.01", "Devoluciones, descuentos o bonificaciones sobre ventas y/o servicios a la tasa general"},
    {980, "402.02", "Devoluciones, descuentos o bonificaciones sobre ventas y/o servicios al 0%"},
    {980, "402.03", "Devoluciones, descuentos o bonificaciones sobre ventas y/o servicios exentos"},
    {980, "402.04", "Devoluciones, descuentos o bonificaciones de otros ingresos"},
    {980, "503", "DEVOLUCIONES, DESCUENTOS O BONIFICACIONES SOBRE COMPRAS"},
    {980, "503.01", "Devoluciones, descuentos o bonificaciones sobre compras"},
    {993, "106.03", "Cuentas y documentos por cobrar a corto plazo nacional parte relacionada"},
    {993, "106.04", "Cuentas y documentos por cobrar a corto plazo extranjero parte relacionada"},
    {993, "108.03", "Estimación de cuentas incobrables nacional parte relacionada"},
    {993, "108.04", "Estimación de cuentas incobrables extranjero parte relacionada"},
    {993, "116.01", "Estimación de inventarios obsoletos y de lento movimiento"},
    {993, "120.04", "Anticipo a proveedores extranjero parte relacionada"},
};

}  // namespace

void EscribeTextosRubros(const Migracion& m, int version) {
    for (const TextoRubro& rubro : kTextosRubros) {
        // A row is written from its version on, so 401.02 (from 992) is skipped at 980 and written
        // again at 993.
        if (rubro.desde > version) continue;
        // The texts go into the SQL literal unescaped; none of them holds a single quote, and a
        // new text with one would end the literal early.
        m.ejecuta(std::string("UPDATE tblCatRubros SET DES_RUBRO='") + rubro.descripcion + "' WHERE COD_RUBRO='" +
                  rubro.codigo + "';");
    }
}

}  // namespace migraciones
