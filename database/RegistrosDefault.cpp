// The catalog's default records: for one catalog table, every REGISTRO of its
// tblDefaultCampos rows becomes one INSERT into the database being updated.
#include <string>
#include <vector>

#include "database/clsBaseDatos.h"
#include "database/TextoSql.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"

namespace {

using platform::Connection;
using platform::Recordset;

const char* const kDefaultsSource =
    " FROM (tblTablas INNER JOIN tblCamposTabla ON tblTablas.Numero = tblCamposTabla.Tabla) INNER JOIN "
    "tblDefaultCampos ON tblCamposTabla.Numero = tblDefaultCampos.Campo WHERE tblTablas.Numero=";

std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string trimBlanks(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The suite keeps the rows of these tables itself; the catalog's records never go in.
bool keepsItsOwnRows(const std::string& table) {
    const std::string name = lowerAscii(table);
    return name == "tblcatalmacenes" || name == "tblpvconfigura";
}

size_t skipDigits(const std::string& s, size_t& i) {
    const size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - start;
}

// A plain decimal number, blanks around it allowed: "5", "-1.25", " 7 ", "2.5e3".
// Anything more (thousands separators, currency signs, "NaN") is written as text,
// so that it can never break the value list.
bool isNumericText(const std::string& text) {
    const std::string s = trimBlanks(text);
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = skipDigits(s, i);
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits += skipDigits(s, i);
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (skipDigits(s, i) == 0) return false;
    }
    return i == s.size();
}

std::string withoutSlashes(std::string text) {
    std::erase(text, '/');
    return text;
}

// A text literal that stores the value exactly: quotes doubled, and on MySQL,
// where a backslash starts an escape, backslashes doubled too.
std::string quoted(const std::string& value, MotorBD engine) {
    return LiteralSql(value, engine);
}

// The SQL literal of a default value; column is the name as the catalog holds it.
std::string defaultLiteral(const std::string& value, const std::string& column, MotorBD engine) {
    if (value.find("000") != std::string::npos) return quoted(value, engine);
    if (isNumericText(value)) {
        if (column == "AI" || column == "FOL_FOLIO" || column == "CVE_CFDI") return quoted(value, engine);
        return value;
    }
    if (platform::IsDate(value)) return quoted(engine == MotorBD::Access ? value : withoutSlashes(value), engine);
    return quoted(value, engine);
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
    return text;
}

// One default record: its columns and values in the order the catalog gives them.
void insertRecord(Connection& catalog, Connection& target, short table, const std::string& tableName,
                  const std::string& registro, MotorBD engine) {
    const std::string registroText = TextoSql(registro, MotorBD::Access);
    Recordset values;
    values.Open(
        "SELECT *" + std::string(kDefaultsSource) + std::to_string(table) + " AND REGISTRO='" + registroText + "';",
        catalog, platform::adOpenForwardOnly, platform::adLockReadOnly);
    std::vector<std::string> columns;
    std::vector<std::string> literals;
    while (!values.EOF()) {
        const std::string column = platform::CStr(values.Fields("tblCamposTabla.NOMBRE").Value());
        const std::string value = platform::CStr(values.Fields("tblDefaultCampos.Valor").Value());
        columns.push_back(trimBlanks(column));
        literals.push_back(defaultLiteral(value, column, engine));
        values.MoveNext();
    }
    values.Close();
    if (columns.empty()) return;
    try {
        target.Execute("INSERT INTO " + tableName + " (" + joined(columns) + ") VALUES (" + joined(literals) + ");");
    } catch (const platform::Error& error) {
        // A record the table's keys refuse (it is already there) or cannot take is passed over.
        if (error.ConnectionLost()) throw;
    }
}

// The 200 ms pause comes before the first record of a table that has any, so
// a pass over many tables without records waits for none of them.
void insertRecords(Connection& catalog, Connection& target, short table, const std::string& tableName,
                   MotorBD engine) {
    Recordset records;
    records.Open("SELECT DISTINCT REGISTRO" + std::string(kDefaultsSource) + std::to_string(table) + ";", catalog,
                 platform::adOpenForwardOnly, platform::adLockReadOnly);
    if (!records.EOF()) platform::Sleep(200);
    while (!records.EOF()) {
        insertRecord(catalog, target, table, tableName, platform::CStr(records.Fields("REGISTRO").Value()), engine);
        records.MoveNext();
    }
    records.Close();
}

}  // namespace

void clsBaseDatos::AgregaRegistrosDefault(Connection& catalogo, Connection& destino, short Tabla, MotorBD TipoBD) {
    try {
        Recordset tables;
        tables.Open("SELECT NUMERO,NOMBRE FROM tblTablas WHERE NUMERO=" + std::to_string(Tabla) + ";", catalogo,
                    platform::adOpenForwardOnly, platform::adLockReadOnly);
        while (!tables.EOF()) {
            const short table = platform::CInt(tables.Fields("NUMERO").Value());
            const std::string name = platform::CStr(tables.Fields("NOMBRE").Value());
            if (!keepsItsOwnRows(name)) insertRecords(catalogo, destino, table, name, TipoBD);
            tables.MoveNext();
        }
        tables.Close();
    } catch (const platform::Error& error) {
        // A catalog that cannot be read adds no further records, and the pass
        // goes on; a database it can no longer reach ends the pass.
        if (error.ConnectionLost()) throw;
    }
}
