/*
 * Lists the table names of the database a connection string names. TablasDelCatalogo resolves the
 * provider and reads a Jet target straight from its file. Any other target goes through ODBC: it
 * connects with the target's ODBC string, asks for the current catalog and lists it with
 * SQLTables. Each failing ODBC call becomes a platform::Error built from the diagnostic records of
 * the handle it concerns.
 */
#include "database/CatalogoAdox.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <filesystem>

#include "platform/Error.h"
#include "platform/Providers.h"
#include "platform/RecordsetFilter.h"
#include "platform/jet/JetErrors.h"
#include "platform/jet/JetIsolatedReader.h"

namespace {

// A Jet file's user tables, by name without regard to letter case.
std::vector<std::string> TablasJet(std::string archivo) {
    // Windows-style separators become forward slashes for std::filesystem and the reader.
    std::replace(archivo.begin(), archivo.end(), '\\', '/');
    std::error_code error;
    // A missing path, a non-regular file, or a failed status check all raise the Jet
    // file-not-found error before any read.
    if (!std::filesystem::is_regular_file(archivo, error)) platform::jet::throwFileNotFound(archivo);
    std::vector<std::string> nombres;
    for (const platform::jet::JetTable& tabla : platform::jet::readJetFileIsolated(archivo).tables) {
        nombres.push_back(tabla.name);
    }
    // A stable sort keeps the read order of names that differ only in letter case.
    std::stable_sort(nombres.begin(), nombres.end(), [](const std::string& a, const std::string& b) {
        return platform::compareTextIgnoringCase(a, b) < 0;
    });
    return nombres;
}

// ODBC handles, freed in reverse order of allocation.
struct Manejador {
    SQLSMALLINT tipo;
    SQLHANDLE valor = SQL_NULL_HANDLE;
    ~Manejador() {
        if (valor == SQL_NULL_HANDLE) return;
        if (tipo == SQL_HANDLE_DBC) SQLDisconnect(valor);
        SQLFreeHandle(tipo, valor);
    }
};

std::vector<platform::Diagnostic> Diagnosticos(const Manejador& manejador) {
    std::vector<platform::Diagnostic> registros;
    // Records are numbered from 1 and read until SQLGetDiagRec stops succeeding. A message longer
    // than the buffer is truncated.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR estado[6] = {0};
        SQLINTEGER nativo = 0;
        SQLCHAR mensaje[2048] = {0};
        SQLSMALLINT largo = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(manejador.tipo, manejador.valor, i, estado, &nativo, mensaje,
                                         sizeof mensaje, &largo))) {
            break;
        }
        registros.push_back({reinterpret_cast<char*>(estado), nativo, reinterpret_cast<char*>(mensaje)});
    }
    return registros;
}

void Verifica(SQLRETURN rc, const Manejador& manejador, const std::string& origen) {
    // SQL_SUCCESS and SQL_SUCCESS_WITH_INFO pass. When a handle is being allocated, the
    // diagnostics are read from its parent, since the new handle does not exist yet.
    if (!SQL_SUCCEEDED(rc)) throw platform::Error::fromDiagnostics(Diagnosticos(manejador), origen);
}

// The tables the driver's SQLTables lists for the connection's own database
// (the schema rowset an ADOX catalog reads over ODBC), its third column.
std::vector<std::string> TablasOdbc(const platform::ProviderTarget& destino) {
    Manejador entorno{SQL_HANDLE_ENV};
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &entorno.valor))) {
        throw platform::Error(-2147467259, "The ODBC driver manager could not be initialised.", destino.source);
    }
    // The ODBC 3 version must be set on the environment before a connection handle can be
    // allocated from it.
    SQLSetEnvAttr(entorno.valor, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    Manejador conexion{SQL_HANDLE_DBC};
    Verifica(SQLAllocHandle(SQL_HANDLE_DBC, entorno.valor, &conexion.valor), entorno, destino.source);
    // A copy, because SQLDriverConnect takes a non-const buffer.
    std::string cadena = destino.odbcConnectionString;
    Verifica(SQLDriverConnect(conexion.valor, nullptr, reinterpret_cast<SQLCHAR*>(cadena.data()), SQL_NTS, nullptr,
                              0, nullptr, SQL_DRIVER_NOPROMPT),
             conexion, destino.source);
    Manejador sentencia{SQL_HANDLE_STMT};
    Verifica(SQLAllocHandle(SQL_HANDLE_STMT, conexion.valor, &sentencia.valor), conexion, destino.source);
    // Without a catalog name some drivers list every database of the server.
    SQLCHAR catalogo[256] = {0};
    SQLINTEGER largoCatalogo = 0;
    Verifica(SQLGetConnectAttr(conexion.valor, SQL_ATTR_CURRENT_CATALOG, catalogo, sizeof catalogo, &largoCatalogo),
             conexion, destino.source);
    // Null schema, table and type patterns list every table and view of that catalog.
    Verifica(SQLTables(sentencia.valor, catalogo, SQL_NTS, nullptr, 0, nullptr, 0, nullptr, 0), sentencia,
             destino.source);

    std::vector<std::string> nombres;
    // Each fetch result other than SQL_NO_DATA is checked, so a failing row raises instead of
    // ending the list quietly.
    for (SQLRETURN rc; (rc = SQLFetch(sentencia.valor)) != SQL_NO_DATA;) {
        Verifica(rc, sentencia, destino.source);
        SQLCHAR nombre[1024] = {0};
        SQLLEN largo = 0;
        // Column 3 of the SQLTables result is TABLE_NAME. A null name is skipped, and a longer
        // name is cut to the buffer.
        Verifica(SQLGetData(sentencia.valor, 3, SQL_C_CHAR, nombre, sizeof nombre, &largo), sentencia,
                 destino.source);
        if (largo != SQL_NULL_DATA) nombres.emplace_back(reinterpret_cast<char*>(nombre));
    }
    return nombres;
}

}  // namespace

std::vector<std::string> TablasDelCatalogo(const std::string& cadenaConexion) {
    const platform::ProviderTarget destino = platform::resolveProvider(cadenaConexion, {});
    if (destino.kind == platform::ProviderTarget::Jet) return TablasJet(destino.jetDataSource);
    return TablasOdbc(destino);
}
