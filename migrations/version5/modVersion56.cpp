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

// A row of a small catalogue's seed: its key ("COD_CARTA=1") and its insert.
struct FilaSiembra {
    const char* clave;
    std::string insercion;
};

// A small catalogue seeded when empty: its query is logged, the emptiness
// test, the seeds (or the refresh of a filled one) and the close are not.
// A query that failed leaves the recordset closed, so the test raises 3704.
// The seed is one block ("siembra <tabla>"): a seed a stopped run left
// under way gets the rows whose key the table lacks, whatever it holds.
void SiembraCatalogo(const Migracion& m, const std::string& tabla, const std::vector<FilaSiembra>& siembra,
                     const std::vector<std::string>& siHayFilas = {}) {
    platform::Recordset rs;
    m.registra([&] { AbreSinControl(rs, m.cn(), "SELECT * FROM " + tabla + ";"); });
    const bool sembrada = m.bloqueSi("siembra " + tabla, platform::noRows(rs), [&](bool completa) {
        for (const FilaSiembra& fila : siembra) {
            const std::string prueba = "SELECT * FROM " + tabla + " WHERE " + fila.clave + ";";
            if (!completa || !platform::untrappedHasRows(m.cn(), prueba)) m.ejecutaSinControl(fila.insercion);
        }
    });
    if (!sembrada) {
        for (const std::string& sql : siHayFilas) m.ejecutaSinControl(sql);
    }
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
    SiembraCatalogo(m, "tblCartas",
                    {{"COD_CARTA=1", "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (1,'CARTA 1',1);"},
                     {"COD_CARTA=2", "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (2,'CARTA 2',2);"},
                     {"COD_CARTA=3", "INSERT INTO tblCartas (COD_CARTA,DES_CARTA,ORDEN_CARTA) VALUES (3,'CARTA 3',3);"}});
    SiembraCatalogo(
        m, "tblRegimenEmpresa",
        {{"COD_REGIMEN=1",
          "INSERT INTO tblRegimenEmpresa (COD_REGIMEN,DES_REGIMEN,ACTIVO) VALUES (1,'PERSONA MORAL',0);"},
         {"COD_REGIMEN=2",
          "INSERT INTO tblRegimenEmpresa (COD_REGIMEN,DES_REGIMEN,ACTIVO) VALUES (2,'PERSONA FÍSICA RÉGIMEN GENERAL "
          "DE LEY',0);"},
         {"COD_REGIMEN=3",
          "INSERT INTO tblRegimenEmpresa (COD_REGIMEN,DES_REGIMEN,ACTIVO) VALUES (3,'PERSONA FÍSICA CON ACTIVIDAD "
          "EMPRESARIAL RÉGIMEN INTERMEDIO',0);"}},
        {"UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA MORAL' WHERE COD_REGIMEN=1;",
         "UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA FÍSICA RÉGIMEN GENERAL DE LEY' WHERE COD_REGIMEN=2;",
         "UPDATE tblRegimenEmpresa SET DES_REGIMEN='PERSONA FÍSICA CON ACTIVIDAD EMPRESARIAL RÉGIMEN INTERMEDIO' "
         "WHERE COD_REGIMEN=3;"});
    m.ejecuta("UPDATE tblRegimenEmpresa SET ACTIVO=1 WHERE COD_REGIMEN=" + std::to_string(CodigoRegimen) + ";");
    SiembraCatalogo(m, "tblExpedicion",
                    {{"COD_EXPED=1", "INSERT INTO tblExpedicion (COD_EXPED,DES_EXPED) VALUES (1,'MATRIZ');"},
                     {"COD_EXPED=2", "INSERT INTO tblExpedicion (COD_EXPED,DES_EXPED) VALUES (2,'SUCURSAL');"}});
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
    m.agregaPlantillaCeroYUno(kCargoMasivoPV);
    m.agregaPlantillaCeroYUno(kCargoMasivoFF);
    AgregaUsuariosPerfilesCeroYUno(m, kCargoMasivoPV, kCargoMasivoFF);
    m.agregaPlantillaCeroYUno(kRegimenesPV);
    m.agregaPlantillaCeroYUno(kRegimenesFF);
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
