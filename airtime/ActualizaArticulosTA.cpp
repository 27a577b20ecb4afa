// The airtime service articles: one article per recharge amount, with its
// group, unit and price rows, while airtime sales are active.
//
// Every statement runs silently: a failure is skipped and the work goes on
// with the next statement. A value whose reading fails keeps what it held, and
// a test whose evaluation fails lets the statements under it run.
#include <concepts>
#include <memory>
#include <string>
#include <utility>

#include "airtime/TiempoAire.h"
#include "database/TextoSql.h"
#include "database/clsBaseDatos.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"

using namespace platform;

namespace {

// A test that guards statements: when it cannot be evaluated, it holds (a
// lost connection rises).
template <std::invocable Test>
bool seCumple(Test&& test) {
    try {
        return std::forward<Test>(test)();
    } catch (const Error& error) {
        if (error.ConnectionLost()) throw;
        return true;
    }
}

// The end-of-rows test of a loop; a recordset that cannot be read ends it.
bool HayFila(const Recordset& rs) {
    try {
        return !rs.EOF();
    } catch (const Error& error) {
        if (error.ConnectionLost()) throw;
        return false;
    }
}

void AbreConsulta(Recordset& rs, const std::string& sql, Connection& cn) {
    silent([&] { rs.Open(sql, cn, adOpenForwardOnly, adLockReadOnly); });
}

void CierraConsulta(Recordset& rs) {
    silent([&] { rs.Close(); });
}

// A value joined into a text as VB's "&" joins it: Null adds nothing.
std::string Texto(const Variant& valor) { return isNull(valor) ? std::string() : CStr(valor); }

std::string Entero(short valor) { return std::to_string(valor); }

struct ParametrosTA {
    short agrupacion = 0;  // TA_AGR
    short impuesto = 0;    // TA_IMPTO
    bool activo = false;   // TA_ACT
};

ParametrosTA LeeParametros(Connection& cn) {
    ParametrosTA parametros;
    Recordset rs;
    AbreConsulta(rs, "SELECT TA_AGR,TA_IMPTO,TA_ACT FROM tblParametrosGenerales;", cn);
    if (seCumple([&] { return !rs.EOF(); })) {
        silent([&] { parametros.agrupacion = CInt(rs.Fields("TA_AGR").Value()); });
        silent([&] { parametros.impuesto = CInt(rs.Fields("TA_IMPTO").Value()); });
        silent([&] {
            const Variant activo = rs.Fields("TA_ACT").Value();
            parametros.activo = !isNull(activo) && CDbl(activo) != 0;
        });
    }
    CierraConsulta(rs);
    return parametros;
}

short LeeGrupo(Connection& cn, short agrupacion) {
    short grupo = 0;
    Recordset rs;
    AbreConsulta(rs, "SELECT COD_GPO FROM tblCatAgrupacionArt WHERE COD_AGR=" + Entero(agrupacion) + ";", cn);
    if (seCumple([&] { return !rs.EOF(); })) silent([&] { grupo = CInt(rs.Fields("COD_GPO").Value()); });
    CierraConsulta(rs);
    return grupo;
}

// Every amount with its carrier's name, in memory before any article statement runs.
void CopiaMontos(Connection& cn, Recordset& rsCopia) {
    rsCopia.CursorLocation = adUseClient;
    silent([&] {
        rsCopia.Fields().Append("CLAVE_TA", adVarWChar, 15);
        rsCopia.Fields().Append("EMPRESA_TA", adVarWChar, 30);
        rsCopia.Fields().Append("MONTO_TA", adCurrency);
        rsCopia.Fields().Append("DATOS_TA", adVarWChar, 10);
        rsCopia.Fields().Append("PLAN_TA", adVarWChar, 10);
        rsCopia.Open();
    });
    Recordset rs;
    AbreConsulta(rs,
                 "SELECT CLAVE_TA,MONTO_TA,NOM_EMPRESA FROM tblMontosTA INNER JOIN tblEmpresasTA ON "
                 "tblMontosTA.COD_EMPRESA=tblEmpresasTA.COD_EMPRESA ORDER BY tblEmpresasTA.COD_EMPRESA,CLAVE_TA;",
                 cn);
    for (; HayFila(rs); silent([&] { rs.MoveNext(); })) {
        silent([&] { rsCopia.AddNew(); });
        silent([&] { rsCopia.Fields("CLAVE_TA").SetValue(rs.Fields("CLAVE_TA").Value()); });
        silent([&] { rsCopia.Fields("EMPRESA_TA").SetValue(rs.Fields("NOM_EMPRESA").Value()); });
        silent([&] { rsCopia.Fields("MONTO_TA").SetValue(rs.Fields("MONTO_TA").Value()); });
        silent([&] { rsCopia.Fields("DATOS_TA").SetValue(std::string()); });
        silent([&] { rsCopia.Fields("PLAN_TA").SetValue(std::string()); });
        silent([&] { rsCopia.Update(); });
    }
    CierraConsulta(rs);
}

// The working values of the article in work; each keeps its value when its
// reading fails, the rate that of the previous article.
struct ArticuloTA {
    std::string clave;
    std::string descripcion;
    Decimal bruto{"0"};
    Decimal tasa{"0"};
    Decimal neto{"0"};
};

class ArticulosTA {
public:
    ArticulosTA(Connection& cn, MotorBD TipoBD, short VerDestino, const ParametrosTA& parametros, short grupo)
        : cn_(cn), tipoBD_(TipoBD), verDestino_(VerDestino), parametros_(parametros), grupo_(grupo) {}

    void Actualiza(Recordset& rsCopia) {
        LeeArticulo(rsCopia);
        EscribeArticulo();
        ReemplazaFilasAsociadas();
        CalculaPrecioNeto();
        EscribePrecios();
    }

private:
    void LeeArticulo(Recordset& rsCopia) {
        silent([&] { articulo_.clave = CStr(rsCopia.Fields("CLAVE_TA").Value()); });
        silent([&] {
            articulo_.descripcion = "RECARGA " + Texto(rsCopia.Fields("EMPRESA_TA").Value()) + " " +
                                    Texto(rsCopia.Fields("MONTO_TA").Value());
        });
        silent([&] { articulo_.bruto = CCur(rsCopia.Fields("MONTO_TA").Value()); });
    }

    void EscribeArticulo() {
        Recordset rs;
        AbreConsulta(rs, "SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART=" + ClaveLiteral() + ";", cn_);
        if (seCumple([&] { return !rs.EOF(); })) {
            silent(cn_, SqlModificaArticulo());
        } else {
            silent(cn_, SqlInsertaArticulo());
        }
        CierraConsulta(rs);
    }

    std::string SqlModificaArticulo() const {
        return "UPDATE tblCatArticulos SET DES1_ART='" + TextoSql(articulo_.descripcion, tipoBD_) +
               "',DES2_ART='',COD_MON=1,PTO_MAR=0,COD_IMP=" + Entero(parametros_.impuesto) +
               ",IMP2_ART=0,ARCHIVO='',EXI_ACT=0,ES_SERVICIO=1,COD_AIM=0,REST_PTOS=1,ART_PAQ=0,COD_TIPO=1,"
               "COD_EMPRESA=0,VTA_SOLOBASE=1,ART_CAD=0,UND_CFDI=1,EQV_IMP1=0,EQV_IMP2=0" +
               (verDestino_ >= 800 ? ",CVE_CFDI='83111603'" : "") + " WHERE COD1_ART=" + ClaveLiteral() + ";";
    }

    std::string SqlInsertaArticulo() {
        std::string columnas =
            "COD1_ART,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,ARCHIVO,"
            "EXI_ACT,ES_SERVICIO,COD_AIM,REST_PTOS,ART_PAQ,COD_TIPO,COD_EMPRESA,VTA_SOLOBASE,ART_CAD,UND_CFDI,"
            "EQV_IMP1,EQV_IMP2";
        std::string valores = ClaveLiteral() + "," + Hoy() + "," + Hoy() + "," + Hoy() + "," + Hoy() + ",'" +
                              TextoSql(articulo_.descripcion, tipoBD_) + "','',1,0," + Entero(parametros_.impuesto) +
                              ",0,'',0,1,0,1,0,1,0,1,0,1,0,0";
        if (verDestino_ >= 800) {
            columnas += ",CVE_CFDI";
            valores += ",'83111603'";
        }
        if (verDestino_ >= 890) {
            columnas += ",ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART";
            valores += ",0," + BaseDatos().GeneraFecHr(2, DateTime{1800, 1, 1, 0, 0, 0}, tipoBD_) + ",''";
        }
        return "INSERT INTO tblCatArticulos (" + columnas + ") VALUES (" + valores + ");";
    }

    // The article's key as an SQL literal: the amount's key as it was read.
    std::string ClaveLiteral() const { return LiteralSql(articulo_.clave, tipoBD_); }

    std::string Hoy() { return BaseDatos().GeneraFecHr(0, Now(), tipoBD_); }

    // Created when the first article is inserted.
    const clsBaseDatos& BaseDatos() {
        if (!objBaseDatos_) objBaseDatos_ = std::make_unique<clsBaseDatos>();
        return *objBaseDatos_;
    }

    // Takes the key away from every other article that used it as an
    // alternative code; volume prices are not written again.
    void ReemplazaFilasAsociadas() {
        const std::string clave = ClaveLiteral();
        silent(cn_, "DELETE FROM tblCodArticuloExtra WHERE COD_ART=" + clave + " OR CODART_EXTRA=" + clave + ";");
        silent(cn_, "DELETE FROM tblGpoArticulos WHERE COD1_ART=" + clave + ";");
        silent(cn_, "INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES (" + clave + "," + Entero(grupo_) +
                        "," + Entero(parametros_.agrupacion) + ");");
        silent(cn_, "DELETE FROM tblUndCosPreArt WHERE COD1_ART=" + clave + ";");
        silent(cn_, "DELETE FROM tblPrecios WHERE COD1_ART=" + clave + ";");
        silent(cn_, "DELETE FROM tblPrecVolum WHERE COD1_ART=" + clave + ";");
    }

    // The price without tax, from the tax-inclusive amount and the rate of the tax code.
    void CalculaPrecioNeto() {
        Recordset rs;
        AbreConsulta(rs, "SELECT POR_IMP FROM tblImpuestos WHERE COD_IMP=" + Entero(parametros_.impuesto) + ";", cn_);
        if (seCumple([&] { return !rs.EOF(); })) {
            silent([&] { articulo_.tasa = CCur(rs.Fields("POR_IMP").Value()); });
        } else {
            articulo_.tasa = Decimal{"0"};
        }
        CierraConsulta(rs);
        silent([&] { articulo_.neto = CCur(CDbl(articulo_.bruto) / (CDbl(articulo_.tasa) / 100 + 1)); });
    }

    void EscribePrecios() {
        const std::string clave = ClaveLiteral();
        const std::string neto = CStr(articulo_.neto);
        const std::string bruto = CStr(articulo_.bruto);
        const bool conPuntos = verDestino_ >= 830;
        silent(cn_, std::string("INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,IMPTO_IMP,PRE_IVA,") +
                        "COS_PRO,COS_REP,COS_UCO,CVE_OFR,COD_BARRAS" + (conPuntos ? ",PCIO_PUNTOS" : "") +
                        ") VALUES ('PZA'," + clave + ",1," + neto + ",0," + bruto + ",0,0,0,'',''" +
                        (conPuntos ? ",0" : "") + ");");
        silent(cn_,
               "INSERT INTO tblPrecios (COD1_ART,COD_LISTA,PRE_ART,IMPTO_IMP,PRE_IVA,COD_UND,PTO_MAR,COD_PRECIO,"
               "FOR_PRECIO,EQV_UND,AGRUPACIONES) VALUES (" +
                   clave + ",1," + neto + ",0," + bruto + ",'PZA',0,'','',1,'');");
    }

    Connection& cn_;
    MotorBD tipoBD_;
    short verDestino_;
    ParametrosTA parametros_;
    short grupo_;
    ArticuloTA articulo_;
    std::unique_ptr<clsBaseDatos> objBaseDatos_;
};

}  // namespace

void ActualizaArticulosTA(Connection& cn, MotorBD TipoBD, short VerDestino) {
    const ParametrosTA parametros = LeeParametros(cn);
    if (!parametros.activo) return;
    const short grupo = LeeGrupo(cn, parametros.agrupacion);

    Recordset rsCopia;
    CopiaMontos(cn, rsCopia);
    ArticulosTA articulos(cn, TipoBD, VerDestino, parametros, grupo);
    if (seCumple([&] { return !(rsCopia.BOF() && rsCopia.EOF()); })) {
        silent([&] { rsCopia.MoveFirst(); });
        for (; HayFila(rsCopia); silent([&] { rsCopia.MoveNext(); })) articulos.Actualiza(rsCopia);
    }
    untrapped([&] { rsCopia.Close(); });
}
