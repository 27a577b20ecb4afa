#include "migrations/version8/ArticulosReservados.h"

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "platform/Clock.h"

namespace migraciones {

FechasArticulo FechasArticuloReservado(const Migracion& m) {
    FechasArticulo fechas;
    const clsBaseDatos baseDatos;
    m.registra([&] { fechas.hoy = baseDatos.GeneraFecHr(0, platform::Now(), m.TipoBD()); });
    m.registra([&] { fechas.vacia = baseDatos.GeneraFecHr(2, platform::DateTime{1800, 1, 1}, m.TipoBD()); });
    return fechas;
}

std::string InsercionArticuloReservado(const std::string& codigo, short VerDestino, const FechasArticulo& fechas) {
    std::string columnas =
        "COD1_ART,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,EXI_ACT,ARCHIVO,ART_PAQ,FEC_UCO,FEC_VEN,FEC_ING,"
        "FEC_UCP,COD_TIPO,ES_SERVICIO,COD_AIM,REST_PTOS,COD_EMPRESA,VTA_SOLOBASE,ART_CAD,UND_CFDI,EQV_IMP1,EQV_IMP2";
    const std::string& hoy = fechas.hoy;
    std::string valores = "('" + codigo + "','VENTA GLOBAL','VENTA GLOBAL',1,0,0,0,0,'',0," + hoy + "," + hoy + "," +
                          hoy + "," + hoy + ",0,0,0,0,1,0,0,1,0,0";
    if (VerDestino >= 800) {
        columnas += ",CVE_CFDI";
        valores += ",'01010101'";
    }
    if (VerDestino >= 890) {
        columnas += ",ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART";
        valores += ",0," + fechas.vacia + ",''";
    }
    return "INSERT INTO tblCatArticulos (" + columnas + ") VALUES " + valores + ");";
}

std::string InsercionUnidadReservada(const std::string& codigo, short VerDestino, short desdePuntos,
                                     short desdeMaximo) {
    std::string columnas = "COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA,CVE_OFR,COS_PRO,COS_REP,COS_UCO,IMPTO_IMP,COD_BARRAS";
    std::string valores = "('ACT','" + codigo + "',1,0,0,'',0,0,0,0,''";
    if (VerDestino >= desdePuntos) {
        columnas += ",PCIO_PUNTOS";
        valores += ",0";
    }
    if (VerDestino >= desdeMaximo) {
        columnas += ",PRE_MAX";
        valores += ",0";
    }
    return "INSERT INTO tblUndCosPreArt (" + columnas + ") VALUES " + valores + ")";
}

}  // namespace migraciones
