// The catalog the build ships beside the program opens through the Jet
// provider and answers the queries the updater sends to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"

namespace {

using namespace platform;

// The fixture's `SetUp` points the global `RutaAplicacion` at the folder holding
// `SHIPPED_CATALOG`, so `AbreEstBDs` opens that catalog into `cn`; `TearDown` closes it after each
// test.
class ShippedCatalog : public testing::Test {
protected:
    void SetUp() override {
        RutaAplicacion = std::filesystem::path(SHIPPED_CATALOG).parent_path().string();
        clsBaseDatos objBaseDatos;
        objBaseDatos.AbreEstBDs(cn);
    }
    void TearDown() override { cn.Close(); }

    Connection cn;
};

TEST_F(ShippedCatalog, HoldsTheTargetVersion) {
    Recordset rs;
    rs.Open("SELECT VER FROM tblVersion;", cn, adOpenForwardOnly, adLockReadOnly);
    ASSERT_FALSE(rs.EOF());
    // Only the first three characters are compared, so a stored version that continues after "993"
    // still passes.
    EXPECT_EQ(CStr(rs.Fields("VER").Value()).substr(0, 3), "993");
}

TEST_F(ShippedCatalog, EveryKindHasTablesAndEveryTableHasColumns) {
    // The first filter covers every table whose BD is outside 5, 10, 11 and 12, and the others
    // take one kind each; BD 5 is checked by none of them.
    for (const char* filter : {"BD NOT IN(5,10,11,12)", " BD = 10", " BD = 11", " BD = 12"}) {
        Recordset tablas;
        tablas.Open(std::string("SELECT NUMERO,NOMBRE FROM tblTablas WHERE ") + filter + " ORDER BY NOMBRE;", cn,
                    adOpenForwardOnly, adLockReadOnly);
        EXPECT_FALSE(tablas.EOF()) << filter;
        for (; !tablas.EOF(); tablas.MoveNext()) {
            Recordset campos;
            campos.Open("SELECT NOMBRE,TIPO,VALOR FROM tblCamposTabla WHERE TABLA=" +
                            CStr(tablas.Fields("NUMERO").Value()) + " ORDER BY NUMERO;",
                        cn, adOpenForwardOnly, adLockReadOnly);
            EXPECT_FALSE(campos.EOF()) << CStr(tablas.Fields("NOMBRE").Value());
        }
    }
}

// Column keys read from `tblCamposTabla` must be unique, and every CAMPO in `tblCamposIndice` must
// be one of those keys.
TEST_F(ShippedCatalog, ColumnKeysAreUniqueAndEveryIndexColumnExists) {
    Recordset campos;
    campos.Open("SELECT NUMERO FROM tblCamposTabla;", cn, adOpenForwardOnly, adLockReadOnly);
    std::set<long> keys;
    for (; !campos.EOF(); campos.MoveNext()) {
        EXPECT_TRUE(keys.insert(CLng(campos.Fields("NUMERO").Value())).second);
    }
    Recordset camposIndice;
    camposIndice.Open("SELECT CAMPO FROM tblCamposIndice;", cn, adOpenForwardOnly, adLockReadOnly);
    for (; !camposIndice.EOF(); camposIndice.MoveNext()) {
        EXPECT_TRUE(keys.count(CLng(camposIndice.Fields("CAMPO").Value())));
    }
}

}  // namespace
