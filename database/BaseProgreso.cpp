/*
 * Records and checks the record import's progress in the Jet file YQTMP.MDB. Copiada queries
 * TablasOk through the connection the constructor opens. AnotaCopiada reads the whole file with
 * the isolated Jet reader and converts each table's columns and values to the writer's types. It
 * then appends one row to TablasOk and writes every table into a file named after the original
 * plus ".nuevo". That file is renamed over the original, and the connection is reopened. A column
 * that cannot be converted, or a failed write, is raised as kErrProgresoNoEscribible with the file
 * name, before the original is touched.
 */
#include "database/BaseProgreso.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "database/modPrincipal.h"
#include "platform/jet/JetWriter.h"
#include "platform/Error.h"
#include "platform/Recordset.h"
#include "platform/RecordsetFilter.h"
#include "platform/jet/JetIsolatedReader.h"

namespace {

// Archivo builds the path with backslashes; they become forward slashes for std::filesystem and
// the Jet reader.
std::string RutaLocal(std::string archivo) {
    std::replace(archivo.begin(), archivo.end(), '\\', '/');
    return archivo;
}

[[noreturn]] void NoEscribible(const std::string& detalle) {
    throw platform::Error(kErrProgresoNoEscribible,
                          "No se puede anotar el avance en " + BaseProgreso::Archivo() + ": " + detalle, "Actualizador");
}

// Text keeps its defined size. Any other type reaches NoEscribible, which throws, so the file is
// refused before any writing starts.
jetwriter::Column ColumnaEscribible(const std::string& tabla, const platform::ColumnInfo& columna) {
    using jetwriter::ColumnType;
    switch (columna.type) {
        case platform::adUnsignedTinyInt: return {columna.name, ColumnType::Byte};
        case platform::adSmallInt: return {columna.name, ColumnType::Integer};
        case platform::adInteger: return {columna.name, ColumnType::Long};
        case platform::adDouble: return {columna.name, ColumnType::Double};
        case platform::adVarWChar: return {columna.name, ColumnType::Text, static_cast<int>(columna.definedSize)};
        case platform::adLongVarWChar: return {columna.name, ColumnType::Memo};
        case platform::adBoolean: return {columna.name, ColumnType::YesNo};
        case platform::adDate: return {columna.name, ColumnType::DateTime};
        default: NoEscribible("la columna " + tabla + "." + columna.name + " es de un tipo que no se puede escribir");
    }
}

// Null becomes an empty value and a boolean becomes "1" or "0". A date becomes zero-padded
// year-month-day hour:minute:second text, and anything else goes through CStr.
jetwriter::Value ValorEscribible(const platform::Variant& valor) {
    if (platform::isNull(valor)) return std::nullopt;
    if (const bool* logico = std::get_if<bool>(&valor)) return *logico ? "1" : "0";
    if (const platform::DateTime* fecha = std::get_if<platform::DateTime>(&valor)) {
        char texto[32];
        std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", fecha->year, fecha->month, fecha->day,
                      fecha->hour, fecha->minute, fecha->second);
        return texto;
    }
    return platform::CStr(valor);
}

// Keeps the table name, the column order and every row in the order read.
jetwriter::Table TablaEscribible(const platform::jet::JetTable& leida) {
    jetwriter::Table tabla{leida.name, {}, {}};
    for (const platform::ColumnInfo& columna : leida.columns) tabla.columns.push_back(ColumnaEscribible(leida.name, columna));
    for (const auto& fila : leida.rows) {
        std::vector<jetwriter::Value> valores;
        for (const platform::Variant& valor : fila) valores.push_back(ValorEscribible(valor));
        tabla.rows.push_back(std::move(valores));
    }
    return tabla;
}

// The file's tables as read, with the new row at the end of TablasOk.
std::vector<jetwriter::Table> TablasConFila(const std::string& archivo, const std::string& tabla) {
    std::vector<jetwriter::Table> tablas;
    bool agregada = false;
    for (const platform::jet::JetTable& leida : platform::jet::readJetFileIsolated(archivo).tables) {
        jetwriter::Table escrita = TablaEscribible(leida);
        // The name matches regardless of letter case.
        if (platform::compareTextIgnoringCase(leida.name, "TablasOk") == 0) {
            // The new row has one slot per column, all null except NOM_TABLA, which receives the
            // table name.
            std::vector<jetwriter::Value> fila(escrita.columns.size());
            for (size_t i = 0; i < escrita.columns.size(); ++i) {
                if (platform::compareTextIgnoringCase(escrita.columns[i].name, "NOM_TABLA") == 0) fila[i] = tabla;
            }
            escrita.rows.push_back(std::move(fila));
            agregada = true;
        }
        tablas.push_back(std::move(escrita));
    }
    // A file without TablasOk is refused before anything is written.
    if (!agregada) NoEscribible("no tiene la tabla TablasOk");
    return tablas;
}

}  // namespace

std::string BaseProgreso::Archivo() { return RutaAplicacion + "\\YQTMP.MDB"; }

BaseProgreso::BaseProgreso() {
    cnx_.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + Archivo() +
              ";Persist Security Info=False;Jet OLEDB:Database Password=");
}

bool BaseProgreso::Copiada(const std::string& tabla) {
    platform::Recordset consulta;
    // Forward-only and read-only; the answer is whether at least one row matched.
    consulta.Open("SELECT NOM_TABLA FROM TablasOk WHERE NOM_TABLA='" + tabla + "';", cnx_,
                  platform::adOpenForwardOnly, platform::adLockReadOnly);
    const bool copiada = !consulta.EOF();
    consulta.Close();
    return copiada;
}

void BaseProgreso::AnotaCopiada(const std::string& tabla) {
    const std::filesystem::path archivo = RutaLocal(Archivo());
    const std::filesystem::path nuevo = archivo.string() + ".nuevo";
    try {
        // If the conversion or the write throws, the partial ".nuevo" file is removed and the
        // error text is raised through NoEscribible, leaving the original unchanged.
        jetwriter::writeDatabase(nuevo, TablasConFila(archivo.string(), tabla));
    } catch (const std::runtime_error& error) {
        std::error_code ignorado;
        std::filesystem::remove(nuevo, ignorado);
        NoEscribible(error.what());
    }
    std::error_code error;
    // The rename replaces the original. If it fails, an access error is raised, the original stays
    // as it was and ".nuevo" is left behind.
    std::filesystem::rename(nuevo, archivo, error);
    if (error) throw platform::vbError(platform::vb::errPathFileAccess);
    // The connection answers from what it read when it opened.
    cnx_.Close();
    cnx_.Open();
}
