// The airtime catalogue refresh against the real MariaDB, on the airtime
// tables as the shipped catalog defines them: the carriers and amounts it
// rebuilds, the picture folder as the operator typed it, the divisor of
// TA_CADENA, the service articles while airtime sales are active, and what a
// missing table does under each regime.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "TablasTiempoAire.h"
#include "airtime/TiempoAire.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "support/TestServer.h"

namespace {

using platform::Connection;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testsupport::ScratchDatabase;

struct Empresa {
    int codigo;
    std::string nombre;
    std::string imagen;
};

const std::vector<Empresa> kEmpresas = {
    {1, "MOVISTAR", "movistar.jpg"},
    {2, "IUSACELL", "iusacell.jpg"},
    {3, "TELCEL", "telcel.gif"},
    {4, "UNEFON", "unefon.jpg"},
    {5, "AT&T", "att.jpg"},
    {6, "VIRGIN", "virgin.jpg"},
    {7, "TELCEL MEGAS", "telcelmegas.jpg"},
    {8, "TELCEL SIN LIMITE", "telcelplan.jpg"},
    {9, "ALO", "alo.jpg"},
};

struct Monto {
    int empresa;
    int monto;
    std::string clave;
};

// The 40 amounts, carrier by carrier, rising.
// clang-format off
const std::vector<Monto> kMontos = {
    {1, 10, "M010"}, {1, 20, "M020"}, {1, 30, "M030"}, {1, 50, "M050"}, {1, 60, "M060"}, {1, 100, "M100"},
    {1, 120, "M120"}, {1, 150, "M150"}, {1, 200, "M200"}, {1, 300, "M300"}, {1, 500, "M500"},
    {2, 50, "I050"}, {2, 100, "I100"}, {2, 150, "I150"}, {2, 200, "I200"}, {2, 300, "I300"}, {2, 500, "I500"},
    {2, 750, "I750"}, {2, 1000, "I1000"},
    {3, 20, "A020"}, {3, 30, "A030"}, {3, 50, "A050"}, {3, 100, "A100"}, {3, 200, "A200"}, {3, 300, "A300"},
    {3, 500, "A500"},
    {4, 50, "U050"}, {4, 100, "U100"}, {4, 150, "U150"}, {4, 200, "U200"}, {4, 300, "U300"}, {4, 500, "U500"},
    {4, 750, "U750"}, {4, 1000, "U1000"},
    {5, 30, "N030"}, {5, 50, "N050"}, {5, 100, "N100"}, {5, 200, "N200"}, {5, 300, "N300"}, {5, 500, "N500"},
};
// clang-format on

std::vector<std::string> Filas(const ScratchDatabase& db, const std::string& consulta) {
    // Each line of the query's text output becomes one element, holding that row's columns
    // separated by tabs as the expectations show; an empty result gives an empty vector.
    std::vector<std::string> filas;
    std::istringstream texto(db.query(consulta));
    for (std::string fila; std::getline(texto, fila);) filas.push_back(fila);
    return filas;
}

std::string Minusculas(std::string texto) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127, such as the UTF-8
    // bytes of accented letters.
    for (char& c : texto) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return texto;
}

// The count comes back as text ending in a newline, which std::stoi stops at; a missing table
// makes the query itself fail.
int Cuenta(const ScratchDatabase& db, const std::string& tabla) {
    return std::stoi(db.query("SELECT COUNT(*) FROM " + tabla));
}

// Everything the service articles may write, as text.
std::string TablasDeArticulos(const ScratchDatabase& db) {
    // Builds a before/after snapshot of the six tables the service articles write, each headed by
    // its name, so a test can compare whole contents with one string equality.
    std::string texto;
    for (const char* tabla : {"tblCatArticulos", "tblCodArticuloExtra", "tblGpoArticulos", "tblUndCosPreArt",
                              "tblPrecios", "tblPrecVolum"}) {
        texto += tabla + std::string(":\n") + db.query(std::string("SELECT * FROM ") + tabla);
    }
    return texto;
}

// The carriers and amounts, as text; a table named `sin` is not there.
std::string TablasTiempoAire(const ScratchDatabase& db, const std::string& sin = "") {
    std::string texto;
    // The table named `sin` is skipped because the database was built without it, and querying it
    // would fail; ORDER BY 1, 3 sorts by the first and third columns.
    for (const std::string tabla : {"tblEmpresasTA", "tblMontosTA"}) {
        if (tabla != sin) texto += tabla + ":\n" + db.query("SELECT * FROM " + tabla + " ORDER BY 1, 3");
    }
    return texto;
}

// Expected carrier rows as "code\tname\tpath", with the picture file appended to the path:
// "C:\Prod\Imagenes\" gives "1\tMOVISTAR\tC:\Prod\Imagenes\movistar.jpg".
std::vector<std::string> EmpresasEsperadas(const std::string& ruta) {
    std::vector<std::string> filas;
    for (const Empresa& e : kEmpresas)
        filas.push_back(std::to_string(e.codigo) + "\t" + e.nombre + "\t" + ruta + e.imagen);
    return filas;
}

// The amounts as MySQL shows a DECIMAL(13,4): "1.0000" for 10 under divisor 10, "75.0000" for 750.
std::vector<std::string> MontosEsperados(int divisor) {
    std::vector<std::string> filas;
    for (const Monto& m : kMontos) {
        // Integer division is exact because every amount in kMontos is a multiple of 10: 1000
        // under divisor 10 gives 100, written as "100.0000".
        const int entero = m.monto / divisor;
        filas.push_back(std::to_string(m.empresa) + "\t" + std::to_string(entero) + ".0000\t" + m.clave);
    }
    return filas;
}

const char* const kConsultaEmpresas =
    "SELECT COD_EMPRESA,NOM_EMPRESA,IMAGEN_EMPRESA FROM tblEmpresasTA ORDER BY COD_EMPRESA";
// In the table's order: carrier by carrier, rising amounts.
const char* const kConsultaMontos =
    "SELECT COD_EMPRESA,MONTO_TA,CLAVE_TA FROM tblMontosTA ORDER BY COD_EMPRESA,MONTO_TA";

// Airtime sales active, airtime articles in grouping 7 (of group 3) with tax code 2 at 16 %.
const char* const kVentaActiva = R"sql(
INSERT INTO tblParametrosGenerales (TA_ACT,TA_AGR,TA_IMPTO,TA_CADENA) VALUES (1,7,2,0);
INSERT INTO tblCatAgrupacionArt (COD_GPO,COD_AGR) VALUES (3,7),(4,8);
INSERT INTO tblImpuestos (COD_IMP,POR_IMP) VALUES (1,0),(2,16);
)sql";

// An airtime article from an earlier refresh, with the rows a shop may have
// added since, and an unrelated article whose rows the refresh never touches.
const char* const kArticuloExistente = R"sql(
INSERT INTO tblCatArticulos (COD1_ART,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,DES1_ART,COD_IMP,ES_SERVICIO,CVE_CFDI)
  VALUES ('M010','2020-01-02','2020-01-03','2020-01-04','2020-01-05','TIEMPO AIRE VIEJO',9,0,''),
         ('CAFE','2020-01-02','2020-01-03','2020-01-04','2020-01-05','CAFE DE OLLA',1,0,'');
INSERT INTO tblCodArticuloExtra (COD_ART,CODART_EXTRA) VALUES ('M010','7501'),('CAFE','M010'),('CAFE','7502');
INSERT INTO tblGpoArticulos (COD1_ART,COD_GPO,COD_AGR) VALUES ('M010',9,9),('CAFE',1,1);
INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,PRE_IVA) VALUES ('CAJA','M010',10,50,58),('PZA','CAFE',1,20,20);
INSERT INTO tblPrecios (COD1_ART,COD_LISTA,PRE_ART,PRE_IVA,COD_UND) VALUES ('M010',2,7,8,'PZA'),('CAFE',1,20,20,'PZA');
INSERT INTO tblPrecVolum (COD1_ART) VALUES ('M010'),('CAFE');
)sql";

// The constructor pins the clock to 2024-03-15 10:20:30 so the dates the refresh writes can be
// compared literally; the destructor installs an empty function so later tests do not see the
// fixed time.
class TiempoAire : public testing::Test {
protected:
    TiempoAire() {
        platform::setClockForTests([] { return platform::DateTime{2024, 3, 15, 10, 20, 30}; });
    }
    ~TiempoAire() override { platform::setClockForTests({}); }

    // Each call opens its own connection, runs one complete refresh for MySQL and closes it; the
    // folder defaults to empty and the target version to 993.
    static void Actualiza(const ScratchDatabase& base, const std::string& ruta = "", short verDestino = 993) {
        Connection cn;
        cn.Open(base.connectionString());
        ActualizaTiempoAire(cn, ruta, MotorBD::MySql, verDestino);
        cn.Close();
    }

    // Each test starts from a scratch database holding only the airtime tables, with no parameters
    // row until the test inserts one.
    ScratchDatabase db{testsupport::TablasTiempoAireMySQL()};
};

// With TA_ACT at 0 the carriers and amounts are still rebuilt, and none of the article tables
// gains a row.
TEST_F(TiempoAire, FirstRefreshWritesTheNineCarriersAndTheFortyAmountsAndNoArticleWhileSalesAreOff) {
    db.exec("INSERT INTO tblParametrosGenerales (TA_ACT,TA_CADENA) VALUES (0,0);");
    Actualiza(db);

    EXPECT_THAT(Filas(db, kConsultaEmpresas), ElementsAreArray(EmpresasEsperadas("")));
    EXPECT_THAT(Filas(db, kConsultaMontos), ElementsAreArray(MontosEsperados(1)));
    for (const char* tabla : {"tblCatArticulos", "tblGpoArticulos", "tblUndCosPreArt", "tblPrecios"}) {
        EXPECT_EQ(Cuenta(db, tabla), 0) << tabla;
    }
}

// Carrier 10, amount M005 and carrier 7's Z099 are absent from the catalogue, so they vanish;
// carrier 1's old name and picture are overwritten.
TEST_F(TiempoAire, ReplacesWhatTheTablesHeldAndASecondRefreshLeavesTheSameRows) {
    db.exec(R"sql(
        INSERT INTO tblParametrosGenerales (TA_ACT,TA_CADENA) VALUES (0,0);
        INSERT INTO tblEmpresasTA VALUES (1,'MOVISTAR VIEJO','viejo.jpg'),(10,'OTRA','otra.jpg');
        INSERT INTO tblMontosTA VALUES (1,10,'M010'),(1,5,'M005'),(7,99,'Z099');
    )sql");
    Actualiza(db, "C:\\Prod");
    // Running the refresh a second time on its own output must give exactly the same rows, with
    // nothing duplicated.
    Actualiza(db, "C:\\Prod");

    EXPECT_THAT(Filas(db, kConsultaEmpresas), ElementsAreArray(EmpresasEsperadas("C:\\Prod\\Imagenes\\")));
    EXPECT_THAT(Filas(db, kConsultaMontos), ElementsAreArray(MontosEsperados(1)));
}

// Each carrier's picture is looked for in the folder's "\Imagenes\" folder,
// stored exactly as typed: MySQL is sent every backslash doubled, and an
// apostrophe, which would end the quoted path early, is doubled too.
TEST_F(TiempoAire, StoresThePicturePathUnderTheFolderAsTyped) {
    // carpeta is what the operator typed and ruta is the stored prefix; a trailing backslash is
    // kept, so "C:\Prod\" becomes "C:\Prod\\Imagenes\" with two backslashes together.
    struct Caso {
        std::string carpeta;
        std::string ruta;
    } casos[] = {
        {"", ""},
        {"C:\\Prod", "C:\\Prod\\Imagenes\\"},
        {"C:\\Prod\\", "C:\\Prod\\\\Imagenes\\"},
        {"\\\\servidor\\Tienda de O'Hara", "\\\\servidor\\Tienda de O'Hara\\Imagenes\\"},
        {"D:\\Año 2024\\Café", "D:\\Año 2024\\Café\\Imagenes\\"},
    };
    // All cases share one database, so each refresh must replace the previous case's paths rather
    // than add to them, and the 40 amounts stay 40.
    for (const Caso& caso : casos) {
        Actualiza(db, caso.carpeta);
        EXPECT_THAT(Filas(db, kConsultaEmpresas), ElementsAreArray(EmpresasEsperadas(caso.ruta))) << caso.carpeta;
        EXPECT_EQ(Cuenta(db, "tblMontosTA"), 40) << caso.carpeta;
    }
}

TEST_F(TiempoAire, DividesTheAmountsByTenOnlyWhenTaCadenaIsOne) {
    // Each case is the parameters SQL and the divisor it should produce: only the value 1 divides
    // by 10, and the empty case has no parameters row at all.
    struct Caso {
        std::string parametros;
        int divisor;
    } casos[] = {
        {"INSERT INTO tblParametrosGenerales (TA_CADENA) VALUES (1);", 10},
        {"INSERT INTO tblParametrosGenerales (TA_CADENA) VALUES (0);", 1},
        {"INSERT INTO tblParametrosGenerales (TA_CADENA) VALUES (2);", 1},
        {"INSERT INTO tblParametrosGenerales (TA_CADENA) VALUES (-1);", 1},
        {"ALTER TABLE tblParametrosGenerales MODIFY TA_CADENA SMALLINT NULL;"
         "INSERT INTO tblParametrosGenerales (TA_CADENA) VALUES (NULL);",
         1},
        {"", 1},
        {"INSERT INTO tblParametrosGenerales (TA_CADENA) VALUES (1),(0);", 10},  // the first row counts
    };
    for (const Caso& caso : casos) {
        // Each case needs its own database because the parameters differ, and the NULL case also
        // alters the column; the fixture's db goes unused here.
        ScratchDatabase base(testsupport::TablasTiempoAireMySQL() + caso.parametros);
        Actualiza(base);
        EXPECT_THAT(Filas(base, kConsultaMontos), ElementsAreArray(MontosEsperados(caso.divisor))) << caso.parametros;
    }
}

// kVentaActiva turns sales on with grouping 7 and tax code 2, so each of the 40 amounts becomes a
// service article.
TEST_F(TiempoAire, WritesOneServiceArticlePerAmountWithItsGroupUnitAndPriceRows) {
    db.exec(kVentaActiva);
    Actualiza(db);

    std::vector<std::string> articulos;
    std::vector<std::string> grupos;
    for (const Monto& m : kMontos) {
        // kEmpresas is in code order starting at 1, so code minus one indexes the carrier's name.
        const std::string empresa = kEmpresas[static_cast<size_t>(m.empresa - 1)].nombre;
        // The description uses the undivided amount because TA_CADENA is 0, COD_IMP is the
        // TA_IMPTO value 2, and ES_SERVICIO is 1; the remaining columns are the fixed values every
        // airtime article gets.
        articulos.push_back(m.clave + "\tRECARGA " + empresa + " " + std::to_string(m.monto) +
                            "\t\t1\t0.0000\t2\t0\t\t0.0000\t1\t0\t1\t0\t1\t0\t1\t0\t1\t0.0000\t0.0000\t83111603\t0\t");
        grupos.push_back(m.clave + "\t3\t7");
    }
    // Sorting matches ORDER BY COD1_ART, where "I1000" comes before "I150".
    std::ranges::sort(articulos);
    std::ranges::sort(grupos);
    EXPECT_THAT(Filas(db,
                      "SELECT COD1_ART,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,ARCHIVO,EXI_ACT,"
                      "ES_SERVICIO,COD_AIM,REST_PTOS,ART_PAQ,COD_TIPO,COD_EMPRESA,VTA_SOLOBASE,ART_CAD,UND_CFDI,"
                      "EQV_IMP1,EQV_IMP2,CVE_CFDI,ES_ANTIBIOTICO,IMGBIT_ART FROM tblCatArticulos ORDER BY COD1_ART"),
                ElementsAreArray(articulos));
    // DISTINCT collapses all 40 articles into one row, so they all share the clock's date, and
    // FEC_CAMBIO combines the date 1800-01-01 with the clock's time.
    EXPECT_THAT(Filas(db, "SELECT DISTINCT FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,FEC_CAMBIO FROM tblCatArticulos"),
                ElementsAreArray({"2024-03-15\t2024-03-15\t2024-03-15\t2024-03-15\t1800-01-01 10:20:30"}));
    // Group 3 comes from the (3,7) row of tblCatAgrupacionArt, matched on grouping 7.
    EXPECT_THAT(Filas(db, "SELECT COD1_ART,COD_GPO,COD_AGR FROM tblGpoArticulos ORDER BY COD1_ART"),
                ElementsAreArray(grupos));

    // Net price = amount / 1.16, rounded to four decimals.
    EXPECT_THAT(Filas(db,
                      "SELECT COD1_ART,COD_UND,EQV_UND,PRE_UND,IMPTO_IMP,PRE_IVA,COS_PRO,COS_REP,COS_UCO,"
                      "CVE_OFR,COD_BARRAS,PCIO_PUNTOS FROM tblUndCosPreArt WHERE COD1_ART IN "
                      "('M010','N050','M100','I750','I1000') ORDER BY PRE_IVA"),
                ElementsAreArray({
                    "M010\tPZA\t1.0000\t8.6207\t0.0000\t10.0000\t0.0000\t0.0000\t0.0000\t\t\t0.0000",
                    "N050\tPZA\t1.0000\t43.1034\t0.0000\t50.0000\t0.0000\t0.0000\t0.0000\t\t\t0.0000",
                    "M100\tPZA\t1.0000\t86.2069\t0.0000\t100.0000\t0.0000\t0.0000\t0.0000\t\t\t0.0000",
                    "I750\tPZA\t1.0000\t646.5517\t0.0000\t750.0000\t0.0000\t0.0000\t0.0000\t\t\t0.0000",
                    "I1000\tPZA\t1.0000\t862.0690\t0.0000\t1000.0000\t0.0000\t0.0000\t0.0000\t\t\t0.0000",
                }));
    // Price list 1 carries the same net price, for example 150 / 1.16 = 129.31034, stored as
    // 129.3103.
    EXPECT_THAT(Filas(db,
                      "SELECT COD1_ART,COD_LISTA,PRE_ART,IMPTO_IMP,PRE_IVA,COD_UND,PTO_MAR,COD_PRECIO,"
                      "FOR_PRECIO,EQV_UND,AGRUPACIONES FROM tblPrecios WHERE COD1_ART IN ('M100','U150')"
                      " ORDER BY COD1_ART"),
                ElementsAreArray({
                    "M100\t1\t86.2069\t0.0000\t100.0000\tPZA\t0.0000\t\t\t1.0000\t",
                    "U150\t1\t129.3103\t0.0000\t150.0000\tPZA\t0.0000\t\t\t1.0000\t",
                }));
    // The refresh writes exactly one unit row and one price row per amount.
    EXPECT_EQ(Cuenta(db, "tblUndCosPreArt"), 40);
    EXPECT_EQ(Cuenta(db, "tblPrecios"), 40);
}

// With TA_CADENA set to 1, the articles' descriptions and prices follow the divided amounts: M010
// becomes 1, so its net price is 1 / 1.16 = 0.86206, stored as 0.8621; I750 becomes 75.
TEST_F(TiempoAire, ArticlesFollowTheDividedAmounts) {
    db.exec(kVentaActiva);
    db.exec("UPDATE tblParametrosGenerales SET TA_CADENA=1;");
    Actualiza(db);

    EXPECT_THAT(Filas(db, "SELECT DES1_ART FROM tblCatArticulos WHERE COD1_ART IN ('M010','I750') ORDER BY COD1_ART"),
                ElementsAreArray({"RECARGA IUSACELL 75", "RECARGA MOVISTAR 1"}));
    EXPECT_THAT(Filas(db, "SELECT PRE_UND,PRE_IVA FROM tblUndCosPreArt WHERE COD1_ART='M010'"),
                ElementsAreArray({"0.8621\t1.0000"}));
}

// M010 already exists, so it is updated in place: it gets the new description, tax 2, service flag
// and CVE_CFDI, but keeps its 2020 dates.
TEST_F(TiempoAire, RewritesAnExistingArticleAndReplacesItsRowsKeepingItsDates) {
    db.exec(kVentaActiva);
    db.exec(kArticuloExistente);
    Actualiza(db);

    EXPECT_THAT(
        Filas(db,
              "SELECT DES1_ART,COD_IMP,ES_SERVICIO,CVE_CFDI,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP FROM "
              "tblCatArticulos WHERE COD1_ART IN ('M010','CAFE') ORDER BY COD1_ART"),
        ElementsAreArray({"CAFE DE OLLA\t1\t0\t\t2020-01-02\t2020-01-03\t2020-01-04\t2020-01-05",
                          "RECARGA MOVISTAR 10\t2\t1\t83111603\t2020-01-02\t2020-01-03\t2020-01-04\t2020-01-05"}));
    // Every extra-code row touching M010 is removed, both its own barcode 7501 and CAFE's extra
    // code 'M010'; CAFE's 7502 survives.
    EXPECT_THAT(Filas(db, "SELECT COD_ART,CODART_EXTRA FROM tblCodArticuloExtra ORDER BY CODART_EXTRA"),
                ElementsAreArray({"CAFE\t7502"}));
    // M010's old group (9,9), CAJA unit, list 2 price and volume row are replaced by the refresh's
    // own rows, while CAFE's rows are untouched.
    EXPECT_THAT(Filas(db,
                      "SELECT COD1_ART,COD_GPO,COD_AGR FROM tblGpoArticulos WHERE COD1_ART IN ('M010','CAFE')"
                      " ORDER BY COD1_ART"),
                ElementsAreArray({"CAFE\t1\t1", "M010\t3\t7"}));
    EXPECT_THAT(Filas(db,
                      "SELECT COD1_ART,COD_UND,PRE_UND FROM tblUndCosPreArt WHERE COD1_ART IN ('M010','CAFE')"
                      " ORDER BY COD1_ART"),
                ElementsAreArray({"CAFE\tPZA\t20.0000", "M010\tPZA\t8.6207"}));
    EXPECT_THAT(
        Filas(db, "SELECT COD1_ART,COD_LISTA FROM tblPrecios WHERE COD1_ART IN ('M010','CAFE') ORDER BY COD1_ART"),
        ElementsAreArray({"CAFE\t1", "M010\t1"}));
    EXPECT_THAT(Filas(db, "SELECT COD1_ART FROM tblPrecVolum"), ElementsAreArray({"CAFE"}));
    // The count is 40 airtime articles plus CAFE, so M010 is not duplicated.
    EXPECT_EQ(Cuenta(db, "tblCatArticulos"), 41);
}

TEST_F(TiempoAire, TouchesNoArticleTableWhileAirtimeSalesAreNotActive) {
    // Sales count as inactive when TA_ACT is 0, when it is NULL (the ALTER lets the column hold
    // it), or when there is no parameters row.
    const char* parametros[] = {
        "INSERT INTO tblParametrosGenerales (TA_ACT,TA_AGR,TA_IMPTO) VALUES (0,7,2);",
        "ALTER TABLE tblParametrosGenerales MODIFY TA_ACT SMALLINT NULL;"
        "INSERT INTO tblParametrosGenerales (TA_ACT,TA_AGR,TA_IMPTO) VALUES (NULL,7,2);",
        "",
    };
    for (const char* parametro : parametros) {
        ScratchDatabase base(testsupport::TablasTiempoAireMySQL() + kArticuloExistente + parametro);
        // The snapshot includes the existing M010 and CAFE articles, which must come through byte
        // for byte even though an M010 amount is refreshed.
        const std::string antes = TablasDeArticulos(base);
        Actualiza(base);
        EXPECT_EQ(TablasDeArticulos(base), antes) << parametro;
        // Carriers and amounts are still rebuilt whatever the sales setting.
        EXPECT_EQ(Cuenta(base, "tblMontosTA"), 40) << parametro;
    }
}

// Carriers and amounts have no handler: the first statement that fails ends
// the refresh there, its transaction is rolled back and the error rises, so
// the carriers, amounts and articles hold what they held before.
TEST_F(TiempoAire, AMissingCarrierAmountOrParametersTableEndsTheRefreshWithTheError) {
    for (const std::string tabla : {"tblEmpresasTA", "tblParametrosGenerales", "tblMontosTA"}) {
        // The database is built without `tabla`, and it still holds the existing articles.
        ScratchDatabase base(testsupport::TablasTiempoAireMySQL({tabla}) + kArticuloExistente);
        // kVentaActiva inserts into tblParametrosGenerales, so it is only run when that table
        // exists; with sales active, a run that went on would write articles.
        if (tabla != "tblParametrosGenerales") base.exec(kVentaActiva);
        // Carrier 11 and its amounts V010/V020 are old rows that the rollback must leave in place.
        if (tabla != "tblEmpresasTA") base.exec("INSERT INTO tblEmpresasTA VALUES (11,'VIEJA','vieja.jpg');");
        if (tabla != "tblMontosTA") base.exec("INSERT INTO tblMontosTA VALUES (11,10,'V010'),(11,20,'V020');");
        const std::string antes = TablasDeArticulos(base) + TablasTiempoAire(base, tabla);

        try {
            Actualiza(base);
            // Reaching this line means the refresh returned normally, which counts as a failure.
            ADD_FAILURE() << tabla << ": no error rose";
        } catch (const platform::Error& error) {
            // The error text names the table in lower case, for example "tblempresasta' doesn't
            // exist".
            EXPECT_THAT(error.Description(), HasSubstr(Minusculas(tabla) + "' doesn't exist")) << tabla;
        }
        EXPECT_EQ(TablasDeArticulos(base) + TablasTiempoAire(base, tabla), antes) << tabla;
    }
}

// A refresh stopped anywhere (here right after the statement a case names, as
// a killed run stops) leaves on transactional tables the carriers, amounts and
// articles as they were, never a table emptier than before.
TEST_F(TiempoAire, ARefreshStoppedPartWayLeavesTheTablesAsTheyWere) {
    // Detenida is not a platform::Error, so nothing inside the refresh that catches those can
    // swallow it, and it reaches EXPECT_THROW.
    struct Detenida {};
    struct Caso {
        const char* sentencia;
        // vez is which matching statement to stop after: {"INSERT INTO tblMontosTA", 3} stops
        // after the third amount insert.
        int vez;
    } casos[] = {
        {"INSERT INTO tblEmpresasTA", 1},
        {"DELETE FROM tblMontosTA;", 1},
        {"INSERT INTO tblMontosTA", 3},
        {"INSERT INTO tblCatArticulos", 2},
    };
    for (const Caso& caso : casos) {
        ScratchDatabase base(testsupport::TablasTiempoAireMySQL() + kVentaActiva + kArticuloExistente);
        base.exec("INSERT INTO tblEmpresasTA VALUES (11,'VIEJA','vieja.jpg');"
                  "INSERT INTO tblMontosTA VALUES (11,10,'V010'),(11,20,'V020');");
        const std::string antes = TablasDeArticulos(base) + TablasTiempoAire(base);
        int vistas = 0;
        // The hook sees each statement after it runs and matches it by prefix; the counter resets
        // for every case.
        Connection::SetAfterStatementHook([&](const std::string& sql) {
            if (sql.starts_with(caso.sentencia) && ++vistas == caso.vez) throw Detenida{};
        });
        EXPECT_THROW(Actualiza(base), Detenida) << caso.sentencia;
        // The hook captures this iteration's locals by reference, so it is cleared before they go
        // out of scope and before the snapshot queries run.
        Connection::SetAfterStatementHook({});
        EXPECT_EQ(TablasDeArticulos(base) + TablasTiempoAire(base), antes) << caso.sentencia;
    }
}

// The service articles skip each statement that fails, silently, and go on
// with the next statement of the same article and then the next article.
TEST_F(TiempoAire, ServiceArticlesSkipWhatFailsAndWriteTheRest) {
    // filasEscritas.substr(7) drops the leading "SELECT " (seven characters), so the same three
    // subquery counts can follow other columns.
    const std::string filasEscritas =
        "SELECT (SELECT COUNT(*) FROM tblGpoArticulos),"
        "(SELECT COUNT(*) FROM tblUndCosPreArt),(SELECT COUNT(*) FROM tblPrecios)";
    // Each case pairs a change that makes some article statements fail with a query, and with that
    // query's single expected row.
    struct Caso {
        std::string cambio;
        std::string consulta;
        std::string resultado;
    } casos[] = {
        {"DROP TABLE tblCatArticulos;", filasEscritas, "40\t40\t40"},
        // The inserts fail (a column they name is missing); the update of the existing article does not.
        {"ALTER TABLE tblCatArticulos DROP COLUMN IMGBIT_ART;"
         "INSERT INTO tblCatArticulos (COD1_ART,DES1_ART) VALUES ('M010','VIEJO');",
         "SELECT COD1_ART,DES1_ART," + filasEscritas.substr(7) + " FROM tblCatArticulos",
         "M010\tRECARGA MOVISTAR 10\t40\t40\t40"},
        {"DROP TABLE tblCodArticuloExtra;", "SELECT COUNT(*)," + filasEscritas.substr(7) + " FROM tblCatArticulos",
         "40\t40\t40\t40"},
        {"DROP TABLE tblGpoArticulos;",
         "SELECT COUNT(*),(SELECT COUNT(*) FROM tblUndCosPreArt),(SELECT COUNT(*) FROM tblPrecios) FROM "
         "tblCatArticulos",
         "40\t40\t40"},
        {"DROP TABLE tblUndCosPreArt;",
         "SELECT COUNT(*),(SELECT COUNT(*) FROM tblGpoArticulos),(SELECT COUNT(*) FROM tblPrecios) FROM "
         "tblCatArticulos",
         "40\t40\t40"},
        {"DROP TABLE tblPrecVolum;", "SELECT COUNT(*)," + filasEscritas.substr(7) + " FROM tblCatArticulos",
         "40\t40\t40\t40"},
        // Without a rate the net price is the amount itself.
        {"DROP TABLE tblImpuestos;",
         "SELECT COUNT(*),(SELECT COUNT(*) FROM tblPrecios WHERE PRE_ART=PRE_IVA) FROM tblUndCosPreArt "
         "WHERE PRE_UND=PRE_IVA",
         "40\t40"},
        {"DELETE FROM tblImpuestos WHERE COD_IMP=2;", "SELECT COUNT(*) FROM tblUndCosPreArt WHERE PRE_UND=PRE_IVA",
         "40"},
        // Without the grouping's row the group code is 0.
        {"DROP TABLE tblCatAgrupacionArt;", "SELECT COUNT(*) FROM tblGpoArticulos WHERE COD_GPO=0 AND COD_AGR=7", "40"},
        {"DELETE FROM tblCatAgrupacionArt;", "SELECT COUNT(*) FROM tblGpoArticulos WHERE COD_GPO=0 AND COD_AGR=7",
         "40"},
    };
    // Each case gets a fresh database with sales active, so every amount tries to write its
    // article.
    for (const Caso& caso : casos) {
        ScratchDatabase base(testsupport::TablasTiempoAireMySQL() + kVentaActiva + caso.cambio);
        // A failed article statement must not escape as an exception.
        EXPECT_NO_THROW(Actualiza(base)) << caso.cambio;
        // The query's text output ends each row with a newline.
        EXPECT_EQ(base.query(caso.consulta), caso.resultado + "\n") << caso.cambio;
        // A failure in the articles never prevents the 40 amounts from being written.
        EXPECT_EQ(Cuenta(base, "tblMontosTA"), 40) << caso.cambio;
    }
}

}  // namespace
