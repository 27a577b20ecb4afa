#include "migrations/version8/RegistrosDefault.h"

#include <optional>
#include <vector>

#include "migrations/Migracion.h"

namespace migraciones {

namespace {

std::string InsercionForma(const char* valores) {
    return std::string("INSERT INTO tblFormasPago (COD_FRP,DES_FRP,COD_PAG,AUT_FRP,REF_FRP,ACP_CAM,MAX_CAN,CAR_FRP,"
                       "DENOM,FRP_APAR,RUTA,CAR_MAX,APLICA_PROMO,SERV_ME,SAT_MPAGO,CLAVE_SAT) VALUES ") +
           valores;
}

const char* const kFormas[] = {
    "(1,'EFECTIVO',1,0,0,1,0,0,1,1,'',0,0,0,'Efectivo','01');",
    "(2,'CHEQUE BANCARIO',4,1,1,0,0,0,0,0,'',0,0,0,'Cheque nominativo','02');",
    "(3,'CHEQUE GOBIERNO',4,0,1,1,0,0,0,0,'',0,0,0,'Cheque nominativo','02');",
    "(4,'TARJETA DE CREDITO',2,1,1,0,0,0,0,0,'',0,0,0,'Tarjeta de crédito','04');",
    "(5,'CREDITO',0,1,0,0,0,0,0,0,'',0,0,0,'Por definir','99');",
    "(6,'TARJETA DE LA TIENDA',3,0,1,0,0,0,0,0,'',0,0,0,'Por definir','99');",
};

std::string InsercionTipo(const char* valores) {
    return std::string("INSERT INTO tblTipoImpuesto (COD_TIPO,DES_TIPO,CLAVE_CFDI) VALUES ") + valores;
}

const char* const kTipos[] = {"(0,'EXENTO','');", "(1,'IVA','002');", "(2,'IEPS','003');",
                              "(3,'IMPUESTO LOCAL','');", "(4,'ISR','001');"};

// The inserts of a seed that a table (read whole by `consulta`) still lacks;
// none when it cannot be read (logged).
std::vector<std::string> Pendientes(const Migracion& m, const std::string& consulta,
                                    const std::vector<std::string>& siembra) {
    std::vector<std::string> pendientes;
    Consulta filas = m.consulta(consulta);
    if (filas.abierta()) m.registra([&] { pendientes = SiembraPendiente(filas.recordset(), siembra); });
    filas.cierra();
    return pendientes;
}

// Every insert when the table holds no row at all. A table that holds
// nothing but some of these rows (a fill stopped part-way where no
// transaction undid it) gets the rest: its rows are read whole for that.
template <size_t N>
void LlenaSiVacia(const Migracion& m, const std::string& tabla, const std::string& prueba,
                  std::string (*insercion)(const char*), const char* const (&valores)[N]) {
    std::vector<std::string> inserciones;
    for (const char* fila : valores) inserciones.push_back(insercion(fila));
    Consulta filas = m.consulta(prueba);
    if (!filas.vacia()) inserciones = Pendientes(m, "SELECT * FROM " + tabla + ";", inserciones);
    for (const std::string& sql : inserciones) m.ejecuta(sql);
    filas.cierra();
}

// A new HOST profile: the highest code plus 1, or 6 in a table without profiles.
std::optional<std::int16_t> AgregaPerfilHost(const Migracion& m) {
    std::optional<std::int16_t> perfil;
    Consulta maximo = m.consulta("SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;");
    platform::Variant mayor = platform::Null{};
    if (maximo.tieneFilas() && maximo.lee(mayor, "MAXPERFIL")) {
        m.registra([&] {
            const std::int32_t siguiente = platform::isNull(mayor) ? 6 : platform::CLng(mayor) + 1;
            if (siguiente > 32767) throw platform::vbError(platform::vb::errOverflow);
            perfil = static_cast<std::int16_t>(siguiente);
        });
    }
    if (perfil) {
        m.ejecuta("INSERT INTO tblPerfiles (COD_PERFIL,DES_PERFIL) VALUES (" + std::to_string(*perfil) + ",'HOST');");
    }
    maximo.cierra();
    return perfil;
}

}  // namespace

void FormasDePagoDefault(const Migracion& m) {
    LlenaSiVacia(m, "tblFormasPago", "SELECT COD_FRP FROM tblFormasPago;", InsercionForma, kFormas);
    m.insertaSiFalta("SELECT COD_FRP FROM tblFormasPago WHERE COD_FRP=1;", InsercionForma(kFormas[0]));
    m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='01' WHERE (CLAVE_SAT='1');");
    m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='02' WHERE (CLAVE_SAT='2');");
    m.ejecuta("UPDATE tblFormasPago SET CLAVE_SAT='04' WHERE (CLAVE_SAT='4');");
}

void TiposEImpuestosDefault(const Migracion& m) {
    LlenaSiVacia(m, "tblTipoImpuesto", "SELECT COD_TIPO FROM tblTipoImpuesto;", InsercionTipo, kTipos);
    m.insertaSiFalta("SELECT COD_TIPO FROM tblTipoImpuesto WHERE COD_TIPO=0;", InsercionTipo(kTipos[0]));
    m.insertaSiFalta("SELECT COD_TIPO FROM tblTipoImpuesto WHERE COD_TIPO=3;", InsercionTipo(kTipos[3]));
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='' WHERE (CLAVE_CFDI IS NULL);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='002' WHERE (COD_TIPO=1);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='003' WHERE (COD_TIPO=2);");
    m.ejecuta("UPDATE tblTipoImpuesto SET CLAVE_CFDI='001' WHERE (COD_TIPO=4);");
    m.insertaSiFalta("SELECT COD_IMP FROM tblImpuestos WHERE COD_IMP=0;",
                     "INSERT INTO tblImpuestos (COD_IMP,DES_IMP,POR_IMP,GRAVA_IMP,INTEGRA_IMP,TIPO_IMP,IMPTE_IMP,"
                     "EN_IMPORTE,CLAVE_CFDI) VALUES (0,'EXENTO',0,0,0,0,0,0,'');");
    m.ejecuta("UPDATE tblImpuestos SET CLAVE_CFDI='' WHERE (CLAVE_CFDI IS NULL);");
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

bool FaltaFila(const Migracion& m, const std::string& consulta) {
    Consulta fila = m.consulta(consulta);
    const bool falta = fila.vacia();
    fila.cierra();
    return falta;
}

void GrupoArticuloReservado(const Migracion& m, const std::string& codigo, std::int16_t& grupo,
                            std::int16_t& agrupacion) {
    Consulta grupos = m.consulta("SELECT COD_GPO FROM tblAgrupacionArt ORDER BY COD_GPO;");
    if (grupos.tieneFilas()) grupos.lee(grupo, "COD_GPO");
    grupos.cierra();
    if (grupo > 0) {
        Consulta agrupaciones = m.consulta("SELECT COD_AGR FROM tblCatAgrupacionArt WHERE COD_GPO=" +
                                           std::to_string(grupo) + " ORDER BY COD_AGR;");
        if (agrupaciones.tieneFilas()) agrupaciones.lee(agrupacion, "COD_AGR");
        agrupaciones.cierra();
        if (agrupacion == 0) agrupacion = 1;
    } else {
        grupo = 1;
    }
    m.ejecuta("INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('" + codigo + "'," +
              std::to_string(grupo) + "," + std::to_string(agrupacion) + ") ");
}

}  // namespace migraciones
