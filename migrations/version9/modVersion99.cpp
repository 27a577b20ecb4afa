/*
 * Migration steps 9.9.0, 9.9.2 and 9.9.3 and the menu steps 9.9.1 and 9.9.2, each carried out as a
 * run of SQL statements through one Migracion bound to the connection, the engine, the procedure's
 * own name and the log path. The helpers in the anonymous namespaces group statements that more
 * than one step shares; for example LlenaContabilidad serves all three structure steps, and
 * LimpiaMarcasRubros and LlenaSubcuentasYOperaciones serve both 992 and 993. Each structure step
 * writes its version row only after its last statement. The menu steps write none and depend on
 * order: places are freed before new options take them, and template rows come before grants.
 */
#include "migrations/version9/modVersion99.h"

#include <algorithm>
#include <string>
#include <vector>

#include "migrations/Migracion.h"
#include "migrations/version9/TextosRubros.h"

using migraciones::Migracion;

namespace {

// The retired accounting tables go with errors ignored: a table already gone is passed over.
void BorraTablasAsientos(const Migracion& m) {
    m.ejecutaSilencioso(m.borraTablaSql("tblDefAsientos"));
    m.ejecutaSilencioso(m.borraTablaSql("tblSegmentos"));
}

// Shared by all three structure steps. Apart from the NULL fills, operations 34, 35 and 36 are set
// to MODULO 1 with GENERA_CON 0, so a repeated run writes the same values again.
void LlenaContabilidad(const Migracion& m) {
    m.llenaNulos("tblBancos", "SUBCUENTA", "''");
    m.llenaNulos("tblCatRubros", "NIVEL_VAR", "0");
    m.llenaNulos("tblOperacionxConcep", "CONCEP_POL", "''");
    for (const char* operacion : {"34", "35", "36"}) {
        // One statement per code, for example "UPDATE tblCatOperaciones SET MODULO=1,GENERA_CON=0
        // WHERE COD_OPER=34;"; the codes go into the text unquoted as numbers.
        m.ejecuta(std::string("UPDATE tblCatOperaciones SET MODULO=1,GENERA_CON=0 WHERE COD_OPER=") + operacion + ";");
    }
}

// The "-" placeholders and NULLs of the account headings become empty texts.
void LimpiaMarcasRubros(const Migracion& m) {
    // Each column first loses its NULLs and then its '-' marks, so afterwards it holds neither.
    m.llenaNulos("tblCatRubros", "VARIABLE", "''");
    m.ejecuta("UPDATE tblCatRubros SET VARIABLE='' WHERE VARIABLE='-';");
    m.llenaNulos("tblCatRubros", "CUENTA_RUBRO", "''");
    m.ejecuta("UPDATE tblCatRubros SET CUENTA_RUBRO='' WHERE CUENTA_RUBRO='-';");
}

// Gives SUBCUENTA an empty text where it is NULL in eight catalogues, gives GENERA_CFDI a 0 where
// it is NULL, and sets the descriptions of operations 1, 2 and 6.
void LlenaSubcuentasYOperaciones(const Migracion& m) {
    for (const char* tabla : {"tblAgrProveedor", "tblCatAgrupacionArt", "tblCatAgrupacionCte", "tblCatAlmacenes",
                              "tblCatArticulos", "tblCatClientes", "tblCatProveedor", "tblImpuestos"}) {
        m.llenaNulos(tabla, "SUBCUENTA", "''");
    }
    m.llenaNulos("tblCatOperaciones", "GENERA_CFDI", "0");
    m.ejecuta("UPDATE tblCatOperaciones SET DES_OPER='NOTA DE VENTA CONTADO' WHERE COD_OPER=1;");
    m.ejecuta("UPDATE tblCatOperaciones SET DES_OPER='NOTA DE VENTA CRÉDITO' WHERE COD_OPER=2;");
    m.ejecuta("UPDATE tblCatOperaciones SET DES_OPER='ABONO A CLIENTE' WHERE COD_OPER=6;");
}

// ORDEN_CREA as a SMALLINT NOT NULL with the default 0. SQL Server's ALTER
// COLUMN takes no DEFAULT clause: there the NULLs are filled, the column made
// NOT NULL where it is not yet, and the default added where it has none, so
// that a second run changes nothing and logs nothing.
void DefineOrdenCreacion(const Migracion& m) {
    // Other engines take the type, NOT NULL and DEFAULT in one ALTER, whose column verb comes from
    // palabraCambio.
    if (!m.esSqlServer()) {
        m.ejecuta(std::string("ALTER TABLE tblRubrosxOperacion ") + m.palabraCambio() +
                  " ORDEN_CREA SMALLINT NOT NULL DEFAULT 0");
        return;
    }
    // The NULLs go first because SQL Server refuses to make a column NOT NULL while any row still
    // holds NULL there.
    m.llenaNulos("tblRubrosxOperacion", "ORDEN_CREA", "0");
    // AllowsNull is 1 only while the column is nullable, so a later run skips the ALTER.
    m.ejecuta(
        "IF COLUMNPROPERTY(OBJECT_ID('tblRubrosxOperacion'),'ORDEN_CREA','AllowsNull')=1 ALTER TABLE "
        "tblRubrosxOperacion ALTER COLUMN ORDEN_CREA SMALLINT NOT NULL;");
    // Looks for any default constraint already on ORDEN_CREA, whatever its name; ADD DEFAULT
    // without a name lets the server name the new one.
    m.ejecuta(
        "IF NOT EXISTS (SELECT * FROM sys.default_constraints WHERE parent_object_id=OBJECT_ID("
        "'tblRubrosxOperacion') AND COL_NAME(parent_object_id,parent_column_id)='ORDEN_CREA') ALTER TABLE "
        "tblRubrosxOperacion ADD DEFAULT 0 FOR ORDEN_CREA;");
}

// Used only by the 9.9.2 step; every value here is an SQL literal, '' for the texts and 0 for the
// flags and numbers.
void LlenaParametrosPolizas(const Migracion& m) {
    m.llenaNulos("tblOperacionxConcep", "TIMBRADO", "0");
    m.llenaNulos("tblParametrosForm", "RUTA_POL", "''");
    m.llenaNulos("tblParametrosForm", "SINCRONIZA", "0");
    m.llenaNulos("tblParametrosForm", "DSN_CONTAB", "''");
    m.llenaNulos("tblParametrosForm", "FOLIO_LOCAL", "0");
}

// ---- 9.9.3: the CFDI location of the accounting data items ----

const char* const kRaiz = "/cfdi:Comprobante";
// Location paths written into TAG_CFDI. Several items share each path, and UbicaDatosCfdi relies
// on that to group them.
const char* const kTraslado = "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado";
const char* const kRetencion = "/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion";
const char* const kRelacionado = "/cfdi:Comprobante/cfdi:CfdiRelacionados/cfdi:CfdiRelacionado";
const char* const kTotalesPago = "/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Totales";
const char* const kTrasladoPago =
    "/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Pago/pago20:ImpuestosP/pago20:TrasladosP/pago20:TrasladoP";

// One COD_DATO of tblDatosxOperacion and the path it gets; ruta always points to one of the path
// constants above.
struct UbicacionDato {
    int dato;
    const char* ruta;
};

// 43 items over six paths, not in numeric order. The order of the items here is the order in which
// they appear inside each IN list.
const UbicacionDato kUbicacionesDatos[] = {
    {11, kTraslado},      {13, kRaiz},          {14, kTraslado},     {18, kRetencion},    {21, kRetencion},
    {105, kRetencion},    {106, kRetencion},    {215, kTotalesPago}, {216, kTotalesPago}, {217, kTotalesPago},
    {218, kTotalesPago},  {219, kTrasladoPago}, {228, kRetencion},   {229, kRetencion},   {231, kRelacionado},
    {236, kRetencion},    {237, kRetencion},    {239, kRelacionado}, {250, kTraslado},    {251, kTraslado},
    {252, kTraslado},     {253, kTraslado},     {254, kTraslado},    {259, kTraslado},    {260, kTraslado},
    {261, kTraslado},     {262, kTraslado},     {263, kTraslado},    {221, kTraslado},    {227, kTraslado},
    {306, kTraslado},     {235, kTraslado},     {307, kTraslado},    {242, kTraslado},    {308, kTraslado},
    {309, kTrasladoPago}, {310, kTraslado},     {311, kTraslado},    {312, kTraslado},    {313, kTraslado},
    {314, kTraslado},     {315, kTraslado},     {316, kTraslado},
};

// Item 216 also names its two attributes.
const char* const kAtributosDato216 = "TotalTrasladosImpuestoIVA8+TotalTrasladosImpuestoIVA16";

// One statement per location (item 216 on its own, for its attributes), its
// items in the list's order: each row is written once, and the six locations
// cost seven statements instead of one per item.
void UbicaDatosCfdi(const Migracion& m) {
    // The assignment text is the grouping key, so item 216 gets its own group: its text has an
    // extra TAG_ATRIBUTO even though its path is the same as 215's.
    struct Grupo {
        std::string asignacion;  // "TAG_CFDI='<ruta>'" and, for item 216, its attributes
        std::string datos;       // "11,14,250"
    };
    // Groups keep the order in which they were first seen: Traslado (from 11), Raiz (13),
    // Retencion (18), TotalesPago (215), the group of 216, TrasladoPago (219) and Relacionado
    // (231). These are the seven statements, run in that order.
    std::vector<Grupo> grupos;
    for (const UbicacionDato& ubicacion : kUbicacionesDatos) {
        std::string asignacion = std::string("TAG_CFDI='") + ubicacion.ruta + "'";
        if (ubicacion.dato == 216) asignacion += std::string(", TAG_ATRIBUTO='") + kAtributosDato216 + "'";
        // A linear search is enough for seven groups; the lookup compares the full assignment
        // text, not the path pointer.
        auto grupo = std::find_if(grupos.begin(), grupos.end(),
                                  [&](const Grupo& g) { return g.asignacion == asignacion; });
        // insert at end() returns an iterator to the new group, so the next lines append to it.
        if (grupo == grupos.end()) grupo = grupos.insert(grupos.end(), Grupo{asignacion, {}});
        // A comma goes only between items. The Traslado group grows as "11", then "11,14", then
        // "11,14,250", and so on.
        if (!grupo->datos.empty()) grupo->datos += ',';
        grupo->datos += std::to_string(ubicacion.dato);
    }
    for (const Grupo& grupo : grupos) {
        m.ejecuta("UPDATE tblDatosxOperacion SET " + grupo.asignacion + " WHERE COD_DATO IN (" + grupo.datos + ");");
    }
}

}  // namespace

// Runs from start to end with no regard to the versions. The widths, NULL fills and the date copy
// all come before the version row 990.
void ModificarEstructura99(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura99", RutaLog);
    BorraTablasAsientos(m);
    m.cambiaAnchoTexto("tblBitacoraAntibioticos", "ACCION", 4);
    m.llenaNulos("tblFacturasEnc", "CONTAB", "0");
    m.llenaNulos("tblFormasPago", "SUBCUENTA", "''");
    m.llenaNulos("tblTiposPago", "VTA_PREMIO", "0");
    LlenaContabilidad(m);
    // Jet, like MySQL, updates through a join; only SQL Server needs the FROM form.
    if (m.esSqlServer()) {
        // Only log rows with a NULL FECHA_DOC are dated, so a rerun finds none left. Because the
        // join is inner, a row whose FOLIO_DOC matches no REF_DOC keeps its NULL.
        m.ejecuta(
            "UPDATE tblBitacoraPuntos SET FECHA_DOC=tblGralVentas.FEC_DOC FROM tblBitacoraPuntos INNER JOIN "
            "tblGralVentas ON tblBitacoraPuntos.FOLIO_DOC=tblGralVentas.REF_DOC WHERE FECHA_DOC IS NULL;");
    } else {
        m.ejecuta(
            "UPDATE tblBitacoraPuntos INNER JOIN tblGralVentas ON tblBitacoraPuntos.FOLIO_DOC=tblGralVentas.REF_DOC "
            "SET FECHA_DOC=tblGralVentas.FEC_DOC WHERE FECHA_DOC IS NULL;");
    }
    m.llenaNulos("tblTraslados", "IDCCP", "''");
    m.llenaNulos("tblTraslados", "LOGINV", "0");
    m.llenaNulos("tblTraslados", "PESOBRUTO_V", "0");
    m.llenaNulos("tblTraslados", "XML_ISTMO", "''");
    m.llenaNulos("tblTraslados", "XML_COFEPRIS", "''");
    // Written last, so it follows every statement above.
    m.escribeVersion(990);
}

// Repeats BorraTablasAsientos, the ACCION width and LlenaContabilidad of ModificarEstructura99,
// and then adds the 9.9.2 changes.
void ModificarEstructura992(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura992", RutaLog);
    BorraTablasAsientos(m);
    m.llenaNulos("tblParametrosGenerales", "RUTA_PEDI", "''");
    // NULL and empty prefixes both end up as '1', so afterwards no row has either.
    m.llenaNulos("tblParametrosGenerales", "FE_PFX", "'1'");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_PFX='1' WHERE FE_PFX='';");
    m.ejecuta("UPDATE tblStatusDoc SET DES_STS='EN PRECARGA' WHERE COD_STS=15;");
    m.cambiaAnchoTexto("tblBitacoraAntibioticos", "ACCION", 4);
    m.cambiaAnchoTexto("tblOperacionxConcep", "CONCEP_POL", 60);
    m.cambiaAnchoTexto("tblRubrosxOperacion", "TXT_CONC", 70);
    DefineOrdenCreacion(m);
    LlenaContabilidad(m);
    LimpiaMarcasRubros(m);
    migraciones::EscribeTextosRubros(m, 992);
    LlenaSubcuentasYOperaciones(m);
    LlenaParametrosPolizas(m);
    m.escribeVersion(992);
}

// Unlike the two earlier steps, this one drops no tables and widens no columns.
void ModificarEstructura993(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura993", RutaLog);
    m.llenaNulos("tblParametrosGenerales", "BLOQ_FECHALM", "0");
    m.llenaNulos("tblParametrosGenerales", "MARG_UTIL", "0");
    m.llenaNulos("tblCatOperaciones", "ACTIVA", "0");
    m.llenaNulos("tblCatProveedor", "NODO_CLI", "''");
    m.llenaNulos("tblUndCosPreArt", "POR_DES", "0");
    m.llenaNulos("tblUndCosPreArt", "POR_COM", "0");
    m.llenaNulos("tblParametrosGenerales", "FE_PFX", "'1'");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_PFX='1' WHERE FE_PFX='';");
    m.ejecuta("UPDATE tblCatOperaciones SET DES_OPER='ABONO A CLIENTE' WHERE COD_OPER=6;");
    LlenaContabilidad(m);
    LimpiaMarcasRubros(m);
    migraciones::EscribeTextosRubros(m, 993);
    LlenaSubcuentasYOperaciones(m);
    // The '-' marks of TIPO_RESUL are cleared before the locations are written; both statements
    // touch tblDatosxOperacion.
    m.ejecuta("UPDATE tblDatosxOperacion SET TIPO_RESUL='' WHERE TIPO_RESUL='-';");
    UbicaDatosCfdi(m);
    // Item 263 also takes the Traslado path in UbicaDatosCfdi. This separate statement then moves
    // it to operation 9.
    m.ejecuta("UPDATE tblDatosxOperacion SET COD_OPER=9 WHERE COD_DATO=263;");
    m.escribeVersion(993);
}

namespace {

using migraciones::Consulta;
using migraciones::OpcionMenu;

// ---- 9.9.1 ----

const OpcionMenu kCofeprisPV{147, "mnuCatCofepris", "Datos COFEPRIS", 140, 10};
// The same option name, title and fourth field (140) as the module-10 entry above, but for module
// 20 and with 143 as the first field instead of 147.
const OpcionMenu kCofeprisCP{143, "mnuCatCofepris", "Datos COFEPRIS", 140, 20};

// ---- 9.9.2 ----

const OpcionMenu kDepuraBitacoraPV{201, "mnuHerDepBit", "Depurar Bitácora", 190, 10};
// The module-11 twin of the entry above. Only the first and last fields differ.
const OpcionMenu kDepuraBitacoraFF{200, "mnuHerDepBit", "Depurar Bitácora", 190, 11};
const OpcionMenu kIngredientesActivos{180, "mnuTabIngAct", "Ingredientes Activos", 160, 10};

// The warehouse menu: the new exit option of modules 10 and 11.
const OpcionMenu kSalidasAlmacenPV{62, "mnuAlmSal", "Salidas de Almacén", 60, 10};
// The same order 62 and parent 60 as the module-10 entry; only the module differs.
const OpcionMenu kSalidasAlmacenFF{62, "mnuAlmSal", "Salidas de Almacén", 60, 11};

// A warehouse option's new place in the templates of one module (or of both,
// "IN(10,11)"), with its new parent where it gets one (0: unchanged).
struct LugarAlmacen {
    const char* nombre;
    // A condition pasted right after MODULO_EDICION, either "=10", "=11" or " IN(10,11)" with its
    // leading space.
    const char* modulos;
    int orden;
    // 0 leaves ES_RAMA_DE out of the statement. Any other value is written as the option's new
    // parent.
    int ramaDe;
};

// Each option moves one place down, into the place of the option after it, so
// the lists go from the last place to the first: a move never lands on an
// option not yet moved (which the key refuses, for every row of the statement),
// and a run that repeats them, whole or from any point, finds each place free.
const LugarAlmacen kLugaresPlantilla[] = {
    {"mnuAlmFisCont", "=10", 70, 65},   {"mnuAlmSeg", "=10", 69, 0},        {"mnuAlmFisProd", "=10", 68, 65},
    {"mnuAlmFisCont", "=11", 68, 64},   {"mnuAlmFisAcum", "=10", 67, 65},   {"mnuAlmFisProd", "=11", 67, 64},
    {"mnuAlmFisReg", "=10", 66, 65},    {"mnuAlmFisAcum", "=11", 66, 64},   {"mnuAlmFis", "=10", 65, 0},
    {"mnuAlmFisReg", "=11", 65, 64},    {"mnuAlmPaq", "=10", 64, 0},        {"mnuAlmFis", "=11", 64, 0},
    {"mnuAlmKar", " IN(10,11)", 63, 0}, {"mnuAlmSal", " IN(10,11)", 62, 0},
};

// A place in a user-menu table. The table itself fixes the module, so there is no module condition
// and no parent.
struct LugarUsuario {
    const char* nombre;
    int orden;
};

// The module-10 user places, from last to first like the templates. mnuAlmSeg and mnuAlmPaq appear
// here but not in the module-11 list.
const LugarUsuario kLugaresPV[] = {{"mnuAlmFisCont", 70}, {"mnuAlmSeg", 69},    {"mnuAlmFisProd", 68},
                                   {"mnuAlmFisAcum", 67}, {"mnuAlmFisReg", 66}, {"mnuAlmFis", 65},
                                   {"mnuAlmPaq", 64},     {"mnuAlmKar", 63},    {"mnuAlmSal", 62}};
// The module-11 user places, also running from the last place to the first.
const LugarUsuario kLugaresFF[] = {{"mnuAlmFisCont", 68}, {"mnuAlmFisProd", 67}, {"mnuAlmFisAcum", 66},
                                   {"mnuAlmFisReg", 65},  {"mnuAlmFis", 64},     {"mnuAlmKar", 63},
                                   {"mnuAlmSal", 62}};

void ColocaOpcionesAlmacen(const Migracion& m) {
    // The rename matches on the name alone, so it applies in every module and every profile of the
    // templates.
    m.ejecuta("UPDATE tblPlantillaMenus SET TITULO_OPCION='Entradas de Almacén' WHERE NOMBRE_OPCION='mnuAlmES';");
    for (const LugarAlmacen& lugar : kLugaresPlantilla) {
        // For {"mnuAlmFisCont","=10",70,65} the statement is "UPDATE tblPlantillaMenus SET
        // ORDEN_MENU=70,ES_RAMA_DE=65 WHERE (NOMBRE_OPCION='mnuAlmFisCont') AND
        // (MODULO_EDICION=10);".
        const std::string rama = lugar.ramaDe == 0 ? "" : ",ES_RAMA_DE=" + std::to_string(lugar.ramaDe);
        m.ejecuta("UPDATE tblPlantillaMenus SET ORDEN_MENU=" + std::to_string(lugar.orden) + rama +
                  " WHERE (NOMBRE_OPCION='" + lugar.nombre + "') AND (MODULO_EDICION" + lugar.modulos + ");");
    }
    for (const LugarUsuario& lugar : kLugaresPV) {
        // The user rows match on the name alone, so every user holding the option gets the new
        // place.
        m.ejecuta("UPDATE tblMenusPV SET ORDEN_MENU=" + std::to_string(lugar.orden) + " WHERE NOMBRE_OPCION='" +
                  lugar.nombre + "';");
    }
    for (const LugarUsuario& lugar : kLugaresFF) {
        m.ejecuta("UPDATE tblMenusFF SET ORDEN_MENU=" + std::to_string(lugar.orden) + " WHERE NOMBRE_OPCION='" +
                  lugar.nombre + "';");
    }
}

// Every profile other than 0 and 1 whose template holds "mnuAlmES" in the
// module gets "mnuAlmSal" at 62 there.
void OtorgaSalidasAPerfiles(const Migracion& m, const OpcionMenu& salidas) {
    const std::string modulo = std::to_string(salidas.modulo);
    // Profiles 0 and 1 are left out here because ReordenaMenuAlmacen handles them through
    // aseguraPlantilla. Of the row, only COD_PERFIL is read.
    Consulta perfiles = m.consulta(
        "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='mnuAlmES') AND (COD_PERFIL "
        "NOT IN(0,1)) AND (MODULO_EDICION=" +
        modulo + ") ORDER BY ORDEN_MENU;");
    perfiles.paraCadaFila([&] {
        std::int32_t perfil = 0;
        // A row whose COD_PERFIL cannot be read is passed over; the rest of the rows still go on.
        if (!perfiles.lee(perfil, "COD_PERFIL")) return;
        // The check matches profile, order 62, name and module, so a profile with more than one
        // mnuAlmES row, or a repeated run, finds the row already there.
        m.insertaSiFalta("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE COD_PERFIL=" + std::to_string(perfil) +
                             " AND ORDEN_MENU=62 AND NOMBRE_OPCION='mnuAlmSal' AND MODULO_EDICION=" + modulo + ";",
                         salidas.insercionPlantilla(perfil));
    });
    // Closed only after every row has been visited.
    perfiles.cierra();
}

// Every user who holds "mnuAlmES" at 61 gets "mnuAlmSal" at 62.
void OtorgaSalidasAUsuarios(const Migracion& m, const OpcionMenu& salidas) {
    const std::string tabla = migraciones::TablaMenusUsuario(salidas.modulo);
    Consulta usuarios =
        m.consulta("SELECT COD_USUARIO FROM " + tabla + " WHERE (ORDEN_MENU=61) AND (NOMBRE_OPCION='mnuAlmES');");
    usuarios.paraCadaFila([&] {
        std::string usuario;
        if (!usuarios.lee(usuario, "COD_USUARIO")) return;
        // From here on the converted code is used both in the check and in insercionUsuario, so
        // the two always agree.
        usuario = m.textoSql(usuario);
        m.insertaSiFalta("SELECT COD_USUARIO FROM " + tabla + " WHERE (COD_USUARIO='" + usuario +
                             "') AND (ORDEN_MENU=62) AND (NOMBRE_OPCION='mnuAlmSal');",
                         salidas.insercionUsuario(usuario));
    });
    usuarios.cierra();
}

// ColocaOpcionesAlmacen runs first because it moves mnuAlmKar from 62 to 63, freeing the place the
// new option then takes. The user grant looks for mnuAlmES at 61, which is below the range that
// gets moved.
void ReordenaMenuAlmacen(const Migracion& m) {
    ColocaOpcionesAlmacen(m);
    m.aseguraPlantilla(kSalidasAlmacenPV, {0, 1});
    m.aseguraPlantilla(kSalidasAlmacenFF, {0, 1});
    m.otorgaSiNadieLaTiene(kSalidasAlmacenPV, {0, 1});
    m.otorgaSiNadieLaTiene(kSalidasAlmacenFF, {0, 1});
    OtorgaSalidasAPerfiles(m, kSalidasAlmacenPV);
    OtorgaSalidasAPerfiles(m, kSalidasAlmacenFF);
    OtorgaSalidasAUsuarios(m, kSalidasAlmacenPV);
    OtorgaSalidasAUsuarios(m, kSalidasAlmacenFF);
}

// The menu of the accounting-entries module 70.
const OpcionMenu kMenuPolizas[] = {
    {1, "mnuSalir", "Salir", 0, 70},
    {10, "mnuProcesos", "Procesos", 0, 70},
    {11, "mnuProGenPol", "Generar Pólizas", 10, 70},
    {12, "mnuProCons", "Consultar", 10, 70},
    {13, "mnuProEnviarPol", "Enviar pólizas", 10, 70},
    {30, "mnuCatalogo", "Catálogos", 0, 70},
    {31, "mnuCatCuentas", "Cuentas", 30, 70},
    {32, "mnuCatDiarios", "Diarios", 30, 70},
    {33, "mnuCatAsientos", "Asientos", 30, 70},
    {60, "mnuConfigura", "Configuración", 0, 70},
};

void AgregaMenuPolizas(const Migracion& m) {
    // Two passes: the template rows of all ten options for profiles 0, 1 and 2 exist before any of
    // them is granted.
    for (const OpcionMenu& opcion : kMenuPolizas) m.aseguraPlantilla(opcion, {0, 1, 2});
    for (const OpcionMenu& opcion : kMenuPolizas) m.otorgaSiNadieLaTiene(opcion, {0, 1, 2});
}

}  // namespace

void AgregarOpcionMenu991(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "AgregarOpcionMenu991", RutaLog);
    m.aseguraPlantilla(kCofeprisPV, {0, 1});
    m.aseguraPlantilla(kCofeprisCP, {0, 1});
    m.otorgaSiNadieLaTiene(kCofeprisPV, {0, 1});
    m.otorgaSiNadieLaTiene(kCofeprisCP, {0, 1});
}

void AgregarOpcionesMenu992(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "AgregarOpcionesMenu992", RutaLog);
    m.aseguraPlantilla(kDepuraBitacoraPV, {0, 1});
    m.aseguraPlantilla(kDepuraBitacoraFF, {0, 1});
    m.otorgaSiNadieLaTiene(kDepuraBitacoraPV, {0, 1});
    m.otorgaSiNadieLaTiene(kDepuraBitacoraFF, {0, 1});
    // The reordering sits between the log clean-up and the active-ingredients options; each
    // option's template row is ensured before its grant.
    ReordenaMenuAlmacen(m);
    m.aseguraPlantilla(kIngredientesActivos, {0, 1});
    m.otorgaSiNadieLaTiene(kIngredientesActivos, {0, 1});
    AgregaMenuPolizas(m);
}
