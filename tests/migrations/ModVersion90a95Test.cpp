// Migrations 9.0 to 9.5.2 on the 8.5 seed (MariaDB) and as the texts SQL
// Server and Access receive.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "migrations/Migracion.h"
#include "migrations/PruebaVersion86_952.h"
#include "migrations/version9/modVersion90.h"
#include "migrations/version9/modVersion91.h"
#include "migrations/version9/modVersion92.h"
#include "migrations/version9/modVersion93.h"
#include "migrations/version9/modVersion94.h"
#include "migrations/version9/modVersion95.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::HasSubstr;

// Fixed moment for the fixture's clock, so every date a migration writes is predictable. In the
// 9.2 expectations the article dates come out as 2024-07-24, and FEC_CAMBIO pairs 1800-01-01 with
// this moment's time of day, 14:05:09.
const platform::DateTime kAhora{2024, 7, 24, 14, 5, 9};
// Expected FACTWEB_URL value. 9.0 writes it, and 9.1 writes it again over a hand-edited value.
const std::string kUrl = kUrlFacturaWeb;

// Each test gets a fresh database built from the 8.5 seed and a connection opened on it. Each
// migration receives log.ruta() as its log path. An empty log.registros() afterwards means no step
// failed and logged an error.
class ModVersion90a95 : public testing::Test {
protected:
    // db is built in the initializer list before the body runs, so its connection string is ready
    // for cn.Open. The clock member is declared first, so it already exists while the seed and the
    // connection are set up.
    ModVersion90a95() : db(pruebas::SemillaV85()) { cn.Open(db.connectionString()); }

    // Returns one line per version row, as VER and CXC_CENTRAL separated by a tab. Expecting
    // exactly "900\t0\n" therefore also checks that only one version row is left.
    std::string version() const { return db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"); }

    pruebas::RelojFijo reloj{kAhora};
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    testsupport::ScriptedOperator operador;
    Bitacora log;
};

TEST_F(ModVersion90a95, NineZeroFillsGrantsAndPointsWebInvoicingAtTheService) {
    // Runs from 890 towards the 993 target, so 9.0 writes version 900.
    ModificarEstructura90(cn, MotorBD::MySql, 890, 993, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblBitacoraAntibioticos", "MED_RECETA"), "varchar(70) NO");
    EXPECT_EQ(db.query("SELECT REP_RESPSANIT FROM tblParamFarmacias;"), "0\n");
    // The query helper prints NULL as the text NULL and an empty string as nothing. Here
    // IMGBIT_TICKET ends empty, the footer image is kept and IMGBIT_EMPRESA stays NULL.
    EXPECT_EQ(db.query("SELECT IMGBIT_TICKET, IMGBIT_TICKETPIE, IMGBIT_EMPRESA FROM tblEmpresa;"), "\tpie.bmp\tNULL\n");
    EXPECT_EQ(db.query("SELECT FACTWEB_DESIEPS, FACTWEB_CTE, FACTWEB_URL FROM tblServiciosElec;"), "0\t\t" + kUrl + "\n");
    // Profile 0 receives all three grants (1), while profile 1 gets 0 for each.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, CP_AUTORIZARCANC, CP_AUTCOMPLEMENTO, CP_AUTCANCELARECP FROM "
                       "tblPerfilPermisos ORDER BY COD_PERFIL;"),
              "0\t1\t1\t1\n1\t0\t0\t0\n");
    EXPECT_EQ(db.query("SELECT STS_AIM FROM tblAreasImpresion ORDER BY COD_AREA;"), "0\n1\n");
    // Sales with a NULL customer become PUBLIC, the same UPDATE shown in the Access texts below;
    // N200 keeps C1.
    EXPECT_EQ(db.query("SELECT REF_DOC, COD_CLI FROM tblGralVentas ORDER BY REF_DOC;"),
              "N100\tPUBLIC\nN103\tPUBLIC\nN200\tC1\n");
    // Registers that sell (VEN_CAJ 0) end with scheme 1; the others keep theirs.
    EXPECT_EQ(db.query("SELECT COD_CAJ, TIPO_ESQUEMA FROM tblCajas ORDER BY COD_CAJ;"), "1\t1\n2\t1\n3\tNULL\n");
    EXPECT_EQ(version(), "900\t0\n");
    // No step failed, so nothing was logged.
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineOneEnsuresStatusesAndSellerTypeAndResetsStatusElevenOnly) {
    // The URL is changed by hand first, to show that 9.1 writes the expected URL back rather than
    // keeping what it finds.
    db.exec("UPDATE tblServiciosElec SET FACTWEB_URL='https://a.mano/x';");
    ModificarEstructura91(cn, MotorBD::MySql, 900, 993, operador, log.ruta());
    EXPECT_EQ(db.query("SELECT FACTWEB_URL, FACTWEB_CONC, FACTWEB_CVE FROM tblServiciosElec;"),
              kUrl + "\tConsumo de alimentos\t90101501\n");
    EXPECT_EQ(db.query("SELECT NUM_TIEMPO FROM tblComandas ORDER BY NUM_COMANDA;"), "1\n1\n2\n");
    EXPECT_EQ(db.query("SELECT NUM_TIEMPO FROM tblRenMesas ORDER BY NUM_REN;"), "1\n3\n");
    EXPECT_EQ(db.query("SELECT IMGBIT_EMPRESA FROM tblEmpresa;"), "\n");
    EXPECT_EQ(db.query("SELECT SUSTIT_FACT FROM tblFacturasEnc ORDER BY FOLIO_FAC;"), "\nF-9\n");
    EXPECT_EQ(db.query("SELECT CLIENTE_MOS FROM tblGralVentas ORDER BY REF_DOC;"), "\nMostrador\n\n");
    EXPECT_EQ(db.query("SELECT ENVIADO FROM tblComprasEnc;"), "0\n");
    EXPECT_EQ(db.query("SELECT ENVIADO FROM tblOCOMEnc ORDER BY FOL_DOC;"), "0\n1\n");
    // Neither tax code may be left NULL in any of the four detail tables. The table name is
    // streamed into the failure message so a failure names its table.
    for (const char* tabla : {"tblComprasRen", "tblCotizacionesRen", "tblOCOMRen", "tblDevolucionRen"}) {
        EXPECT_EQ(db.query(std::string("SELECT COUNT(*) FROM ") + tabla + " WHERE COD1_IMP IS NULL OR COD2_IMP IS NULL;"),
                  "0\n")
            << tabla;
    }
    // An existing second tax code of 2 survives the fill.
    EXPECT_EQ(db.query("SELECT COD2_IMP FROM tblCotizacionesRen;"), "2\n");
    EXPECT_EQ(db.query("SELECT FORM_VOL FROM tblPrecVolum;"), "\n");
    // Statuses 11 to 13 are added next to the existing 1.
    EXPECT_EQ(db.query("SELECT * FROM tblStatusDoc ORDER BY COD_STS;"),
              "1\tACTIVO\n11\tPOR SALIR\n12\tEN CAMINO\n13\tENTREGADO\n");
    EXPECT_EQ(db.query("SELECT * FROM tblTipoVendedor ORDER BY COD_TIP;"), "0\tREPARTIDOR\n1\tMOSTRADOR\n");
    EXPECT_EQ(db.query("SELECT * FROM tblPais ORDER BY COD_PAIS;"), "MEX\tMEX\nUSA\tEstados Unidos\n");
    EXPECT_EQ(version(), "910\t0\n");
    // This run sends nothing to the scripted operator.
    EXPECT_TRUE(operador.calls().empty());

    // Again: nothing is added twice; status 11 and the URL are written back.
    db.exec("UPDATE tblStatusDoc SET DES_STS='OTRA' WHERE COD_STS IN (11, 13);"
            "UPDATE tblServiciosElec SET FACTWEB_URL='https://a.mano/x';");
    ModificarEstructura91(cn, MotorBD::MySql, 910, 993, operador, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblStatusDoc ORDER BY COD_STS;"),
              "1\tACTIVO\n11\tPOR SALIR\n12\tEN CAMINO\n13\tOTRA\n");
    EXPECT_EQ(db.query("SELECT FACTWEB_URL FROM tblServiciosElec;"), kUrl + "\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineOneGoesOnPastAMissingStatusTable) {
    db.exec("DROP TABLE tblStatusDoc;");
    ModificarEstructura91(cn, MotorBD::MySql, 900, 993, operador, log.ruta());
    // Expected heading for the failed query on the missing table. The heading format is the
    // procedure name followed by the error code.
    const std::string sinTabla = "Error en ModificarEstructura91 :" + std::to_string(pruebas::kSinTabla);
    // Second heading in each pair; the code is compared as it stands.
    const std::string cerrada = "Error en ModificarEstructura91 :3704";
    // Per status: the query, its emptiness test, the insert it guards, the
    // close of the recordset that never opened.
    EXPECT_THAT(pruebas::Encabezados(log),
                ElementsAre(sinTabla, cerrada, sinTabla, cerrada, sinTabla, cerrada, sinTabla, cerrada, sinTabla,
                            cerrada, sinTabla, cerrada));
    // After the failures, the seller types are still written and version 910 is recorded.
    EXPECT_EQ(db.query("SELECT COD_TIP FROM tblTipoVendedor ORDER BY COD_TIP;"), "0\n1\n");
    EXPECT_EQ(version(), "910\t0\n");
}

TEST_F(ModVersion90a95, NineTwoPutsTheServiceChargeArticleBackIntoItsReservedState) {
    // The dependent rows the reserved state keeps (as the catalog pass gives them).
    db.exec("ALTER TABLE tblCatArticulos ADD DES2_ART VARCHAR(100), ADD COD_MON SMALLINT, ADD PTO_MAR DECIMAL(13,4), "
            "ADD COD_IMP SMALLINT, ADD IMP2_ART SMALLINT, ADD EXI_ACT DECIMAL(13,4), ADD ARCHIVO VARCHAR(255), "
            "ADD ART_PAQ SMALLINT, ADD FEC_UCO DATE, ADD FEC_VEN DATE, ADD FEC_ING DATE, ADD FEC_UCP DATE, "
            "ADD COD_TIPO SMALLINT, ADD ES_SERVICIO SMALLINT, ADD COD_AIM SMALLINT, ADD REST_PTOS SMALLINT, "
            "ADD COD_EMPRESA SMALLINT, ADD VTA_SOLOBASE SMALLINT, ADD ART_CAD SMALLINT, ADD UND_CFDI SMALLINT, "
            "ADD EQV_IMP1 DECIMAL(13,4), ADD EQV_IMP2 DECIMAL(13,4);");
    // Concatenates six query results so that one comparison covers the article row, its group and
    // unit rows, and the counts of its extra codes, prices and offers.
    const auto estado = [&] {
        return db.query("SELECT DES1_ART, DES2_ART, COD_MON, COD_IMP, FEC_UCO, FEC_UCP, ES_SERVICIO, CVE_CFDI, "
                        "FEC_CAMBIO, IMGBIT_ART FROM tblCatArticulos WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';") +
               db.query("SELECT COD_GPO, COD_AGR FROM tblGpoArticulos WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';") +
               db.query("SELECT COD_UND, EQV_UND, PRE_UND FROM tblUndCosPreArt WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';") +
               db.query("SELECT COUNT(*) FROM tblCodArticuloExtra WHERE 'YQ_PEDIDO_CARGO_SERV' IN (COD_ART, CODART_EXTRA);") +
               db.query("SELECT COUNT(*) FROM tblPrecios WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';") +
               db.query("SELECT COUNT(*) FROM tblListaDeOfertas WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';");
    };
    // Worked expectation: both descriptions are the same text, currency 1, tax 0, and both dates
    // equal the clock's date. FEC_CAMBIO is 1800-01-01 with the clock's time, and IMGBIT_ART is
    // empty. There is one group row (1, 1) and one unit row (ACT, 1.0000, 0.0000), and zero extra
    // codes, prices and offers.
    const std::string reservado =
        "CARGO POR SERVICIO EN PEDIDO\tCARGO POR SERVICIO EN PEDIDO\t1\t0\t2024-07-24\t2024-07-24\t1\t78121600\t"
        "1800-01-01 14:05:09\t\n1\t1\nACT\t1.0000\t0.0000\n0\n0\n0\n";

    ModificarEstructura92(cn, MotorBD::MySql, 910, 993, log.ruta());
    EXPECT_EQ(estado(), reservado);
    EXPECT_EQ(db.query("SELECT * FROM tblCatUnidades ORDER BY COD_UND;"), "ACT\tACT\nJGO\tKIT\nPAQ\tKT\n");
    EXPECT_EQ(db.query("SELECT PWD_CLIENTE FROM tblTCTerminales ORDER BY NUM_TERMINAL;"), "\nclave\n");
    // Only providers 2, 3 and 5 are expected. The rerun below shows that an added provider 1 is
    // removed.
    EXPECT_EQ(db.query("SELECT COD_PROVTC, DES_PROVTC FROM tblProveedoresTC ORDER BY COD_PROVTC;"),
              "2\tProse Pago México\n3\tSmartPayment®\n5\tBanorte®\n");
    EXPECT_EQ(db.query("SELECT CARGO_PED FROM tblEncPedidos ORDER BY FOL_PED;"), "0.0000\n15.0000\n");
    // Other articles keep their rows.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblPrecios;"), "1\n");
    EXPECT_EQ(version(), "920\t0\n");
    EXPECT_TRUE(log.registros().empty());

    // Changed by hand and run again: back to the reserved state, nothing doubled.
    db.exec("UPDATE tblCatArticulos SET DES1_ART='OTRO', COD_IMP=2 WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';"
            "INSERT INTO tblPrecios VALUES ('YQ_PEDIDO_CARGO_SERV', 2, 'ACT', 1);"
            "INSERT INTO tblProveedoresTC VALUES (1, 'MerchantWARE®', '', '');");
    ModificarEstructura92(cn, MotorBD::MySql, 920, 993, log.ruta());
    // The rerun rebuilds the same reserved state, so nothing is doubled and the hand edits are
    // gone.
    EXPECT_EQ(estado(), reservado);
    EXPECT_EQ(db.query("SELECT COD_PROVTC FROM tblProveedoresTC ORDER BY COD_PROVTC;"), "2\n3\n5\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineThreeDropsTheRetiredOrdersQuietlyOnASecondRun) {
    ModificarEstructura93(cn, MotorBD::MySql, 920, 993, log.ruta());
    // ColumnasDe returns an empty string for a table that no longer exists.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblPedidosRest"), "");
    EXPECT_EQ(db.query("SELECT * FROM tblEncPedidosRest ORDER BY FOL_PED;"), "R-1\t0\t0\t\nR-2\t1\t2\tM4\n");
    EXPECT_EQ(version(), "930\t0\n");
    // The second run finds tblPedidosRest already dropped, and the empty log shows that this is
    // not recorded as an error.
    ModificarEstructura93(cn, MotorBD::MySql, 930, 993, log.ruta());
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineFourGrantsProfileZeroEverythingAndDropsTheSynchronisationTables) {
    ModificarEstructura94(cn, MotorBD::MySql, 930, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT COD_CLI FROM tblListasPrecios ORDER BY COD_LISTA;"), "\nC2\n");
    EXPECT_EQ(db.query("SELECT TAG_ADCLI, FORMATO_ADCLI, DATO_ADCLI FROM tblAdendaClientes;"), "\tXML\t\n");
    EXPECT_EQ(db.query("SELECT IMG_FONDO FROM tblCajas ORDER BY COD_CAJ;"), "\nfondo.jpg\n\n");
    // Profile 0's row is its code followed by thirty columns, all set to 1. For example,
    // "0\t1\t1…" with 30 ones.
    std::string unos = "0";
    for (int i = 0; i < 30; ++i) unos += "\t1";
    EXPECT_EQ(db.query("SELECT * FROM tblPerfilPermisos WHERE COD_PERFIL=0;"), unos + "\n");
    // Profile 1 keeps its own values and is not widened like profile 0.
    EXPECT_EQ(db.query("SELECT PV_CAMBIARPRECIO, PV_DESCUENTO FROM tblPerfilPermisos WHERE COD_PERFIL=1;"),
              "0\t1\n");
    // Exempt and code 3 to 9; code 1 of IVA, IEPS and ISR to 0; code 2 to 1; a local tax's 1 stays.
    EXPECT_EQ(db.query("SELECT COD_IMP, EN_IMPORTE FROM tblImpuestos ORDER BY COD_IMP;"),
              "0\t9\n1\t0\n2\t1\n3\t1\n4\t9\n");
    // Each of the five tables is dropped; an empty column list means the table is gone.
    for (const char* tabla : {"MGW10008", "MGW10038", "MGW10039", "POLIZASVERIFICADAS", "SINCPOLIZAS"}) {
        EXPECT_EQ(pruebas::ColumnasDe(db.name(), tabla), "") << tabla;
    }
    EXPECT_EQ(version(), "940\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, TheTaxCodesEndTheSameWhereverTheRunsStoppedOnTheirWay) {
    // A database at 9.3 with the old codes, brought to 9.9.3 by one run or by
    // several that stop at 9.4 or 9.5; each run takes the steps the dispatcher
    // gives it, and a run that starts at 9.4 or 9.5 takes that step again.
    struct Corrida {
        short VerActual;
        short VerDestino;
    };
    // One single run, and three ways of stopping on the way at 9.4, at 9.5 or at both.
    const std::vector<std::vector<Corrida>> caminos = {
        {{930, 993}},
        {{930, 940}, {940, 993}},
        {{930, 950}, {950, 993}},
        {{930, 940}, {940, 950}, {950, 993}},
    };
    for (const auto& camino : caminos) {
        SCOPED_TRACE(camino.size());
        // Restores the old codes before each path: code 0→0, 1→1, 2→2, 3→1, and any other code→3.
        // Each path therefore starts from the same 9.3 state.
        db.exec("UPDATE tblImpuestos SET EN_IMPORTE=CASE COD_IMP WHEN 0 THEN 0 WHEN 1 THEN 1 WHEN 2 THEN 2 "
                "WHEN 3 THEN 1 ELSE 3 END;");
        for (const Corrida& corrida : camino) {
            // Mirrors the dispatcher: a step runs when the run's range includes its version. For
            // the path 930→940, 940→950, 950→993, 9.4 runs twice and 9.5 runs twice. For the path
            // 930→940, 940→993, 9.4 runs twice and 9.5 once.
            if (corrida.VerActual <= 940 && corrida.VerDestino >= 940) {
                ModificarEstructura94(cn, MotorBD::MySql, corrida.VerActual, corrida.VerDestino, log.ruta());
            }
            if (corrida.VerActual <= 950 && corrida.VerDestino >= 950) {
                ModificarEstructura95(cn, MotorBD::MySql, corrida.VerActual, corrida.VerDestino, log.ruta());
            }
        }
        // Two passes: the IEPS with the old 2 becomes 1 at 9.4 and 0 at 9.5; a local
        // tax's 1 stays; exempt and the old 3 end at 9. A third pass changes nothing.
        EXPECT_EQ(db.query("SELECT COD_IMP, EN_IMPORTE FROM tblImpuestos ORDER BY COD_IMP;"),
                  "0\t9\n1\t0\n2\t0\n3\t1\n4\t9\n");
    }
    // Repeated passes never log an error.
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineFiveFillsTheTaxZeroAndLocalTaxColumns) {
    // Starts at 940, so this run is the first 9.5 pass over the 9.4 tax codes.
    ModificarEstructura95(cn, MotorBD::MySql, 940, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT PAGO_TIPS FROM tblConceptoIE;"), "0\n");
    EXPECT_EQ(db.query("SELECT COD1_ART, PRE_MAX FROM tblUndCosPreArt ORDER BY COD1_ART;"),
              "ACEITE1L\t0.0000\nYQ_PEDIDO_CARGO_SERV\t0.0000\n");
    EXPECT_EQ(db.query("SELECT IMP_LOCAL FROM tblCatArticulos ORDER BY COD1_ART;"), "0\n1\n0\n");
    EXPECT_EQ(db.query("SELECT IMP_LOCAL FROM tblEncPaquetes;"), "0\n");
    // The second sale row keeps its 1.5, 3.0 and code 1. The first row is filled with zeros.
    EXPECT_EQ(db.query("SELECT IMP0_ART, IMP0_REG, COD0_IMP FROM tblRenVentas ORDER BY NUM_REN;"),
              "0.0000\t0.0000\t0\n1.5000\t3.0000\t1\n");
    for (const char* tabla : {"tblApartadosRen", "tblFacturasRen", "tblRenDevolucion"}) {
        EXPECT_EQ(db.query(std::string("SELECT IMP0_ART, IMP0_REG, COD0_IMP FROM ") + tabla + ";"),
                  "0.0000\t0.0000\t0\n")
            << tabla;
    }
    for (const char* tabla : {"tblRenPedidos", "tblRenPedidosRest", "tblVentaEnEspera"}) {
        EXPECT_EQ(db.query(std::string("SELECT IMP0_ART FROM ") + tabla + ";"), "0.0000\n") << tabla;
    }
    // Restaurant table lines keep an existing total and fill the other line with zero.
    EXPECT_EQ(db.query("SELECT TOT_IMP0 FROM tblRenMesas ORDER BY NUM_REN;"), "0.0000\n1.5000\n");
    EXPECT_EQ(db.query("SELECT COD_IMPTO0, PORC_IMPTO0, IMP_IMPTO0 FROM tblFacturasServ;"), "0\t0.0000\t0.0000\n");
    EXPECT_EQ(version(), "950\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineFiveOneSetsTheFtpWidths) {
    ModificarEstructura951(cn, MotorBD::MySql, 950, 993, log.ruta());
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFtpConexiones", "DIR_FTP"), "varchar(100) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFtpConexiones", "USU_FTP"), "varchar(50) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFtpConexiones", "PASS_FTP"), "varchar(100) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFtpConexiones", "ARCHIVO_FTP"), "varchar(50) NO");
    // The doubled backslash in the literal is one character in the stored text, which passes
    // through the width change unchanged.
    EXPECT_EQ(db.query("SELECT DIR_FTP, USU_FTP FROM tblFtpConexiones;"), "ftp.tienda.mx/pub\\ventas\tusuario\n");
    EXPECT_EQ(version(), "951\t0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineFiveTwoKeepsADateTextAndResetsAnythingElse) {
    struct Caso {
        // The result lists row A then row B; B always starts as 'x'.
        const char* texto;  // TA_FTP of the first row
        const char* resultado;
    };
    // The first row decides for the whole column. A date text keeps both rows as they are, while
    // anything else resets both to 1800-01-01. For example, '31-02-2024' gives
    // "1800-01-01\n1800-01-01\n", but '24-07-2024' leaves B as x.
    const Caso casos[] = {
        {"'2024-07-24'", "2024-07-24\nx\n"},
        {"'1800-01-01'", "1800-01-01\nx\n"},
        {"'24/07/2024'", "24/07/2024\nx\n"},  // day first, as the suite's locale writes it
        {"'24-07-2024'", "24-07-2024\nx\n"},
        {"'31-02-2024'", "1800-01-01\n1800-01-01\n"},
        {"'12-ab'", "1800-01-01\n1800-01-01\n"},
        {"'1899-12-30'", "1800-01-01\n1800-01-01\n"},
        {"'*'", "1800-01-01\nx\n"},   // the fills make it the empty date, a date
        {"NULL", "1800-01-01\nx\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.texto);
        // The table is rebuilt with rows A and B on every case, so each case starts from the same
        // two rows.
        db.exec(std::string("DELETE FROM tblParametrosGenerales; INSERT INTO tblParametrosGenerales (COD_SUCU, TA_FTP) "
                            "VALUES ('A', ") + caso.texto + "), ('B', 'x');");
        // Each case starts at 951, so every one takes the 9.5.2 step afresh.
        ModificarEstructura952(cn, MotorBD::MySql, 951, 993, log.ruta());
        EXPECT_EQ(db.query("SELECT TA_FTP FROM tblParametrosGenerales ORDER BY COD_SUCU;"), caso.resultado);
        EXPECT_EQ(version(), "952\t0\n");
    }
    db.exec("DELETE FROM tblParametrosGenerales;");
    // With no rows there is nothing to check; the run succeeds and inserts no row.
    ModificarEstructura952(cn, MotorBD::MySql, 952, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblParametrosGenerales;"), "0\n");
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion90a95, NineFiveTwoLetsAFailingReadEndTheRunAfterWritingItsVersion) {
    // With the table gone and every version row deleted, the read has nothing to work on.
    db.exec("DROP TABLE tblParametrosGenerales; DELETE FROM tblVersion;");
    EXPECT_THROW(ModificarEstructura952(cn, MotorBD::MySql, 951, 993, log.ruta()), platform::Error);
    // The version row is written before the read throws. Since there were no rows, 952 is the only
    // one.
    EXPECT_EQ(version(), "952\t0\n");
    // The three fills were logged before.
    EXPECT_EQ(log.registros().size(), 3u);
}

TEST(ModVersion95, WhatCountsAsADateText) {
    // Accepted shapes are year-month-day, and day/month/year with a slash or a dash.
    EXPECT_TRUE(EsFechaTexto("2024-07-24"));
    EXPECT_TRUE(EsFechaTexto("1800-01-01"));
    EXPECT_TRUE(EsFechaTexto("24/07/2024"));
    EXPECT_TRUE(EsFechaTexto("24-07-2024"));
    // A two-digit year, a plain number, mixed text, 1899-12-30, an impossible February 30 and the
    // empty string are all rejected.
    EXPECT_FALSE(EsFechaTexto("24-07-24"));
    EXPECT_FALSE(EsFechaTexto("45497"));  // a day number is no date text
    EXPECT_FALSE(EsFechaTexto("12-ab"));
    EXPECT_FALSE(EsFechaTexto("1899-12-30"));
    EXPECT_FALSE(EsFechaTexto("2024-02-30"));
    EXPECT_FALSE(EsFechaTexto(""));
}

// ---- the texts each engine receives ---------------------------------------------------

using pruebas::Enviados;

// Appends the three statements that close every migration: read the version, insert the new code
// with CXC_CENTRAL 0, and delete every other or NULL row. For example, codigo 930 adds "VALUES
// (930,0);" and "WHERE VER<>930 OR VER IS NULL;". The vector is taken by value, so the list the
// caller passes is extended without being changed.
std::vector<std::string> ConVersion(std::vector<std::string> sql, int codigo) {
    sql.push_back("SELECT VER FROM tblVersion;");
    sql.push_back("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (" + std::to_string(codigo) + ",0);");
    sql.push_back("DELETE FROM tblVersion WHERE VER<>" + std::to_string(codigo) + " OR VER IS NULL;");
    return sql;
}

// SQL Server and MySQL: tests/fixtures/textos (TextosCompletosTest).
TEST(ModVersion90a95Textos, NineZeroOnAccess) {
    // Collects, in order, the texts the migration sends for the Access engine.
    const auto sql = Enviados([&](auto& cn, auto& log) { ModificarEstructura90(cn, MotorBD::Access, 890, 993, log); });
    // Twenty-one texts, the last three being the version statements, so sql[19] and sql[20] are
    // the insert and the delete.
    ASSERT_EQ(sql.size(), 21u);
    EXPECT_EQ(sql[0], "ALTER TABLE tblBitacoraAntibioticos ALTER COLUMN MED_RECETA TEXT(70);");
    EXPECT_EQ(sql[13], "UPDATE tblGralVentas SET COD_CLI='PUBLIC' WHERE (COD_CLI IS NULL);");
    // Only selling registers still on scheme 0 are changed. A NULL scheme does not match, which is
    // why register 3 keeps NULL in the MariaDB test.
    EXPECT_EQ(sql[16], "UPDATE tblCajas SET TIPO_ESQUEMA=1 WHERE VEN_CAJ=0 AND TIPO_ESQUEMA=0;");
    EXPECT_EQ(sql[17], "UPDATE tblServiciosElec SET FACTWEB_URL='" + kUrl + "';");
    EXPECT_EQ(sql[19], "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (900,0);");
    EXPECT_EQ(sql[20], "DELETE FROM tblVersion WHERE VER<>900 OR VER IS NULL;");
}

TEST(ModVersion90a95Textos, NineTwoOnAccess) {
    // The clock is fixed here as well, because this test has no fixture and the Jet date literals
    // depend on it.
    pruebas::RelojFijo reloj(kAhora);
    // The new article with Jet's date literals.
    const auto jet =
        Enviados([](auto& conexion, auto& ruta) { ModificarEstructura92(conexion, MotorBD::Access, 910, 993, ruta); });
    // Jet dates are written as #yyyy/mm/dd#, and the change date keeps the clock's time.
    EXPECT_THAT(jet[13], HasSubstr(",0,0,0,0,'',0,#2024/07/24#,#2024/07/24#,#2024/07/24#,#2024/07/24#,0,1,0,0,1,0,0,1,0,"
                                   "0,'78121600',0,#1800/01/01 14:05:09#,'');"));
}

TEST(ModVersion90a95Textos, NineThreeToNineFiveTwo) {
    // 9.3 on SQL Server sends the drop, three NULL fills and the 930 version statements.
    EXPECT_EQ(Enviados([](auto& cn, auto& log) { ModificarEstructura93(cn, MotorBD::SqlServer, 920, 993, log); }),
              ConVersion({"DROP TABLE tblPedidosRest;",
                          "UPDATE tblEncPedidosRest SET TIPO_ENTREGA=0 WHERE TIPO_ENTREGA IS NULL;",
                          "UPDATE tblEncPedidosRest SET STS_ENTREGA=0 WHERE STS_ENTREGA IS NULL;",
                          "UPDATE tblEncPedidosRest SET COD_MESA='' WHERE COD_MESA IS NULL;"},
                         930));
    const auto sql94 = Enviados([](auto& cn, auto& log) { ModificarEstructura94(cn, MotorBD::Access, 930, 993, log); });
    ASSERT_EQ(sql94.size(), 17u);
    // The order matters. 2→1 runs after 1→0, so an old 2 ends a single pass at 1, and only the
    // next pass turns it into 0.
    EXPECT_THAT(std::vector<std::string>(sql94.begin() + 6, sql94.begin() + 14),
                ElementsAre("UPDATE tblImpuestos SET EN_IMPORTE=9 WHERE (TIPO_IMP=0) OR (EN_IMPORTE=3);",
                            "UPDATE tblImpuestos SET EN_IMPORTE=0 WHERE (TIPO_IMP IN (1,2,4)) AND (EN_IMPORTE=1);",
                            "UPDATE tblImpuestos SET EN_IMPORTE=1 WHERE EN_IMPORTE=2;", "DROP TABLE MGW10008;",
                            "DROP TABLE MGW10038;", "DROP TABLE MGW10039;", "DROP TABLE POLIZASVERIFICADAS;",
                            "DROP TABLE SINCPOLIZAS;"));
    const auto sql95 = Enviados([](auto& cn, auto& log) { ModificarEstructura95(cn, MotorBD::SqlServer, 950, 993, log); });
    // The three tax updates, 23 further statements and the three version statements.
    ASSERT_EQ(sql95.size(), 3u + 23u + 3u);
    // 9.5 opens with exactly 9.4's three tax updates, which is the second pass that moves an old 2
    // from 1 to 0.
    EXPECT_EQ(std::vector<std::string>(sql95.begin(), sql95.begin() + 3),
              std::vector<std::string>(sql94.begin() + 6, sql94.begin() + 9));
    // The same second pass from any start.
    EXPECT_EQ(Enviados([](auto& cn, auto& log) { ModificarEstructura95(cn, MotorBD::SqlServer, 930, 993, log); }), sql95);
    // 9.5.1 on Access sends four width changes in Jet's TEXT syntax, then the 951 version
    // statements.
    EXPECT_EQ(Enviados([](auto& cn, auto& log) { ModificarEstructura951(cn, MotorBD::Access, 950, 993, log); }),
              ConVersion({"ALTER TABLE tblFtpConexiones ALTER COLUMN DIR_FTP TEXT(100);",
                          "ALTER TABLE tblFtpConexiones ALTER COLUMN USU_FTP TEXT(50);",
                          "ALTER TABLE tblFtpConexiones ALTER COLUMN PASS_FTP TEXT(100);",
                          "ALTER TABLE tblFtpConexiones ALTER COLUMN ARCHIVO_FTP TEXT(50);"},
                         951));
}

}  // namespace
