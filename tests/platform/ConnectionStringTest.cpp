// Connection strings as the window builds them, read as key=value pairs and
// handed to the provider they name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ConnectionString.h"
#include "platform/Error.h"
#include "platform/Providers.h"
#include "support/TestServer.h"

namespace {

using namespace platform;

// Blanks around keys and values are dropped while blanks inside stay, so "  DSN = Ventas Norte ; "
// gives DSN and Ventas Norte; pairs come out in the order they were written.
TEST(ConnectionStringParse, ReadsPairsAsOleDbAndOdbcDo) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // In 'a;b''c' a doubled quote stands for one, giving a;b'c, and in {a;}}b} a doubled '}'
    // stands for one, giving a;}b, with blanks after the closing brace ignored. In
    // ";;DSN=a;;dsn=b;" empty segments are skipped and dsn matches DSN, so one pair remains: the
    // first spelling with the later value b.
    const Case cases[] = {
        {"DSN=Ventas", {{"DSN", "Ventas"}}},
        {"  DSN = Ventas Norte ; ", {{"DSN", "Ventas Norte"}}},
        {"Provider = SQLOLEDB.1 ; Password= p a ;User ID=sa",
         {{"Provider", "SQLOLEDB.1"}, {"Password", "p a"}, {"User ID", "sa"}}},
        {"Password='a;b''c'; User ID=\"x\"\"y\"", {{"Password", "a;b'c"}, {"User ID", "x\"y"}}},
        {"PWD={a;}}b}  ;UID=u", {{"PWD", "a;}b"}, {"UID", "u"}}},
        {"Data Source=C:\\Programa\\EstBDs.mdb;Password=", {{"Data Source", "C:\\Programa\\EstBDs.mdb"}, {"Password", ""}}},
        {";;DSN=a;;dsn=b;", {{"DSN", "b"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConnectionString parsed = ConnectionString::parse(c.text);
        EXPECT_EQ(parsed.pairs(), c.pairs);
    }
    // get matches keys without regard to case and gives nullopt, not an empty value, for a key
    // that is absent.
    ConnectionString parsed = ConnectionString::parse("initial catalog=Ventas");
    EXPECT_EQ(parsed.get("Initial Catalog"), "Ventas");
    EXPECT_EQ(parsed.get("Data Source"), std::nullopt);
}

// Each text breaks the format in one place: no '=', a trailing segment without '=', an empty key,
// a quote or brace left open, or text after a closing quote. The description opens with the fixed
// format message and must not contain Secreto9, the text placed where values go.
TEST(ConnectionStringParse, MalformedStringsNameThePlaceButNeverAValue) {
    const std::string malformed[] = {
        "DSN",
        "DSN=Ventas;Secreto9",
        "=Secreto9",
        "Password='Secreto9",
        "Password=\"Secreto9",
        "PWD={Secreto9",
        "Password='Secreto9' x; User ID=sa",
    };
    for (const std::string& text : malformed) {
        SCOPED_TRACE(text);
        try {
            ConnectionString::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const Error& error) {
            EXPECT_EQ(error.Number(), -2147217805);
            EXPECT_THAT(error.Description(), testing::StartsWith("Format of the initialization string"));
            EXPECT_THAT(error.Description(), testing::Not(testing::HasSubstr("Secreto9")));
        }
    }
}

// A value holding ';' or '}', or with blanks at an end, is braced with each '}' doubled: a;b}c
// becomes {a;b}}c}, and " u " becomes { u }, which keeps the blanks that parse would otherwise
// trim. Every pair ends in ';'.
TEST(ConnectionStringParse, BuildsOdbcTextThatReadsBackTheSame) {
    ConnectionString pairs;
    pairs.set("DSN", "Ventas");
    pairs.set("PWD", "a;b}c");
    pairs.set("UID", " u ");
    EXPECT_EQ(pairs.toOdbc(), "DSN=Ventas;PWD={a;b}}c};UID={ u };");
    EXPECT_EQ(ConnectionString::parse(pairs.toOdbc()).pairs(), pairs.pairs());
}

// The options' first value adds CONN_TIMEOUT unless the text has one, and their third and fourth
// add UID and PWD. SQLOLEDB is rewritten for FreeTDS: Server comes from Data Source, whose ',port'
// or bare trailing '\' gives Port, Database comes from Initial Catalog, an empty password adds no
// PWD, and (local) becomes localhost. Jet keeps only the file.
TEST(ProviderChoice, EachConnectionStringReachesItsProvider) {
    testsupport::server();  // the FreeTDS driver is registered in the test server's odbcinst.ini
    struct Case {
        std::string connectionString;
        ProviderOptions options;
        ProviderTarget::Kind kind;
        std::string target;  // the ODBC string, or the Jet file
    };
    const Case cases[] = {
        {"DSN=Ventas", {}, ProviderTarget::Odbc, "DSN=Ventas;"},
        {"DSN=Ventas", {10, 0, {}, {}}, ProviderTarget::Odbc, "DSN=Ventas;CONN_TIMEOUT=10;"},
        {"DSN=Ventas;CONN_TIMEOUT=3", {10, 0, {}, {}}, ProviderTarget::Odbc, "DSN=Ventas;CONN_TIMEOUT=3;"},
        {"Provider=MSDASQL.1;DSN=Ventas", {0, 0, "u", "p;w"}, ProviderTarget::Odbc, "DSN=Ventas;UID=u;PWD={p;w};"},
        {"Provider=SQLOLEDB.1; Password=Clave; Persist Security Info=True; User ID=sa; Initial Catalog=Ventas; "
         "Data Source=SERVIDOR\\SQLEXPRESS",
         {},
         ProviderTarget::Odbc,
         "Driver=FreeTDS;Server=SERVIDOR\\SQLEXPRESS;Database=Ventas;UID=sa;PWD=Clave;TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        {"Provider=SQLOLEDB.1; Password=Clave; Persist Security Info=True; User ID=sa; Initial Catalog=Ventas; "
         "Data Source=SERVIDOR\\",
         {},
         ProviderTarget::Odbc,
         "Driver=FreeTDS;Server=SERVIDOR;Port=1433;Database=Ventas;UID=sa;PWD=Clave;TDS_Version=7.4;"
         "ClientCharset=UTF-8;"},
        {"Provider=SQLOLEDB;Data Source=10.0.0.5,1533;Initial Catalog=db;User ID=u;Password=",
         {},
         ProviderTarget::Odbc,
         "Driver=FreeTDS;Server=10.0.0.5;Port=1533;Database=db;UID=u;TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"Provider=SQLOLEDB.1;Data Source=(local)\\SQL2008;Initial Catalog=db;User ID=u;Password=p",
         {},
         ProviderTarget::Odbc,
         "Driver=FreeTDS;Server=localhost\\SQL2008;Database=db;UID=u;PWD=p;TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Programa\\EstBDs.mdb;User Id=Admin;Password=",
         {},
         ProviderTarget::Jet,
         "C:\\Programa\\EstBDs.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/act/EstBDs.mdb;Persist Security Info=False;Jet "
         "OLEDB:Database Password=",
         {},
         ProviderTarget::Jet,
         "/opt/act/EstBDs.mdb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectionString);
        ProviderTarget target = resolveProvider(c.connectionString, c.options);
        EXPECT_EQ(target.kind, c.kind);
        // Only the field of the resolved kind is compared: the file for Jet, the ODBC string
        // otherwise.
        EXPECT_EQ(target.kind == ProviderTarget::Jet ? target.jetDataSource : target.odbcConnectionString, c.target);
    }
}

TEST(ProviderChoice, AnUnknownProviderIsNotFound) {
    try {
        resolveProvider("Provider=OraOLEDB.Oracle;Data Source=x", {});
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Number(), 3706);
    }
}

}  // namespace
