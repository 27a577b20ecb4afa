#pragma once
// Reads one value from a settings file of sections and key=value lines, with
// the rules of the Windows profile reader the suite's settings files are
// written for: section and key names compared without regard to case, the
// first matching section and key win, blanks around names and values dropped,
// a value between matching quotes loses them, a value longer than the buffer
// is cut to bufferSize - 1 characters. Lines that are neither a section nor
// a key=value pair (comments among them) are passed over.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Gives defaultValue when the file, the section or the key is missing. The
// file is read as UTF-8 or, when it is not valid UTF-8, as Windows-1252 (the
// code page the suite writes its settings files in); the value comes back
// in UTF-8. On a case-sensitive file system a file whose name differs only
// in letter case is found too.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::size_t bufferSize, const std::filesystem::path& file);

}  // namespace platform
