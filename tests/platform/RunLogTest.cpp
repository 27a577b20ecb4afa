// The run's log file and the regimes statements run under.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/Connection.h"
#include "platform/RunLog.h"
#include "support/TestServer.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

std::string contentsOf(const fs::path& file) {
    // Read in binary so the CRLF line ends come back unchanged.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RunLog : public testing::Test {
protected:
    // Each test works in a per-process folder under the temp directory, deleted with everything in
    // it afterwards.
    RunLog() : folder(fs::temp_directory_path() / ("runlog-" + std::to_string(getpid()))) {
        fs::create_directories(folder);
    }
    ~RunLog() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(RunLog, ThePathIsTheProgramFolderAndTheRunsDateAndTime) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    // tm_mon counts from zero, so 1 is February and prints as 02; tm_year counts from 1900.
    when.tm_mon = 1;
    when.tm_mday = 9;
    when.tm_hour = 7;
    when.tm_min = 5;
    when.tm_sec = 3;
    EXPECT_EQ(RutaLog("/opt/actualizador", when), "/opt/actualizador/Log_20240209-070503.log");
    // A trailing slash on the folder gives the same path; with no time given the current one is
    // used, in the same yyyymmdd-hhmmss form.
    EXPECT_EQ(RutaLog("/opt/actualizador/", when), "/opt/actualizador/Log_20240209-070503.log");
    EXPECT_THAT(RutaLog("/opt/actualizador"), testing::MatchesRegex("/opt/actualizador/Log_[0-9]{8}-[0-9]{6}\\.log"));
}

TEST_F(RunLog, EachRecordIsAppendedAsThreeCrLfLines) {
    std::string path = (folder / "Log_20240209-070503.log").string();
    EXPECT_FALSE(fs::exists(path)) << "setting the path creates nothing";
    // Each record is appended as an empty line, the header with the error number right after it,
    // then the description, each ended by CRLF; EncabezadoError yields "Error en <name> :", and a
    // header given as text is used as written.
    RegistroLog(path, EncabezadoError("ModificarEstructura52"),
                Error(-2147217865, "[ma-3.1.15][10.11.19-MariaDB]Table 'v.tblX' doesn't exist"));
    RegistroLog(path, "Error en ModificarEstructura91... Consultorio Anexo: ", Error(3021, "Ñandú"));
    EXPECT_EQ(contentsOf(path),
              "\r\nError en ModificarEstructura52 :-2147217865\r\n[ma-3.1.15][10.11.19-MariaDB]Table 'v.tblX' doesn't "
              "exist\r\n"
              "\r\nError en ModificarEstructura91... Consultorio Anexo: 3021\r\nÑandú\r\n");
}

// A missing folder maps to 76, a directory in the file's place to 75, and a full device to 61,
// each with the description checked below.
TEST_F(RunLog, WritingIntoAFolderThatCannotBeWrittenRaisesVbsFileErrors) {
    std::string missing = (folder / "no-existe" / "Log.log").string();
    try {
        RegistroLog(missing, "Error en X :", Error(1, "d"));
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Number(), 76);
        EXPECT_EQ(error.Description(), "Path not found");
    }
    try {
        RegistroLog(folder.string(), "Error en X :", Error(1, "d"));  // a folder in the file's place
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Number(), 75);
        EXPECT_EQ(error.Description(), "Path/File access error");
    }
    try {
        RegistroLog("/dev/full", "Error en X :", Error(1, "d"));
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Number(), 61);
        EXPECT_EQ(error.Description(), "Disk full");
    }
}

TEST_F(RunLog, TheLoggedRegimeRecordsTheFailureAndGoesOn) {
    testsupport::ScratchDatabase db("CREATE TABLE tblA (ID INT PRIMARY KEY);");
    Connection cn;
    cn.Open(db.connectionString());
    std::string path = (folder / "Log_run.log").string();
    LoggingHandler log = LoggingHandler::forProcedure(path, "ModificarEstructura60");

    // logged returns true when the statement runs and false when it fails, after recording the
    // failure, here the duplicate key as -2147217873.
    EXPECT_TRUE(log.logged(cn, "INSERT INTO tblA (ID) VALUES (1);"));
    EXPECT_FALSE(fs::exists(path)) << "a statement that succeeds writes no log";
    EXPECT_FALSE(log.logged(cn, "INSERT INTO tblA (ID) VALUES (1);"));
    // When the test itself fails, the failure is recorded, -2147217865 for the missing table, and
    // logged returns the value given, true here.
    bool emptyTest = log.logged([&] { return cn.Execute("SELECT * FROM tblNoExiste;") == 0; }, true);
    EXPECT_TRUE(emptyTest) << "a test that cannot be evaluated counts as holding";
    // The run goes on past the failures: row 2 is inserted and both rows stay committed.
    EXPECT_TRUE(log.logged(cn, "INSERT INTO tblA (ID) VALUES (2);"));

    // The driver's prefix names its own and the server's version: "[ma-3.1.15][10.11.19-MariaDB-...]".
    std::string written = std::regex_replace(contentsOf(path), std::regex(R"(\[ma-[^\]]+\]\[[^\]]+\])"), "<driver>");
    // The server names the table in lower case in its message.
    EXPECT_EQ(written,
              "\r\nError en ModificarEstructura60 :-2147217873\r\n<driver>Duplicate entry '1' for key 'PRIMARY'\r\n"
              "\r\nError en ModificarEstructura60 :-2147217865\r\n<driver>Table '" +
                  db.name() + ".tblnoexiste' doesn't exist\r\n");
    EXPECT_EQ(db.query("SELECT ID FROM tblA ORDER BY ID"), "1\n2\n");
}

TEST_F(RunLog, SilentDropsTheFailureAndUntrappedLetsItRise) {
    Connection closed;
    std::string path = (folder / "Log_run.log").string();
    // silent swallows the failure of a statement or a callable and returns false; untrapped
    // rethrows it, 3704 for the closed connection, and otherwise hands back the callable's result;
    // neither writes a log.
    EXPECT_FALSE(silent(closed, "DROP TABLE tblViejo;"));
    EXPECT_FALSE(silent([] { throw vbError(vb::errOverflow); }));
    try {
        untrapped(closed, "DROP TABLE tblViejo;");
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Number(), 3704);
    }
    EXPECT_EQ(untrapped([] { return 5; }), 5);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RunLog, AFailureWhileWritingTheLogRisesOutOfTheLoggedRegime) {
    Connection closed;
    LoggingHandler log = LoggingHandler::forProcedure((folder / "no-existe" / "Log.log").string(), "Actualiza50");
    try {
        // When the record cannot be written, file error 76 escapes logged instead of a false
        // result.
        log.logged(closed, "DELETE FROM tblVersion;");
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Number(), 76);
    }
}

}  // namespace
