/*
 * Builds the INSERT text for the reserved articles' catalog and unit rows and works out which
 * version's column set each table can take. VersionArticuloAdmitida and VersionUnidadAdmitida read
 * a table's column names once through ColumnasDe and lower the target past each set the table
 * lacks. The callers pass that result as VerDestino to InsercionArticuloReservado or
 * InsercionUnidadReservada, which append a set only from its version on. FechasArticuloReservado
 * makes the two date literals the article insert needs, so it runs before that insert is built.
 */
#include "migrations/version8/ArticulosReservados.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "database/clsBaseDatos.h"
#include "migrations/Migracion.h"
#include "platform/Clock.h"
#include "platform/Recordset.h"
#include "platform/RecordsetFilter.h"

namespace migraciones {
namespace {

// The columns added to a reserved row from a target version on.
struct ColumnasDesde {
    // First target version that writes the set; below it the set is neither written nor checked.
    short version;
    std::initializer_list<const char*> columnas;
};

// The table's column names, from a query that returns no row; none when it cannot be read.
std::vector<std::string> ColumnasDe(const Migracion& m, const std::string& tabla) {
    std::vector<std::string> nombres;
    platform::silent([&] {
        platform::Recordset vacia;
        // WHERE 1=0 brings back no row, but the field list still names every column, so none of
        // the table's data is read.
        vacia.Open("SELECT * FROM " + tabla + " WHERE 1=0;", m.cn(), platform::adOpenForwardOnly,
                   platform::adLockReadOnly);
        for (long i = 0; i < vacia.Fields().Count(); ++i) nombres.push_back(vacia.Fields(static_cast<size_t>(i)).Name());
        vacia.Close();
    });
    return nombres;
}

// VerDestino, lowered below each version (highest first) whose columns the
// table lacks. Both tables key the reserved rows by COD1_ART.
short VersionQueAdmite(const Migracion& m, const std::string& tabla, short VerDestino,
                       std::initializer_list<ColumnasDesde> umbrales) {
    // When VerDestino is below every threshold no set could be sent, so the table is not queried:
    // 799 against 890 and 800 comes back as 799.
    if (std::none_of(umbrales.begin(), umbrales.end(), [&](const ColumnasDesde& u) { return VerDestino >= u.version; })) {
        return VerDestino;
    }
    const std::vector<std::string> columnas = ColumnasDe(m, tabla);
    const auto tiene = [&](const char* columna) {
        return std::any_of(columnas.begin(), columnas.end(), [&](const std::string& nombre) {
            // The match ignores case, so a column reported as cve_cfdi counts as CVE_CFDI.
            return platform::compareTextIgnoringCase(nombre, columna) == 0;
        });
    };
    // Without the article's code no set fits: the target's set is sent and its failure logged.
    if (!tiene("COD1_ART")) return VerDestino;
    short version = VerDestino;
    for (const ColumnasDesde& umbral : umbrales) {
        // A set counts only when all its columns are present. VerDestino 900 on a table with
        // CVE_CFDI but no FEC_CAMBIO: 890 lowers it to 889, 800 keeps it, and the article row then
        // gets CVE_CFDI and none of the 890 columns.
        if (version >= umbral.version && !std::all_of(umbral.columnas.begin(), umbral.columnas.end(), tiene)) {
            version = static_cast<short>(umbral.version - 1);
        }
    }
    return version;
}

}  // namespace

short VersionArticuloAdmitida(const Migracion& m, short VerDestino) {
    return VersionQueAdmite(m, "tblCatArticulos", VerDestino,
                            {{890, {"ES_ANTIBIOTICO", "FEC_CAMBIO", "IMGBIT_ART"}}, {800, {"CVE_CFDI"}}});
}

short VersionUnidadAdmitida(const Migracion& m, short VerDestino, short desdePuntos, short desdeMaximo) {
    return VersionQueAdmite(m, "tblUndCosPreArt", VerDestino,
                            {{desdeMaximo, {"PRE_MAX"}}, {desdePuntos, {"PCIO_PUNTOS"}}});
}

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
    // Each value sits at its column's position: the four hoy literals fill FEC_UCO, FEC_VEN,
    // FEC_ING and FEC_UCP, and the three 1s fill COD_MON, COD_EMPRESA and UND_CFDI. The opening
    // parenthesis is here; the closing one is added with the statement.
    std::string valores = "('" + codigo + "','VENTA GLOBAL','VENTA GLOBAL',1,0,0,0,0,'',0," + hoy + "," + hoy + "," +
                          hoy + "," + hoy + ",0,0,0,0,1,0,0,1,0,0";
    if (VerDestino >= 800) {
        columnas += ",CVE_CFDI";
        valores += ",'01010101'";
    }
    // This branch is reached only after the 800 one, so a target of 890 or more writes CVE_CFDI as
    // well as the three newer columns.
    if (VerDestino >= 890) {
        columnas += ",ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART";
        valores += ",0," + fechas.vacia + ",''";
    }
    return "INSERT INTO tblCatArticulos (" + columnas + ") VALUES " + valores + ");";
}

std::string InsercionUnidadReservada(const std::string& codigo, short VerDestino, short desdePuntos,
                                     short desdeMaximo) {
    std::string columnas = "COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA,CVE_OFR,COS_PRO,COS_REP,COS_UCO,IMPTO_IMP,COD_BARRAS";
    // Eleven values for the eleven columns above; each later column is appended together with its
    // value, so the two lists keep the same length.
    std::string valores = "('ACT','" + codigo + "',1,0,0,'',0,0,0,0,''";
    if (VerDestino >= desdePuntos) {
        columnas += ",PCIO_PUNTOS";
        valores += ",0";
    }
    // With 830 and 950 as the two thresholds, a target of 900 writes PCIO_PUNTOS and not PRE_MAX.
    if (VerDestino >= desdeMaximo) {
        columnas += ",PRE_MAX";
        valores += ",0";
    }
    return "INSERT INTO tblUndCosPreArt (" + columnas + ") VALUES " + valores + ")";
}

}  // namespace migraciones
