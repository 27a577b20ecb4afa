#pragma once
// The one exception the platform layer raises: a provider's failure as ADO
// reports it, an ADO failure of our own objects, or a VB runtime error
// (overflow, invalid use of Null, file errors). A logging handler records any
// of them the same way: its number and its description.

#include <exception>
#include <string>
#include <vector>

namespace platform {

// One diagnostic record as the ODBC driver gave it.
struct Diagnostic {
    std::string sqlState;
    long nativeError = 0;
    std::string message;
};

// Whether the record says that the connection to the server is gone: any
// SQLSTATE of class 08 (connection exceptions: 08S01 link failure, 08003
// connection not open, 08001 FreeTDS's "Unable to connect", ...); the MySQL
// client's 2006 "Server has gone away", 2013 "Lost connection to server during
// query" and 2055 "Lost connection ... system error", its 2002 and 2003
// "Can't connect to server" (a server that went away while a run had it open),
// and MariaDB's 5014 "Write error: Connection reset by peer" (a session the
// server ended for being idle too long), whatever SQLSTATE the driver pairs
// them with (the MariaDB driver gives 08S01, HY000, or HY001 when it finds the
// loss setting an attribute); and FreeTDS's
// 20004 "Read from the server failed", 20006 "Write to the server failed" and
// 20017 "Unexpected EOF from the server" (which it reports under 01000).
bool MeansConnectionLost(const Diagnostic& record);

class Error : public std::exception {
public:
    Error(long number, std::string description, std::string source = {}, std::string sqlState = {},
          long nativeError = 0);

    // A provider failure: the number that ADO shows for the first record's
    // SQLSTATE, the first record's text as the description. It means a lost
    // connection when one of its records does, or when the driver, asked after
    // the failure, found its session dead (`sessionDead`).
    static Error fromDiagnostics(std::vector<Diagnostic> records, std::string source, bool sessionDead = false);

    long Number() const { return number_; }
    const std::string& Description() const { return description_; }
    const std::string& Source() const { return source_; }
    const std::string& SQLState() const { return sqlState_; }
    long NativeError() const { return nativeError_; }
    // Every record of a provider failure, in the driver's order (empty otherwise).
    const std::vector<Diagnostic>& Diagnostics() const { return diagnostics_; }
    // Whether the statement failed because the connection to the server is
    // gone. Such a failure is never one to record or drop and go on past: the
    // step it happened in ends there, whatever the regime of the statement.
    bool ConnectionLost() const { return connectionLost_; }

    const char* what() const noexcept override { return description_.c_str(); }

private:
    long number_;
    std::string description_;
    std::string source_;
    std::string sqlState_;
    long nativeError_;
    std::vector<Diagnostic> diagnostics_;
    bool connectionLost_ = false;
};

// The number ADO reports for a provider error with this SQLSTATE.
long adoNumberForSqlState(const std::string& sqlState);

// ADO's own error numbers (ErrorValueEnum) and the OLE DB results it passes on.
namespace ado {
constexpr long adErrNoCurrentRecord = 3021;
constexpr long adErrInvalidArgument = 3001;
constexpr long adErrIllegalOperation = 3219;
constexpr long adErrFeatureNotAvailable = 3251;
constexpr long adErrItemNotFound = 3265;
constexpr long adErrObjectInCollection = 3367;
constexpr long adErrObjectClosed = 3704;
constexpr long adErrObjectOpen = 3705;
constexpr long adErrProviderNotFound = 3706;
constexpr long adErrInvalidConnection = 3709;
constexpr long errBadInitString = -2147217805;        // 0x80040E73
constexpr long errMultipleStepErrors = -2147217887;   // 0x80040E21
constexpr long errDeletedRow = -2147217885;           // 0x80040E23
}  // namespace ado

// VB's runtime error numbers.
namespace vb {
constexpr long errInvalidProcedureCall = 5;
constexpr long errOverflow = 6;
constexpr long errTypeMismatch = 13;
constexpr long errBadFileNameOrNumber = 52;
constexpr long errFileNotFound = 53;
constexpr long errDiskFull = 61;
constexpr long errPermissionDenied = 70;
constexpr long errPathFileAccess = 75;
constexpr long errPathNotFound = 76;
constexpr long errInvalidUseOfNull = 94;
}  // namespace vb

// An ADO error of our own objects, with ADO's text for it.
Error adoError(long number, const std::string& source);

// A VB runtime error, with VB's text for it.
Error vbError(long number);

}  // namespace platform
