/*
 * Supplies the default-row blocks that the two default-records checks share, each statement issued
 * through the caller's Migracion so its failure is handled there. Payment forms and tax types come
 * from tables of code and value pairs. LlenaSiVacia fills a table that has no rows, and the public
 * functions then ensure single codes and rewrite keys. The HOST profile is looked up first and
 * added only when absent, with its permission row after it. The group row of a reserved article is
 * built from the lowest group and grouping read.
 */
#include "migrations/version8/RegistrosDefault.h"

#include <optional>

#include "migrations/Migracion.h"

namespace migraciones {

namespace {

std::string InsercionForma(const char* valores) {
    return std::string("INSERT INTO tblFormasPago (COD_FRP,DES_FRP,COD_PAG,AUT_FRP,REF_FRP,ACP_CAM,MAX_CAN,CAR_FRP,"
                       "DENOM,FRP_APAR,RUTA,CAR_MAX,APLICA_PROMO,SERV_ME,SAT_MPAGO,CLAVE_SAT) VALUES ") +
           valores;
}

// A default row: its code (the table's key) and its values.
struct FilaDefault {
    // Must equal the first value in valores: it is the code the existence test looks for before
    // that row is inserted.
    int codigo;
    const char* valores;
};

// The last value of each row is CLAVE_SAT, already in two digits; the updates in
// FormasDePagoDefault bring older one-digit keys to the same form.
const FilaDefault kFormas[] = {
    {1, "(1,'EFECTIVO',1,0,0,1,0,0,1,1,'',0,0,0,'Efectivo','01');"},
    {2, "(2,'CHEQUE BANCARIO',4,1,1,0,0,0,0,0,'',0,0,0,'Cheque nominativo','02');"},
    {3, "(3,'CHEQUE GOBIERNO',4,0,1,1,0,0,0,0,'',0,0,0,'Cheque nominativo','02');"},
    {4, "(4,'TARJETA DE CREDITO',2,1,1,0,0,0,0,0,'',0,0,0,'Tarjeta de crédito','04');"},
    {5, "(5,'CREDITO',0,1,0,0,0,0,0,0,'',0,0,0,'Por definir','99');"},
    {6, "(6,'TARJETA DE LA TIENDA',3,0,1,0,0,0,0,0,'',0,0,0,'Por definir','99');"},
};

std::string InsercionTipo(const char* valores) {
    return std::string("INSERT INTO tblTipoImpuesto (COD_TIPO,DES_TIPO,CLAVE_CFDI) VALUES ") + valores;
}

const FilaDefault kTipos[] = {{0, "(0,'EXENTO','');"},
                              {1, "(1,'IVA','002');"},
                              {2, "(2,'IEPS','003');"},
                              {3, "(3,'IMPUESTO LOCAL','');"},
                              {4, "(4,'ISR','001');"}};

// "SELECT <columna> FROM <tabla> WHERE <columna>=<codigo>;"
std::string ConsultaCodigo(const std::string& tabla, const std::string& columna, int codigo) {
    // The code goes in unquoted: tblFormasPago, COD_FRP and 2 give "SELECT COD_FRP FROM
    // tblFormasPago WHERE COD_FRP=2;".
    return "SELECT " + columna + " FROM " + tabla + " WHERE " + columna + "=" + std::to_string(codigo) + ";";
}

// Every default row when the table holds none ("SELECT <columna> FROM
// <tabla>;"), as one block ("registros default <tabla>"): a fill a stopped
// run left under way gets each row whose code the table lacks, whatever the
// table holds.
template <size_t N>
void LlenaSiVacia(const Migracion& m, const std::string& tabla, const std::string& columna,
                  std::string (*insercion)(const char*), const FilaDefault (&filas)[N]) {
    Consulta prueba = m.consulta("SELECT " + columna + " FROM " + tabla + ";");
    m.bloqueSi("registros default " + tabla, prueba.vacia(), [&](bool completa) {
        for (const FilaDefault& fila : filas) {
            m.insertaEnBloque(completa, ConsultaCodigo(tabla, columna, fila.codigo), insercion(fila.valores));
        }
    });
    prueba.cierra();
}

// A new HOST profile: the highest code plus 1, or 6 in a table without profiles.
std::optional<std::int16_t> AgregaPerfilHost(const Migracion& m) {
    std::optional<std::int16_t> perfil;
    // MAX over an empty table still yields one row holding NULL, and that NULL is what selects the
    // 6 below.
    Consulta maximo = m.consulta("SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;");
    platform::Variant mayor = platform::Null{};
    if (maximo.tieneFilas() && maximo.lee(mayor, "MAXPERFIL")) {
        m.registra([&] {
            // A highest code of 12 gives 13; a NULL maximum gives 6.
            const std::int32_t siguiente = platform::isNull(mayor) ? 6 : platform::CLng(mayor) + 1;
            // Thrown inside registra, so the overflow is logged there and perfil stays empty: a
            // highest code of 32767 gives 32768 and no insert.
            if (siguiente > 32767) throw platform::vbError(platform::vb::errOverflow);
            perfil = static_cast<std::int16_t>(siguiente);
        });
    }
    // Nothing is inserted when the maximum could not be read or the code was refused.
    if (perfil) {
        m.ejecuta("INSERT INTO tblPerfiles (COD_PERFIL,DES_PERFIL) VALUES (" + std::to_string(*perfil) + ",'HOST');");
    }
    maximo.cierra();
    return perfil;
}

}  // namespace

void FormasDePagoDefault(const Migracion& m) {
    LlenaSiVacia(m, "tblFormasPago", "COD_FRP", InsercionForma, kFormas);
    // Runs even when the table was not empty, so a table holding other forms still gets form 1.
    m.insertaSiFalta(ConsultaCodigo("tblFormasPago", "COD_FRP", 1), InsercionForma(kFormas[0].valores));
    // Only exact one-digit values change; '01' and any other key is left alone.
    m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='01' WHERE (CLAVE_SAT='1');");
    m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='02' WHERE (CLAVE_SAT='2');");
    m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='04' WHERE (CLAVE_SAT='4');");
}

void TiposEImpuestosDefault(const Migracion& m) {
    LlenaSiVacia(m, "tblTipoImpuesto", "COD_TIPO", InsercionTipo, kTipos);
    // Only types 0 and 3 are ensured one by one; 1, 2 and 4 are added only by the fill of an empty
    // table, and the key updates below touch them only where they exist.
    m.insertaSiFalta(ConsultaCodigo("tblTipoImpuesto", "COD_TIPO", 0), InsercionTipo(kTipos[0].valores));
    m.insertaSiFalta(ConsultaCodigo("tblTipoImpuesto", "COD_TIPO", 3), InsercionTipo(kTipos[3].valores));
    // Nulls become '' first, so a type that no update below keys, such as 0 or 3, ends with ''
    // rather than NULL.
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='' WHERE (CLAVE_CFDI IS NULL);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='002' WHERE (COD_TIPO=1);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='003' WHERE (COD_TIPO=2);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='001' WHERE (COD_TIPO=4);");
    m.insertaSiFalta("SELECT COD_IMP FROM tblImpuestos WHERE COD_IMP=0;",
                     "INSERT INTO tblImpuestos (COD_IMP,DES_IMP,POR_IMP,GRAVA_IMP,INTEGRA_IMP,TIPO_IMP,IMPTE_IMP,"
                     "EN_IMPORTE,CLAVE_CFDI) VALUES (0,'EXENTO',0,0,0,0,0,0,'');");
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='' WHERE (CLAVE_CFDI IS NULL);");
    // Taxes are keyed by their type in TIPO_IMP, not by their own code, so every tax of type 1
    // (IVA) gets '002'.
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='002' WHERE (TIPO_IMP=1);");
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='003' WHERE (TIPO_IMP=2);");
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='001' WHERE (TIPO_IMP=4);");
}

// When the HOST query fails, its read fails too and the code keeps 0.
void PerfilHostDefault(const Migracion& m) {
    std::optional<std::int16_t> perfil = std::int16_t{0};
    Consulta host = m.consulta("SELECT COD_PERFIL FROM tblPerfiles WHERE DES_PERFIL='HOST';");
    if (host.tieneFilas()) {
        host.lee(*perfil, "COD_PERFIL");
        host.cierra();
    } else {
        host.cierra();
        perfil = AgregaPerfilHost(m);
    }
    // Empty only when AgregaPerfilHost could not compute the new code or refused it.
    if (!perfil) return;
    const std::string codigo = std::to_string(*perfil);
    m.insertaSiFalta("SELECT COD_PERFIL FROM tblPerfilPermisos WHERE COD_PERFIL=" + codigo + ";",
                     "INSERT INTO tblPerfilPermisos (COD_PERFIL,PV_CAMBIARPRECIO,PV_LIMPIARSALIR,PV_CANCELARVEN,"
                     "PV_DESCUENTO,PV_REIMPRIMIR,PV_BORRARESPERA,PV_FORMASPAGO,PV_AUTORIZARCXC,PV_AUTORIZARALM,"
                     "FF_PWCOMANDAS,CP_TRASPRESUP,CP_AUTORIZAREQS,CP_AUTORIZAOCOM,CP_AUTORIZAREMS,CP_AUTORIZARECP,"
                     "CP_SURTIRREQS,CP_AUTORIZARCXP,GT_AUTORIZARGTOS,GT_AUTORIZARTESOR,GT_CANCELARCONCIL,"
                     "GT_REABRIRCONCIL,PV_BORRARMODULO,CP_BORRARMODULO,GT_BORRARMODULO,PV_BLOQUEARAPAR,"
                     "FF_MOVSMESACUENTA,CP_COMPLEMENTO) VALUES (" +
                         codigo + ",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0);");
}

void GrupoArticuloReservado(const Migracion& m, const std::string& codigo, std::int16_t& grupo,
                            std::int16_t& agrupacion) {
    // Ordered so that the first row read is the lowest group; when the query returns no row, grupo
    // keeps the caller's value.
    Consulta grupos = m.consulta("SELECT COD_GPO FROM tblAgrupacionArt ORDER BY COD_GPO;");
    if (grupos.tieneFilas()) grupos.lee(grupo, "COD_GPO");
    grupos.cierra();
    // A lowest group of 0, or no group row while the caller passed 0, goes to the else branch: the
    // row is written with group 1 and the grouping unchanged, so a fresh call writes (1, 0).
    if (grupo > 0) {
        Consulta agrupaciones = m.consulta("SELECT COD_AGR FROM tblCatAgrupacionArt WHERE COD_GPO=" +
                                           std::to_string(grupo) + " ORDER BY COD_AGR;");
        if (agrupaciones.tieneFilas()) agrupaciones.lee(agrupacion, "COD_AGR");
        agrupaciones.cierra();
        // Group 4 with no grouping under it thus gets (4, 1).
        if (agrupacion == 0) agrupacion = 1;
    } else {
        grupo = 1;
    }
    m.ejecuta("INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('" + codigo + "'," +
              std::to_string(grupo) + "," + std::to_string(agrupacion) + ") ");
}

}  // namespace migraciones
