// The airtime carriers and their recharge amounts. No statement here has a
// handler: a failure ends the refresh and rises to the calling version step.
// The refresh deletes before it inserts, so it runs all or none, in one
// transaction where the tables have them: a refresh stopped part-way (a
// failure, a kill) leaves the carriers, amounts and articles as they were.
#include <charconv>
#include <string>
#include <vector>

#include "airtime/TiempoAire.h"
#include "database/TextoSql.h"
#include "migrations/Migracion.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"

using namespace platform;

namespace {

struct EmpresaTA {
    int codigo;
    const char* nombre;
    const char* imagen;
};

const EmpresaTA kEmpresas[] = {
    {1, "MOVISTAR", "movistar.jpg"},
    {2, "IUSACELL", "iusacell.jpg"},
    {3, "TELCEL", "telcel.gif"},
    {4, "UNEFON", "unefon.jpg"},
    {5, "AT&T", "att.jpg"},
    {6, "VIRGIN", "virgin.jpg"},
    {7, "TELCEL MEGAS", "telcelmegas.jpg"},
    {8, "TELCEL SIN LIMITE", "telcelplan.jpg"},
    {9, "ALO", "alo.jpg"},
};

// The amounts each carrier sells, rising; a key is the carrier's letter and
// the amount padded to three digits ("M010", "I1000"). Carriers 6 to 9 sell none.
struct MontosEmpresa {
    int codigo;
    char letra;
    std::vector<int> montos;
};

const MontosEmpresa kMontos[] = {
    {1, 'M', {10, 20, 30, 50, 60, 100, 120, 150, 200, 300, 500}},
    {2, 'I', {50, 100, 150, 200, 300, 500, 750, 1000}},
    {3, 'A', {20, 30, 50, 100, 200, 300, 500}},
    {4, 'U', {50, 100, 150, 200, 300, 500, 750, 1000}},
    {5, 'N', {30, 50, 100, 200, 300, 500}},
};

std::string ClaveMonto(char letra, int monto) {
    std::string cifras = std::to_string(monto);
    if (cifras.size() < 3) cifras.insert(0, 3 - cifras.size(), '0');
    return letra + cifras;
}

// The folder of the carriers' pictures as SQL text inside quotes. An apostrophe
// in the folder would end the quoted path early and the insert would fail
// after the carriers were already deleted: it is doubled.
std::string RutaImagenesEmpresas(const std::string& RutaImagenes, MotorBD TipoBD) {
    if (RutaImagenes.empty()) return {};
    return TextoSql(RutaImagenes + "\\Imagenes\\", TipoBD);
}

// TA_CADENA of the first parameters row, read as "0" followed by its text, so
// that NULL, an empty value and a table without rows all give 0.
long LeeTaCadena(Connection& cn) {
    Recordset rs;
    rs.Open("SELECT TA_CADENA FROM tblParametrosGenerales;", cn, adOpenForwardOnly, adLockReadOnly);
    std::string texto = "0";
    if (!rs.EOF()) {
        const Variant valor = rs.Fields("TA_CADENA").Value();
        if (!isNull(valor)) texto += CStr(valor);
    }
    rs.Close();
    long numero = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    return numero;
}

void InsertaMonto(Connection& cn, Recordset& rsMontos, int divisor) {
    const std::string codigo = CStr(rsMontos.Fields("COD_EMPRESA").Value());
    const std::string clave = CStr(rsMontos.Fields("CLAVE_TA").Value());
    Recordset rs;
    rs.Open("SELECT * FROM tblMontosTA WHERE COD_EMPRESA=" + codigo + " AND CLAVE_TA='" + clave + "';", cn,
            adOpenForwardOnly, adLockReadOnly);
    if (rs.EOF()) {
        const double monto = CDbl(rsMontos.Fields("MONTO_TA").Value()) / divisor;
        untrapped(cn, "INSERT INTO tblMontosTA (COD_EMPRESA,MONTO_TA,CLAVE_TA) VALUES (" + codigo + "," + CStr(monto) +
                          ",'" + clave + "');");
    }
    rs.Close();
}

// Runs `cuerpo` all or none (migraciones::TodoONada), untrapped: a failure
// rises after the rollback, and so does a commit that fails.
template <typename Cuerpo>
void TodoONada(Connection& cn, Cuerpo&& cuerpo) {
    migraciones::TodoONada(cn, [](auto&& fin) {
        fin();
        return true;
    }, [&] {
        cuerpo();
        return true;
    });
}

}  // namespace

void ActualizaTiempoAire(Connection& cn, std::string RutaImagenes, MotorBD TipoBD, short VerDestino) {
    TodoONada(cn, [&] {
        untrapped(cn, "DELETE FROM tblEmpresasTA;");
        const std::string ruta = RutaImagenesEmpresas(RutaImagenes, TipoBD);
        for (const EmpresaTA& empresa : kEmpresas) {
            untrapped(cn, "INSERT INTO tblEmpresasTA (COD_EMPRESA,NOM_EMPRESA,IMAGEN_EMPRESA) VALUES (" +
                              std::to_string(empresa.codigo) + ",'" + empresa.nombre + "','" + ruta +
                              empresa.imagen + "');");
        }
        ActualizaMontosTA(cn);
        ActualizaArticulosTA(cn, TipoBD, VerDestino);
    });
}

void ActualizaMontosTA(Connection& cn) {
    TodoONada(cn, [&] {
        Recordset rsMontos;
        rsMontos.CursorLocation = adUseClient;
        rsMontos.Fields().Append("COD_EMPRESA", adInteger);
        rsMontos.Fields().Append("MONTO_TA", adInteger);
        rsMontos.Fields().Append("CLAVE_TA", adVarWChar, 15);
        rsMontos.Fields().Append("DATOS_TA", adVarWChar, 10);
        rsMontos.Fields().Append("PLAN_TA", adVarWChar, 10);
        rsMontos.Open();
        CargaMontosTA(rsMontos);

        const int divisor = LeeTaCadena(cn) == 1 ? 10 : 1;
        untrapped(cn, "DELETE FROM tblMontosTA;");
        if (!(rsMontos.BOF() && rsMontos.EOF())) {
            for (rsMontos.MoveFirst(); !rsMontos.EOF(); rsMontos.MoveNext()) InsertaMonto(cn, rsMontos, divisor);
        }
        rsMontos.Close();
    });
}

void CargaMontosTA(Recordset& rsMontos) {
    for (const MontosEmpresa& empresa : kMontos) {
        for (int monto : empresa.montos) {
            rsMontos.AddNew();
            rsMontos.Fields("COD_EMPRESA").SetValue(std::int32_t{empresa.codigo});
            rsMontos.Fields("MONTO_TA").SetValue(std::int32_t{monto});
            rsMontos.Fields("CLAVE_TA").SetValue(ClaveMonto(empresa.letra, monto));
            rsMontos.Fields("DATOS_TA").SetValue(std::string());
            rsMontos.Fields("PLAN_TA").SetValue(std::string());
            rsMontos.Update();
        }
    }
}
