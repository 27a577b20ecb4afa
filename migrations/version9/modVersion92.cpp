/*
 * Builds the literals for today and for the empty date first, then retires and ensures card
 * providers, fills two columns and puts the reserved service-charge article into a fixed state
 * before writing version 920. The article step deletes its dependent rows and inserts the group
 * and unit rows again, so afterwards the article has one group row (1,1), one 'ACT' unit row
 * priced 0, and no alternative codes, prices or offers.
 */
#include "migrations/version9/modVersion92.h"

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "platform/Clock.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace {

// The service-charge article with its reserved values; hoy is today's date
// literal, vacia the empty date with the clock time.
void AseguraCargoServicio(const Migracion& m, const std::string& hoy, const std::string& vacia) {
    // The insert and the update write the same values, so the article ends the same whether or not
    // it existed; only COD1_ART picks the row.
    Consulta articulo = m.consulta("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';");
    if (articulo.vacia()) {
        m.ejecuta("INSERT INTO tblCatArticulos (COD1_ART,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,EXI_ACT,"
                  "ARCHIVO,ART_PAQ,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,COD_TIPO,ES_SERVICIO,COD_AIM,REST_PTOS,COD_EMPRESA,"
                  "VTA_SOLOBASE,ART_CAD,UND_CFDI,EQV_IMP1,EQV_IMP2,CVE_CFDI,ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART) "
                  "VALUES ('YQ_PEDIDO_CARGO_SERV','CARGO POR SERVICIO EN PEDIDO','CARGO POR SERVICIO EN PEDIDO',1,0,0,"
                  "0,0,'',0," + hoy + "," + hoy + "," + hoy + "," + hoy + ",0,1,0,0,1,0,0,1,0,0,'78121600',0," +
                  vacia + ",'');");
    } else {
        m.ejecuta("UPDATE tblCatArticulos SET DES1_ART='CARGO POR SERVICIO EN PEDIDO',DES2_ART='CARGO POR SERVICIO "
                  "EN PEDIDO',COD_MON=1,PTO_MAR=0,COD_IMP=0,IMP2_ART=0,EXI_ACT=0,ARCHIVO='',ART_PAQ=0,FEC_UCO=" + hoy +
                  ",FEC_VEN=" + hoy + ",FEC_ING=" + hoy + ",FEC_UCP=" + hoy + ",COD_TIPO=0,ES_SERVICIO=1,COD_AIM=0,"
                  "REST_PTOS=0,COD_EMPRESA=1,VTA_SOLOBASE=0,ART_CAD=0,UND_CFDI=1,EQV_IMP1=0,EQV_IMP2=0,"
                  "CVE_CFDI='78121600',ES_ANTIBIOTICO=0,FEC_CAMBIO=" + vacia +
                  ",IMGBIT_ART='' WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';");
    }
    // The lookup is closed before the dependent rows are touched.
    articulo.cierra();

    m.ejecuta("DELETE FROM tblCodArticuloExtra WHERE COD_ART='YQ_PEDIDO_CARGO_SERV';");
    // Removes the article both as owner and as target of alternative codes.
    m.ejecuta("DELETE FROM tblCodArticuloExtra WHERE CODART_EXTRA='YQ_PEDIDO_CARGO_SERV';");
    m.ejecuta("DELETE FROM tblGpoArticulos WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';");
    // Deleting first keeps the reinsert from leaving a second group row for the article.
    m.ejecuta("INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('YQ_PEDIDO_CARGO_SERV',1,1) ");
    m.ejecuta("DELETE FROM tblUndCosPreArt WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';");
    m.ejecuta("INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA,CVE_OFR,COS_PRO,COS_REP,COS_UCO,"
              "IMPTO_IMP,COD_BARRAS,PCIO_PUNTOS) VALUES ('ACT','YQ_PEDIDO_CARGO_SERV',1,0,0,'',0,0,0,0,'',0)");
    m.ejecuta("DELETE FROM tblPrecios WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';");
    m.ejecuta("DELETE FROM tblListaDeOfertas WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';");
}

}  // namespace

void ModificarEstructura92(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    std::string hoy;
    std::string vacia;
    {
        // The database helper lives only in this block, just long enough to format the two
        // literals for the engine.
        const clsBaseDatos baseDatos;
        hoy = baseDatos.GeneraFecHr(0, platform::Now(), TipoBD);
        // 1800-01-01 is the suite's empty date; this literal goes into the article's FEC_CAMBIO.
        vacia = baseDatos.GeneraFecHr(2, platform::DateTime{1800, 1, 1}, TipoBD);
    }
    const Migracion m(cn, TipoBD, "ModificarEstructura92", RutaLog);
    m.ejecuta("UPDATE tblCatUnidades SET CVE_CFDI='KT' WHERE (CVE_CFDI='KIT') AND (COD_UND='PAQ');");
    m.ejecuta("UPDATE tblTCTerminales SET PWD_CLIENTE='' WHERE PWD_CLIENTE IS NULL;");
    // Providers 1 and 4 are deleted before 2, 3 and 5 are ensured; an existing 2, 3 or 5 keeps its
    // description and site.
    m.ejecuta("DELETE FROM tblProveedoresTC WHERE COD_PROVTC=1;");
    m.ejecuta("DELETE FROM tblProveedoresTC WHERE COD_PROVTC=4;");
    m.insertaSiFalta("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=2;",
                     "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
                     "(2,'ProsePago®','','');");
    m.insertaSiFalta("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=3;",
                     "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
                     "(3,'SmartPayment®','','');");
    m.insertaSiFalta("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=5;",
                     "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
                     "(5,'Banorte®','','');");
    m.llenaNulos("tblCatArticulos", "IMGBIT_ART", "''");
    m.llenaNulos("tblEncPedidos", "CARGO_PED", "0");
    // Runs after IMGBIT_ART is filled and uses the date literals made before the Migracion.
    AseguraCargoServicio(m, hoy, vacia);
    m.escribeVersion(920);
}
