// The default-records checks of 8.2 to 8.9 on MariaDB, over tables with the
// columns the suite has at those versions, and as the texts SQL Server receives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "migrations/Migracion.h"
#include "migrations/PruebaVersion86_952.h"
#include "migrations/version8/modVersion82.h"
#include "migrations/version8/modVersion83.h"
#include "migrations/version8/modVersion84.h"
#include "migrations/version8/modVersion85.h"
#include "migrations/version8/modVersion86.h"
#include "migrations/version8/modVersion87.h"
#include "migrations/version8/modVersion88.h"
#include "migrations/version8/modVersion89.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;

// The tables the check reads and writes, empty; the tests add the rows they need.
const char* const kTablas = R"sql(
CREATE TABLE tblFormasPago (COD_FRP SMALLINT NOT NULL PRIMARY KEY, DES_FRP VARCHAR(50), COD_PAG SMALLINT,
  AUT_FRP SMALLINT, REF_FRP SMALLINT, ACP_CAM SMALLINT, MAX_CAN DECIMAL(13,4), CAR_FRP DECIMAL(13,4),
  DENOM SMALLINT, FRP_APAR SMALLINT, RUTA VARCHAR(255), CAR_MAX DECIMAL(13,4), APLICA_PROMO SMALLINT,
  SERV_ME SMALLINT, SAT_MPAGO VARCHAR(50), CLAVE_SAT VARCHAR(2));
CREATE TABLE tblTipoImpuesto (COD_TIPO SMALLINT NOT NULL PRIMARY KEY, DES_TIPO VARCHAR(50), CLAVE_CFDI VARCHAR(3));
CREATE TABLE tblImpuestos (COD_IMP SMALLINT NOT NULL PRIMARY KEY, DES_IMP VARCHAR(30), POR_IMP DECIMAL(13,4),
  GRAVA_IMP SMALLINT, INTEGRA_IMP SMALLINT, TIPO_IMP SMALLINT, IMPTE_IMP SMALLINT, EN_IMPORTE SMALLINT,
  CLAVE_CFDI VARCHAR(3));
CREATE TABLE tblPerfiles (COD_PERFIL SMALLINT NOT NULL PRIMARY KEY, DES_PERFIL VARCHAR(50));
CREATE TABLE tblPerfilPermisos (COD_PERFIL SMALLINT NOT NULL PRIMARY KEY, PV_CAMBIARPRECIO SMALLINT,
  PV_LIMPIARSALIR SMALLINT, PV_CANCELARVEN SMALLINT, PV_DESCUENTO SMALLINT, PV_REIMPRIMIR SMALLINT,
  PV_BORRARESPERA SMALLINT, PV_FORMASPAGO SMALLINT, PV_AUTORIZARCXC SMALLINT, PV_AUTORIZARALM SMALLINT,
  FF_PWCOMANDAS SMALLINT, CP_TRASPRESUP SMALLINT, CP_AUTORIZAREQS SMALLINT, CP_AUTORIZAOCOM SMALLINT,
  CP_AUTORIZAREMS SMALLINT, CP_AUTORIZARECP SMALLINT, CP_SURTIRREQS SMALLINT, CP_AUTORIZARCXP SMALLINT,
  GT_AUTORIZARGTOS SMALLINT, GT_AUTORIZARTESOR SMALLINT, GT_CANCELARCONCIL SMALLINT, GT_REABRIRCONCIL SMALLINT,
  PV_BORRARMODULO SMALLINT, CP_BORRARMODULO SMALLINT, GT_BORRARMODULO SMALLINT, PV_BLOQUEARAPAR SMALLINT,
  FF_MOVSMESACUENTA SMALLINT, CP_COMPLEMENTO SMALLINT);
CREATE TABLE tblCatArticulos (COD1_ART VARCHAR(20) NOT NULL PRIMARY KEY, DES1_ART VARCHAR(100),
  DES2_ART VARCHAR(100), COD_MON SMALLINT, PTO_MAR DECIMAL(13,4), COD_IMP SMALLINT, IMP2_ART SMALLINT,
  EXI_ACT DECIMAL(13,4), ARCHIVO VARCHAR(255), ART_PAQ SMALLINT, FEC_UCO DATE, FEC_VEN DATE, FEC_ING DATE,
  FEC_UCP DATE, COD_TIPO SMALLINT, ES_SERVICIO SMALLINT, COD_AIM SMALLINT, REST_PTOS SMALLINT,
  COD_EMPRESA SMALLINT, VTA_SOLOBASE SMALLINT, ART_CAD SMALLINT, UND_CFDI SMALLINT, EQV_IMP1 DECIMAL(13,4),
  EQV_IMP2 DECIMAL(13,4), CVE_CFDI VARCHAR(8), ES_ANTIBIOTICO SMALLINT, FEC_CAMBIO DATETIME, IMGBIT_ART TEXT);
CREATE TABLE tblAgrupacionArt (COD_GPO SMALLINT NOT NULL PRIMARY KEY);
CREATE TABLE tblCatAgrupacionArt (COD_GPO SMALLINT NOT NULL, COD_AGR SMALLINT NOT NULL,
  PRIMARY KEY (COD_GPO, COD_AGR));
CREATE TABLE tblGpoArticulos (COD1_ART VARCHAR(20) NOT NULL PRIMARY KEY, COD_GPO SMALLINT, COD_AGR SMALLINT);
CREATE TABLE tblUndCosPreArt (COD_UND VARCHAR(4) NOT NULL, COD1_ART VARCHAR(20) NOT NULL, EQV_UND DECIMAL(13,4),
  PRE_UND DECIMAL(13,4), PRE_IVA DECIMAL(13,4), CVE_OFR VARCHAR(20), COS_PRO DECIMAL(13,4),
  COS_REP DECIMAL(13,4), COS_UCO DECIMAL(13,4), IMPTO_IMP DECIMAL(13,4), COD_BARRAS VARCHAR(20),
  PCIO_PUNTOS DECIMAL(13,4), PRE_MAX DECIMAL(13,4), PRIMARY KEY (COD1_ART, COD_UND));
CREATE TABLE tblProveedoresSE (COD_PROVSE SMALLINT NOT NULL PRIMARY KEY, DES_PROVSE VARCHAR(50));
CREATE TABLE tblParametrosGenerales (COD_SUCU VARCHAR(10), CNX_PSE VARCHAR(50), PSE_CODPROV SMALLINT);
CREATE TABLE tblProveedoresTC (COD_PROVTC SMALLINT NOT NULL PRIMARY KEY, DES_PROVTC VARCHAR(50),
  SITIO_PROVTC VARCHAR(255), RESP_PROVTC VARCHAR(255));
CREATE TABLE tblMonedas (COD_MON SMALLINT NOT NULL PRIMARY KEY, ABREVIA VARCHAR(10));
)sql";

// Fixed instant for the fake clock. The dates and times in the expected article rows and in the
// SQL Server date literals all come from it, so changing it changes every such expected text.
const platform::DateTime kAhora{2024, 7, 24, 14, 5, 9};

// Everything in the database, table by table, rows sorted.
std::string Contenido(const testsupport::ScratchDatabase& db) {
    // Builds one text per database: a "== table" header, then that table's rows. An empty table
    // still shows its header, so a table that gains rows shows up as a difference.
    std::string todo;
    // query returns one line per row with tab-separated columns, so getline walks table names here
    // and rows below.
    std::istringstream tablas(db.query("SHOW TABLES;"));
    for (std::string tabla; std::getline(tablas, tabla);) {
        std::istringstream filas(db.query("SELECT * FROM " + tabla + ";"));
        std::vector<std::string> ordenadas;
        for (std::string fila; std::getline(filas, fila);) ordenadas.push_back(fila);
        // The rows are sorted as strings because SELECT * without ORDER BY has no fixed order, and
        // two snapshots of the same data must compare equal.
        std::sort(ordenadas.begin(), ordenadas.end());
        todo += "== " + tabla + "\n";
        for (const std::string& fila : ordenadas) todo += fila + "\n";
    }
    return todo;
}

// Each test gets a new scratch database built from kTablas with an open connection to it. Tests
// seed only the rows they need.
class RevisionDefault : public testing::Test {
protected:
    // Open runs in the constructor body, after all members exist, so db already holds the tables
    // when its connection string is read.
    RevisionDefault() : db(kTablas) { cn.Open(db.connectionString()); }

    // Declared first, so it is built before the database and connection and destroyed after them.
    // The expected dates rely on it for the whole test.
    pruebas::RelojFijo reloj{kAhora};
    testsupport::ScratchDatabase db;
    platform::Connection cn;
    // Its path is handed to each check, and registros() reads back what the check logged. An empty
    // list means the check logged no error.
    Bitacora log;
};

// The second call uses the 8.7 member rather than 8.6 again. The two keep the same card providers,
// so any difference in the snapshot would come from a default that is not idempotent.
TEST_F(RevisionDefault, AnEmptyDatabaseGetsEveryDefaultRecordAndASecondCallChangesNothing) {
    // Only the tables the check updates rather than fills are seeded. The parameters get the exact
    // connection text with a NULL provider. The currencies get code 1 as 'MN', to be rewritten,
    // and code 2 as 'M.N.', which the update skips because it is limited to code 1.
    db.exec("INSERT INTO tblParametrosGenerales VALUES ('CEN', 'PSE_DEFINIDO', NULL);"
            "INSERT INTO tblMonedas VALUES (1, 'MN'), (2, 'M.N.');");
    // 993 is the target passed to every check in these tests except the narrower cases below.
    RevisarRegistrosDefault86(cn, MotorBD::MySql, 993, log.ruta());

    // All six payment forms come out with their descriptions, flags and two-digit SAT keys. Forms
    // 5 and 6 share the key 99.
    EXPECT_EQ(db.query("SELECT * FROM tblFormasPago ORDER BY COD_FRP;"),
              "1\tEFECTIVO\t1\t0\t0\t1\t0.0000\t0.0000\t1\t1\t\t0.0000\t0\t0\tEfectivo\t01\n"
              "2\tCHEQUE BANCARIO\t4\t1\t1\t0\t0.0000\t0.0000\t0\t0\t\t0.0000\t0\t0\tCheque nominativo\t02\n"
              "3\tCHEQUE GOBIERNO\t4\t0\t1\t1\t0.0000\t0.0000\t0\t0\t\t0.0000\t0\t0\tCheque nominativo\t02\n"
              "4\tTARJETA DE CREDITO\t2\t1\t1\t0\t0.0000\t0.0000\t0\t0\t\t0.0000\t0\t0\tTarjeta de crédito\t04\n"
              "5\tCREDITO\t0\t1\t0\t0\t0.0000\t0.0000\t0\t0\t\t0.0000\t0\t0\tPor definir\t99\n"
              "6\tTARJETA DE LA TIENDA\t3\t0\t1\t0\t0.0000\t0.0000\t0\t0\t\t0.0000\t0\t0\tPor definir\t99\n");
    // Tax types 0 and 3 get an empty key. Types 1, 2 and 4 get three-digit keys.
    EXPECT_EQ(db.query("SELECT * FROM tblTipoImpuesto ORDER BY COD_TIPO;"),
              "0\tEXENTO\t\n1\tIVA\t002\n2\tIEPS\t003\n3\tIMPUESTO LOCAL\t\n4\tISR\t001\n");
    EXPECT_EQ(db.query("SELECT * FROM tblImpuestos;"), "0\tEXENTO\t0.0000\t0\t0\t0\t0\t0\t\n");
    // With no profiles at all, HOST takes code 6. Compare the next test, where the highest code 4
    // yields 5.
    EXPECT_EQ(db.query("SELECT * FROM tblPerfiles;"), "6\tHOST\n");
    std::string ceros;
    // tblPerfilPermisos has 27 columns after COD_PERFIL. Adding a permission column to kTablas
    // requires raising this count.
    for (int i = 0; i < 27; ++i) ceros += "\t0";
    EXPECT_EQ(db.query("SELECT * FROM tblPerfilPermisos;"), "6" + ceros + "\n");
    // Today for the four dates, the empty date with the clock time, and the widest column sets.
    EXPECT_EQ(db.query("SELECT COD1_ART, DES1_ART, COD_MON, COD_EMPRESA, UND_CFDI, FEC_UCO, FEC_UCP, CVE_CFDI, "
                       "ES_ANTIBIOTICO, FEC_CAMBIO, IMGBIT_ART FROM tblCatArticulos ORDER BY COD1_ART;"),
              "YQ_CFDI33_GLOBAL_SAT\tVENTA GLOBAL\t1\t1\t1\t2024-07-24\t2024-07-24\t01010101\t0\t"
              "1800-01-01 14:05:09\t\n"
              "YQ_CFDI_PUBLICOG_SAT\tVENTA GLOBAL\t1\t1\t1\t2024-07-24\t2024-07-24\t01010101\t0\t"
              "1800-01-01 14:05:09\t\n");
    // Without article groups: the first gets group 1 and grouping 0, the second
    // starts from there and gets grouping 1.
    EXPECT_EQ(db.query("SELECT * FROM tblGpoArticulos ORDER BY COD1_ART;"),
              "YQ_CFDI33_GLOBAL_SAT\t1\t0\nYQ_CFDI_PUBLICOG_SAT\t1\t1\n");
    // Each reserved article gets one 'ACT' unit with equivalence 1 and every amount zero.
    EXPECT_EQ(db.query("SELECT * FROM tblUndCosPreArt ORDER BY COD1_ART;"),
              "ACT\tYQ_CFDI33_GLOBAL_SAT\t1.0000\t0.0000\t0.0000\t\t0.0000\t0.0000\t0.0000\t0.0000\t\t0.0000\t0.0000\n"
              "ACT\tYQ_CFDI_PUBLICOG_SAT\t1.0000\t0.0000\t0.0000\t\t0.0000\t0.0000\t0.0000\t0.0000\t\t0.0000\t0.0000\n");
    EXPECT_EQ(db.query("SELECT * FROM tblProveedoresSE;"), "1\tMulticom®\n");
    // The provider goes from NULL to 1 because the connection text matches exactly.
    // ServicePaymentRule covers the other cases.
    EXPECT_EQ(db.query("SELECT PSE_CODPROV FROM tblParametrosGenerales;"), "1\n");
    // Under the 8.6 member all four card providers stay, and provider 4's site column comes from
    // kSitioPruebasProveedor4.
    EXPECT_EQ(db.query("SELECT * FROM tblProveedoresTC ORDER BY COD_PROVTC;"),
              "1\tMerchantWARE®\t\t\n2\tProsePago®\t\t\n3\tSmartPayment®\t\t\n4\tMoneris®\t" +
                  std::string(migraciones::kSitioPruebasProveedor4) + "\t\n");
    // Only code 1 is rewritten, and only from 'MN' or 'M.N.'. Code 2 keeps 'M.N.'.
    EXPECT_EQ(db.query("SELECT * FROM tblMonedas ORDER BY COD_MON;"), "1\tMXN\n2\tM.N.\n");
    EXPECT_TRUE(log.registros().empty());

    // Snapshot taken after the first run, so the comparison below covers every table, including
    // ones not queried above.
    const std::string antes = Contenido(db);
    RevisarRegistrosDefault87(cn, MotorBD::MySql, 993, log.ruta());
    EXPECT_EQ(Contenido(db), antes);
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(RevisionDefault, ItCompletesAndCorrectsWhatIsThereAndKeepsTheRest) {
    // The rows are chosen to hit each correction and its limits: one-digit SAT keys, NULL, empty
    // and wrong tax keys, an unknown tax type 9, two article groups stored out of order, an
    // article that already has a unit, a customised provider 4, lowercase connection text and a
    // currency that is neither MN nor M.N.
    db.exec("INSERT INTO tblFormasPago (COD_FRP, DES_FRP, CLAVE_SAT) VALUES (2, 'CHEQUE', '1'), (3, 'VALES', '2'), "
            "  (4, 'TARJETA', '4'), (7, 'OTRA', '3'), (8, 'OTRA', '99');"
            "INSERT INTO tblTipoImpuesto VALUES (1, 'IVA', NULL), (2, 'IEPS', ''), (4, 'ISR', '999'), (9, 'X', NULL);"
            "INSERT INTO tblImpuestos (COD_IMP, TIPO_IMP, CLAVE_CFDI) VALUES (1, 1, 'x'), (2, 3, NULL), (3, 4, '');"
            "INSERT INTO tblPerfiles VALUES (0, 'ADMIN'), (4, 'GERENTE');"
            "INSERT INTO tblAgrupacionArt VALUES (5), (3);"
            "INSERT INTO tblCatAgrupacionArt VALUES (3, 5), (3, 2), (5, 1);"
            "INSERT INTO tblCatArticulos (COD1_ART, CVE_CFDI) VALUES ('YQ_CFDI33_GLOBAL_SAT', '1010101'), "
            "  ('OTRO', '1010101'), ('OTRO2', '11010101');"
            "INSERT INTO tblUndCosPreArt (COD_UND, COD1_ART, PRE_UND) VALUES ('PZA', 'YQ_CFDI33_GLOBAL_SAT', 5);"
            "INSERT INTO tblProveedoresTC VALUES (4, 'Mío', 'mi.sitio', 'x');"
            "INSERT INTO tblParametrosGenerales VALUES ('CEN', 'pse_definido', NULL);"
            "INSERT INTO tblMonedas VALUES (1, 'PESO');");
    RevisarRegistrosDefault86(cn, MotorBD::MySql, 993, log.ruta());

    // Form 1 is added, and forms 5 and 6 are not, since the table already held rows. The keys '1',
    // '2' and '4' come back zero-padded as 01, 01, 02 and 04 by form. Form 7 keeps '3' and form 8
    // keeps '99'.
    EXPECT_EQ(db.query("SELECT COD_FRP, CLAVE_SAT FROM tblFormasPago ORDER BY COD_FRP;"),
              "1\t01\n2\t01\n3\t02\n4\t04\n7\t3\n8\t99\n");
    // Types 0 and 3 are added. Type 1 goes from NULL to 002, type 2 from empty to 003, and type
    // 4's '999' is overwritten with 001. Type 9 is left alone.
    EXPECT_EQ(db.query("SELECT COD_TIPO, CLAVE_CFDI FROM tblTipoImpuesto ORDER BY COD_TIPO;"),
              "0\t\n1\t002\n2\t003\n3\t\n4\t001\n9\t\n");
    // Each tax takes its type's key: tax 1 (type 1) gets 002 over 'x', tax 3 (type 4) gets 001,
    // and tax 2 (type 3) stays empty because type 3's key is empty.
    EXPECT_EQ(db.query("SELECT COD_IMP, CLAVE_CFDI FROM tblImpuestos ORDER BY COD_IMP;"),
              "0\t\n1\t002\n2\t\n3\t001\n");
    // HOST is new and takes the highest code plus one: 4 + 1 = 5.
    EXPECT_EQ(db.query("SELECT * FROM tblPerfiles ORDER BY COD_PERFIL;"), "0\tADMIN\n4\tGERENTE\n5\tHOST\n");
    // Only the profile created here gets a permission row. ADMIN and GERENTE get none.
    EXPECT_EQ(db.query("SELECT COD_PERFIL FROM tblPerfilPermisos;"), "5\n");
    // The existing article keeps its row (its product key corrected); both get
    // the lowest group and its lowest grouping.
    EXPECT_EQ(db.query("SELECT COD1_ART, DES1_ART, CVE_CFDI FROM tblCatArticulos ORDER BY COD1_ART;"),
              "OTRO\tNULL\t01010101\nOTRO2\tNULL\t11010101\nYQ_CFDI33_GLOBAL_SAT\tNULL\t01010101\n"
              "YQ_CFDI_PUBLICOG_SAT\tVENTA GLOBAL\t01010101\n");
    // Groups 5 and 3 exist, so group 3 is chosen. Group 3 has groupings 5 and 2, so grouping 2 is
    // chosen. Both reserved articles get (3, 2).
    EXPECT_EQ(db.query("SELECT * FROM tblGpoArticulos ORDER BY COD1_ART;"),
              "YQ_CFDI33_GLOBAL_SAT\t3\t2\nYQ_CFDI_PUBLICOG_SAT\t3\t2\n");
    // The existing article keeps only its 'PZA' unit and gets no 'ACT' unit. The new article gets
    // 'ACT'.
    EXPECT_EQ(db.query("SELECT COD_UND, COD1_ART FROM tblUndCosPreArt ORDER BY COD1_ART;"),
              "PZA\tYQ_CFDI33_GLOBAL_SAT\nACT\tYQ_CFDI_PUBLICOG_SAT\n");
    // The rule asks for the exact text; an existing provider keeps its row.
    EXPECT_EQ(db.query("SELECT PSE_CODPROV FROM tblParametrosGenerales;"), "0\n");
    // Provider 4 already existed, so its description, site and last column stay as seeded.
    EXPECT_EQ(db.query("SELECT * FROM tblProveedoresTC WHERE COD_PROVTC=4;"), "4\tMío\tmi.sitio\tx\n");
    // 'PESO' is neither 'MN' nor 'M.N.', so it is not rewritten.
    EXPECT_EQ(db.query("SELECT ABREVIA FROM tblMonedas;"), "PESO\n");
    EXPECT_TRUE(log.registros().empty());
}

// The fill of an empty table with its default rows is one block. Stopped
// right after its first row on a table without transactions, it is
// completed by the next run from the run's record; without that record the
// table holds rows, and only the rows tested one by one (form 1, types 0
// and 3) are added.
TEST(RevisionDefaultBloques, AFillStoppedAfterItsFirstRowIsCompletedFromTheRunsRecordOnly) {
    // Each case gives the table, a piece of the statement that writes the block's first row (where
    // the run is stopped), a query over the rows the block adds after that one, and those rows as
    // they must read once completed.
    struct Caso {
        const char* tabla;
        const char* detiene;
        const char* consulta;
        const char* completa;
    };
    const Caso casos[] = {
        {"tblFormasPago", "VALUES (1,'EFECTIVO',", "SELECT COD_FRP FROM tblFormasPago WHERE COD_FRP<>1 ORDER BY 1;",
         "2\n3\n4\n5\n6\n"},
        {"tblTipoImpuesto", "tblTipoImpuesto (COD_TIPO,DES_TIPO,CLAVE_CFDI) VALUES (0,",
         "SELECT COD_TIPO FROM tblTipoImpuesto WHERE COD_TIPO IN (1,2,4) ORDER BY 1;", "1\n2\n4\n"},
    };
    // Kept alive across the loop so every run inside CompruebaBloqueDetenido inserts the same
    // fixed dates.
    pruebas::RelojFijo reloj{kAhora};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tabla);
        // MyISAM has no transactions, so the rows written before the stop stay in the table. That
        // partly filled table is the case being checked.
        pruebas::CompruebaBloqueDetenido(
            std::string(kTablas) + "ALTER TABLE " + caso.tabla + " ENGINE=MyISAM;",
            [](platform::Connection& cn) {
                // Each call of the lambda builds its own log, so runs share nothing through the
                // log.
                Bitacora log;
                RevisarRegistrosDefault86(cn, MotorBD::MySql, 993, log.ruta());
            },
            caso.detiene, caso.consulta, "", caso.completa);
    }
}

// An existing HOST at code 7 is neither duplicated nor renumbered. Its permission row is added
// with zeros, ADMIN's existing row keeps PV_DESCUENTO 1, and profile 9 gets no row.
TEST_F(RevisionDefault, HostIsReusedWithItsCodeAndOnlyItsPermissionRowIsAdded) {
    db.exec("INSERT INTO tblPerfiles VALUES (0, 'ADMIN'), (7, 'HOST'), (9, 'OTRO');"
            "INSERT INTO tblPerfilPermisos (COD_PERFIL, PV_DESCUENTO) VALUES (0, 1);");
    RevisarRegistrosDefault87(cn, MotorBD::MySql, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblPerfiles ORDER BY COD_PERFIL;"), "0\tADMIN\n7\tHOST\n9\tOTRO\n");
    EXPECT_EQ(db.query("SELECT COD_PERFIL, PV_DESCUENTO FROM tblPerfilPermisos ORDER BY COD_PERFIL;"),
              "0\t1\n7\t0\n");
}

// 32767 is the top of a signed 16-bit value, so the highest code plus one does not fit in
// SMALLINT. No profile or permission row is added, exactly one entry is logged, and the run is not
// stopped.
TEST_F(RevisionDefault, AHighestProfileCodeOfTheLast16BitNumberAddsNoHost) {
    db.exec("INSERT INTO tblPerfiles VALUES (32767, 'ULTIMO');");
    RevisarRegistrosDefault86(cn, MotorBD::MySql, 993, log.ruta());
    EXPECT_EQ(db.query("SELECT * FROM tblPerfiles;"), "32767\tULTIMO\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblPerfilPermisos;"), "0\n");
    EXPECT_THAT(pruebas::Encabezados(log), ElementsAre("Error en ModificarEstructura86 - Revisar Registros Default :6"));
    // The check went on with the articles.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblCatArticulos;"), "2\n");
}

// Only the card providers differ across the four members: 8.6 and 8.7 keep 1 and 4 and add 2 and
// 3, 8.8 drops 1, and 8.9 drops 1 and 4.
TEST_F(RevisionDefault, TheMembersDifferOnlyInTheCardProvidersTheyRetire) {
    struct Caso {
        void (*miembro)(platform::Connection&, MotorBD, short, const std::string&);
        const char* proveedores;
    };
    const Caso casos[] = {
        {RevisarRegistrosDefault86, "1\n2\n3\n4\n"},
        {RevisarRegistrosDefault87, "1\n2\n3\n4\n"},
        {RevisarRegistrosDefault88, "2\n3\n4\n"},
        {RevisarRegistrosDefault89, "2\n3\n"},
    };
    for (const Caso& caso : casos) {
        // The table is reset before each member, so each result depends on that member alone and
        // not on the one run before it.
        db.exec("DELETE FROM tblProveedoresTC; INSERT INTO tblProveedoresTC VALUES (1, 'A', '', ''), (4, 'B', '', '');");
        caso.miembro(cn, MotorBD::MySql, 993, log.ruta());
        EXPECT_EQ(db.query("SELECT COD_PROVTC FROM tblProveedoresTC ORDER BY COD_PROVTC;"), caso.proveedores);
    }
    EXPECT_TRUE(log.registros().empty());
}

// Only the exact text 'PSE_DEFINIDO' counts. A trailing space, lowercase or NULL leaves every
// provider as it was.
TEST_F(RevisionDefault, ServicePaymentRule) {
    struct Caso {
        const char* conexion;
        const char* proveedor;
        const char* resultado;
    };
    const Caso casos[] = {
        {"'PSE_DEFINIDO'", "NULL", "1\n1\n"},  // NULL made 0, then provider 1 on every row
        {"'PSE_DEFINIDO'", "0", "1\n1\n"},
        {"'PSE_DEFINIDO'", "2", "2\n0\n"},
        {"'PSE_DEFINIDO '", "0", "0\n0\n"},
        {"'pse_definido'", "0", "0\n0\n"},
        {"NULL", "0", "0\n0\n"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.conexion + std::string(" ") + caso.proveedor);
        // Row B is always NULL connection with provider 0. It shows whether a change reaches rows
        // other than the one holding the connection text.
        db.exec(std::string("DELETE FROM tblParametrosGenerales; INSERT INTO tblParametrosGenerales VALUES ('A', ") +
                caso.conexion + ", " + caso.proveedor + "), ('B', NULL, 0);");
        RevisarRegistrosDefault89(cn, MotorBD::MySql, 993, log.ruta());
        EXPECT_EQ(db.query("SELECT PSE_CODPROV FROM tblParametrosGenerales ORDER BY COD_SUCU;"), caso.resultado);
    }
}

TEST_F(RevisionDefault, EveryCheckInsertsTheReservedRowsWithTheColumnsTheTableHasUpToItsTarget) {
    // A run that starts at a check's own version reaches it before any catalog
    // pass: the 8.9 and 9.5 columns, and on older databases the 8.0 and 8.3
    // ones, may not be there yet. Each case narrows the tables further.
    struct Caso {
        const char* quita;  // columns dropped before the case (and kept dropped)
        // Target version handed to the check. At 850 the columns ES_ANTIBIOTICO, FEC_CAMBIO and
        // PRE_MAX are left NULL, while at 993 they get 0, the clock time and 0.
        short destino;
        const char* articulos;
        const char* esperadoArticulos;
        const char* unidades;
        const char* esperadoUnidades;
        size_t registros;  // only the product-key update fails, where CVE_CFDI is missing
    } casos[] = {
        {"", 993, "SELECT CVE_CFDI, ES_ANTIBIOTICO, FEC_CAMBIO FROM tblCatArticulos;",
         "01010101\t0\t1800-01-01 14:05:09\n", "SELECT PCIO_PUNTOS, PRE_MAX FROM tblUndCosPreArt;", "0.0000\t0.0000\n", 0},
        {"", 850, "SELECT CVE_CFDI, ES_ANTIBIOTICO, FEC_CAMBIO FROM tblCatArticulos;", "01010101\tNULL\tNULL\n",
         "SELECT PCIO_PUNTOS, PRE_MAX FROM tblUndCosPreArt;", "0.0000\tNULL\n", 0},
        {"ALTER TABLE tblCatArticulos DROP COLUMN ES_ANTIBIOTICO, DROP COLUMN FEC_CAMBIO, DROP COLUMN IMGBIT_ART;"
         "ALTER TABLE tblUndCosPreArt DROP COLUMN PRE_MAX;",
         993, "SELECT CVE_CFDI FROM tblCatArticulos;", "01010101\n", "SELECT PCIO_PUNTOS FROM tblUndCosPreArt;",
         "0.0000\n", 0},
        {"ALTER TABLE tblCatArticulos DROP COLUMN CVE_CFDI; ALTER TABLE tblUndCosPreArt DROP COLUMN PCIO_PUNTOS;", 993,
         "SELECT DES1_ART FROM tblCatArticulos;", "VENTA GLOBAL\n", "SELECT EQV_UND FROM tblUndCosPreArt;", "1.0000\n",
         1},
    };
    using Revision = void (*)(platform::Connection&, MotorBD, short, const std::string&);
    // Every member from 8.2 to 8.9 must insert the same reserved rows, limited to the columns the
    // table still has.
    const std::pair<const char*, Revision> revisiones[] = {
        {"82", RevisarRegistrosDefault82}, {"83", RevisarRegistrosDefault83}, {"84", RevisarRegistrosDefault84},
        {"85", RevisarRegistrosDefault85}, {"86", RevisarRegistrosDefault86}, {"87", RevisarRegistrosDefault87},
        {"88", RevisarRegistrosDefault88}, {"89", RevisarRegistrosDefault89},
    };
    for (const Caso& caso : casos) {
        // Drops add up and are never undone, so case order matters. The fourth case runs on tables
        // that also lack the columns dropped in the third.
        if (*caso.quita) db.exec(caso.quita);
        for (const auto& [version, revision] : revisiones) {
            // version[1] is the second character of "82" to "89", so the trace reads "8.2" to
            // "8.9".
            SCOPED_TRACE(std::string("8.") + version[1] + " to " + std::to_string(caso.destino) + " " + caso.quita);
            // Both tables are emptied before each member, so each run inserts both reserved
            // articles and their units afresh.
            db.exec("DELETE FROM tblCatArticulos; DELETE FROM tblUndCosPreArt;");
            Bitacora bitacora;
            revision(cn, MotorBD::MySql, caso.destino, bitacora.ruta());
            // Both reserved rows hold the same values in the selected columns, so the expected
            // text is the single row written twice.
            EXPECT_EQ(db.query(caso.articulos), std::string(caso.esperadoArticulos) + caso.esperadoArticulos);
            EXPECT_EQ(db.query(caso.unidades), std::string(caso.esperadoUnidades) + caso.esperadoUnidades);
            // A count rather than texts, so only the number of failed statements is tied down.
            EXPECT_EQ(bitacora.registros().size(), caso.registros);
        }
    }
}

TEST_F(RevisionDefault, AMissingTableIsLoggedAndTheCheckGoesOn) {
    // Currency 1 is seeded so the last step of the check has something to rewrite after the
    // missing table fails.
    db.exec("DROP TABLE tblProveedoresSE; INSERT INTO tblMonedas VALUES (1, 'MN');");
    RevisarRegistrosDefault88(cn, MotorBD::MySql, 993, log.ruta());
    const std::string etiqueta = "Error en ModificarEstructura88 - Revisar Registros Default :";
    // The query, its emptiness test, the insert it guards, and the close of the
    // recordset that never opened.
    EXPECT_THAT(pruebas::Encabezados(log),
                ElementsAre(etiqueta + std::to_string(pruebas::kSinTabla), etiqueta + "3704",
                            etiqueta + std::to_string(pruebas::kSinTabla), etiqueta + "3704"));
    // 'MN' became 'MXN', so the check got past the failing table to its end.
    EXPECT_EQ(db.query("SELECT ABREVIA FROM tblMonedas;"), "MXN\n");
}

TEST(RevisionDefaultTextos, SqlServerReceivesTheSameStatementsWithItsDateLiterals) {
    pruebas::RelojFijo reloj(kAhora);
    testsupport::RecordingServer servidor;
    // MAX(COD_PERFIL) comes back NULL, as for an empty table, which makes HOST take code 6 in the
    // insert below.
    servidor.answer("SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;",
                    testsupport::table({"MAXPERFIL"}, {{platform::Null{}}}));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    Bitacora log;
    RevisarRegistrosDefault89(cn, MotorBD::SqlServer, 993, log.ruta());
    // Statements are kept in the order sent. The tail check below depends on that order.
    const auto& sql = servidor.statements();
    // Matching is on the whole text, so spacing, a trailing space or a missing semicolon all
    // count.
    const auto tiene = [&](const std::string& texto) { return std::find(sql.begin(), sql.end(), texto) != sql.end(); };
    EXPECT_TRUE(tiene("INSERT INTO tblPerfiles (COD_PERFIL,DES_PERFIL) VALUES (6,'HOST');"));
    // The columns are looked up before each reserved row; a table that shows none keeps the target's set.
    EXPECT_TRUE(tiene("SELECT * FROM tblCatArticulos WHERE 1=0;"));
    EXPECT_TRUE(tiene("SELECT * FROM tblUndCosPreArt WHERE 1=0;"));
    // SQL Server gets dates as unseparated digits, and the empty date as that form plus the clock
    // time. The column list is the full 993 set because the recorded server shows no columns.
    EXPECT_TRUE(tiene(
        "INSERT INTO tblCatArticulos (COD1_ART,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,EXI_ACT,ARCHIVO,"
        "ART_PAQ,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,COD_TIPO,ES_SERVICIO,COD_AIM,REST_PTOS,COD_EMPRESA,VTA_SOLOBASE,"
        "ART_CAD,UND_CFDI,EQV_IMP1,EQV_IMP2,CVE_CFDI,ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART) VALUES "
        "('YQ_CFDI33_GLOBAL_SAT','VENTA GLOBAL','VENTA GLOBAL',1,0,0,0,0,'',0,'20240724','20240724','20240724',"
        "'20240724',0,0,0,0,1,0,0,1,0,0,'01010101',0,'18000101 14:05:09','');"));
    // This text ends with a space and no semicolon, and must be matched as such.
    EXPECT_TRUE(tiene("INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('YQ_CFDI33_GLOBAL_SAT',1,0) "));
    EXPECT_TRUE(tiene("INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA,CVE_OFR,COS_PRO,COS_REP,"
                      "COS_UCO,IMPTO_IMP,COD_BARRAS,PCIO_PUNTOS,PRE_MAX) VALUES "
                      "('ACT','YQ_CFDI_PUBLICOG_SAT',1,0,0,'',0,0,0,0,'',0,0)"));
    // The 8.9 member: providers 2 and 3 ensured, 4 deleted without a look.
    const std::vector<std::string> cola(sql.end() - 7, sql.end());
    EXPECT_THAT(cola, ElementsAre("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=1;",
                                  "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=2;",
                                  "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) "
                                  "VALUES (2,'ProsePago®','','');",
                                  "SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=3;",
                                  "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) "
                                  "VALUES (3,'SmartPayment®','','');",
                                  "DELETE FROM tblProveedoresTC WHERE COD_PROVTC=4;",
                                  "UPDATE tblMonedas SET ABREVIA='MXN' WHERE (COD_MON=1) AND (ABREVIA IN('MN','M.N.'));"));
    // No statement failed against the recording server, so nothing was logged.
    EXPECT_TRUE(log.registros().empty());
}

}  // namespace
