#pragma once
// The errors the catalog provider raises, with the numbers and texts the Jet 4.0
// OLE DB provider gave for the same failures.

#include <string>

namespace platform::jet {

[[noreturn]] void throwFileNotFound(const std::string& path);
[[noreturn]] void throwCannotOpenFile(const std::string& path);
[[noreturn]] void throwUnrecognizedFormat(const std::string& path);
[[noreturn]] void throwTableNotFound(const std::string& table);
[[noreturn]] void throwUnknownField(const std::string& field, const std::string& sql);
[[noreturn]] void throwAmbiguousField(const std::string& field);
[[noreturn]] void throwTypeMismatch(const std::string& sql);
[[noreturn]] void throwUnsupportedQuery(const std::string& sql, const std::string& detail);
[[noreturn]] void throwReadOnly(const std::string& sql);
[[noreturn]] void throwConnectionClosed();

}  // namespace platform::jet
