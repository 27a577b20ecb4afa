/*
 * Holds the program folder, the shared connection string, the error box and the reading of
 * TOVRIN.INI, plus lookups of names in a server listing. The lookups share one path: listedNames
 * opens a forward-only, read-only recordset on the SQL, collects the chosen field of each row as
 * text, and closes it. listedName and listingHolds then search that vector, letter case aside,
 * through NombreEntre. The public overloads by field position or field name only forward to these
 * templates, and the table checks choose the listing by engine.
 */
#include "database/modPrincipal.h"

#include "platform/Operator.h"
#include "platform/ProfileFile.h"
#include "platform/Recordset.h"
#include "platform/RecordsetFilter.h"

std::string RutaAplicacion;

std::string CadenaConexionCompartida;

void MuestraError(platform::Operator& pantalla, long Numero, const std::string& Descripcion) {
    // Example: number 5 titles the box "Error 5".
    pantalla.MsgBox("Ocurrió un error:\r\n" + Descripcion, platform::vbExclamation, "Error " + std::to_string(Numero));
}

namespace {

// The suite writes folders with backslashes; here they are path separators.
std::string nativeFolder(std::string folder) {
    // Example: "C:\Suite" becomes "C:/Suite", to which LeeValorIni appends "/TOVRIN.INI".
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    return folder;
}

std::string trimBlanks(const std::string& s) {
    // Only spaces are stripped and tabs stay: a text of spaces alone gives "", and "  ab " gives
    // "ab".
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

template <typename Campo>
std::vector<std::string> listedNames(platform::Connection& cn, const std::string& sql, Campo campo) {
    platform::Recordset rs;
    rs.Open(sql, cn, platform::adOpenForwardOnly, platform::adLockReadOnly);
    std::vector<std::string> names;
    while (!rs.EOF()) {
        platform::Variant name = rs.Fields(campo).Value();
        // A NULL value is skipped rather than converted, so the list can be shorter than the row
        // count.
        if (!platform::isNull(name)) names.push_back(platform::CStr(name));
        rs.MoveNext();
    }
    rs.Close();
    return names;
}

template <typename Campo>
std::optional<std::string> listedName(platform::Connection& cn, const std::string& sql, Campo campo,
                                      const std::string& nombre) {
    return NombreEntre(listedNames(cn, sql, campo), nombre);
}

template <typename Campo>
bool listingHolds(platform::Connection& cn, const std::string& sql, Campo campo, const std::string& nombre) {
    return listedName(cn, sql, campo, nombre).has_value();
}

// MySQL lists the name in the first column of "SHOW TABLES;", the others in the
// third (TABLE_NAME) of "EXEC sp_tables;".
bool listsTable(platform::Connection& cn, MotorBD TipoBD, const std::string& table) {
    return EsMySql(TipoBD) ? listingHolds(cn, "SHOW TABLES;", size_t{0}, table)
                           : listingHolds(cn, "EXEC sp_tables;", size_t{2}, table);
}

}  // namespace

bool ListadoContiene(platform::Connection& cn, const std::string& sql, size_t campo, const std::string& nombre) {
    return listingHolds(cn, sql, campo, nombre);
}

bool ListadoContiene(platform::Connection& cn, const std::string& sql, std::string_view campo,
                     const std::string& nombre) {
    return listingHolds(cn, sql, campo, nombre);
}

std::vector<std::string> NombresEnListado(platform::Connection& cn, const std::string& sql, size_t campo) {
    return listedNames(cn, sql, campo);
}

std::vector<std::string> NombresEnListado(platform::Connection& cn, const std::string& sql, std::string_view campo) {
    return listedNames(cn, sql, campo);
}

std::optional<std::string> NombreEntre(const std::vector<std::string>& nombres, const std::string& nombre) {
    for (const std::string& listed : nombres) {
        // The first match wins: if a listing holds both "tblA" and "TBLA", the spelling that comes
        // first is returned.
        if (platform::compareTextIgnoringCase(listed, nombre) == 0) return listed;
    }
    return std::nullopt;
}

std::optional<std::string> NombreEnListado(platform::Connection& cn, const std::string& sql, size_t campo,
                                           const std::string& nombre) {
    return listedName(cn, sql, campo, nombre);
}

bool ExisteTabla(platform::Connection& cn, MotorBD TipoBD, const std::string& tabla) {
    return listsTable(cn, TipoBD, tabla);
}

bool ExisteTablaACUsuarios(platform::Connection& cn, MotorBD TipoBD) { return listsTable(cn, TipoBD, "tblAC_Usuarios"); }

bool ExisteTablaDpUsuarios(platform::Connection& cn, MotorBD TipoBD) { return listsTable(cn, TipoBD, "tblDp_Usuarios"); }

std::string LeeValorIni(const std::string& Seccion, const std::string& Llave, const std::string& Carpeta) {
    const std::string archivo = nativeFolder(Carpeta) + "/TOVRIN.INI";
    // "(error)" is the default the profile read returns for a missing file, section or key. The
    // read uses a buffer of 255, and the spaces around the value are trimmed afterwards.
    return trimBlanks(platform::GetPrivateProfileString(Seccion, Llave, "(error)", 255, archivo));
}
