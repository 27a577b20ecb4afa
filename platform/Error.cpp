#include "platform/Error.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace platform {

Error::Error(long number, std::string description, std::string source, std::string sqlState, long nativeError)
    : number_(number),
      description_(std::move(description)),
      source_(std::move(source)),
      sqlState_(std::move(sqlState)),
      nativeError_(nativeError) {}

bool MeansConnectionLost(const Diagnostic& record) {
    constexpr long kLostNumbers[] = {2002, 2003, 2006, 2013, 2055, 5014, 20004, 20006, 20017};
    return std::string_view(record.sqlState).starts_with("08") ||
           std::find(std::begin(kLostNumbers), std::end(kLostNumbers), record.nativeError) != std::end(kLostNumbers);
}

Error Error::fromDiagnostics(std::vector<Diagnostic> records, std::string source, bool sessionDead) {
    if (records.empty()) records.push_back({"HY000", 0, "The provider reported a failure without a description."});
    const Diagnostic& first = records.front();
    Error error(adoNumberForSqlState(first.sqlState), first.message, std::move(source), first.sqlState,
                first.nativeError);
    error.connectionLost_ = sessionDead || std::any_of(records.begin(), records.end(), MeansConnectionLost);
    error.diagnostics_ = std::move(records);
    return error;
}

namespace {

// What ADO shows when an OLE DB provider over ODBC (or the SQL Server provider)
// refuses a statement: the provider turns the SQLSTATE into an OLE DB result
// and ADO raises that HRESULT as the error number. These are the results that
// ADO programs met for the same failures; a SQLSTATE that is not listed is a
// generic provider failure, E_FAIL (0x80004005). Entries are matched by the
// longest prefix, so a whole class ("23") can stand for all of its states.
struct SqlStateNumber {
    std::string_view sqlStatePrefix;
    long number;
};

constexpr SqlStateNumber kSqlStateNumbers[] = {
    {"42S02", -2147217865},  // DB_E_NOTABLE: the table does not exist
    {"42", -2147217900},     // DB_E_ERRORSINCOMMAND: syntax, unknown column, column already there
    {"37", -2147217900},     // the same, ODBC 2 syntax class
    {"21S", -2147217900},    // DB_E_ERRORSINCOMMAND: value list does not match the columns
    {"23", -2147217873},     // DB_E_INTEGRITYVIOLATION: duplicate key, NULL into NOT NULL, foreign key
    {"28", -2147217843},     // DB_SEC_E_AUTH_FAILED: login refused
    {"22001", -2147217833},  // DB_E_DATAOVERFLOW: text too long for its column
    {"22003", -2147217833},  // DB_E_DATAOVERFLOW: number out of range
    {"22", -2147217913},     // DB_E_CANTCONVERTVALUE: other data exceptions (dates, casts)
    {"HYT", -2147217871},    // DB_E_ABORTLIMITREACHED: time-out expired
    {"S1T00", -2147217871},  // the same, ODBC 2
    {"HY008", -2147217842},  // DB_E_CANCELED: operation cancelled
};

constexpr long kProviderFailure = -2147467259;  // E_FAIL: connection failures, unknown DSN, anything else

}  // namespace

long adoNumberForSqlState(const std::string& sqlState) {
    const SqlStateNumber* best = nullptr;
    for (const SqlStateNumber& entry : kSqlStateNumbers) {
        if (std::string_view(sqlState).starts_with(entry.sqlStatePrefix) &&
            (best == nullptr || entry.sqlStatePrefix.size() > best->sqlStatePrefix.size())) {
            best = &entry;
        }
    }
    return best != nullptr ? best->number : kProviderFailure;
}

namespace {

struct NumberText {
    long number;
    const char* text;
};

constexpr NumberText kAdoTexts[] = {
    {ado::adErrNoCurrentRecord,
     "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
     "record."},
    {ado::adErrInvalidArgument,
     "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."},
    {ado::adErrIllegalOperation, "Operation is not allowed in this context."},
    {ado::adErrFeatureNotAvailable,
     "Current Recordset does not support updating. This may be a limitation of the provider, or of the selected "
     "locktype."},
    {ado::adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal."},
    {ado::adErrObjectInCollection, "Object is already in collection. Cannot append."},
    {ado::adErrObjectClosed, "Operation is not allowed when the object is closed."},
    {ado::adErrObjectOpen, "Operation is not allowed when the object is open."},
    {ado::adErrProviderNotFound, "Provider cannot be found. It may not be properly installed."},
    {ado::adErrInvalidConnection,
     "The connection cannot be used to perform this operation. It is either closed or invalid in this context."},
    {ado::errBadInitString, "Format of the initialization string does not conform to the OLE DB specification."},
    {ado::errMultipleStepErrors, "Multiple-step operation generated errors. Check each status value."},
    {ado::errDeletedRow, "Row handle referred to a deleted row or a row marked for deletion."},
};

constexpr NumberText kVbTexts[] = {
    {vb::errInvalidProcedureCall, "Invalid procedure call or argument"},
    {vb::errOverflow, "Overflow"},
    {vb::errTypeMismatch, "Type mismatch"},
    {vb::errBadFileNameOrNumber, "Bad file name or number"},
    {vb::errFileNotFound, "File not found"},
    {vb::errDiskFull, "Disk full"},
    {vb::errPermissionDenied, "Permission denied"},
    {vb::errPathFileAccess, "Path/File access error"},
    {vb::errPathNotFound, "Path not found"},
    {vb::errInvalidUseOfNull, "Invalid use of Null"},
};

template <size_t N>
std::string textOf(const NumberText (&table)[N], long number) {
    for (const NumberText& entry : table) {
        if (entry.number == number) return entry.text;
    }
    return "Application-defined or object-defined error";
}

}  // namespace

Error adoError(long number, const std::string& source) { return Error(number, textOf(kAdoTexts, number), source); }

Error vbError(long number) { return Error(number, textOf(kVbTexts, number), "Actualizador"); }

}  // namespace platform
