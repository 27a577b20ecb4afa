#pragma once
// The run's log file and the regimes a statement runs under.
//
// The log is "<program folder>/Log_YYYYMMDD-HHMMSS.log". A run creates it,
// empty, before it changes anything (CreaLog), so that a log that cannot be
// written stops the run at the start, and removes it at the end when nothing
// was recorded (QuitaLogVacio): a log file still means failures. Each record
// is appended with the file opened and closed around it:
//   <empty line>
//   Error en ModificarEstructura52 :-2147217865
//   Table 'db.tblX' doesn't exist
// Lines end with CR LF, as the log has always been written, so the operators'
// editors show it alike wherever it is read.
//
// A procedure states the regime of each statement at the call:
//   LoggingHandler log = LoggingHandler::forProcedure(rutaLog, "ModificarEstructura52");
//   log.logged(cn, "ALTER TABLE ...;");          // a failure is recorded, the procedure goes on
//   silent(cn, "DROP TABLE tblViejo;");          // a failure is dropped
//   untrapped([&] { cn.Execute("..."); });       // a failure rises to the caller
// An error while the log itself is written always rises (VB's file errors:
// 76 "Path not found", 75 "Path/File access error", 61 "Disk full"). So does,
// in every regime, a failure that means the connection to the server is gone
// (Error::ConnectionLost): what follows it could only fail too, or run on a
// database that missed the statement, so the step ends there.

#include <concepts>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Variant.h"

namespace platform {

class Recordset;

// The log path for a run started at `when` (local time).
std::string RutaLog(const std::string& carpetaPrograma, const std::tm& when);
// The same for the current local time.
std::string RutaLog(const std::string& carpetaPrograma);

// Creates the log file, empty, or leaves an existing one as it is; raises the
// file error when it cannot be created.
void CreaLog(const std::string& rutaLog);
// Removes the log file when it exists and holds nothing; any failure is ignored.
void QuitaLogVacio(const std::string& rutaLog);

// The heading a procedure's record carries before the number: "Error en <label> :".
std::string EncabezadoError(std::string_view etiqueta);

// Appends one record to the log: an empty line, the heading followed at once
// by the error number in decimal, the error's description.
void RegistroLog(const std::string& rutaLog, const std::string& encabezado, const Error& error);

// The logging handler of one procedure.
class LoggingHandler {
public:
    LoggingHandler(std::string rutaLog, std::string encabezado)
        : rutaLog_(std::move(rutaLog)), encabezado_(std::move(encabezado)) {}
    // The usual heading, "Error en <procedure> :".
    static LoggingHandler forProcedure(std::string rutaLog, std::string_view procedure) {
        return LoggingHandler(std::move(rutaLog), EncabezadoError(procedure));
    }

    // Runs the statement; a platform::Error is recorded and dropped (a lost
    // connection rises). True when it succeeded.
    template <std::invocable Statement>
    bool logged(Statement&& statement) const {
        try {
            std::forward<Statement>(statement)();
            return true;
        } catch (const Error& error) {
            if (error.ConnectionLost()) throw;
            record(error);
            return false;
        }
    }

    // Runs a test or a read; when it fails the failure is recorded and
    // `onFailure` stands for its result (a guard whose test fails counts as holding).
    template <std::invocable Read, typename T>
    T logged(Read&& read, T onFailure) const {
        try {
            return std::forward<Read>(read)();
        } catch (const Error& error) {
            if (error.ConnectionLost()) throw;
            record(error);
            return onFailure;
        }
    }

    bool logged(Connection& cn, const std::string& sql) const {
        return logged([&] { cn.Execute(sql); });
    }

    void record(const Error& error) const { RegistroLog(rutaLog_, encabezado_, error); }

    const std::string& rutaLog() const { return rutaLog_; }
    const std::string& encabezado() const { return encabezado_; }

private:
    std::string rutaLog_;
    std::string encabezado_;
};

// Runs the statement and drops a platform::Error (a lost connection rises). True when it succeeded.
template <std::invocable Statement>
bool silent(Statement&& statement) {
    try {
        std::forward<Statement>(statement)();
        return true;
    } catch (const Error& error) {
        if (error.ConnectionLost()) throw;
        return false;
    }
}

inline bool silent(Connection& cn, const std::string& sql) {
    return silent([&] { cn.Execute(sql); });
}

// Runs the statement and lets any failure rise: the regime is written at the call.
template <std::invocable Statement>
decltype(auto) untrapped(Statement&& statement) {
    return std::forward<Statement>(statement)();
}

inline long untrapped(Connection& cn, const std::string& sql) { return cn.Execute(sql); }

// Whether an open recordset holds no row (BOF and EOF both hold). On a
// recordset that is not open it raises 3704, as its BOF does.
bool noRows(const Recordset& rs);

// The untrapped reads: the query opens forward-only and read-only, is closed
// again, and any failure rises.
// Whether the query returns a row.
bool untrappedHasRows(Connection& cn, const std::string& sql);
// The field of the query's first row; nothing when it returns no row.
std::optional<Variant> untrappedFirstValue(Connection& cn, const std::string& sql, const std::string& field);

}  // namespace platform
