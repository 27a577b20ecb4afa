#include "migrations/version5/modVersion56.h"

#include <vector>

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "platform/Clock.h"

namespace {

using migraciones::LlenaNulosSql;
using migraciones::Migracion;
using migraciones::OpcionMenu;

const OpcionMenu kCargoMasivoPV{46, "mnuCarMas", "Cargo Masivo", 40, 10};
const OpcionMenu kCargoMasivoFF{46, "mnuCarMas", "Cargo Masivo", 40, 11};
const OpcionMenu kRegimenesPV{179, "mnuTabReg", "Regímenes Fiscales", 160, 10};
const OpcionMenu kRegimenesFF{181, "mnuTabReg", "Regímenes Fiscales", 160, 11};

// Opens a query with no handler around it: its failure rises.
void AbreSinControl(platform::Recordset& rs, platform::Connection& cn, const std::string& sql) {
    rs.Open(sql, cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
}

// A small catalogue seeded when empty: its query is logged, the emptiness
// test, the walk over its rows, the seeds (or the refresh of a filled one)
// and the close are not. A query that failed leaves the recordset closed, so
// the test raises 3704. The seeds go in all or none where the table has
// transactions; on one without them (MyISAM) a seed refused part-way leaves
// some of its own rows, and the next run adds the rest (SiembraPendiente).
// A catalogue with rows of the shop's own, or the whole seed, is refreshed.
void SiembraCatalogo(const Migracion& m, const std::string& consulta, const std::vector<std::string>& siembra,
                     const std::vector<std::string>& siHayFilas = {}) {
    platform::Recordset rs;
    m.registra([&] { AbreSinControl(rs, m.cn(), consulta); });
    std::vector<std::string> sentencias = platform::noRows(rs) ? siembra : migraciones::SiembraPendiente(rs, siembra);
    if (sentencias.empty()) sentencias = siHayFilas;
    m.todoONada([&] {
        for (const std::string& sql : sentencias) m.ejecutaSinControl(sql);
        return true;
    });
    rs.Close();
}

void LlenaProveedoresYPagos(const Migracion& m) {
    m.ejecuta(LlenaNulosSql("tblArtiProveedor", "ART_PROV", "''"));
    m.ejecuta(LlenaNulosSql("tblArtiProveedor", "ES_PRINCIPAL", "0"));
    m.ejecuta("UPDATE tblGruposPVEnc SET COD_CARTA=1 WHERE (COD_CARTA IS NULL) OR (COD_CARTA=0);");
    m.ejecuta(LlenaNulosSql("tblPuntos", "PRINT_TICKET", "0"));
    m.ejecuta(LlenaNulosSql("tblTiposPago", "CAR_HOT", "0"));
    m.ejecuta(LlenaNulosSql("tblTiposPago", "CAR_DET", "0"));
}

void SiembraCartasYRegimenes(const Migracion& m, std::uint8_t CodigoRegimen) {
    SiembraCatalogo(m, "SELECT * FROM tblCartas;",
                    {"INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (1,'CARTA 1',1);",
                     "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (2,'CARTA 2',2);",
                     "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (3,'CARTA 3',3);"});
    SiembraCatalogo(
        m, "SELECT * FROM tblRegimenEmpresa;",
        {"INSERT INTO tblRegimenEmpresa (COD_REGIMEN,DES_REGIMEN,ACTIVO) VALUES (1,'PERSONA MORAL',0);",
         "INSERT INTO tblRegimenEmpresa (COD_REGIMEN,DES_REGIMEN,ACTIVO) VALUES (2,'PERSONA FÍSICA RÉGIMEN GENERAL DE "
         "LEY',0);",
         "INSERT INTO tblRegimenEmpresa (COD_REGIMEN,DES_REGIMEN,ACTIVO) VALUES (3,'PERSONA FÍSICA CON ACTIVIDAD "
         "EMPRESARIAL RÉGIMEN INTERMEDIO',0);"},
        {"UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA MORAL' WHERE COD_REGIMEN=1;",
         "UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA FÍSICA RÉGIMEN GENERAL DE LEY' WHERE COD_REGIMEN=2;",
         "UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA FÍSICA CON ACTIVIDAD EMPRESARIAL RÉGIMEN INTERMEDIO' "
         "WHERE COD_REGIMEN=3;"});
    m.ejecuta("UPDATE tblRegimenEmpresa SET ACTIVO=1 WHERE COD_REGIMEN=" + std::to_string(CodigoRegimen) + ";");
    SiembraCatalogo(m, "SELECT * FROM tblExpedicion;",
                    {"INSERT INTO tblExpedicion (COD_EXPED,DES_EXPED) VALUES (1,'MATRIZ');",
                     "INSERT INTO tblExpedicion (COD_EXPED,DES_EXPED) VALUES (2,'SUCURSAL');"});
}

void LlenaFacturasYOfertas(const Migracion& m) {
    m.ejecuta("UPDATE tblEmpresa SET EXPEDICION=1 WHERE (EXPEDICION IS NULL) OR (EXPEDICION=0);");
    m.ejecuta(LlenaNulosSql("tblTiposPago", "PAGO_CFDI", "0"));
    m.ejecuta(LlenaNulosSql("tblAuxCaja", "CTA_PAGO", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturaElectronica", "REGIMENES", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturaElectronica", "COND_PAGO", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturaElectronica", "METODO_PAGO", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturaElectronica", "NUMCTA_PAGO", "''"));
    m.ejecuta(LlenaNulosSql("tblFacturaElectronica", "LUGAR_EXPED", "0"));
    m.ejecuta(LlenaNulosSql("tblFacturaElectronica", "TIPO_MONEDA", "''"));
    m.ejecuta(LlenaNulosSql("tblParametrosGenerales", "PROM_TOLERA", "0"));
    m.ejecuta(LlenaNulosSql("tblOfertas", "PROM_CANT1", "0"));
    m.ejecuta(LlenaNulosSql("tblOfertas", "PROM_CANT2", "0"));
    m.ejecuta("UPDATE tblOfertas SET ART_COD=1 WHERE (ART_COD IS NULL) OR (ART_COD=0);");
}

// Restaurant-table lines without a date (NULL, or MySQL's zero date) or a
// time get the run's date and clock time.
void FechaRenglonesMesa(const Migracion& m) {
    std::string fecha;
    std::string hora;
    m.registra([&] { fecha = clsBaseDatos().GeneraFecHr(0, platform::Now(), m.TipoBD()); });
    m.registra([&] { hora = clsBaseDatos().GeneraFecHr(1, platform::Now(), m.TipoBD()); });
    m.ejecuta("UPDATE tblRenMesas SET FECHA_COM=" + fecha + " WHERE FECHA_COM IS NULL;");
    m.ejecuta("UPDATE tblRenMesas SET FECHA_COM=" + fecha + " WHERE FECHA_COM='0000-00-00';");
    m.ejecuta("UPDATE tblRenMesas SET HORA_COM=" + hora + " WHERE (HORA_COM IS NULL);");
    m.ejecuta(LlenaNulosSql("tblRenMesas", "PROMO_CANT1", "0"));
    m.ejecuta(LlenaNulosSql("tblRenMesas", "PROMO_CANT2", "0"));
}

// The template rows of profiles 0 and 1 when profile 0 lacks the option: the
// test runs with no handler, the inserts are logged, both in one transaction
// where the table has them (a run stopped between them would leave profile 0's
// row, and the next run would then add neither).
void AgregaPlantillaPerfilesCeroYUno(const Migracion& m, const OpcionMenu& opcion) {
    platform::Recordset rs;
    AbreSinControl(rs, m.cn(), opcion.consultaPlantilla(0));
    if (platform::noRows(rs)) {
        m.todoONada([&] {
            m.ejecuta(opcion.insercionPlantilla(0));
            m.ejecuta(opcion.insercionPlantilla(1));
            return true;
        });
    }
    rs.Close();
}

// Every user of profiles 0 and 1 gets the option's row in both modules, with
// no test (a row the table refuses is logged). The walk runs with no handler;
// a code that cannot be read (NULL) fails both inserts, logged.
void AgregaUsuariosPerfilesCeroYUno(const Migracion& m, const OpcionMenu& puntoDeVenta, const OpcionMenu& oficina) {
    platform::Recordset usuarios;
    AbreSinControl(usuarios, m.cn(), "SELECT * FROM tblUsuarios WHERE TIP_USU IN (0,1);");
    auto inserta = [&](const OpcionMenu& opcion) {
        m.registra([&] {
            m.ejecutaSinControl(
                opcion.insercionUsuario(m.textoSql(platform::CStr(usuarios.Fields("COD_USU").Value()))));
        });
    };
    if (!platform::noRows(usuarios)) {
        while (!usuarios.EOF()) {
            inserta(puntoDeVenta);
            inserta(oficina);
            usuarios.MoveNext();
        }
    }
    usuarios.Close();
}

void AgregaOpcionesMenu(const Migracion& m) {
    AgregaPlantillaPerfilesCeroYUno(m, kCargoMasivoPV);
    AgregaPlantillaPerfilesCeroYUno(m, kCargoMasivoFF);
    AgregaUsuariosPerfilesCeroYUno(m, kCargoMasivoPV, kCargoMasivoFF);
    AgregaPlantillaPerfilesCeroYUno(m, kRegimenesPV);
    AgregaPlantillaPerfilesCeroYUno(m, kRegimenesFF);
    AgregaUsuariosPerfilesCeroYUno(m, kRegimenesPV, kRegimenesFF);
}

}  // namespace

void ModificarEstructura56(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura56", RutaLog);
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 40);
    m.escribeVersion(560);
}

void ActualizaCamposVersion56(platform::Connection& cn, MotorBD TipoBD, std::uint8_t CodigoRegimen,
                              const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion56", RutaLog);
    LlenaProveedoresYPagos(m);
    SiembraCartasYRegimenes(m, CodigoRegimen);
    LlenaFacturasYOfertas(m);
    FechaRenglonesMesa(m);
    AgregaOpcionesMenu(m);
    m.escribeVersion(560);
}
