/*
 * Fills empty columns, sets thirty permission columns of profile 0 to 1 in one update, recodes the
 * taxes' EN_IMPORTE, drops five tables silently and writes version 940.
 */
#include "migrations/version9/modVersion94.h"

#include "migrations/Migracion.h"

using migraciones::Migracion;

void RecodificaEnImporte(const Migracion& m) {
    // The order of the three updates matters: a tax of type 1 at code 2 becomes 1 only in the last
    // step, after the step that turns code 1 into 0, so it stays 1; run the other way round it
    // would end at 0.
    m.ejecuta("UPDATE tblImpuestos SET EN_IMPORTE=9 WHERE (TIPO_IMP=0) OR (EN_IMPORTE=3);");
    m.ejecuta("UPDATE tblImpuestos SET EN_IMPORTE=0 WHERE (TIPO_IMP IN (1,2,4)) AND (EN_IMPORTE=1);");
    m.ejecuta("UPDATE tblImpuestos SET EN_IMPORTE=1 WHERE EN_IMPORTE=2;");
}

void ModificarEstructura94(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura94", RutaLog);
    m.llenaNulos("tblListasPrecios", "COD_CLI", "''");
    m.llenaNulos("tblAdendaClientes", "TAG_ADCLI", "''");
    m.llenaNulos("tblAdendaClientes", "FORMATO_ADCLI", "''");
    m.llenaNulos("tblAdendaClientes", "DATO_ADCLI", "''");
    m.llenaNulos("tblCajas", "IMG_FONDO", "''");
    m.ejecuta("UPDATE tblPerfilPermisos SET PV_CAMBIARPRECIO=1,PV_LIMPIARSALIR=1,PV_CANCELARVEN=1,PV_DESCUENTO=1,"
              "PV_REIMPRIMIR=1,PV_BORRARESPERA=1,PV_FORMASPAGO=1,PV_AUTORIZARCXC=1,PV_AUTORIZARALM=1,FF_PWCOMANDAS=1,"
              "CP_TRASPRESUP=1,CP_AUTORIZAREQS=1,CP_AUTORIZAOCOM=1,CP_AUTORIZAREMS=1,CP_AUTORIZARECP=1,"
              "CP_SURTIRREQS=1,CP_AUTORIZARCXP=1,GT_AUTORIZARGTOS=1,GT_AUTORIZARTESOR=1,GT_CANCELARCONCIL=1,"
              "GT_REABRIRCONCIL=1,PV_BORRARMODULO=1,CP_BORRARMODULO=1,GT_BORRARMODULO=1,PV_BLOQUEARAPAR=1,"
              "FF_MOVSMESACUENTA=1,CP_COMPLEMENTO=1,CP_AUTORIZARCANC=1,CP_AUTCOMPLEMENTO=1,CP_AUTCANCELARECP=1"
              " WHERE COD_PERFIL=0;");
    RecodificaEnImporte(m);
    for (const char* tabla : {"MGW10008", "MGW10038", "MGW10039", "POLIZASVERIFICADAS", "SINCPOLIZAS"}) {
        // The five drops are separate statements, one per table.
        m.ejecutaSilencioso(m.borraTablaSql(tabla));
    }
    m.escribeVersion(940);
}
