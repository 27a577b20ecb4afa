// Migrations 8.6 to 8.9.4 on the 8.5 seed (MariaDB) and as the texts SQL
// Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "migrations/Migracion.h"
#include "migrations/PruebaVersion86_952.h"
#include "migrations/version8/modVersion86.h"
#include "migrations/version8/modVersion87.h"
#include "migrations/version8/modVersion88.h"
#include "migrations/version8/modVersion89.h"
#include "support/RecordingBackend.h"
#include "support/TempFolder.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::HasSubstr;

// The fixed clock for this file. Its time, 14:05:09, shows up in the 1800-01-01 placeholder dates
// that 8.9 writes.
const platform::DateTime kAhora{2024, 7, 24, 14, 5, 9};

// reloj is declared first, so the clock is fixed before the seed database and the connection are
// built.
class ModVersion86a89 : public testing::Test {
protected:
    ModVersion86a89() : db(pruebas::SemillaV85()) { cn.Open(db.connectionString()); }

    // The result has two columns, e.g. "860\t0\n" for version 860 with CXC_CENTRAL 0.
    std::string version() const { return db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"); }

    pruebas::RelojFijo reloj{kAhora};
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

// LISTAEMAIL becomes an unbounded text that cannot be NULL, and a NULL ID_CTAPAGO becomes 0. C1
// gets 0 this way, while C2 keeps its 3.
TEST_F(ModVersion86a89, EightSixMakesTheMailListUnboundedAndFillsThePaymentAccount) {
    ModificarEstructura86(cn, MotorBD::MySql, 850, 993, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFEPendientes", "LISTAEMAIL"), "text NO");
    EXPECT_EQ(db.query("SELECT LISTAEMAIL FROM tblFEPendientes ORDER BY FOLIO;"), "ana@correo.mx;luis@correo.mx\n\n");
    EXPECT_EQ(db.query("SELECT COD_CLI, ID_CTAPAGO FROM tblCatClientes ORDER BY COD_CLI;"), "C1\t0\nC2\t3\n");
    // The version row is 860 even though 993 was passed.
    EXPECT_EQ(version(), "860\t0\n");
    // A run that did not start at 8.6 runs no default-records check.
    EXPECT_EQ(db.query("SELECT ABREVIA FROM tblMonedas WHERE COD_MON=1;"), "M.N.\n");
    EXPECT_TRUE(log.registros().empty());
}

// Each procedure is run twice. Starting 10 below its own version (e.g. 850 for 8.6), it leaves
// currency 1's 'M.N.' alone. Starting at its own version, its check turns it into 'MXN'. Both runs
// leave the version row at the procedure's own version.
TEST_F(ModVersion86a89, EachCheckRunsOnlyWhenTheRunStartedAtItsVersion) {
    struct Caso {
        const char* nombre;
        void (*procedimiento)(platform::Connection&, MotorBD, short, short, const std::string&);
        short propia;
    };
    const Caso casos[] = {{"ModificarEstructura86", ModificarEstructura86, 860},
                          {"ModificarEstructura87", ModificarEstructura87, 870},
                          {"ModificarEstructura88", ModificarEstructura88, 880}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        db.exec("UPDATE tblMonedas SET ABREVIA='M.N.' WHERE COD_MON=1;");
        // The subtraction produces an int, so it is cast back to the short the procedure takes.
        caso.procedimiento(cn, MotorBD::MySql, static_cast<short>(caso.propia - 10), 993, log.ruta());
        EXPECT_EQ(db.query("SELECT ABREVIA FROM tblMonedas WHERE COD_MON=1;"), "M.N.\n");
        caso.procedimiento(cn, MotorBD::MySql, caso.propia, 993, log.ruta());
        EXPECT_EQ(db.query("SELECT ABREVIA FROM tblMonedas WHERE COD_MON=1;"), "MXN\n");
        EXPECT_EQ(version(), std::to_string(caso.propia) + "\t0\n");
    }
    // What the check could not do on the 8.5 seed is logged under its caller's check label.
    for (const auto& registro : log.registros()) {
        EXPECT_THAT(registro.encabezado, HasSubstr(" - Revisar Registros Default :"));
    }
}

// The shop's own tax types 1 and 2: a run from 8.6 to 8.8 (its check, 8.6's,
// adds the types tested one by one, 0 and 3) and then a second run from 8.8
// (whose check finds the table holding rows): type 4 is never added.
TEST(ModVersion86a89Corridas, TheSecondRunAddsNoTaxTypeTheFirstLeftOut) {
    pruebas::RelojFijo reloj{kAhora};
    for (const bool enCorrida : {false, true}) {
        SCOPED_TRACE(enCorrida ? "within runs" : "by themselves");
        testsupport::ScratchDatabase db(pruebas::SemillaV85() + "DELETE FROM tblTipoImpuesto WHERE COD_TIPO=4;");
        Bitacora log;
        pruebas::CorreProcedimiento(db.connectionString(), enCorrida, [&](platform::Connection& cn) {
            ModificarEstructura86(cn, MotorBD::MySql, 860, 993, log.ruta());
            ModificarEstructura87(cn, MotorBD::MySql, 860, 993, log.ruta());
            ModificarEstructura88(cn, MotorBD::MySql, 860, 993, log.ruta());
        });
        // The types written by the first run have empty CFDI keys (0 and 3). The shop's 1 and 2
        // keep 002 and 003.
        EXPECT_EQ(db.query("SELECT COD_TIPO, CLAVE_CFDI FROM tblTipoImpuesto ORDER BY 1;"),
                  "0\t\n1\t002\n2\t003\n3\t\n");
        pruebas::CorreProcedimiento(db.connectionString(), enCorrida, [&](platform::Connection& cn) {
            ModificarEstructura88(cn, MotorBD::MySql, 880, 993, log.ruta());
        });
        EXPECT_EQ(db.query("SELECT COD_TIPO FROM tblTipoImpuesto ORDER BY 1;"), "0\n1\n2\n3\n");
    }
}

// Two branches are added with FE_ACTIEPS 0 and 2. The 0 becomes 1 and the 2 is kept, which matches
// the two UPDATEs, NULL to 1 and then 0 to 1, in the texts below. The closing XML keeps its
// content when the column becomes longtext.
TEST_F(ModVersion86a89, EightSixThreeMakesTheClosingXmlALongTextAndTurnsIepsOn) {
    db.exec("INSERT INTO tblParametrosGenerales (COD_SUCU, FE_ACTIEPS) VALUES ('NTE', 0), ('SUR', 2);");
    ModificarEstructura863(cn, MotorBD::MySql, 850, 863, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCierres", "XML_CIERRE"), "longtext NO");
    EXPECT_EQ(db.query("SELECT XML_CIERRE FROM tblCierres;"), "<cierre total=\"10.00\"/>\n");
    EXPECT_EQ(db.query("SELECT COD_SUCU, FE_ACTIEPS FROM tblParametrosGenerales ORDER BY COD_SUCU;"),
              "CEN\t1\nNTE\t1\nSUR\t2\n");
    EXPECT_EQ(version(), "863\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

// Movements 1 and 4 end with invoice folios and 2, 3 and 5 end empty. The texts below show the
// order that produces this: NULL folios become '', the join fills only '' folios of 'CCLI'
// charges, then status-2 rows are emptied again.
TEST_F(ModVersion86a89, EightEightGivesCustomerChargesTheFolioOfTheInvoiceOfTheirNote) {
    ModificarEstructura88(cn, MotorBD::MySql, 850, 993, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblSveTransacciones", "FECHA"), "datetime NO");
    EXPECT_EQ(db.query("SELECT FECHA, FECHA_REG FROM tblSveTransacciones;"),
              "2023-05-04 00:00:00\t2023-05-05 00:00:00\n");
    const std::string esperado = "1\tF-10\n2\t\n3\t\n4\tF-OLD\n5\t\n";
    EXPECT_EQ(db.query("SELECT NUM_MOV, FOL_FACT FROM tblEncCargosAbonos ORDER BY NUM_MOV;"), esperado);
    EXPECT_EQ(version(), "880\t0\n");

    // A second run starting at 880 runs the check but leaves the folios as they were. Anything it
    // logs carries the 8.8 check label.
    ModificarEstructura88(cn, MotorBD::MySql, 880, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT NUM_MOV, FOL_FACT FROM tblEncCargosAbonos ORDER BY NUM_MOV;"), esperado);
    for (const auto& registro : log.registros()) {
        EXPECT_EQ(registro.encabezado, "Error en ModificarEstructura88 - Revisar Registros Default :");
    }
}

// Barcode settings are not asked for (false, empty folder). The run widens four columns to 100,
// fills NULLs, drops CONX_CXC and BD_CXC, and marks the sales of invoiced notes.
TEST_F(ModVersion86a89, EightNineWidensFillsDropsAndMarksTheInvoicedSales) {
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, false, "", log.ruta());
    for (const char* columna : {"TA_PASSWORD", "TA_PASSWORD2", "PASWD_SER"}) {
        EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", columna), "varchar(100) NO") << columna;
    }
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblPedimentosVtas", "ADUANA"), "varchar(100) NO");
    EXPECT_EQ(db.query("SELECT TA_PASSWORD, CDSO_SESION FROM tblCajas ORDER BY COD_CAJ;"),
              "secreta\t\n\tS-1\nx\t\n");
    EXPECT_EQ(db.query("SELECT CC_ACTIVA, ANTIB_ACTIVO FROM tblParametrosGenerales;"), "0\t1\n");
    // Neither dropped column, nor any other name containing CXC, is left.
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblParametrosGenerales"), testing::Not(HasSubstr("CXC")));
    // CON_AJUSTE keeps its NULL, because 8.9 fills only ANTIB_USO. The NULL fill for CON_AJUSTE
    // belongs to 8.7.
    EXPECT_EQ(db.query("SELECT CON_AJUSTE, ANTIB_USO FROM tblConceptos ORDER BY COD_CON;"), "NULL\t0\n1\t1\n");
    EXPECT_EQ(db.query("SELECT LINEA_TERMINAL, PUERTO_TERMINAL FROM tblTcTerminalCaja ORDER BY COD_CAJ;"),
              "\tCOM1\nLINEA2\t\n");
    // The empty date carries the clock time of the run.
    EXPECT_EQ(db.query("SELECT COD1_ART, ES_ANTIBIOTICO, IMGBIT_ART, FEC_CAMBIO FROM tblCatArticulos "
                       "ORDER BY COD1_ART;"),
              "ACEITE1L\t0\t\t1800-01-01 14:05:09\nAMOXI500\t1\tamoxi.jpg\t1800-01-01 14:05:09\n"
              "YQ_PEDIDO_CARGO_SERV\t0\t\t2020-01-01 10:00:00\n");
    // FEC_PEDIM holds only a date, so the placeholder shows as 1800-01-01 with no time.
    EXPECT_EQ(db.query("SELECT FEC_PEDIM FROM tblCostos ORDER BY NUM_COS;"),
              "1800-01-01\n1800-01-01\n2021-06-30\n");
    // Both sales of invoiced notes take status 3 (the clock is past 2020).
    EXPECT_EQ(db.query("SELECT REF_DOC, FACTWEB_STS, FACTWEB_CVE FROM tblGralVentas ORDER BY REF_DOC;"),
              "N100\t3\t\nN103\t3\tK1\nN200\t0\t\n");
    // The NULL service settings become 0, and an existing URL is kept.
    EXPECT_EQ(db.query("SELECT FACTWEB_ACTIVO, FACTWEB_TIMER, FACTWEB_URL FROM tblServiciosElec;"),
              "0\t0\thttp://viejo.example.com/factura\n");
    EXPECT_EQ(version(), "890\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Again: the retired columns are gone, so both drops fail and are logged.
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, false, "", log.ruta());
    EXPECT_THAT(pruebas::Encabezados(log),
                ElementsAre("Error en ModificarEstructura89 :" + std::to_string(pruebas::kErrorEnComando),
                            "Error en ModificarEstructura89 :" + std::to_string(pruebas::kErrorEnComando)));
}

// With the clock at 2019, N100 ends at status 0 while N103 keeps 3.
TEST_F(ModVersion86a89, BeforeTwentyTwentyTheSalesOfEarlierYearsGoBackToStatusZero) {
    pruebas::RelojFijo antes({2019, 6, 1, 9, 0, 0});
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, false, "", log.ruta());
    EXPECT_EQ(db.query("SELECT REF_DOC, FACTWEB_STS FROM tblGralVentas ORDER BY REF_DOC;"),
              "N100\t0\nN103\t3\nN200\t0\n");
}

// The PLU table is created here, so each run can write its row. Columns in order: COD_PLU,
// PLU_ACTIVO, LONG_COD, PROD_LONG, PROD_ID, PLU_POS, PLU_LONG, PESO_POS, PESO_ENT, PESO_LONG.
TEST_F(ModVersion86a89, TheBarcodeSettingsAreReadOnlyWhenAskedAndActive) {
    db.exec("CREATE TABLE tblPLUConfig (COD_PLU SMALLINT PRIMARY KEY, PLU_ACTIVO SMALLINT, LONG_COD SMALLINT, "
            "PROD_LONG SMALLINT, PROD_ID VARCHAR(20), PLU_POS SMALLINT, PLU_LONG SMALLINT, PESO_POS SMALLINT, "
            "PESO_ENT SMALLINT, PESO_LONG SMALLINT);");
    testsupport::TempFolder carpeta;
    const auto escribe = [&](const std::string& texto) {
        // The file is opened in binary mode, so the CRLF endings are written as given. The
        // temporary stream replaces the file and closes it before the next run reads it.
        std::ofstream(carpeta / "TOVRIN.INI", std::ios::binary) << "[CODIGOBARRA]\r\n" << texto;
    };
    const auto fila = [&] { return db.query("SELECT * FROM tblPLUConfig;"); };

    // Asked for, but with no file in the folder: no row is written.
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, true, carpeta.path().string(), log.ruta());  // no file
    EXPECT_EQ(fila(), "");

    escribe("ACTIVO=1\r\nLONGITUD=13\r\nCODIGO=20\\B\r\nPLUPOSICION=3\r\nPESOLONGITUD=cinco\r\nPESOPOSICION=\r\n");
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, false, carpeta.path().string(), log.ruta());  // not asked
    EXPECT_EQ(fila(), "");
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, true, carpeta.path().string(), log.ruta());
    // From the first file: active 1, length 13, code "20\B" and PLU position 3. The empty
    // PESOPOSICION and the non-numeric PESOLONGITUD both leave 0.
    EXPECT_EQ(fila(), "1\t1\t13\t0\t20\\B\t3\t0\t0\t0\t0\n");

    escribe("ACTIVO=1\r\nLONGITUD=12\r\nPESOENTEROS=2\r\nPESONUMENTEROS=2\r\n");
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, true, carpeta.path().string(), log.ruta());
    // The row is written again as a whole. Keys absent from the new file (CODIGO, PLUPOSICION)
    // return to empty and 0. PESOENTEROS=2 fills PESO_ENT, while PESONUMENTEROS fills no column.
    EXPECT_EQ(fila(), "1\t1\t12\t0\t\t0\t0\t0\t2\t0\n");

    escribe("ACTIVO=2\r\nLONGITUD=99\r\n");
    ModificarEstructura89(cn, MotorBD::MySql, 850, 993, true, carpeta.path().string(), log.ruta());
    // ACTIVO=2 is not treated as active, so the row is not rewritten and LONGITUD=99 is ignored.
    EXPECT_EQ(fila(), "1\t1\t12\t0\t\t0\t0\t0\t2\t0\n");

    // "cinco" is no number: logged under the procedure, its column kept 0. The
    // drops of the second and later runs are logged too.
    const auto registros = log.registros();
    ASSERT_FALSE(registros.empty());
    EXPECT_TRUE(std::any_of(registros.begin(), registros.end(), [](const auto& r) {
        return r.encabezado == "Error en ModificarEstructura89 :" && r.numero == 13;
    }));
}

// CDSO_CADENA holds 'CADENA-LARGA-1' (14 characters), so narrowing it to 10 is refused. The column
// stays varchar(20) and nullable. Unlike 8.1, the refusal is logged and the run goes on to narrow
// CDSO_SUCU and NOTAS. No version row is written, so 850 remains.
TEST_F(ModVersion86a89, EightNineFourNeverCutsTheCdsoCodes) {
    ModificarEstructura894(cn, MotorBD::MySql, 850, 993, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCDSOConfig", "CDSO_CADENA"), "varchar(20) YES");
    EXPECT_EQ(db.query("SELECT CDSO_CADENA FROM tblCDSOConfig;"), "CADENA-LARGA-1\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCDSOConfig", "CDSO_SUCU"), "varchar(10) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblBitacoraAntibioticos", "NOTAS"), "varchar(254) NO");
    EXPECT_EQ(version(), "850\t0\n");
    EXPECT_THAT(pruebas::Encabezados(log),
                ElementsAre("Error en ModificarEstructura894 :" + std::to_string(migraciones::kErrCambioRecortaria)));
}

// ---- the texts each engine receives ---------------------------------------------------

struct Textos {
    MotorBD TipoBD;
    std::vector<std::string> sql;
};

using pruebas::Enviados;

// Enviados runs the lambda against a recorder and returns the statements it sent, so EXPECT_EQ
// checks both their order and their number. Every run ends with the same three version statements:
// read, insert with CXC_CENTRAL 0, delete the rest.
TEST(ModVersion86a89Textos, EightSixToEightEight) {
    const Textos casos86[] = {
        {MotorBD::SqlServer, {"ALTER TABLE tblFEPendientes ALTER COLUMN LISTAEMAIL TEXT;",
             "UPDATE tblCatClientes SET ID_CTAPAGO=0 WHERE (ID_CTAPAGO IS NULL);", "SELECT VER FROM tblVersion;",
             "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (860,0);",
             "DELETE FROM tblVersion WHERE VER<>860 OR VER IS NULL;"}},
        {MotorBD::Access, {"ALTER TABLE tblFEPendientes ALTER COLUMN LISTAEMAIL MEMO;",
             "UPDATE tblCatClientes SET ID_CTAPAGO=0 WHERE (ID_CTAPAGO IS NULL);", "SELECT VER FROM tblVersion;",
             "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (860,0);",
             "DELETE FROM tblVersion WHERE VER<>860 OR VER IS NULL;"}},
    };
    for (const Textos& caso : casos86) {
        SCOPED_TRACE(caso.TipoBD);
        EXPECT_EQ(Enviados([&](auto& cn, auto& log) { ModificarEstructura86(cn, caso.TipoBD, 850, 993, log); }),
                  caso.sql);
    }
    const Textos casos863[] = {
        {MotorBD::SqlServer, {"ALTER TABLE tblCierres ALTER COLUMN XML_CIERRE nvarchar(max);",
             "UPDATE tblParametrosGenerales SET FE_ACTIEPS=1 WHERE (FE_ACTIEPS IS NULL);",
             "UPDATE tblParametrosGenerales SET FE_ACTIEPS=1 WHERE (FE_ACTIEPS=0);", "SELECT VER FROM tblVersion;",
             "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (863,0);",
             "DELETE FROM tblVersion WHERE VER<>863 OR VER IS NULL;"}},
        {MotorBD::Access, {"ALTER TABLE tblCierres ALTER COLUMN XML_CIERRE MEMO;",
             "UPDATE tblParametrosGenerales SET FE_ACTIEPS=1 WHERE (FE_ACTIEPS IS NULL);",
             "UPDATE tblParametrosGenerales SET FE_ACTIEPS=1 WHERE (FE_ACTIEPS=0);", "SELECT VER FROM tblVersion;",
             "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (863,0);",
             "DELETE FROM tblVersion WHERE VER<>863 OR VER IS NULL;"}},
    };
    for (const Textos& caso : casos863) {
        SCOPED_TRACE(caso.TipoBD);
        EXPECT_EQ(Enviados([&](auto& cn, auto& log) { ModificarEstructura863(cn, caso.TipoBD, 850, 863, log); }),
                  caso.sql);
    }
    // 8.7 sends a single data statement before its version row.
    EXPECT_THAT(Enviados([](auto& cn, auto& log) { ModificarEstructura87(cn, MotorBD::SqlServer, 860, 993, log); }),
                ElementsAre("UPDATE tblConceptos SET CON_AJUSTE=0 WHERE (CON_AJUSTE IS NULL);",
                            "SELECT VER FROM tblVersion;", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (870,0);", "DELETE FROM tblVersion WHERE VER<>870 OR VER IS NULL;"));

    // SQL Server takes the joined update as UPDATE ... SET ... FROM ... JOIN, while Access (Jet)
    // puts the JOIN before SET. Both fill only charges whose folio is ''.
    const std::string sqlServer88 =
        "UPDATE tblEncCargosAbonos SET tblEncCargosAbonos.FOL_FACT=tblNotasPorFactura.FOLIO_FACT FROM "
        "tblEncCargosAbonos INNER JOIN tblNotasPorFactura ON tblEncCargosAbonos.FOL_DOC=tblNotasPorFactura.FOLIO_NV "
        "AND tblEncCargosAbonos.CON_GRL='CCLI' WHERE tblEncCargosAbonos.FOL_FACT='';";
    const std::string jet88 =
        "UPDATE tblEncCargosAbonos INNER JOIN tblNotasPorFactura ON tblEncCargosAbonos.FOL_DOC="
        "tblNotasPorFactura.FOLIO_NV AND tblEncCargosAbonos.CON_GRL='CCLI' SET "
        "tblEncCargosAbonos.FOL_FACT=tblNotasPorFactura.FOLIO_FACT WHERE tblEncCargosAbonos.FOL_FACT='';";
    const Textos casos88[] = {
        {MotorBD::SqlServer, {"ALTER TABLE tblSveTransacciones ALTER COLUMN FECHA DATETIME;",
             "ALTER TABLE tblSveTransacciones ALTER COLUMN FECHA_REG DATETIME;",
             "UPDATE tblEncCargosAbonos SET FOL_FACT='' WHERE FOL_FACT IS NULL;", sqlServer88,
             "UPDATE tblEncCargosAbonos SET FOL_FACT='' WHERE COD_STS=2;", "SELECT VER FROM tblVersion;",
             "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (880,0);",
             "DELETE FROM tblVersion WHERE VER<>880 OR VER IS NULL;"}},
        {MotorBD::Access, {"ALTER TABLE tblSveTransacciones ALTER COLUMN FECHA DATETIME;",
             "ALTER TABLE tblSveTransacciones ALTER COLUMN FECHA_REG DATETIME;",
             "UPDATE tblEncCargosAbonos SET FOL_FACT='' WHERE FOL_FACT IS NULL;", jet88,
             "UPDATE tblEncCargosAbonos SET FOL_FACT='' WHERE COD_STS=2;", "SELECT VER FROM tblVersion;",
             "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (880,0);",
             "DELETE FROM tblVersion WHERE VER<>880 OR VER IS NULL;"}},
    };
    for (const Textos& caso : casos88) {
        SCOPED_TRACE(caso.TipoBD);
        EXPECT_EQ(Enviados([&](auto& cn, auto& log) { ModificarEstructura88(cn, caso.TipoBD, 850, 993, log); }),
                  caso.sql);
    }
}

// Both procedures send to one recorder. 8.9.4 adds only its three ALTERs and no version
// statements. Here CDSO_CADENA's change is sent, whereas on the MariaDB seed it was refused.
TEST(ModVersion86a89Textos, EightNineAndEightNineFour) {
    pruebas::RelojFijo reloj(kAhora);
    const auto esperado = [](MotorBD TipoBD) {
        const bool access = TipoBD == MotorBD::Access;
        const std::string cambio = " ALTER COLUMN ";
        // Access has no NOT NULL in these changes and uses TEXT(n) where SQL Server uses
        // VARCHAR(n).
        const std::string cien = access ? "TEXT(100);" : "VARCHAR(100) NOT NULL;";
        // Access delimits date literals with #. Both literals carry kAhora's time, 14:05:09.
        const std::string vacia = access ? "#1800/01/01 14:05:09#" : "'18000101 14:05:09'";
        return std::vector<std::string>{
            "ALTER TABLE tblCajas" + cambio + "TA_PASSWORD " + cien,
            "ALTER TABLE tblCajas" + cambio + "TA_PASSWORD2 " + cien,
            "ALTER TABLE tblCajas" + cambio + "PASWD_SER " + cien,
            "ALTER TABLE tblPedimentosVtas" + cambio + "ADUANA " + cien,
            "UPDATE tblParametrosGenerales SET CC_ACTIVA=0 WHERE CC_ACTIVA IS NULL;",
            "UPDATE tblParametrosGenerales SET ANTIB_ACTIVO=0 WHERE ANTIB_ACTIVO IS NULL;",
            "UPDATE tblCajas SET CDSO_SESION='' WHERE CDSO_SESION IS NULL;",
            "UPDATE tblCatArticulos SET ES_ANTIBIOTICO=0 WHERE ES_ANTIBIOTICO IS NULL;",
            "UPDATE tblConceptos SET ANTIB_USO=0 WHERE ANTIB_USO IS NULL;",
            "UPDATE tblTcTerminalCaja SET LINEA_TERMINAL='' WHERE LINEA_TERMINAL IS NULL;",
            "UPDATE tblTcTerminalCaja SET PUERTO_TERMINAL='' WHERE PUERTO_TERMINAL IS NULL;",
            "ALTER TABLE tblParametrosGenerales DROP COLUMN CONX_CXC;",
            "ALTER TABLE tblParametrosGenerales DROP COLUMN BD_CXC;",
            "UPDATE tblGralVentas SET FACTWEB_STS=0 WHERE FACTWEB_STS IS NULL;",
            "UPDATE tblGralVentas SET FACTWEB_CVE='' WHERE FACTWEB_CVE IS NULL;",
            "UPDATE tblServiciosElec SET FACTWEB_ACTIVO=0 WHERE FACTWEB_ACTIVO IS NULL;",
            "UPDATE tblServiciosElec SET FACTWEB_TIMER=0 WHERE FACTWEB_TIMER IS NULL;",
            "UPDATE tblServiciosElec SET FACTWEB_URL='' WHERE FACTWEB_URL IS NULL;",
            // No comparison with MySQL's zero dates: these engines refuse it.
            "UPDATE tblCatArticulos SET FEC_CAMBIO=" + vacia + " WHERE FEC_CAMBIO IS NULL;",
            "UPDATE tblCatArticulos SET IMGBIT_ART='' WHERE IMGBIT_ART IS NULL;",
            "UPDATE tblCostos SET FEC_PEDIM=" + vacia + " WHERE FEC_PEDIM IS NULL;",
            access ? "UPDATE tblGralVentas INNER JOIN tblNotasPorFactura ON tblGralVentas.REF_DOC="
                     "tblNotasPorFactura.FOLIO_NV SET tblGralVentas.FACTWEB_STS=3;"
                   : "UPDATE tblGralVentas SET tblGralVentas.FACTWEB_STS=3 FROM tblGralVentas INNER JOIN "
                     "tblNotasPorFactura ON tblGralVentas.REF_DOC=tblNotasPorFactura.FOLIO_NV;",
            "SELECT VER FROM tblVersion;",
            "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (890,0);",
            "DELETE FROM tblVersion WHERE VER<>890 OR VER IS NULL;",
            "ALTER TABLE tblCDSOConfig" + cambio + "CDSO_CADENA " + (access ? "TEXT(10);" : "VARCHAR(10) NOT NULL;"),
            "ALTER TABLE tblCDSOConfig" + cambio + "CDSO_SUCU " + (access ? "TEXT(10);" : "VARCHAR(10) NOT NULL;"),
            "ALTER TABLE tblBitacoraAntibioticos" + cambio + "NOTAS " +
                (access ? "TEXT(254);" : "VARCHAR(254) NOT NULL;"),
        };
    };
    // The same expected list is built for each engine, and only the type names, date literals and
    // joined update differ.
    for (MotorBD TipoBD : {MotorBD::SqlServer, MotorBD::Access}) {
        SCOPED_TRACE(TipoBD);
        EXPECT_EQ(Enviados([&](auto& cn, auto& log) {
                      ModificarEstructura89(cn, TipoBD, 850, 993, false, "", log);
                      ModificarEstructura894(cn, TipoBD, 890, 993, log);
                  }),
                  esperado(TipoBD));
    }
}

}  // namespace
