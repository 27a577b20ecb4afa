#include "platform/DataSourceFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/ConnectionString.h"

namespace platform::odbc {
namespace {

namespace fs = std::filesystem;

// unixODBC reads a file line by line into a buffer of 1000 bytes, the last
// one for the terminating zero.
constexpr size_t kLongestLine = 999;

// The account's home directory as the password database gives it; unixODBC
// takes "/home" for an account the database does not list. $HOME plays no part.
std::string accountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return "/home";
    }
    return found->pw_dir;
}

// unixODBC opens the user's file for appending before it reads it, and passes
// over a file this process may not write. Nothing is created here.
bool writable(const fs::path& file) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// The files unixODBC reads data sources from, the user's before the system's:
// $ODBCINI (unset when empty), else .odbc.ini in the account's home; then
// odbc.ini in $ODBCSYSINI (taken as it is, even empty), else in /etc.
std::vector<fs::path> dataSourceFiles() {
    std::vector<fs::path> files;
    const char* user = std::getenv("ODBCINI");
    const std::string userFile = user != nullptr && *user != '\0' ? std::string(user) : accountHome() + "/.odbc.ini";
    if (writable(userFile)) files.push_back(userFile);
    const char* system = std::getenv("ODBCSYSINI");
    files.emplace_back(std::string(system != nullptr ? system : "/etc") + "/odbc.ini");
    return files;
}

// The file's lines as unixODBC reads them: the rest of a line longer than
// kLongestLine bytes is a line of its own.
std::vector<std::string> linesAsRead(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        size_t at = 0;
        do {
            lines.push_back(line.substr(at, kLongestLine));
            at += kLongestLine;
        } while (at < line.size());
    }
    return lines;
}

bool blankOrComment(std::string_view text) { return text.empty() || text.front() == '#' || text.front() == ';'; }

// The name of a heading: to the first ']' or, without one, to the end.
std::string_view headingName(std::string_view heading) {
    std::string_view name = heading.substr(1);
    return trimmed(name.substr(0, name.find(']')));
}

bool hasKeyword(const Keywords& keywords, std::string_view key) {
    return std::any_of(keywords.begin(), keywords.end(),
                       [&](const auto& keyword) { return equalsIgnoringCase(keyword.first, key); });
}

// A "key = value" line, or a key alone with an empty value, unless the key
// came before. A line with no key before its '=' names nothing anyone asks for.
void addKeyword(Keywords& section, std::string_view line) {
    const size_t equals = line.find('=');
    std::string_view key = trimmed(line.substr(0, equals));
    std::string_view value = equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(equals + 1));
    if (!key.empty() && !hasKeyword(section, key)) section.emplace_back(key, value);
}

// The keywords of the first section of that name in the file, as unixODBC
// reads them (see dataSourceKeywords); nothing when the file does not define
// it or counts as defining nothing.
std::optional<Keywords> sectionOf(const fs::path& file, std::string_view name) {
    const std::vector<std::string> lines = linesAsRead(file);
    auto line = lines.begin();
    for (; line != lines.end() && !line->starts_with('['); ++line) {
        if (!blankOrComment(trimmed(*line))) return std::nullopt;
    }
    std::optional<Keywords> section;
    for (; line != lines.end(); ++line) {
        std::string_view text = trimmed(*line);
        if (blankOrComment(text)) continue;
        if (text.front() == '[') {
            if (section) break;
            if (equalsIgnoringCase(headingName(text), name)) section.emplace();
        } else if (section) {
            addKeyword(*section, text);
        }
    }
    return section;
}

}  // namespace

std::optional<Keywords> dataSourceKeywords(const std::string& name) {
    for (const fs::path& file : dataSourceFiles()) {
        if (std::optional<Keywords> keywords = sectionOf(file, name)) return keywords;
    }
    return std::nullopt;
}

}  // namespace platform::odbc
