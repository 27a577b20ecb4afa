/*
 * Checks the SQL text clsBaseDatos builds. It covers column-type clauses per field code for MySQL
 * and SQL Server, and date and time literals per kind and engine against a fixed clock. It also
 * covers backslash doubling and its length limit, the LEN-to-LENGTH rewrite, and the 16-bit range
 * check of ManejadorDatos. The type mappers are called statically; the other methods run on a
 * default-constructed clsBaseDatos.
 */
#include <gtest/gtest.h>

#include <string>

#include "database/clsBaseDatos.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {

using platform::DateTime;

// Codes 0 to 15 each yield a clause, with 0 and 2 alike and 5 and 6 alike. Code 8, code 16 and
// out-of-range codes such as -1 and 32767 yield an empty string on both engines.
TEST(TipoCampo, MapsEveryCodeForBothEngines) {
    struct Case {
        short code;
        const char* mysql;
        const char* sqlServer;
    } cases[] = {
        {0, "SMALLINT NOT NULL DEFAULT 0", "SMALLINT NOT NULL DEFAULT(0)"},
        {1, "TINYINT NOT NULL DEFAULT 0", "TINYINT NOT NULL DEFAULT(0)"},
        {2, "SMALLINT NOT NULL DEFAULT 0", "SMALLINT NOT NULL DEFAULT(0)"},
        {3, "BIGINT NOT NULL DEFAULT 0", "BIGINT NOT NULL DEFAULT(0)"},
        {4, "DECIMAL(13,4) NOT NULL DEFAULT 0.0000", "DECIMAL(13,4) NOT NULL DEFAULT(0.0000)"},
        {5, "DOUBLE NOT NULL DEFAULT 0.0000", "REAL NOT NULL DEFAULT(0.0000)"},
        {6, "DOUBLE NOT NULL DEFAULT 0.0000", "REAL NOT NULL DEFAULT(0.0000)"},
        {7, "DATE NOT NULL", "DATE"},
        {8, "", ""},
        {9, "VARCHAR(50) NOT NULL DEFAULT ''", "VARCHAR(50) NOT NULL DEFAULT('')"},
        {10, "DATETIME", "DATETIME"},
        {11, "TEXT NOT NULL", "TEXT"},
        {12, "TIME NULL", "TIME"},
        {13, "BIGINT NOT NULL AUTO_INCREMENT UNIQUE", "BIGINT NOT NULL IDENTITY(1,1) UNIQUE"},
        {14, "LONGTEXT NOT NULL", "nvarchar(max)"},
        {15, "LONGBLOB", "nvarchar(max)"},
        {16, "", ""},
        {-1, "", ""},
        {32767, "", ""},
    };
    for (const Case& c : cases) {
        // The length only matters to code 9; 50 is passed to every code.
        EXPECT_EQ(clsBaseDatos::TipoCampoMySQL(c.code, 50), c.mysql) << "code " << c.code;
        EXPECT_EQ(clsBaseDatos::TipoCampoSQLServer(c.code, 50), c.sqlServer) << "code " << c.code;
    }
}

// The length is written exactly as given, with no check, so 0 and -5 appear verbatim.
TEST(TipoCampo, WritesTheTextLengthAsPlainDecimal) {
    EXPECT_EQ(clsBaseDatos::TipoCampoMySQL(9, 0), "VARCHAR(0) NOT NULL DEFAULT ''");
    EXPECT_EQ(clsBaseDatos::TipoCampoMySQL(9, -5), "VARCHAR(-5) NOT NULL DEFAULT ''");
    EXPECT_EQ(clsBaseDatos::TipoCampoSQLServer(9, 255), "VARCHAR(255) NOT NULL DEFAULT('')");
}

class GeneraFecHrTest : public testing::Test {
protected:
    void SetUp() override {
        // A fixed clock makes the time written by kind 2 known: 14:05:09.
        platform::setClockForTests([] { return DateTime{2026, 12, 12, 14, 5, 9}; });
    }
    void TearDown() override { platform::setClockForTests({}); }
    clsBaseDatos db;
};

TEST_F(GeneraFecHrTest, WritesEachKindForEachEngine) {
    const DateTime emptyDate{1800, 1, 1, 0, 0, 0};
    const DateTime morning{2024, 2, 29, 8, 30, 0};
    // Kind 0 writes only the value's date, kind 2 writes the value's date with the clock's time,
    // and any other kind (1, -1, 5) writes the value's time. Access wraps the literal in '#' and
    // MySQL uses dashes. SQL Server and the unnamed engines 0 and 7 use the compact yyyymmdd form.
    struct Case {
        short kind;
        DateTime value;
        MotorBD engine;
        const char* expected;
    } cases[] = {
        {0, emptyDate, MotorBD::Access, "#1800/01/01#"},
        {0, emptyDate, MotorBD::MySql, "'1800-01-01'"},
        {0, emptyDate, MotorBD::SqlServer, "'18000101'"},
        {0, emptyDate, static_cast<MotorBD>(0), "'18000101'"},
        {0, morning, MotorBD::MySql, "'2024-02-29'"},  // the value's time is not written
        {2, emptyDate, MotorBD::Access, "#1800/01/01 14:05:09#"},
        {2, emptyDate, MotorBD::MySql, "'1800-01-01 14:05:09'"},  // the clock's time, not the value's
        {2, morning, MotorBD::SqlServer, "'20240229 14:05:09'"},
        {2, morning, static_cast<MotorBD>(7), "'20240229 14:05:09'"},
        {1, morning, MotorBD::Access, "#08:30:00#"},
        {1, morning, MotorBD::SqlServer, "'08:30:00'"},
        {-1, morning, MotorBD::MySql, "'08:30:00'"},
        {5, morning, MotorBD::MySql, "'08:30:00'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db.GeneraFecHr(c.kind, c.value, c.engine), c.expected)
            << "kind " << c.kind << " engine " << c.engine;
    }
}

TEST(ConvierteBackSlash, DoublesBackslashesExceptOnAccess) {
    clsBaseDatos db;
    // Each backslash is doubled, so two in a row become four. Access leaves the text as is, while
    // engine 0 doubles like MySQL.
    struct Case {
        const char* text;
        MotorBD engine;
        const char* expected;
    } cases[] = {
        {"C:\\Imagenes\\", MotorBD::MySql, "C:\\\\Imagenes\\\\"},
        {"C:\\Imagenes\\", MotorBD::SqlServer, "C:\\\\Imagenes\\\\"},
        {"C:\\Imagenes\\", static_cast<MotorBD>(0), "C:\\\\Imagenes\\\\"},
        {"C:\\Imagenes\\", MotorBD::Access, "C:\\Imagenes\\"},
        {"A\\\\B", MotorBD::MySql, "A\\\\\\\\B"},
        {"\\", MotorBD::MySql, "\\\\"},
        {"sin diagonal", MotorBD::MySql, "sin diagonal"},
        {"", MotorBD::MySql, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        db.ConvierteBackSlash(text, c.engine);
        EXPECT_EQ(text, c.expected) << c.text << " engine " << c.engine;
    }
}

TEST(ConvierteBackSlash, OverflowsPastThe16BitScanPositionKeepingTheDoublingsMade) {
    clsBaseDatos db;
    // 1 + 32764 + 1 = 32766 characters.
    std::string text = "\\" + std::string(32764, 'x') + "\\";  // the second at character 32,766
    try {
        db.ConvierteBackSlash(text, MotorBD::MySql);
        FAIL() << "expected an overflow";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.Number(), 6);
    }
    // The first backslash was already doubled when the error came, so the size grew by one to
    // 32767 and the second backslash stayed single.
    EXPECT_EQ(text.substr(0, 3), "\\\\x");
    EXPECT_EQ(text.size(), 32767u);

    // The same final backslash one place earlier is doubled without error, so the limit lies
    // between these two positions.
    std::string fits = std::string(32764, 'x') + "\\";  // at character 32,765
    db.ConvierteBackSlash(fits, MotorBD::MySql);
    EXPECT_EQ(fits.substr(32764), "\\\\");

    // With no backslash present, length alone never raises the error.
    std::string longWithoutBackslash(40000, 'x');
    EXPECT_NO_THROW(db.ConvierteBackSlash(longWithoutBackslash, MotorBD::MySql));
}

TEST(ConvierteLen, ReplacesEveryExactLenCall) {
    // Only the exact upper-case "LEN(" is rewritten, even inside a longer name such as STRLEN.
    // Other letter cases and "LEN (" with a blank are left as they are.
    clsBaseDatos db;
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"LEN(COD_SUCU)=0", "LENGTH(COD_SUCU)=0"},
        {"(COD_ALM IS NULL) OR (LEN(COD_ALM)=0) OR LEN(X)>1", "(COD_ALM IS NULL) OR (LENGTH(COD_ALM)=0) OR LENGTH(X)>1"},
        {"STRLEN(X)", "STRLENGTH(X)"},
        {"len(X) Len(X)", "len(X) Len(X)"},
        {"LEN (X)", "LEN (X)"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        db.ConvierteLen(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(ManejadorDatos, StartsAtZeroAndRefusesValuesOutside16Bits) {
    clsBaseDatos db;
    EXPECT_EQ(db.ManejadorDatos(), 0);
    // A new clsBaseDatos reports no error.
    EXPECT_FALSE(db.HayError());
    // -32768, the lowest 16-bit signed value, is accepted.
    db.ManejadorDatos(-32768);
    EXPECT_EQ(db.ManejadorDatos(), -32768);
    db.ManejadorDatos(4);
    for (long outside : {32768L, -32769L, 100000L}) {
        try {
            db.ManejadorDatos(outside);
            ADD_FAILURE() << outside << " should overflow";
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.Number(), 6);
        }
        // A refused value leaves the previous one, 4, in place.
        EXPECT_EQ(db.ManejadorDatos(), 4);
    }
}

}  // namespace
