#include "migrations/version5/modVersion54.h"

#include "migrations/Migracion.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;
using migraciones::OpcionMenu;

const OpcionMenu kAgregarEmpresa{3, "mnuArchivoAgregarEmp", "Agregar Empresa", 1, 60};
const OpcionMenu kSegmentables{68, "mnuAlmSeg", "Segmentables", 60, 10};

void LlenaEmpresaYCatalogos(const Migracion& m) {
    m.llenaNulos("tblEmpresa", "EXT_EMP", "''");
    m.llenaNulos("tblEmpresa", "INT_EMP", "''");
    m.llenaNulos("tblEmpresa", "COL_EMP", "''");
    m.llenaNulos("tblEmpresa", "CP_EMP", "''");
    // Airtime carrier 6 is retired; its two amounts pass to carrier 0.
    m.ejecuta("DELETE FROM tblEmpresasTA WHERE COD_EMPRESA=6;");
    m.ejecuta("UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=6) AND (CLAVE_TA='SM060');");
    m.ejecuta("UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=6) AND (CLAVE_TA='SM120');");
    m.llenaNulos("tblCatArticulos", "COD_TIPO", "1");
    m.ejecuta("UPDATE tblCatArticulos SET COD_TIPO=1 WHERE COD_TIPO=0;");
    m.llenaNulos("tblParametrosGenerales", "ACT_CIN", "0");
    m.llenaNulos("tblParametrosGenerales", "CONX_CIN", "''");
    m.llenaNulos("tblParametrosGenerales", "OBLIGA_BASC", "0");
    m.llenaNulos("tblParametrosGenerales", "FE_LLAVE", "''");
    m.llenaNulos("tblParametrosGenerales", "FE_LLAVEPWD", "''");
    m.llenaNulos("tblParametrosGenerales", "FE_CERTIFICADO", "''");
    m.llenaNulos("tblParametrosGenerales", "FE_ZONAHORA", "''");
    m.llenaNulos("tblParametrosGenerales", "FE_PAC", "1");
    m.llenaNulos("tblCatAlmacenes", "AP_ALM", "0");
    m.llenaNulos("tblConceptos", "AP_ABONO", "0");
    m.llenaNulos("tblCajas", "IMP_APTICKET", "0");
    m.llenaNulos("tblFormasPago", "FRP_APAR", "0");
}

// Blocking the sale after a partial payment for the profiles 0 to 3, the
// table-account movements for 0 and 1; the others keep what they hold.
void AsignaPermisos(const Migracion& m) {
    m.llenaNulos("tblPerfilPermisos", "PV_BLOQUEARAPAR", "0");
    m.ejecuta("UPDATE tblPerfilPermisos SET PV_BLOQUEARAPAR=1 WHERE COD_PERFIL < 4;");
    m.llenaNulos("tblPerfilPermisos", "FF_MOVSMESACUENTA", "0");
    m.ejecuta("UPDATE tblPerfilPermisos SET FF_MOVSMESACUENTA=1 WHERE COD_PERFIL < 2;");
}

// The users of types 0 to 2 get the option unless they hold any row at its place.
void AgregaSegmentablesAUsuarios(const Migracion& m) {
    Consulta usuarios = m.consulta("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU < 3;");
    usuarios.paraCadaFila([&] {
        // A user whose code cannot be read gets no row (it would repeat the previous user's).
        std::string codigo;
        if (!usuarios.lee(codigo, "COD_USU")) return;
        codigo = m.textoSql(codigo);
        m.insertaSiFalta("SELECT * FROM tblMenusPV WHERE (COD_USUARIO='" + codigo + "') AND (ORDEN_MENU=68);",
                         kSegmentables.insercionUsuario(codigo));
    });
    usuarios.cierra();
}

}  // namespace

void ModificarEstructura54(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura54", RutaLog);
    m.cambiaAnchoTexto("tblEmpresa", "DIR1_EMP", 70);
    m.ejecuta("ALTER TABLE tblEmpresa DROP COLUMN DIR2_EMP;");
    m.escribeVersion(540);
}

void ActualizaCamposVersion54(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion54", RutaLog);
    LlenaEmpresaYCatalogos(m);
    AsignaPermisos(m);
    m.agregaPlantilla(kAgregarEmpresa, {0, 1});
    m.agregaPlantilla(kSegmentables, {0, 1, 2});
    AgregaSegmentablesAUsuarios(m);
    m.escribeVersion(540);
}
