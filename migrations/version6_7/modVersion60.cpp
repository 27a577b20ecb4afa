/*
 * Carries a database to version 605 through one Migracion built per run. ModificarEstructura60
 * calls the helpers in a fixed order: column widths, dropped synchronisation tables, lot and date
 * fills, new-column fills, the company-identifier row, card-payment fills and a retired column,
 * with the version written last. The helpers only build statements from the constant tables and
 * hand them to that object. EncriptaPasswordTA works apart from Migracion: it reads tblCajas
 * through a forward-only, read-only recordset and rewrites each short airtime password with its
 * encrypted form, with no handler of its own around the loop.
 */
#include "migrations/version6_7/modVersion60.h"

#include <memory>

#include "migrations/Migracion.h"
#include "platform/Encriptador.h"
#include "platform/Recordset.h"

namespace {

using migraciones::LlenaFechaCeroSql;
using migraciones::LlenaNulosSql;
using migraciones::Migracion;

// One NULL fill: the table, the column and the SQL literal written where the column is NULL. Text
// values carry their own quotes, so '' is the empty string, while 0 and 1 go in as numbers.
struct Relleno {
    const char* tabla;
    const char* columna;
    const char* valor;
};

// Where a date is missing: 1800-01-01 for a missing date, 2500-01-01 for an open end.
struct FechaVacia {
    const char* tabla;
    const char* columna;
    const char* fecha;
};

// The dates are plain text here. Each one goes through fechaFija when it is used, so the literal
// for the engine is built per statement. The same list feeds both the NULL pass and the MySQL
// zero-date pass, so a column gets the same sentinel in both.
constexpr FechaVacia kFechas[] = {
    {"tblCostos", "FEC_CAD", "1800-01-01"},       {"tblRenAlmacen", "FEC_CAD", "1800-01-01"},
    {"tblRenVentas", "FEC_CAD", "1800-01-01"},    {"tblFacturasRen", "FEC_CAD", "1800-01-01"},
    {"tblRenInvFisico", "FEC_CAD", "1800-01-01"}, {"tblArtRestringe", "FEC_INI", "1800-01-01"},
    {"tblArtRestringe", "FEC_FIN", "2500-01-01"}, {"tblOfertas", "FEC_FIN", "2500-01-01"},
};

constexpr Relleno kColumnasNuevas[] = {
    {"tblAreasImpresion", "VER_MESERO", "1"},
    {"tblAreasImpresion", "FOL_INI", "''"},
    {"tblAreasImpresion", "FOL_FIN", "''"},
    {"tblAreasImpresion", "MESA_INI", "''"},
    {"tblAreasImpresion", "MESA_FIN", "''"},
    {"tblAreasImpresion", "VER_CLI", "1"},
    {"tblAreasImpresion", "CLI_INI", "''"},
    {"tblAreasImpresion", "CLI_FIN", "''"},
    {"tblAreasImpresion", "VER_AREAM", "1"},
    {"tblAreasImpresion", "AREAM_INI", "''"},
    {"tblAreasImpresion", "AREAM_FIN", "''"},
    {"tblCatClientes", "NOM_COM", "''"},
    {"tblCatProveedor", "NOM_COM", "''"},
    {"tblCajas", "USUARIO_SER", "''"},
    {"tblPagoServicios", "COMIS_PAGO", "0"},
    {"tblCatAgrupacionArt", "BLOQ_CAMBIO", "0"},
    {"tblOfertasAgr", "CAT_AGR", "0"},
    {"tblPrecVolum", "CAN_INI", "0"},
    {"tblMesas", "CUPO_MAX", "0"},
    {"tblPuntos", "TOKEN_FIDELTA", "''"},
    {"tblPuntos", "PROMO_FIDELTA", "0"},
    {"tblParametrosGenerales", "FF_MESERO", "0"},
    {"tblParametrosGenerales", "FF_NUMPERS", "0"},
    {"tblRenVentas", "CLAVE_OFR", "''"},
    {"tblCatAgrupacionArt", "BLOQ_PCIO", "0"},
};

constexpr Relleno kPagosConTarjeta[] = {
    {"tblAuxCaja", "COD_TERMINAL", "0"},       {"tblAuxCaja", "COD_TCPROMO", "0"},
    {"tblBitacoraTC", "NUM_TERMINAL", "''"},   {"tblBitacoraTC", "COD_TCPROMO", "0"},
    {"tblTemporalesTC", "NUM_TERMINAL", "''"}, {"tblTemporalesTC", "COD_TCPROMO", "0"},
};

// The array size comes from the reference, so each fill table is walked whole, in its written
// order, with one statement per entry.
template <size_t N>
void Llena(const Migracion& m, const Relleno (&rellenos)[N]) {
    for (const Relleno& r : rellenos) m.ejecuta(LlenaNulosSql(r.tabla, r.columna, r.valor));
}

void AmpliaColumnas(const Migracion& m) {
    m.cambiaAnchoTexto("tblEmpresa", "DIR1_EMP", 70);
    m.cambiaAnchoTexto("tblCajas", "PASWD_SER", 40);
    m.cambiaAnchoTexto("tblUsuarios", "PASS1_USU", 40);
    m.cambiaAnchoTexto("tblUsuarios", "PASS2_USU", 40);
}

// The accounting-synchronisation tables; MySQL drops them only where they exist.
void BorraTablasSincronizacion(const Migracion& m) {
    // borraTablaSql builds the drop statement for each name, and each statement is handed to
    // ejecuta separately.
    for (const char* tabla : {"MGW10008", "MGW10038", "MGW10039", "POLIZASVERIFICADAS", "SINCPOLIZAS"}) {
        m.ejecuta(m.borraTablaSql(tabla));
    }
}

// Lots, then missing dates, then (MySQL) the zero dates, each list in its order.
void LlenaLotesYFechas(const Migracion& m) {
    for (const char* tabla : {"tblCostos", "tblRenAlmacen", "tblRenVentas", "tblFacturasRen"}) {
        m.ejecuta(LlenaNulosSql(tabla, "NUM_LOT", "''"));
    }
    for (const FechaVacia& f : kFechas) m.ejecuta(LlenaNulosSql(f.tabla, f.columna, m.fechaFija(f.fecha)));
    // Other engines stop here, after the NULL pass. The second pass reuses kFechas, so FEC_FIN of
    // tblOfertas, for example, gets 2500-01-01 in both passes.
    if (!m.esMySql()) return;
    for (const FechaVacia& f : kFechas) m.ejecuta(LlenaFechaCeroSql(f.tabla, f.columna, m.fechaFija(f.fecha)));
}

// tblIdEmpresa holds at least one row, and no NULL identifier.
void AseguraIdEmpresa(const Migracion& m) {
    // The NULL fill runs before the existence check, so existing rows keep an identifier of ''.
    // The guarded insert then adds one empty row when the SELECT finds none.
    m.ejecuta(LlenaNulosSql("tblIdEmpresa", "ID_EMPRESA", "''"));
    m.insertaSiFalta("SELECT * FROM tblIdEmpresa;", "INSERT INTO tblIdEmpresa (ID_EMPRESA) VALUES ('');");
}

// The encrypted password of a cash register. A password the component refuses
// (a character outside Windows-1252) ends the run with an error that names the
// register, so the operator knows which one to correct; the password itself
// never reaches the message.
std::string Encripta(const platform::Encriptador& encriptador, const std::string& clave, const std::string& caja) {
    try {
        return encriptador.Encriptar(clave);
    } catch (const platform::Error& error) {
        // The component's error number is kept and its description is appended after the register
        // code, so the caller still sees the underlying cause.
        throw platform::Error(error.Number(), "No se pudo encriptar la contraseña de tiempo aire de la caja " + caja +
                                                  " (COD_CAJ=" + caja + "): " + error.Description());
    }
}

}  // namespace

// escribeVersion(605) comes after every structural change and fill, so the version row is the last
// statement of the run.
void ModificarEstructura60(platform::Connection& cn, MotorBD TipoBD, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura60", RutaLog);
    AmpliaColumnas(m);
    BorraTablasSincronizacion(m);
    LlenaLotesYFechas(m);
    Llena(m, kColumnasNuevas);
    AseguraIdEmpresa(m);
    Llena(m, kPagosConTarjeta);
    m.retiraColumna("tblRenMesas", "COD2_ART");
    m.escribeVersion(605);
}

void EncriptaPasswordTA(platform::Connection& cn) {
    // Created lazily: when every password is empty, NULL or longer than ten characters, the
    // component is never built.
    std::unique_ptr<platform::Encriptador> encriptador;
    platform::Recordset cajas;
    cajas.Open("SELECT TA_PASSWORD,COD_CAJ FROM tblCajas;", cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    if (!(cajas.BOF() && cajas.EOF())) {
        while (!cajas.EOF()) {
            const std::string clave = migraciones::TextoONada(cajas.Fields("TA_PASSWORD").Value());
            const size_t largo = platform::Len(clave);
            // Example: a stored value of 'abc' (length 3) is encrypted. An 11-character value is
            // left as it is, and so is an empty or NULL one, which is length 0 after TextoONada.
            if (largo >= 1 && largo <= 10) {
                if (!encriptador) encriptador = platform::CreaEncriptador();
                const std::string caja = platform::CStr(cajas.Fields("COD_CAJ").Value());
                const std::string encriptada = Encripta(*encriptador, clave, caja);
                // Each register is updated as soon as its password is encrypted. A failure on a
                // later register therefore leaves the earlier rows already rewritten.
                cn.Execute("UPDATE tblCajas SET TA_PASSWORD='" + encriptada + "' WHERE COD_CAJ=" + caja + ";");
            }
            cajas.MoveNext();
        }
    }
    cajas.Close();
}
