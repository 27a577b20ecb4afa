/*
 * Reads one key from an INI-style file. locate finds the file, falling back to a name that matches
 * without regard to case in the same folder. The whole file is read in binary and, when it does
 * not check out as UTF-8, converted from Windows-1252. It is then scanned line by line for the
 * first matching section and key. The value found is trimmed, unquoted and cut to bufferSize - 1
 * characters, counted as UTF-8 code points. The helpers in the anonymous namespace hold no state
 * between calls.
 */
#include "platform/ProfileFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::string_view trimBlanks(std::string_view s) {
    const char* blanks = " \t\r\n\v\f";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Checks only the byte shape: each lead byte announces 0 to 3 continuation bytes, and each of
// those must be 10xxxxxx. For example C3 A9 passes, while a lone C3 at the end fails.
bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        size_t extra;
        if (c < 0x80) extra = 0;
        else if ((c >> 5) == 0x6) extra = 1;
        else if ((c >> 4) == 0xE) extra = 2;
        else if ((c >> 3) == 0x1E) extra = 3;
        else return false;
        // The lead byte needs extra more bytes after it, so i + extra must stay below the size;
        // with size 2, i = 1 and extra = 1, the sequence is cut short and the text is rejected.
        if (i + extra >= s.size() && extra > 0) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Writes one, two or three bytes only, which covers every code point windows1252ToUtf8 passes in;
// for example 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string windows1252ToUtf8(std::string_view s) {
    // 0x80..0x9F differ from Latin-1; the rest of the upper half is Latin-1.
    static const char32_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                       0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    for (unsigned char c : s) {
        // Bytes below 0x80 and from 0xA0 up keep their own value as the code point; only 0x80 to
        // 0x9F go through the table, at index c - 0x80, which is 0 to 31.
        appendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char32_t(c));
    }
    return out;
}

// The file itself or, failing that, a file in the same folder whose name
// matches without regard to case.
fs::path locate(const fs::path& file) {
    std::error_code error;
    // The error_code overloads keep failures from throwing: a missing file or an unreadable folder
    // ends in an empty path.
    if (fs::is_regular_file(file, error)) return file;
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // Stops at the first iteration error; when several names match, the first regular file in
    // directory order wins.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (equalsIgnoringCase(it->path().filename().string(), file.filename().string()) &&
            fs::is_regular_file(it->path(), error)) {
            return it->path();
        }
    }
    return {};
}

// Counts every byte that is not a continuation byte as the start of a character and cuts just
// before character maxCharacters + 1; "héllo" with 2 gives "hé", which is three bytes.
std::string cutToCharacters(const std::string& utf8, size_t maxCharacters) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) >> 6) != 0x2) {
            if (count == maxCharacters) return utf8.substr(0, i);
            ++count;
        }
    }
    return utf8;
}

std::string_view unquote(std::string_view value) {
    // Quotes are dropped only when both ends carry the same quote mark; "abc' is returned as it
    // stands.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::size_t bufferSize, const fs::path& file) {
    std::string fallback(defaultValue);
    fs::path found = locate(file);
    // A bufferSize of 0 gives the default, which also keeps bufferSize - 1 below from wrapping
    // around.
    if (found.empty() || bufferSize == 0) return fallback;
    // Binary mode keeps the carriage returns; trimBlanks removes the \r that getline leaves at the
    // end of CRLF lines.
    std::ifstream in(found, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    if (!isValidUtf8(text)) text = windows1252ToUtf8(text);

    std::istringstream lines(text);
    std::string line;
    bool inSection = false;
    bool sectionSeen = false;
    while (std::getline(lines, line)) {
        std::string_view trimmed = trimBlanks(line);
        if (!trimmed.empty() && trimmed.front() == '[') {
            size_t close = trimmed.find(']');
            // A header without ']' takes the rest of the line as its name.
            std::string_view name = trimBlanks(trimmed.substr(1, close == std::string_view::npos ? close : close - 1));
            // A new header while inside the matching section ends the search, so a later section
            // with the same name is never read.
            if (sectionSeen && inSection) break;  // only the first matching section counts
            inSection = equalsIgnoringCase(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection || trimmed.empty() || trimmed.front() == ';') continue;
        size_t eq = trimmed.find('=');
        // Only the first '=' splits the line, so the value may itself contain '='. Lines without
        // '=' are passed over.
        if (eq == std::string_view::npos || !equalsIgnoringCase(trimBlanks(trimmed.substr(0, eq)), key)) continue;
        std::string value(unquote(trimBlanks(trimmed.substr(eq + 1))));
        // bufferSize 4, for example, leaves at most 3 characters.
        return cutToCharacters(value, bufferSize - 1);
    }
    return fallback;
}

}  // namespace platform
