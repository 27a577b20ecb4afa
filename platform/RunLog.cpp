/*
 * Builds the log path from the local start time, creates the log file and removes it when it is
 * empty, appends error records, and runs the untrapped recordset reads. errno values from file
 * calls are turned into VB's file errors. Each append opens, writes and closes the file, so no
 * handle stays open between records.
 */
#include "platform/RunLog.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/Recordset.h"

namespace platform {
namespace {

const char* const kLineEnd = "\r\n";

// A missing path maps to 76, a full disk or quota to 61, and any other errno to 75.
Error fileError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR: return vbError(vb::errPathNotFound);
        case ENOSPC:
        case EDQUOT: return vbError(vb::errDiskFull);
        default: return vbError(vb::errPathFileAccess);
    }
}

}  // namespace

std::string RutaLog(const std::string& carpetaPrograma, const std::tm& when) {
    char name[64];
    // The fixed-width pattern produces a name well under 64 bytes.
    std::strftime(name, sizeof name, "Log_%Y%m%d-%H%M%S.log", &when);
    return (std::filesystem::path(carpetaPrograma) / name).string();
}

std::string RutaLog(const std::string& carpetaPrograma) {
    DateTime now = Now();
    std::tm local{};
    // std::tm counts years from 1900 and months from 0; the fields strftime does not use here stay
    // zero.
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    return RutaLog(carpetaPrograma, local);
}

void CreaLog(const std::string& rutaLog) {
    // Mode "ab" creates a missing file and leaves an existing file's contents untouched.
    std::FILE* file = std::fopen(rutaLog.c_str(), "ab");
    if (file == nullptr) throw fileError(errno);
    if (std::fclose(file) != 0) throw fileError(errno);
}

void QuitaLogVacio(const std::string& rutaLog) {
    if (rutaLog.empty()) return;
    std::error_code ignorado;
    // The error_code overloads keep every step from throwing. A file_size failure returns a
    // nonzero value, so the file is not removed.
    if (std::filesystem::is_regular_file(rutaLog, ignorado) && std::filesystem::file_size(rutaLog, ignorado) == 0) {
        std::filesystem::remove(rutaLog, ignorado);
    }
}

std::string EncabezadoError(std::string_view etiqueta) { return "Error en " + std::string(etiqueta) + " :"; }

void RegistroLog(const std::string& rutaLog, const std::string& encabezado, const Error& error) {
    std::string record = kLineEnd + encabezado + std::to_string(error.Number()) + kLineEnd + error.Description() +
                         kLineEnd;
    std::FILE* file = std::fopen(rutaLog.c_str(), "ab");
    if (file == nullptr) throw fileError(errno);
    bool written = std::fwrite(record.data(), 1, record.size(), file) == record.size();
    // errno is saved before fclose can overwrite it. A failed write reports its own cause, and it
    // takes precedence over a failed close.
    int writeErrno = errno;
    bool closed = std::fclose(file) == 0;
    if (!written) throw fileError(writeErrno);
    if (!closed) throw fileError(errno);
}

bool noRows(const Recordset& rs) { return rs.BOF() && rs.EOF(); }

bool untrappedHasRows(Connection& cn, const std::string& sql) {
    Recordset rs;
    rs.Open(sql, cn);
    const bool hasRows = !noRows(rs);
    rs.Close();
    return hasRows;
}

std::optional<Variant> untrappedFirstValue(Connection& cn, const std::string& sql, const std::string& field) {
    Recordset rs;
    rs.Open(sql, cn);
    std::optional<Variant> value;
    if (!noRows(rs)) value = rs.Fields(field).Value();
    rs.Close();
    return value;
}

}  // namespace platform
