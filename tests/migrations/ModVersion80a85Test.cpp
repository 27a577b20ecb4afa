// The migrations 8.0 to 8.5 and the default-records checks of 8.2 to 8.5, on
// the 6.3 seed (MariaDB) and as the texts SQL Server receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla63.h"
#include "migrations/version8/modVersion80.h"
#include "migrations/version8/modVersion82.h"
#include "migrations/version8/modVersion83.h"
#include "migrations/version8/modVersion84.h"
#include "migrations/version8/modVersion85.h"
#include "platform/Clock.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::Contains;
using testing::ElementsAre;

// Fixture for the MariaDB tests: each test gets its own scratch database built from the 6.3 seed,
// a connection opened on it and a fresh log. Tests that loop over cases reuse that one database
// between cases.
class ModVersion80a85 : public testing::Test {
protected:
    // Members are built in declaration order (db, cn, log), so the database exists before the body
    // opens cn with its connection string.
    ModVersion80a85() : db(pruebas::SemillaV63()) { cn.Open(db.connectionString()); }

    // Returns the result as text, with columns separated by tabs and each row ending in a newline:
    // a two-column, two-row answer reads "1\t03\n2\t\n".
    std::string q(const std::string& sql) const { return db.query(sql); }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

// The seed's payment forms are replaced by seven rows that cover the cases. A two-character method
// fills an empty or NULL key ('03', '04'). A longer method ('Efectivo') or an empty method leaves
// the key empty. A key that is already set ('01' on form 4) is kept even though its method is
// '28'. The one-letter 'Ñ' also comes through as its key.
TEST_F(ModVersion80a85, EightZeroTakesTwoCharacterMethodsAsKeysAndKeepsSetKeys) {
    db.exec("DELETE FROM tblFormasPago;"
            "INSERT INTO tblFormasPago (COD_FRP, SAT_MPAGO, CLAVE_SAT) VALUES (1, '03', NULL), (2, 'Efectivo', ''),"
            "  (3, 'Ñ', ''), (4, '28', '01'), (5, '', ''), (6, NULL, ''), (7, '04', '');");
    // The run is given 850 as its second number, yet the version row afterwards reads 800.
    ModificarEstructura80(cn, MotorBD::MySql, 850, log.ruta());
    // The method's widening made form 6's NULL an empty method, which writes the empty key again.
    EXPECT_EQ(q("SELECT COD_FRP, CLAVE_SAT FROM tblFormasPago ORDER BY 1;"),
              "1\t03\n2\t\n3\tÑ\n4\t01\n5\t\n6\t\n7\t04\n");
    // A run that succeeds is expected to log nothing.
    EXPECT_TRUE(log.registros().empty());
    EXPECT_EQ(q("SELECT VER FROM tblVersion;"), "800\n");
}

// Dropping the tax-type table makes a statement of 8.1 fail. The error reaches the caller and no
// 8.1 version row is written, so the seed's 630 remains.
TEST_F(ModVersion80a85, EightOneEndsBeforeItsVersionRowWhenATaxKeyCannotBeWritten) {
    db.exec("DROP TABLE tblTipoImpuesto;");
    EXPECT_THROW(ModificarEstructura81(cn, MotorBD::MySql, 800, log.ruta()), platform::Error);
    EXPECT_EQ(q("SELECT VER FROM tblVersion;"), "630\n");
    EXPECT_EQ(q("SELECT CVE_CFDI FROM tblCatUnidades WHERE COD_UND='PAQ';"), "KT\n");
    EXPECT_EQ(q("SELECT COUNT(*) FROM tblAuxCaja WHERE RFC_ORDEN IS NULL;"), "0\n");
}

// The column is first widened to 30 and given a 23-character entry number. 8.1 narrows PEDIMENTO
// to 21 characters (see the SQL Server texts below), so it would cut this value.
TEST_F(ModVersion80a85, AColumnChangeWithoutHandlerThatWouldCutStoredValuesEndsTheRunInstead) {
    db.exec("ALTER TABLE tblPedimentosVtas MODIFY PEDIMENTO VARCHAR(30) NULL;"
            "UPDATE tblPedimentosVtas SET PEDIMENTO='17 24 3420 7000123-9999' WHERE NUM_PED=1;");
    try {
        // The run must throw. Reaching the FAIL line means no error was raised.
        ModificarEstructura81(cn, MotorBD::MySql, 800, log.ruta());
        FAIL() << "the change would have cut the customs-entry number";
    } catch (const platform::Error& error) {
        // The error is identified by its number, not its message.
        EXPECT_EQ(error.Number(), migraciones::kErrCambioRecortaria);
    }
    // Both the stored value and the widened column definition are left as they were before the
    // run.
    EXPECT_EQ(q("SELECT PEDIMENTO FROM tblPedimentosVtas;"), "17 24 3420 7000123-9999\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblPedimentosVtas", "PEDIMENTO"), "varchar(30) YES");
}

TEST_F(ModVersion80a85, TheDefaultRecordsChecksAddWhatIsMissingOnce) {
    db.exec("DELETE FROM tblFormasPago; DELETE FROM tblTipoImpuesto; DELETE FROM tblPerfiles WHERE COD_PERFIL=6;"
            "DELETE FROM tblAgrupacionArt; DELETE FROM tblCatAgrupacionArt;");
    RevisarRegistrosDefault82(cn, MotorBD::MySql, 850, log.ruta());
    // Six default payment forms come back, each with its description, payment code and SAT key,
    // e.g. form 5 CREDITO with code 0 and key 99.
    EXPECT_EQ(q("SELECT COD_FRP, DES_FRP, COD_PAG, CLAVE_SAT FROM tblFormasPago ORDER BY 1;"),
              "1\tEFECTIVO\t1\t01\n2\tCHEQUE BANCARIO\t4\t02\n3\tCHEQUE GOBIERNO\t4\t02\n"
              "4\tTARJETA DE CREDITO\t2\t04\n5\tCREDITO\t0\t99\n6\tTARJETA DE LA TIENDA\t3\t99\n");
    // Tax types 0 to 4 are restored.
    EXPECT_EQ(q("SELECT COD_TIPO FROM tblTipoImpuesto ORDER BY 1;"), "0\n1\n2\n3\n4\n");
    // HOST gets the highest code plus 1, with its permission row.
    EXPECT_EQ(q("SELECT COD_PERFIL FROM tblPerfiles WHERE DES_PERFIL='HOST';"), "4\n");
    // Only profiles 0 and the new 4 hold permission rows afterwards.
    EXPECT_EQ(q("SELECT COD_PERFIL FROM tblPerfilPermisos ORDER BY 1;"), "0\n4\n");
    // Without groups each article of 8.2 starts again from group 1, grouping 0.
    EXPECT_EQ(q("SELECT * FROM tblGpoArticulos ORDER BY 1;"), "YQ_CFDI33_GLOBAL_SAT\t1\t0\nYQ_CFDI_PUBLICOG_SAT\t1\t0\n");
    // Both counts are concatenated, so "4\n4\n" means four rows in each table.
    EXPECT_EQ(q("SELECT COUNT(*) FROM tblProveedoresTC;") + q("SELECT COUNT(*) FROM tblUndCosPreArt;"), "4\n4\n");
    EXPECT_TRUE(log.registros().empty());

    // A snapshot of four tables after 8.2's check. The 8.3 check that follows must leave them
    // unchanged and log nothing, which shows the defaults are added only once.
    const std::string antes = q("SELECT * FROM tblFormasPago;") + q("SELECT * FROM tblPerfiles;") +
                              q("SELECT * FROM tblGpoArticulos;") + q("SELECT * FROM tblCatArticulos;");
    RevisarRegistrosDefault83(cn, MotorBD::MySql, 850, log.ruta());
    EXPECT_EQ(q("SELECT * FROM tblFormasPago;") + q("SELECT * FROM tblPerfiles;") + q("SELECT * FROM tblGpoArticulos;") +
                  q("SELECT * FROM tblCatArticulos;"),
              antes);
    EXPECT_TRUE(log.registros().empty());
}

// With both grouping tables emptied, the 8.5 check gives the first article grouping 0 and the
// second grouping 1. The first article's 1 in the expected text is its group, the shared second
// column.
TEST_F(ModVersion80a85, TheEightFiveCheckCarriesTheGroupCodesFromOneArticleToTheNextAndFixesTheCurrency) {
    db.exec("DELETE FROM tblAgrupacionArt; DELETE FROM tblCatAgrupacionArt; UPDATE tblMonedas SET ABREVIA='M.N.' "
            "WHERE COD_MON=1;");
    RevisarRegistrosDefault85(cn, MotorBD::MySql, 850, log.ruta());
    EXPECT_EQ(q("SELECT * FROM tblGpoArticulos ORDER BY 1;"), "YQ_CFDI33_GLOBAL_SAT\t1\t0\nYQ_CFDI_PUBLICOG_SAT\t1\t1\n");
    // Currency 1's 'M.N.' becomes 'MXN', while currency 2 keeps 'USD'.
    EXPECT_EQ(q("SELECT ABREVIA FROM tblMonedas ORDER BY COD_MON;"), "MXN\nUSD\n");
    EXPECT_TRUE(log.registros().empty());
}

// All cases run on the same database. Each one first resets invoice 1 to 'M.N.' and removes
// currency 1, then inserts that currency again only when abreviatura is set.
TEST_F(ModVersion80a85, EightFiveTakesTheCurrencyCodeFromCurrencyOne) {
    struct Caso {
        const char* abreviatura;  // of currency 1, as SQL; nullptr: no currency 1
        const char* monedas;      // TIPO_MONEDA of the invoices 'M.N.' and 'USD' afterwards
    };
    // Invoice 1 takes currency 1's code when it holds text ('MXN', 'MN'). An empty code, a NULL
    // code or no currency 1 at all leaves it 'MXN'. Invoice 2 stays 'USD' in every case.
    const Caso casos[] = {{"'MXN'", "MXN\nUSD\n"}, {"'MN'", "MN\nUSD\n"}, {"''", "MXN\nUSD\n"},
                          {"NULL", "MXN\nUSD\n"}, {nullptr, "MXN\nUSD\n"}};
    for (const Caso& caso : casos) {
        // A null abreviatura is shown as "none" so the trace text never receives a null pointer.
        SCOPED_TRACE(caso.abreviatura ? caso.abreviatura : "none");
        db.exec("UPDATE tblFacturaElectronica SET TIPO_MONEDA='M.N.' WHERE FOLIO=1; DELETE FROM tblMonedas WHERE "
                "COD_MON=1;");
        if (caso.abreviatura) db.exec(std::string("INSERT INTO tblMonedas VALUES (1, 'PESOS', ") + caso.abreviatura + ");");
        ModificarEstructura85(cn, MotorBD::MySql, 840, 850, log.ruta());
        EXPECT_EQ(q("SELECT TIPO_MONEDA FROM tblFacturaElectronica ORDER BY FOLIO;"), caso.monedas);
    }
}

// Option 216 is completed for profiles 1 and 2 only from profile 0. No holder at all, or profile 0
// alone, ends with 0, 1 and 2. Profiles 0 and 1 together stay as they are. Profile 2 alone is not
// joined by profile 0.
TEST_F(ModVersion80a85, EightFiveCompletesTheClosingOptionOnlyFromProfileZero) {
    struct Caso {
        const char* perfiles;  // the profiles whose template holds option 216 before
        const char* despues;
    };
    const Caso casos[] = {{"", "0\n1\n2\n"}, {"0", "0\n1\n2\n"}, {"0,1", "0\n1\n"}, {"2", "2\n"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.perfiles);
        db.exec("DELETE FROM tblPlantillaMenus WHERE ORDEN_MENU=216;");
        std::string perfiles = caso.perfiles;
        // Each character other than a comma is pasted into the SQL as a profile code, so the case
        // strings can only name one-digit profiles.
        for (char perfil : perfiles) {
            if (perfil == ',') continue;
            db.exec(std::string("INSERT INTO tblPlantillaMenus VALUES (") + perfil +
                    ", 216, 'mnuSisCierre', 'Cierre', 210, 10);");
        }
        ModificarEstructura85(cn, MotorBD::MySql, 840, 850, log.ruta());
        EXPECT_EQ(q("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE ORDEN_MENU=216 ORDER BY 1;"), caso.despues);
    }
    // The users of profiles 0 to 2 got the option once, whatever the runs.
    EXPECT_EQ(q("SELECT COD_USUARIO, ORDEN_MENU FROM tblMenusPV ORDER BY 1;"),
              "ADMIN\t216\nCAJA\\1\t216\nD'ANGELO\t216\n");
    EXPECT_EQ(q("SELECT COD_USUARIO, ORDEN_MENU FROM tblMenusFF ORDER BY 1;"),
              "ADMIN\t218\nCAJA\\1\t218\nD'ANGELO\t218\n");
    EXPECT_EQ(q("SELECT VER FROM tblVersion;"), "850\n");
}

// 8.0's global-sale article with its group and unit rows, and 8.5's closing
// option for profiles 0 to 2, are blocks. Stopped part-way on tables without
// transactions, they are completed by the next run from the run's record;
// without the record the article, or the rows of profiles 0 and 1, keep the
// rest out. (A stop after profile 0's row alone needs no record: the test
// itself adds profiles 1 and 2 then.)
TEST(ModVersion80a85Bloques, AStoppedBlockIsCompletedFromTheRunsRecordOnly) {
    struct Caso {
        const char* ajustes;
        void (*procedimiento)(platform::Connection&);
        const char* detiene;
        const char* consulta;
        const char* tras;
        const char* completa;
    };
    const Caso casos[] = {
        {"ALTER TABLE tblCatArticulos ENGINE=MyISAM; ALTER TABLE tblGpoArticulos ENGINE=MyISAM;"
         "ALTER TABLE tblUndCosPreArt ENGINE=MyISAM;",
         [](platform::Connection& cn) {
             Bitacora log;
             ModificarEstructura80(cn, MotorBD::MySql, 850, log.ruta());
         },
         "VALUES ('YQ_CFDI33_GLOBAL_SAT','VENTA GLOBAL',",
         "SELECT (SELECT COUNT(*) FROM tblCatArticulos WHERE COD1_ART='YQ_CFDI33_GLOBAL_SAT'),"
         " (SELECT COUNT(*) FROM tblGpoArticulos WHERE COD1_ART='YQ_CFDI33_GLOBAL_SAT'),"
         " (SELECT COUNT(*) FROM tblUndCosPreArt WHERE COD1_ART='YQ_CFDI33_GLOBAL_SAT');",
         "1\t0\t0\n", "1\t1\t1\n"},
        {"DELETE FROM tblPlantillaMenus WHERE ORDEN_MENU IN (216,218); ALTER TABLE tblPlantillaMenus ENGINE=MyISAM;",
         [](platform::Connection& cn) {
             Bitacora log;
             ModificarEstructura85(cn, MotorBD::MySql, 840, 850, log.ruta());
         },
         "VALUES (1,216,'mnuSisCierre',",
         "SELECT COD_PERFIL FROM tblPlantillaMenus WHERE ORDEN_MENU=216 ORDER BY 1;", "0\n1\n", "0\n1\n2\n"},
    };
    // The clock is held fixed for both cases, so any dates the runs write do not depend on when
    // the test runs.
    pruebas::RelojFijo reloj;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.detiene);
        pruebas::CompruebaBloqueDetenido(pruebas::SemillaV63() + caso.ajustes, caso.procedimiento, caso.detiene,
                                         caso.consulta, caso.tras, caso.completa);
    }
}

// tblParamPuntos is emptied before each case, so 8.3 writes its row again from tblPuntos' ACTIVO:
// 1 gives 1, 0 gives 0, and NULL gives 0.
TEST_F(ModVersion80a85, EightThreeCarriesTheActivationOnlyFromAReadableFirstRow) {
    struct Caso {
        const char* activo;
        const char* despues;
    };
    const Caso casos[] = {{"1", "1\n"}, {"0", "0\n"}, {"NULL", "0\n"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.activo);
        db.exec(std::string("DELETE FROM tblParamPuntos; UPDATE tblPuntos SET ACTIVO=") + caso.activo + ";");
        ModificarEstructura83(cn, MotorBD::MySql, 820, 850, log.ruta());
        EXPECT_EQ(q("SELECT PTO_ACTIVO FROM tblParamPuntos;"), caso.despues);
    }
    // 8.3 also retitles the mnuFileOpe menu option in the template.
    EXPECT_EQ(q("SELECT TITULO_OPCION FROM tblPlantillaMenus WHERE NOMBRE_OPCION='mnuFileOpe';"), "Empresa\n");
    EXPECT_TRUE(log.registros().empty());
}

// Fixture for the statement texts. Statements sent through cn are captured by servidor instead of
// reaching a database, and the clock reads 2024-03-05 10:20:30 for the whole test.
class Textos80a85 : public testing::Test {
protected:
    Textos80a85() {
        platform::setClockForTests([] { return platform::DateTime{2024, 3, 5, 10, 20, 30}; });
        cn.Open(pruebas::kCadenaSqlServer);
    }
    // Passing an empty function restores the normal clock, so the fixed time does not leak into
    // later tests.
    ~Textos80a85() override { platform::setClockForTests({}); }

    testsupport::RecordingServer servidor;
    platform::Connection cn;
    Bitacora log;
};

// Contains needs an exact match on a whole statement, trailing spaces included. The fixed clock
// shows up as '20240305' in the four date columns, and as the time of FEC_CAMBIO's '18000101
// 10:20:30'.
TEST_F(Textos80a85, EightZeroWritesTheGlobalSaleArticleWithTheEnginesDates) {
    ModificarEstructura80(cn, MotorBD::SqlServer, 993, log.ruta());
    const auto& sql = servidor.statements();
    // The first statement sent widens the regime description.
    EXPECT_EQ(sql[0], "ALTER TABLE tblRegimenEmpresa ALTER COLUMN DES_REGIMEN VARCHAR(100) NOT NULL;");
    EXPECT_THAT(sql, Contains("INSERT INTO tblCatArticulos (COD1_ART,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,"
                              "EXI_ACT,ARCHIVO,ART_PAQ,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,COD_TIPO,ES_SERVICIO,COD_AIM,"
                              "REST_PTOS,COD_EMPRESA,VTA_SOLOBASE,ART_CAD,UND_CFDI,EQV_IMP1,EQV_IMP2,CVE_CFDI,"
                              "ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART) VALUES ('YQ_CFDI33_GLOBAL_SAT','VENTA GLOBAL',"
                              "'VENTA GLOBAL',1,0,0,0,0,'',0,'20240305','20240305','20240305','20240305',0,0,0,0,1,0,"
                              "0,1,0,0,'01010101',0,'18000101 10:20:30','');"));
    EXPECT_THAT(sql, Contains("INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('YQ_CFDI33_GLOBAL_SAT',1,1) "));
    EXPECT_THAT(sql, Contains("INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA,CVE_OFR,COS_PRO,"
                              "COS_REP,COS_UCO,IMPTO_IMP,COD_BARRAS,PCIO_PUNTOS) VALUES ('ACT','YQ_CFDI33_GLOBAL_SAT',1,0,"
                              "0,'',0,0,0,0,'',0)"));
    EXPECT_THAT(sql, Contains("UPDATE tblParametrosGenerales SET FE_ACTUAL=1,FE_VERSION=33 ;"));
    EXPECT_THAT(sql, Contains("INSERT INTO tblCatUnidades (COD_UND,DES_UND,ENT_UND,PESA_UND,CVE_CFDI) VALUES "
                              "('ACT','ACTIVIDAD',1,0,'ACT');"));
    // The version row is written last, as 800, even though 993 was passed.
    EXPECT_EQ(sql.back(), "DELETE FROM tblVersion WHERE VER<>800 OR VER IS NULL;");
    EXPECT_TRUE(log.registros().empty());
}

// Four runs send statements to the same recorder. Under Access (8.2) a length change is written as
// TEXT(21) with no NOT NULL, while SQL Server writes VARCHAR(n) NOT NULL.
TEST_F(Textos80a85, ColumnChangesWithoutHandlerOnEachEngine) {
    ModificarEstructura81(cn, MotorBD::SqlServer, 800, log.ruta());
    ModificarEstructura82(cn, MotorBD::Access, 820, 820, log.ruta());
    ModificarEstructura83(cn, MotorBD::SqlServer, 820, 850, log.ruta());
    ModificarEstructura84(cn, MotorBD::SqlServer, 830, 850, log.ruta());
    const auto& sql = servidor.statements();
    for (const char* cambio : {"ALTER TABLE tblPedimentosVtas ALTER COLUMN PEDIMENTO VARCHAR(21) NOT NULL;",
                               "ALTER TABLE tblComprasEnc ALTER COLUMN PED_IMP TEXT(21);",
                               "ALTER TABLE tblOCOMEnc ALTER COLUMN PED_IMP TEXT(21);",
                               "UPDATE tblConceptos SET CFDI_PAGO=0;",
                               "ALTER TABLE tblCatClientes ALTER COLUMN MAIL_CLI VARCHAR(100) NOT NULL;",
                               "ALTER TABLE tblFacturaElectronica ALTER COLUMN CADENA_ORIGINAL NVARCHAR(MAX);"}) {
        EXPECT_THAT(sql, Contains(std::string(cambio)));
    }
    // 8.3 and 8.4 started below their versions: no check ran.
    EXPECT_EQ(std::count(sql.begin(), sql.end(), "SELECT COD_FRP FROM tblFormasPago;"), 1);
}

}  // namespace
