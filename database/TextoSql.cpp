// The members of clsBaseDatos that turn values into engine-specific SQL text.
#include <cstdio>
#include <ostream>

#include "database/TextoSql.h"

#include "database/clsBaseDatos.h"
#include "platform/Clock.h"
#include "platform/Error.h"

namespace {

// Values below 10 get a leading zero, so 7 becomes "07".
std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// Access gets YYYY/MM/DD, MySQL YYYY-MM-DD, and any other engine YYYYMMDD with no separators.
std::string dateText(const platform::DateTime& d, MotorBD engine) {
    char text[16];
    const char* mask = engine == MotorBD::Access ? "%04d/%02d/%02d"
                       : EsMySql(engine)          ? "%04d-%02d-%02d"
                                                  : "%04d%02d%02d";
    std::snprintf(text, sizeof text, mask, d.year, d.month, d.day);
    return text;
}

std::string timeText(int hour, int minute, int second) {
    return twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);
}

// The 1-based position of the character that starts at byte offset in UTF-8 text.
size_t characterPosition(const std::string& text, size_t offset) {
    size_t position = 0;
    for (size_t i = 0; i <= offset; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++position;
    }
    return position;
}

}  // namespace

// Code 0 gives the date, code 2 the date plus the current clock time, and any other code the time
// of FecHr. Access delimits with #, other engines with a single quote.
std::string clsBaseDatos::GeneraFecHr(short iFecHr, const platform::DateTime& FecHr, MotorBD iManejador) const {
    const std::string delimiter = iManejador == MotorBD::Access ? "#" : "'";
    std::string body;
    if (iFecHr == 0) {
        body = dateText(FecHr, iManejador);
    } else if (iFecHr == 2) {
        const platform::DateTime clock = platform::Now();
        body = dateText(FecHr, iManejador) + " " + timeText(clock.hour, clock.minute, clock.second);
    } else {
        body = timeText(FecHr.hour, FecHr.minute, FecHr.second);
    }
    return delimiter + body + delimiter;
}

// Access text is returned untouched. For other engines each backslash is doubled inside Cadena, so
// a\b becomes a\\b. The return value is an empty string.
std::string clsBaseDatos::ConvierteBackSlash(std::string& Cadena, MotorBD iTipoBD) const {
    if (iTipoBD == MotorBD::Access) return Cadena;
    // The scan position is a 16-bit count, as the suite's code keeps it: a
    // backslash found at character 32,766 or later overflows, and the
    // doublings made up to then stay in Cadena.
    size_t found = Cadena.find('\\');
    while (found != std::string::npos) {
        // A character position is never more than its byte offset plus one. The cheap byte test
        // therefore screens out short text before the UTF-8 count is made.
        if (found + 1 >= 32766 && characterPosition(Cadena, found) >= 32766) {
            throw platform::vbError(platform::vb::errOverflow);
        }
        Cadena.insert(found, 1, '\\');
        // The search restarts two bytes on, past both the original backslash and its new copy.
        found = Cadena.find('\\', found + 2);
    }
    return {};
}

// Replacing only the three letters keeps the parenthesis, so LEN( becomes LENGTH(. Rescanning from
// the start ends because LENGTH( holds no LEN(.
void clsBaseDatos::ConvierteLen(std::string& Cadena) const {
    for (size_t found = Cadena.find("LEN("); found != std::string::npos; found = Cadena.find("LEN(")) {
        Cadena.replace(found, 3, "LENGTH");
    }
}

// Codes 5 and 6 share one type. Code 8, and any code not listed, gives an empty string.
std::string clsBaseDatos::TipoCampoMySQL(short TipoCampo, short Longitud) {
    switch (TipoCampo) {
        case 0: return "SMALLINT NOT NULL DEFAULT 0";
        case 1: return "TINYINT NOT NULL DEFAULT 0";
        case 2: return "SMALLINT NOT NULL DEFAULT 0";
        case 3: return "BIGINT NOT NULL DEFAULT 0";
        case 4: return "DECIMAL(13,4) NOT NULL DEFAULT 0.0000";
        case 5:
        case 6: return "DOUBLE NOT NULL DEFAULT 0.0000";
        case 7: return "DATE NOT NULL";
        case 9: return "VARCHAR(" + std::to_string(Longitud) + ") NOT NULL DEFAULT ''";
        case 10: return "DATETIME";
        case 11: return "TEXT NOT NULL";
        case 12: return "TIME NULL";
        case 13: return "BIGINT NOT NULL AUTO_INCREMENT UNIQUE";
        case 14: return "LONGTEXT NOT NULL";
        case 15: return "LONGBLOB";
        default: return "";
    }
}

// Codes 14 and 15 both map to nvarchar(max). Unlisted codes give an empty string.
std::string clsBaseDatos::TipoCampoSQLServer(short TipoCampo, short Longitud) {
    switch (TipoCampo) {
        case 0: return "SMALLINT NOT NULL DEFAULT(0)";
        case 1: return "TINYINT NOT NULL DEFAULT(0)";
        case 2: return "SMALLINT NOT NULL DEFAULT(0)";
        case 3: return "BIGINT NOT NULL DEFAULT(0)";
        case 4: return "DECIMAL(13,4) NOT NULL DEFAULT(0.0000)";
        case 5:
        case 6: return "REAL NOT NULL DEFAULT(0.0000)";
        case 7: return "DATE";
        case 9: return "VARCHAR(" + std::to_string(Longitud) + ") NOT NULL DEFAULT('')";
        case 10: return "DATETIME";
        case 11: return "TEXT";
        case 12: return "TIME";
        case 13: return "BIGINT NOT NULL IDENTITY(1,1) UNIQUE";
        case 14:
        case 15: return "nvarchar(max)";
        default: return "";
    }
}

// Each single quote is doubled, and on MySQL each backslash too, so O'Neil becomes O''Neil. No
// enclosing quotes are added here.
std::string TextoSql(const std::string& texto, MotorBD TipoBD) {
    const bool dobleDiagonal = EsMySql(TipoBD);
    std::string resultado;
    resultado.reserve(texto.size() + 8);
    for (char c : texto) {
        resultado += c;
        if (c == '\'' || (c == '\\' && dobleDiagonal)) resultado += c;
    }
    return resultado;
}

std::string LiteralSql(const std::string& texto, MotorBD TipoBD) {
    // Appended piece by piece: GCC 12 wrongly reports -Wrestrict on `"'" + std::string` once inlined.
    std::string literal = "'";
    literal += TextoSql(texto, TipoBD);
    literal += '\'';
    return literal;
}

// A value outside the three named engines is printed with its number, such as MotorBD(7).
std::ostream& operator<<(std::ostream& salida, MotorBD motor) {
    switch (motor) {
        case MotorBD::Access: return salida << "Access";
        case MotorBD::SqlServer: return salida << "SqlServer";
        case MotorBD::MySql: return salida << "MySql";
    }
    return salida << "MotorBD(" << static_cast<short>(motor) << ")";
}
