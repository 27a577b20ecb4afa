/*
 * Raises the Jet engine's errors as platform::Error values shaped the way ADO reports them to a VB
 * program. Each thrower picks an HRESULT for Error.Number, a Jet error code and an English
 * description naming the file, table, field or SQL text concerned. Every function ends in raise
 * and none returns normally. The Jet code is passed twice, as the SQLSTATE text and as the native
 * error number, with "Microsoft JET Database Engine" as the source.
 */
#include "platform/jet/JetErrors.h"

#include "platform/Error.h"

namespace platform::jet {

namespace {

// HRESULTs as ADO's Error.Number shows them.
constexpr long kFail = -2147467259;              // E_FAIL
constexpr long kNoTable = -2147217865;           // DB_E_NOTABLE
constexpr long kErrorsInCommand = -2147217900;   // DB_E_ERRORSINCOMMAND
constexpr long kCantConvertValue = -2147217913;  // DB_E_CANTCONVERTVALUE
constexpr long kParamNotOptional = -2147217904;  // DB_E_PARAMNOTOPTIONAL
constexpr long kObjectClosed = -2146824584;      // adErrObjectClosed

// The Jet engine's own error code travels as the SQLSTATE and the native error.
[[noreturn]] void raise(long number, int jetCode, const std::string& description) {
    // Example: throwFileNotFound("a.mdb") throws number -2147467259, SQLSTATE "3024", native error
    // 3024 and the description "Could not find file 'a.mdb'.".
    throw Error(number, description, "Microsoft JET Database Engine", std::to_string(jetCode), jetCode);
}

// The text goes between single quotes as given; a quote inside it is not doubled.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

void throwFileNotFound(const std::string& path) { raise(kFail, 3024, "Could not find file " + quoted(path) + "."); }

void throwCannotOpenFile(const std::string& path) {
    raise(kFail, 3051,
          "The Microsoft Jet database engine cannot open the file " + quoted(path) +
              ".  It is already opened exclusively by another user, or you need permission to view its data.");
}

void throwUnrecognizedFormat(const std::string& path) {
    raise(kFail, 3343, "Unrecognized database format " + quoted(path) + ".");
}

void throwTableNotFound(const std::string& table) {
    raise(kNoTable, 3078,
          "The Microsoft Jet database engine cannot find the input table or query " + quoted(table) +
              ".  Make sure it exists and that its name is spelled correctly.");
}

void throwUnknownField(const std::string& field, const std::string& sql) {
    // Both the field name and the whole statement appear quoted in the description.
    raise(kParamNotOptional, 3061, "Unknown field name " + quoted(field) + " in the statement " + quoted(sql) + ".");
}

void throwAmbiguousField(const std::string& field) {
    raise(kFail, 3079,
          "The specified field " + quoted(field) +
              " could refer to more than one table listed in the FROM clause of your SQL statement.");
}

void throwTypeMismatch(const std::string& sql) {
    raise(kCantConvertValue, 3464, "Data type mismatch in criteria expression: " + quoted(sql) + ".");
}

void throwUnsupportedQuery(const std::string& sql, const std::string& detail) {
    // detail is appended unquoted after the colon, so the caller's wording ends the sentence
    // before the final period.
    raise(kErrorsInCommand, 3075,
          "Syntax error or unsupported statement " + quoted(sql) + " for the read-only catalog: " + detail + ".");
}

void throwReadOnly(const std::string& sql) {
    raise(kFail, 3027, "Cannot update. Database or object is read-only. Statement: " + quoted(sql) + ".");
}

// The only thrower without arguments; its number is ADO's adErrObjectClosed, not a provider
// HRESULT.
void throwConnectionClosed() { raise(kObjectClosed, 3704, "Operation is not allowed when the object is closed."); }

}  // namespace platform::jet
