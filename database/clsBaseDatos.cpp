/*
 * Opens the structure catalog EstBDs.mdb in the program folder and reads from it the column
 * definitions of one table for MySQL or SQL Server. DefinicionesColumnas uses its own local
 * catalog connection. It finds the table's NUMERO in tblTablas by name, walks that table's rows of
 * tblCamposTabla in NUMERO order, and turns each TIPO and VALOR into a definition for the engine.
 */
#include "database/clsBaseDatos.h"

#include <map>
#include <optional>
#include <string>

#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"

clsBaseDatos::clsBaseDatos() { ManejadorDatos(0); }

clsBaseDatos::~clsBaseDatos() = default;

void clsBaseDatos::ManejadorDatos(long vNewValue) {
    // Example: 40000 raises errOverflow and keeps the stored code, while -5 is stored as it is.
    if (vNewValue < INT16_MIN || vNewValue > INT16_MAX) throw platform::vbError(platform::vb::errOverflow);
    manejadorDatos_ = static_cast<std::int16_t>(vNewValue);
}

std::string clsBaseDatos::CadenaEstBDs() {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + RutaAplicacion +
           "\\EstBDs.mdb;Persist Security Info=False;Jet OLEDB:Database Password=";
}

void clsBaseDatos::AbreEstBDs(platform::Connection& catalogo) {
    catalogo.CursorLocation = platform::adUseClient;
    catalogo.ConnectionString = CadenaEstBDs();
    catalogo.Open();
}

std::optional<std::map<std::string, std::string>> clsBaseDatos::DefinicionesColumnas(const std::string& tabla,
                                                                                    MotorBD TipoBD) {
    std::map<std::string, std::string> definiciones;
    // Engines other than MySQL and SQL Server get an empty map at once, without the catalog being
    // opened.
    if (TipoBD != MotorBD::MySql && TipoBD != MotorBD::SqlServer) return definiciones;
    bool hallada = false;
    const bool leida = platform::silent([&] {
        platform::Connection catalogo;
        AbreEstBDs(catalogo);
        platform::Recordset tablas;
        tablas.Open("SELECT NUMERO FROM tblTablas WHERE NOMBRE='" + tabla + "';", catalogo,
                    platform::adOpenForwardOnly, platform::adLockReadOnly);
        hallada = !tablas.EOF();
        const std::string numero = hallada ? platform::CStr(tablas.Fields("NUMERO").Value()) : "";
        tablas.Close();
        if (!hallada) return;
        platform::Recordset campos;
        campos.Open("SELECT NOMBRE,TIPO,VALOR FROM tblCamposTabla WHERE TABLA=" + numero + " ORDER BY NUMERO;",
                    catalogo, platform::adOpenForwardOnly, platform::adLockReadOnly);
        for (; !campos.EOF(); campos.MoveNext()) {
            const short tipo = platform::CInt(campos.Fields("TIPO").Value());
            const short largo = platform::CInt(campos.Fields("VALOR").Value());
            // The map orders columns by name, not by the catalog's NUMERO, and a repeated NOMBRE
            // keeps the definition of its last row.
            definiciones[platform::CStr(campos.Fields("NOMBRE").Value())] =
                TipoBD == MotorBD::MySql ? TipoCampoMySQL(tipo, largo) : TipoCampoSQLServer(tipo, largo);
        }
        campos.Close();
        catalogo.Close();
    });
    // A block that did not complete (leida false) and a table absent from tblTablas both end in
    // std::nullopt here.
    if (!leida || !hallada) return std::nullopt;
    return definiciones;
}
