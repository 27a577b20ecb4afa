/*
 * Builds SQL Server connection strings from the operator's typed values, and turns a connection
 * string back into a short description of where it points. Every value goes through
 * ValorCadenaConexion, which quotes it only when the connection-string syntax would otherwise
 * misread it. DescribeOrigen reads the string with the platform parser and gives an empty text
 * when the string does not parse.
 */
#include "console/CadenaConexion.h"

#include "platform/ConnectionString.h"
#include "platform/Error.h"

namespace {

// Only space, tab, carriage return and line feed count as blanks here.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool necesitaComillas(const std::string& valor) {
    // A value is quoted when it holds any of ; ' " { } or begins or ends with a blank; an empty
    // value is returned unquoted.
    return valor.find_first_of(";'\"{}") != std::string::npos ||
           (!valor.empty() && (isBlank(valor.front()) || isBlank(valor.back())));
}

}  // namespace

std::string ValorCadenaConexion(const std::string& valor) {
    if (!necesitaComillas(valor)) return valor;
    // Each inner double quote is doubled inside the outer pair: a"b;c becomes "a""b;c".
    std::string quoted = "\"";
    for (char c : valor) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

std::string Trim(const std::string& texto) {
    // Only spaces are cut, not tabs; an empty or all-space text gives an empty result.
    size_t first = texto.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return texto.substr(first, texto.find_last_not_of(' ') - first + 1);
}

std::string CadenaConexionSqlServer(const std::string& password, const std::string& usuario,
                                    const std::string& baseDatos, const std::string& servidor,
                                    const std::string& instancia) {
    // Server and instance are joined before quoting, so one pair of quotes covers the whole Data
    // Source value.
    return "Provider=SQLOLEDB.1; Password=" + ValorCadenaConexion(password) +
           "; Persist Security Info=True; User ID=" + ValorCadenaConexion(Trim(usuario)) +
           "; Initial Catalog=" + ValorCadenaConexion(Trim(baseDatos)) +
           "; Data Source=" + ValorCadenaConexion(Trim(servidor) + "\\" + Trim(instancia));
}

std::string DescribeOrigen(const std::string& CadenaConexion) {
    platform::ConnectionString pares;
    try {
        pares = platform::ConnectionString::parse(CadenaConexion);
    } catch (const platform::Error&) {
        // A string the parser rejects is described as nothing, and no error reaches the caller.
        return {};
    }
    // A DSN takes precedence: catalog and server are then not shown.
    if (auto dsn = pares.get("DSN")) return "del origen de datos \"" + *dsn + "\"";
    // Appended piece by piece: GCC 12 wrongly reports -Wrestrict on `"literal" + std::string` once inlined.
    std::string texto = "\"";
    texto += pares.get("Initial Catalog").value_or("");
    texto += '"';
    if (auto servidor = pares.get("Data Source")) texto += " del servidor \"" + *servidor + "\"";
    return texto;
}
