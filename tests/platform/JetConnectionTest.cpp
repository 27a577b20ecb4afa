// The structure catalog opened through a Connection with the connection
// string the database-access class builds for it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/jet/JetWriter.h"
#include "platform/Recordset.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;
using jetwriter::ColumnType;

class JetConnection : public testing::Test {
protected:
    // Each test gets a folder named after the process id under the temp directory. It holds an
    // EstBDs.mdb whose tblVersion has the one row "9931" and whose tblTablas has rows 1
    // "tblEmpresa" and 2 "tblZonas"; the destructor deletes the folder with all in it.
    JetConnection() : folder(fs::temp_directory_path() / ("jetconnection-" + std::to_string(getpid()))) {
        fs::create_directories(folder);
        jetwriter::writeDatabase(folder / "EstBDs.mdb",
                                 {{"tblVersion", {{"VER", ColumnType::Text, 10}}, {{"9931"}}},
                                  {"tblTablas",
                                   {{"NUMERO", ColumnType::Integer}, {"NOMBRE", ColumnType::Text, 50}},
                                   {{"1", "tblEmpresa"}, {"2", "tblZonas"}}}});
    }
    ~JetConnection() override { fs::remove_all(folder); }

    std::string connectionString(const fs::path& file) const {
        // A Jet OLE DB string for the given file, with an empty database password.
        return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() +
               ";Persist Security Info=False;Jet OLEDB:Database Password=";
    }

    fs::path folder;
};

TEST_F(JetConnection, ReadsTheCatalogThroughARecordset) {
    Connection cn;
    cn.CursorLocation = adUseClient;
    cn.Open(connectionString(folder / "EstBDs.mdb"));
    Recordset rs;
    rs.Open("SELECT VER FROM tblVersion;", cn, adOpenForwardOnly, adLockReadOnly);
    // Only the first three characters are compared: "993" of the stored "9931".
    EXPECT_EQ(CStr(rs.Fields("VER").Value()).substr(0, 3), "993");
    rs.Close();
    rs.Open("SELECT NUMERO,NOMBRE FROM tblTablas ORDER BY NOMBRE;", cn);
    // The filter spells 'TBLZONAS' in capitals yet still finds the row stored as "tblZonas", with
    // NUMERO 2.
    rs.Filter("NOMBRE='TBLZONAS'");
    EXPECT_EQ(CInt(rs.Fields("NUMERO").Value()), 2);
    rs.Close();
    cn.Close();
}

TEST_F(JetConnection, AMissingCatalogFailsToOpen) {
    Connection cn;
    // Opening a file that does not exist throws, and the connection stays closed.
    EXPECT_THROW(cn.Open(connectionString(folder / "NoExiste.mdb")), Error);
    EXPECT_EQ(cn.State(), adStateClosed);
}

}  // namespace
