// The SQL Server connection string built from the window's boxes.

#include <gmock/gmock.h>

#include "console/CadenaConexion.h"
#include "platform/ConnectionString.h"

namespace {

TEST(CadenaConexion, SqlServerStringAsTheWindowBuildsIt) {
    EXPECT_EQ(CadenaConexionSqlServer("s3cr3t", " sa ", " Ventas ", " servidor ", " SQLEXPRESS "),
              "Provider=SQLOLEDB.1; Password=s3cr3t; Persist Security Info=True; User ID=sa; Initial "
              "Catalog=Ventas; Data Source=servidor\\SQLEXPRESS");
    // An empty instance still writes the backslash.
    EXPECT_EQ(CadenaConexionSqlServer("pw", "sa", "Ventas", "192.168.0.10", ""),
              "Provider=SQLOLEDB.1; Password=pw; Persist Security Info=True; User ID=sa; Initial Catalog=Ventas; "
              "Data Source=192.168.0.10\\");
}

// What the operator types must come back unchanged as the value of its own
// keyword, and add no keyword: the string is read as the providers read it.
TEST(CadenaConexion, TypedValuesNeverChangeTheStringsMeaning) {
    const std::string valores[] = {
        "a;Provider=MSDASQL",  "pa\"ss", "'quoted'", "{braced}", "x}", " lead", "trail ", ";",
        "\"", "a;b=c;Initial Catalog=otra", "normal=valor", "ñandú",
    };
    for (const std::string& valor : valores) {
        struct Caso {
            std::string cadena, clave, esperado;
        };
        const Caso casos[] = {
            {CadenaConexionSqlServer(valor, "sa", "Ventas", "srv", "inst"), "Password", valor},
            {CadenaConexionSqlServer("pw", valor, "Ventas", "srv", "inst"), "User ID", Trim(valor)},
            {CadenaConexionSqlServer("pw", "sa", valor, "srv", "inst"), "Initial Catalog", Trim(valor)},
            {CadenaConexionSqlServer("pw", "sa", "Ventas", valor, ""), "Data Source", Trim(valor) + "\\"},
        };
        for (const Caso& caso : casos) {
            SCOPED_TRACE(caso.cadena);
            platform::ConnectionString leida = platform::ConnectionString::parse(caso.cadena);
            EXPECT_EQ(leida.get(caso.clave), caso.esperado);
            EXPECT_EQ(leida.get("Provider"), "SQLOLEDB.1");
            EXPECT_EQ(leida.pairs().size(), 6u);
        }
    }
}

}  // namespace
