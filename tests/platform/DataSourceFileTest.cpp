// The database and the user that the updater's connection opens on
// "DSN=<name>", against what the driver manager itself opens for the same name
// in a program of its own, for the odbc.ini shapes an operator's machine holds.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

namespace {

namespace fs = std::filesystem;

// An environment variable set, or removed, for the life of the object; then as it was.
class EnvironmentVariable {
public:
    EnvironmentVariable(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
        if (const char* before = std::getenv(name_.c_str())) before_ = before;
        put(value);
    }
    ~EnvironmentVariable() { put(before_); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    void put(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

    std::string name_;
    std::optional<std::string> before_;
};

// The account's own ~/.odbc.ini, which the driver manager creates empty when
// a program runs without $ODBCINI and finds none. The test never writes it;
// an empty one that was not there before is removed again.
class AccountDataSourceFile {
public:
    AccountDataSourceFile() : path_(home() / ".odbc.ini"), existed_(fs::exists(path_)) {}
    ~AccountDataSourceFile() {
        std::error_code ignored;
        if (!existed_ && fs::is_regular_file(path_, ignored) && fs::file_size(path_, ignored) == 0) {
            fs::remove(path_, ignored);
        }
    }
    AccountDataSourceFile(const AccountDataSourceFile&) = delete;
    AccountDataSourceFile& operator=(const AccountDataSourceFile&) = delete;

private:
    static fs::path home() {
        const passwd* account = getpwuid(getuid());
        return account != nullptr ? account->pw_dir : "/home";
    }

    fs::path path_;
    bool existed_;
};

// One shape of the files. Texts use $-names for what each run makes: $DSN the
// data source's name, $DSN_UPPER the same in capitals, $SERVER the driver,
// server and port lines; $WANTED and $OTHER two databases, $ODD_DB a database
// whose name holds ';', '{', '}' and '='; $ADMIN and $ADMIN_PW the suite
// administrator, $ODD_USER and $ODD_PW a user whose password holds them too.
// $CUT is as many x's as take its line to 999 bytes, where the driver manager
// cuts a line. NULL: the session has no database.
struct Shape {
    const char* name;        // the case's name in the test list
    const char* what;
    const char* odbcIni;     // the file $ODBCINI names; nullptr: $ODBCINI unset
    const char* homeFile;    // .odbc.ini in the folder $HOME names; nullptr: $HOME as it is
    const char* systemFile;  // odbc.ini in $ODBCSYSINI
    const char* database;    // what both connections open
    const char* user;
    bool crLf = false;       // the files' lines end in CR LF
};

void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.what; }

const Shape kShapes[] = {
    {"KeyWrittenTwice", "a key written twice: its first line counts, whatever the letter case",
     "[$DSN]\n$SERVER\nDATABASE = $WANTED\nUser = $ADMIN\nPassword = $ADMIN_PW\n"
     "Database = $OTHER\nUSER = $ODD_USER\nPASSWORD = $ODD_PW\n",
     nullptr, "", "$WANTED", "$ADMIN"},
    {"SectionInOtherCapitals", "a section heading in other capitals", "[$DSN_UPPER]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN", nullptr, "",
     "$WANTED", "$ADMIN"},
    {"UserAndSystemFile", "the user's file and the system's file both define it",
     "[$DSN]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN",
     nullptr, "[$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN", "$WANTED", "$ADMIN"},
    {"OdbcIni", "$ODBCINI, not the home folder's file", "[$DSN]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN",
     "[$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN", "", "$WANTED", "$ADMIN"},
    {"HomeElsewhere", "$HOME elsewhere than the account's home folder", nullptr,
     "[$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN", "[$DSN]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN",
     "$WANTED", "$ADMIN"},
    {"ValuesWithSeparators", "values holding ';', '{', '}' and '='",
     "[$DSN]\n$SERVER\nDatabase = $ODD_DB\nUser = $ODD_USER\nPassword = $ODD_PW\n", nullptr, "", "$ODD_DB",
     "$ODD_USER"},
    {"HeadingAfterBlanks", "the user's file opening on a heading with blanks before it: the system's section counts",
     "  [$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN", nullptr,
     "[$DSN]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN", "$WANTED", "$ADMIN"},
    {"TextBeforeFirstHeading", "a key before the user's first heading: the system's section counts",
     "Description = notes\n[$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN", nullptr,
     "[$DSN]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN", "$WANTED", "$ADMIN"},
    {"HeadingAfterBlanksLater", "comments before the first heading, blanks before a later one",
     "# notes\n\n  ; more notes\n[elsewhere]\nDescription = first\n \t[$DSN]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN",
     nullptr, "[$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN", "$WANTED", "$ADMIN"},
    {"HeadingWithoutBracket", "a heading without its ']', lines ending in CR LF",
     "[$DSN\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN", nullptr, "[$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN",
     "$WANTED", "$ADMIN", true},
    {"KeyWithoutValue", "a key without '=' before the key's line: the key is there, empty",
     "[$DSN]\n$SERVER\nDatabase\nDatabase = $OTHER\n$ADMIN_LOGIN", nullptr, "", "NULL", "$ADMIN"},
    {"LongLine", "a line over 999 bytes: the rest is a line of its own",
     "[$DSN]\n$SERVER\nDescription = $CUTDatabase = $WANTED\nDatabase = $OTHER\n$ADMIN_LOGIN", nullptr, "",
     "$WANTED", "$ADMIN"},
    {"LongLineRestIsHeading", "the rest of a line over 999 bytes is a heading: it ends the section",
     "[$DSN]\n$SERVER\n$ADMIN_LOGIN# $CUT[elsewhere]\nDatabase = $OTHER\n", nullptr, "", "NULL", "$ADMIN"},
    {"LongCommentBeforeFirstHeading", "the rest of a comment over 999 bytes before the user's first heading",
     "# $CUTDatabase = $OTHER\n[$DSN]\n$SERVER\nDatabase = $OTHER\n$ADMIN_LOGIN", nullptr,
     "[$DSN]\n$SERVER\nDatabase = $WANTED\n$ADMIN_LOGIN", "$WANTED", "$ADMIN"},
};

class DataSourceFiles : public testing::TestWithParam<Shape> {
protected:
    DataSourceFiles() {
        testsupport::runSql("CREATE DATABASE `" + oddDatabase_ + "`;"
                            "CREATE USER '" + oddUser_ + "'@'127.0.0.1' IDENTIFIED BY '" + kOddPassword + "';"
                            "GRANT ALL ON `" + oddDatabase_ + "`.* TO '" + oddUser_ + "'@'127.0.0.1';");
    }
    ~DataSourceFiles() override {
        try {
            testsupport::runSql("DROP USER IF EXISTS '" + oddUser_ + "'@'127.0.0.1';"
                                "DROP DATABASE IF EXISTS `" + oddDatabase_ + "`;");
        } catch (...) {
            // The server's data folder is thrown away with the test run anyway.
        }
    }

    // The text with its $-names replaced, longest names first.
    std::string expanded(std::string text) const {
        const testsupport::ServerInfo& s = testsupport::server();
        const std::pair<std::string, std::string> names[] = {
            {"$DSN_UPPER", upper(dsn_)},
            {"$DSN", dsn_},
            {"$SERVER", "Driver = " + s.driver + "\nServer = 127.0.0.1\nPort = " + std::to_string(s.port) +
                            "\nCONN_TIMEOUT = 10"},
            {"$ADMIN_LOGIN", "User = $ADMIN\nPassword = $ADMIN_PW\n"},
            {"$ADMIN_PW", s.password},
            {"$ADMIN", s.user},
            {"$WANTED", wanted_.name()},
            {"$OTHER", other_.name()},
            {"$ODD_DB", oddDatabase_},
            {"$ODD_USER", oddUser_},
            {"$ODD_PW", kOddPassword},
        };
        for (const auto& [name, value] : names) {
            for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
                text.replace(at, name.size(), value);
            }
        }
        for (size_t at = text.find("$CUT"); at != std::string::npos; at = text.find("$CUT", at)) {
            const size_t lineStart = text.rfind('\n', at) + 1;  // npos + 1: the first line
            text.replace(at, 4, std::string(kLongestLine - (at - lineStart), 'x'));
        }
        return text;
    }

    static std::string upper(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return text;
    }

    static constexpr size_t kLongestLine = 999;
    static constexpr const char* kOddPassword = "{p;w}=x}";
    testsupport::ScratchDatabase wanted_;
    testsupport::ScratchDatabase other_;
    std::string dsn_ = wanted_.name() + "_source";
    std::string oddDatabase_ = wanted_.name() + ";{odd}=db";
    std::string oddUser_ = wanted_.name() + "_odd";
};

// "<database>\t<user>@<host>" of a session, or "error: " and the failure.
std::string updaterOpens(const std::string& dsn) {
    try {
        platform::Connection cn;
        cn.Open("DSN=" + dsn);
        platform::Recordset rs;
        rs.Open("SELECT DATABASE(), CURRENT_USER()", cn);
        const platform::Variant database = rs.Fields(size_t{0}).Value();
        return (platform::isNull(database) ? "NULL" : platform::CStr(database)) + "\t" +
               platform::CStr(rs.Fields(size_t{1}).Value());
    } catch (const platform::Error& error) {
        return "error: " + error.Description();
    }
}

// The same through the driver manager alone, in a program started now: it
// reads the files afresh, with this process's environment.
std::string driverManagerOpens(const std::string& dsn) {
    std::string output;
    FILE* pipe = popen((std::string(DSN_OPENS_PROGRAM) + " '" + dsn + "'").c_str(), "r");
    if (pipe == nullptr) return "error: cannot run " DSN_OPENS_PROGRAM;
    char buffer[1024];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

void write(const fs::path& file, std::string text, bool crLf) {
    for (size_t at = text.find('\n'); crLf && at != std::string::npos; at = text.find('\n', at + 2)) {
        text.insert(at, "\r");
    }
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

TEST_P(DataSourceFiles, TheUpdaterOpensWhatTheDriverManagerOpens) {
    const Shape& shape = GetParam();
    SCOPED_TRACE(shape.what);
    testsupport::TempFolder folder("data-source-files");
    const char* serverFolder = std::getenv("ODBCSYSINI");
    fs::copy_file(fs::path(serverFolder != nullptr ? serverFolder : "/etc") / "odbcinst.ini",
                  folder / "odbcinst.ini");
    write(folder / "odbc.ini", expanded(shape.systemFile), shape.crLf);
    std::optional<std::string> odbcIni;
    if (shape.odbcIni != nullptr) {
        odbcIni = (folder / "elsewhere" / "mine.ini").string();
        write(*odbcIni, expanded(shape.odbcIni), shape.crLf);
    }
    std::optional<std::string> home;
    if (const char* now = std::getenv("HOME")) home = now;
    if (shape.homeFile != nullptr) {
        home = (folder / "home").string();
        write(*home + "/.odbc.ini", expanded(shape.homeFile), shape.crLf);
    }

    AccountDataSourceFile accountFile;
    EnvironmentVariable systemFolder("ODBCSYSINI", folder.path().string());
    EnvironmentVariable userFile("ODBCINI", odbcIni);
    EnvironmentVariable homeFolder("HOME", home);

    const std::string expected = expanded(shape.database) + "\t" + expanded(shape.user) + "@127.0.0.1";
    EXPECT_EQ(driverManagerOpens(dsn_), expected) << "the shape does not show what it is meant to";
    EXPECT_EQ(updaterOpens(dsn_), expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DataSourceFiles, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& shape) { return shape.param.name; });

}  // namespace
