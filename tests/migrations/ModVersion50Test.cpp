// Migration 5.0 on the 5.0 seed database (MariaDB) and as the texts SQL
// Server and Access receive: the move of the company settings, the retired
// company columns (kept when the move failed), widths, fills, tax types.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/version5/modVersion50.h"
#include "support/CatalogFixture.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace {

using pruebas::Bitacora;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;

const std::string kDireccion = migraciones::kDireccionTiempoAire;

// The general-parameters row as one line: the settings in the insert's order.
const char* const kConsultaParametros =
    "SELECT COD_SUCU,FACT_MOSTRA,FACT_POREMP,NOTA_FACTURA,CAMP_REDN,CAD_ACT,DIAS_CAD,HORAS_CAD,LIM_RENVTA,MOD_FECPED,"
    "CP_RESTPRES,LDV_CLIENTE,LDA,LDC_TIPODOC,LDC_MONEDA,LDC_SUCURSAL,LDC_PRESUP,TC_SERVICIO,TC_IDSITIO,TC_KEY,"
    "TC_EMPRESA,TA_ACT,TA_AGR,TA_IMPTO,TA_GRUPO,TA_CADENA,TA_TIENDA,TA_URL,TA_FTP,CFD_FACT,CONX_CXC,BD_CXC,"
    "FE_WEBSERVURL,FE_EMPRESA,FE_DOMINIO,FE_USUARIO,FE_CONTRASENA,FE_EMAILPV FROM tblParametrosGenerales;";

// The settings as the copy reads them back, in the order the parameters row
// lists them, and the card-terminal settings (from 430 on).
const std::string kAjustesReleidos =
    "COD_SUCU,FACT_MOSTRA,FACT_POREMP,NOTA_FACTURA,CAMP_REDN,CAD_ACT,DIAS_CAD,HORAS_CAD,LIM_RENVTA,MOD_FECPED,"
    "CP_RESTPRES,LDV_CLIENTE,LDA,LDC_TIPODOC,LDC_MONEDA,LDC_SUCURSAL,LDC_PRESUP,TC_SERVICIO,TC_IDSITIO,TA_ACT,TA_AGR,"
    "TA_IMPTO,TA_GRUPO,TA_CADENA,TA_TIENDA,TA_URL,TA_FTP";
const std::string kReleidos = "SELECT " + kAjustesReleidos + ",TC_KEY,TC_EMPRESA FROM tblParametrosGenerales;";

// The listing of the parameters' columns that gives their widths and types.
const char* const kColumnasParametrosSqlServer =
    "SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE FROM INFORMATION_SCHEMA.COLUMNS "
    "WHERE TABLE_NAME = 'tblParametrosGenerales';";

// Joins values the way the client prints a row.
std::string Fila(std::initializer_list<std::string> valores) {
    std::string fila;
    for (const std::string& valor : valores) fila += valor + "\t";
    fila.back() = '\n';
    return fila;
}

class ModVersion50 : public testing::Test {
protected:
    ModVersion50() : db(pruebas::SemillaV50()) { cn.Open(db.connectionString()); }

    void migra(short VerActual = 500) { ModificarEstructura50(cn, MotorBD::MySql, VerActual, log.ruta()); }
    std::string columnasEmpresa() const { return pruebas::ColumnasDe(db.name(), "tblEmpresa"); }

    testsupport::ScratchDatabase db;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion50, MovesTheCompanySettingsIntoANewParametersRow) {
    migra();
    EXPECT_EQ(db.query(kConsultaParametros),
              Fila({"CEN", "1", "1", "0", "1", "1", "30", "12", "25", "1", "1", "1", "0", "1", "0", "1", "0", "2",
                    "sitio\\pruebas", "K3Y-2010", "Café Ñandú", "1", "90", "2", "10", "0", "501", kDireccion,
                    "\\\\servidor\\tiempoaire", "0", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(columnasEmpresa(), "COD_EMPRESA NOM_EMP FEC_INI TC_KEY TC_EMPRESA");
    EXPECT_EQ(db.query("SELECT NOM_EMP, FEC_INI, TC_KEY FROM tblEmpresa;"),
              "Abarrotes Doña Lupe, S.A. de C.V.\t0000-00-00\tK3Y-2010\n");
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "500\t0\n");
}

TEST_F(ModVersion50, WidensNamesAndKeepsAPasswordColumnThatWouldBeCut) {
    migra();
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatClientes", "NOM_CLI"), "varchar(100) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatProveedor", "NOM_PROV"), "varchar(100) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(20) YES");
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas ORDER BY COD_CAJ;"), "secreta\n\nclave#larga1\n");
    // The one failure of the whole migration on the seed is the skipped change.
    auto registros = log.registros();
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].encabezado, "Error en ModificarEstructura50 (Sin Tovrin.mdb) :");
    EXPECT_EQ(registros[0].numero, migraciones::kErrCambioRecortaria);
    EXPECT_THAT(registros[0].descripcion, HasSubstr("tblCajas.TA_PASSWORD a 10 caracteres"));
}

TEST_F(ModVersion50, FillsEmptyColumnsAndTypesTheTaxes) {
    migra();
    EXPECT_EQ(db.query("SELECT MUN_CID FROM tblCiudad ORDER BY COD_CID;"), "Mérida\nLeón de los Aldama\n\n");
    EXPECT_EQ(db.query("SELECT COD_CLI, NUM_EXT, NUM_INT, MAIL_CFD, FEC_ALTA FROM tblCatClientes ORDER BY COD_CLI;"),
              "C001\t12\t\t\t0000-00-00\nC002\t\tB\t\t2009-11-30\n");
    EXPECT_EQ(db.query("SELECT NUM_CLI FROM tblCatProveedor ORDER BY COD_PROV;"), "\n8812\n");
    EXPECT_EQ(db.query("SELECT TA_USUARIO, TA_PASSWORD, TA_EQUIPO FROM tblCajas WHERE COD_CAJ=2;"), "\t\t\n");
    EXPECT_EQ(db.query("SELECT ART_PROV FROM tblArtiProveedor ORDER BY COD_PROV;"), "\nLN-1\n");
    // 0 exempt; "IVA" anywhere gives 1 and wins over "IEPS" (2); lower case and no description keep 1.
    EXPECT_EQ(db.query("SELECT COD_IMP, TIPO_IMP FROM tblImpuestos ORDER BY COD_IMP;"),
              "0\t0\n1\t1\n2\t2\n3\t1\n4\t1\n5\t1\n");
}

TEST_F(ModVersion50, AnExistingParametersRowTakesTheCompanySettingsIntoItsEmptyOnes) {
    db.exec("UPDATE tblEmpresa SET COD_SUCU='NTE';"
            "INSERT INTO tblParametrosGenerales (COD_SUCU, FACT_MOSTRA, TC_IDSITIO, TA_URL, TA_FTP, TC_KEY, FE_EMPRESA) "
            "VALUES ('XX', 0, 'propio', '', '', 'vieja', 'Emisora');");
    migra();
    // A branch that is not a main one gives way to the first main branch. A setting the row holds stays
    // (FACT_MOSTRA 0, TC_IDSITIO); a NULL or empty one takes the company's (TA_FTP, LIM_RENVTA); an empty
    // one the company has no value for stays empty (TA_URL).
    EXPECT_EQ(db.query("SELECT COD_SUCU, FACT_MOSTRA, CAMP_REDN, TC_IDSITIO, TA_URL, TA_FTP, LIM_RENVTA, "
                       "MOD_FECPED, CP_RESTPRES, TC_KEY, TC_EMPRESA, FE_EMPRESA, FE_DOMINIO FROM tblParametrosGenerales;"),
              Fila({"CEN", "0", "1", "propio", "", "\\\\servidor\\tiempoaire", "25", "1", "1", "K3Y-2010",
                    "Café Ñandú", "Emisora", ""}));
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblParametrosGenerales;"), "1\n");
    EXPECT_EQ(columnasEmpresa(), "COD_EMPRESA NOM_EMP FEC_INI TC_KEY TC_EMPRESA");
}

TEST_F(ModVersion50, WithoutACompanyRowTheStartingValuesAreWritten) {
    db.exec("DELETE FROM tblEmpresa; UPDATE tblSucursales SET ES_PRINCIPAL=0;");
    migra();
    EXPECT_EQ(db.query(kConsultaParametros),
              Fila({"", "0", "0", "0", "1", "0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "0", "", "",
                    "", "0", "0", "0", "0", "0", "0", kDireccion, "", "0", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(columnasEmpresa(), "COD_EMPRESA NOM_EMP FEC_INI TC_KEY TC_EMPRESA");
}

// A value that does not reach the general parameters keeps the company
// columns, leaves the version as it was, undoes the copy's writes (so that
// the next run does not take a value the row did not keep for one of its own)
// and ends the run with the columns named.
TEST_F(ModVersion50, WhenTheCopyFailsTheCompanyColumnsAreKeptAndTheRunEnds) {
    struct Caso {
        const char* nombre;
        const char* preparacion;
        size_t fallas;             // the records of what made the copy incomplete
        const char* faltantes;     // the columns the box names
    };
    const Caso casos[] = {
        {"a settings column the table lacks", "ALTER TABLE tblParametrosGenerales DROP COLUMN TA_FTP;", 1, "TA_FTP"},
        // The refused insert, then the read-back that finds no row.
        {"an insert the table refuses",
         "CREATE TRIGGER trgSinFila BEFORE INSERT ON tblParametrosGenerales FOR EACH ROW SIGNAL SQLSTATE '45000';", 2,
         "COD_SUCU, FACT_MOSTRA, FACT_POREMP, NOTA_FACTURA, CAMP_REDN, CAD_ACT, DIAS_CAD, HORAS_CAD, LIM_RENVTA, "
         "MOD_FECPED, CP_RESTPRES, LDV_CLIENTE, LDA, LDC_TIPODOC, LDC_MONEDA, LDC_SUCURSAL, LDC_PRESUP, TC_SERVICIO, "
         "TC_IDSITIO, TA_ACT, TA_AGR, TA_IMPTO, TA_GRUPO, TA_CADENA, TA_TIENDA, TA_URL, TA_FTP, TC_KEY, TC_EMPRESA"},
        // The refused fill, then the read-back that finds the row without the value.
        {"a fill that fails",
         "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('');\n"
         "DELIMITER //\nCREATE TRIGGER trgSinSitio BEFORE UPDATE ON tblParametrosGenerales FOR EACH ROW "
         "IF NOT (NEW.TC_IDSITIO <=> OLD.TC_IDSITIO) THEN SIGNAL SQLSTATE '45000'; END IF//\nDELIMITER ;\n",
         2, "TC_IDSITIO"},
        // The write goes through but the row does not keep the value: only reading it back shows it.
        {"a value the row does not keep",
         "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('');"
         "CREATE TRIGGER trgOtroValor BEFORE UPDATE ON tblParametrosGenerales FOR EACH ROW SET NEW.DIAS_CAD=7;",
         1, "DIAS_CAD"},
        // The card-terminal settings are proven like the settings.
        {"a card-terminal setting the row does not keep",
         "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('');"
         "CREATE TRIGGER trgOtraClave BEFORE UPDATE ON tblParametrosGenerales FOR EACH ROW SET NEW.TC_KEY='otra';",
         1, "TC_KEY"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        testsupport::ScratchDatabase base(pruebas::SemillaV50());
        base.exec("UPDATE tblVersion SET VER=450;");
        base.exec(caso.preparacion);
        platform::Connection conexion;
        conexion.Open(base.connectionString());
        Bitacora bitacora;
        try {
            ModificarEstructura50(conexion, MotorBD::MySql, 500, bitacora.ruta());
            ADD_FAILURE() << "the copy was not reported";
        } catch (const platform::Error& error) {
            EXPECT_EQ(error.Number(), migraciones::kErrCopiaIncompleta);
            EXPECT_THAT(error.Description(), HasSubstr(std::string("tblEmpresa: ") + caso.faltantes + "."));
        }
        EXPECT_THAT(pruebas::ColumnasDe(base.name(), "tblEmpresa"), HasSubstr("TA_FTP TA_SALDO CFD_FACT"));
        EXPECT_EQ(base.query("SELECT COUNT(*) FROM tblParametrosGenerales WHERE COD_SUCU='CEN' OR FACT_MOSTRA=1;"),
                  "0\n");
        const std::vector<long> numeros = bitacora.numeros();
        ASSERT_EQ(numeros.size(), caso.fallas + 2);
        EXPECT_EQ(numeros.front(), migraciones::kErrCambioRecortaria);
        EXPECT_EQ(numeros.back(), migraciones::kErrCopiaIncompleta);
        if (std::string(caso.nombre) == "a value the row does not keep") {
            EXPECT_EQ(bitacora.registros()[1].descripcion,
                      "tblParametrosGenerales.DIAS_CAD guarda 7 donde se llevó 30 de tblEmpresa.DIAS_CAD; se "
                      "conservan las columnas de tblEmpresa.");
        }
        EXPECT_EQ(base.query("SELECT COUNT(*) FROM tblImpuestos WHERE TIPO_IMP IS NULL;"), "0\n");
        EXPECT_EQ(base.query("SELECT VER FROM tblVersion;"), "450\n");
    }
}

// The 5.0 step through the dispatcher whose copy a trigger spoils (the
// company's DIAS_CAD 5 arrives as 99): the run ends with the copy's box and
// keeps the company's columns. On MyISAM the 99 stays in the parameters row;
// the next run, the trigger dropped, finishes the copy from the run's record
// of it, which says the row held no DIAS_CAD of its own, so the 99 is not
// taken for one: the run ends as an uninterrupted run, the company's 5 in
// place. On InnoDB the first run kept nothing, and the next copies the 5.
struct CopiaRechazada {
    const char* nombre;
    bool myisam;
    const char* parametros;  // what the shop's parameters table holds
    const char* tras;        // its DIAS_CAD after the first run
};

void PrintTo(const CopiaRechazada& caso, std::ostream* os) { *os << caso.nombre; }

class ModVersion50Corrida : public testing::TestWithParam<CopiaRechazada> {};

TEST_P(ModVersion50Corrida, ACopyItsCheckRefusedIsFinishedByTheNextRunFromItsRecord) {
    const CopiaRechazada& caso = GetParam();
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    pruebas::RelojFijo reloj;
    const std::string semilla = pruebas::SemillaV50() + "\nUPDATE tblEmpresa SET DIAS_CAD=5;\n" + caso.parametros;
    pruebas::Base referencia(semilla, caso.myisam);
    ASSERT_TRUE(pruebas::Corrida(referencia.db).corre(500, 500));

    pruebas::Base base(semilla, caso.myisam);
    const testsupport::ScratchDatabase& db = base.db;
    for (const char* momento : {"INSERT", "UPDATE"}) {
        db.exec(std::string("CREATE TRIGGER trg99") + momento + " BEFORE " + momento +
                " ON tblParametrosGenerales FOR EACH ROW SET NEW.DIAS_CAD=IF(NEW.DIAS_CAD=5, 99, NEW.DIAS_CAD);");
    }
    pruebas::Corrida primera(db);
    primera.operador.answerNextBox(platform::vbOK, "configuración de tblEmpresa: DIAS_CAD.");
    EXPECT_FALSE(primera.corre(500, 500));
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), HasSubstr(" DIAS_CAD "));
    EXPECT_EQ(db.query("SELECT DIAS_CAD FROM tblParametrosGenerales;"), caso.tras);

    db.exec("DROP TRIGGER trg99INSERT; DROP TRIGGER trg99UPDATE;");
    pruebas::Corrida segunda(db);
    ASSERT_TRUE(segunda.corre(500, 500));
    EXPECT_TRUE(segunda.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT DIAS_CAD FROM tblParametrosGenerales;"), "5\n");
    EXPECT_EQ(pruebas::Contenido(db), pruebas::Contenido(referencia.db));
}

INSTANTIATE_TEST_SUITE_P(
    Motores, ModVersion50Corrida,
    testing::Values(
        CopiaRechazada{"MyISAM_row", true, "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('');", "99\n"},
        CopiaRechazada{"MyISAM_no_row", true, "", "99\n"},
        CopiaRechazada{"InnoDB_row", false, "INSERT INTO tblParametrosGenerales (COD_SUCU) VALUES ('');", "NULL\n"},
        CopiaRechazada{"InnoDB_no_row", false, "", ""}),
    [](const testing::TestParamInfo<CopiaRechazada>& caso) { return std::string(caso.param.nombre); });

// Two parameters rows, one with a DIAS_CAD of its own (7), on MyISAM, within
// a run. A copy stopped right after its fill finishes with the company's 5 in
// the other row. A copy whose fill a trigger spoiled cannot tell which row
// the 99 went to: the next run, the trigger dropped, keeps failing (counting
// one row short of the company's value) and keeps the company's columns,
// until the spoiled value is emptied.
TEST(ModVersion50Filas, WithRowsOfTheirOwnACopyIsProvenByTheRowsThatTakeTheCompanyValue) {
    const std::string semilla = pruebas::SemillaV50() +
                                "\nUPDATE tblEmpresa SET DIAS_CAD=5;\n"
                                "ALTER TABLE tblParametrosGenerales ENGINE=MyISAM;\n"
                                "INSERT INTO tblParametrosGenerales (COD_SUCU, DIAS_CAD) VALUES ('', 7), ('', NULL);\n";
    const auto migra = [](platform::Connection& cn, const std::string& ruta) {
        ModificarEstructura50(cn, MotorBD::MySql, 500, ruta);
    };
    Bitacora log;
    const auto corre = [&](const testsupport::ScratchDatabase& db, const std::string& detiene = {}) {
        return pruebas::CorreProcedimiento(db.connectionString(), true, [&](platform::Connection& cn) { migra(cn, log.ruta()); },
                                           detiene);
    };
    {
        testsupport::ScratchDatabase db(semilla);
        EXPECT_TRUE(corre(db, "UPDATE tblParametrosGenerales SET DIAS_CAD=5 WHERE DIAS_CAD IS NULL;"));
        corre(db);
        EXPECT_EQ(db.query("SELECT DIAS_CAD FROM tblParametrosGenerales ORDER BY DIAS_CAD;"), "5\n7\n");
        EXPECT_EQ(pruebas::BloquesEnCurso(db.name()), "");
        EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), testing::Not(HasSubstr(" DIAS_CAD ")));
    }
    testsupport::ScratchDatabase db(semilla);
    db.exec("CREATE TRIGGER trg99 BEFORE UPDATE ON tblParametrosGenerales FOR EACH ROW "
            "SET NEW.DIAS_CAD=IF(NEW.DIAS_CAD=5, 99, NEW.DIAS_CAD);");
    EXPECT_THROW(corre(db), platform::Error);
    db.exec("DROP TRIGGER trg99;");
    try {
        corre(db);
        ADD_FAILURE() << "the copy was taken as proven";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Number(), migraciones::kErrCopiaIncompleta);
    }
    EXPECT_EQ(log.registros().end()[-2].descripcion,
              "tblParametrosGenerales.DIAS_CAD guarda 5 de tblEmpresa.DIAS_CAD en 0 filas donde debían ser 1; se "
              "conservan las columnas de tblEmpresa.");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblEmpresa"), HasSubstr(" DIAS_CAD "));
    db.exec("UPDATE tblParametrosGenerales SET DIAS_CAD=NULL WHERE DIAS_CAD=99;");
    corre(db);
    EXPECT_EQ(db.query("SELECT DIAS_CAD FROM tblParametrosGenerales ORDER BY DIAS_CAD;"), "5\n7\n");
    EXPECT_EQ(pruebas::BloquesEnCurso(db.name()), "");
}

// Texts of the company row reach the parameters unchanged, whatever they hold.
TEST_F(ModVersion50, CompanyTextsArriveUnchanged) {
    db.exec("UPDATE tblEmpresa SET TC_IDSITIO='x'') OR 1=1 OR (''a', TA_URL='C:\\\\dir\\\\', "
            "TA_FTP='\\\\\\\\o''hara\\\\', TC_EMPRESA='D''ANGELO \xF0\x9F\x8D\xB5';"
            "INSERT INTO tblSucursales (COD_SUCU, ES_PRINCIPAL) VALUES ('O''HARA\\\\', 1);"
            "UPDATE tblEmpresa SET COD_SUCU='O''HARA\\\\';");
    migra();
    EXPECT_EQ(db.query("SELECT COD_SUCU, TC_IDSITIO, TA_URL, TA_FTP, TC_EMPRESA FROM tblParametrosGenerales;"),
              Fila({"O'HARA\\", "x') OR 1=1 OR ('a", "C:\\dir\\", "\\\\o'hara\\", "D'ANGELO \xF0\x9F\x8D\xB5"}));
    EXPECT_THAT(log.numeros(), ElementsAre(migraciones::kErrCambioRecortaria));
}

// The company's settings columns are gone after the first call: a second one
// has no setting to carry (the card-terminal settings it copies again hold
// the same), passes over the drops and logs only its own refusal
// to cut the airtime password. The branch code stays although another main
// branch comes first.
TEST_F(ModVersion50, ASecondCallChangesNoSettingAndLogsNothingNew) {
    db.exec("UPDATE tblEmpresa SET COD_SUCU='SUR';");
    migra();
    const std::string antes = db.query(kConsultaParametros);
    EXPECT_THAT(antes, testing::StartsWith("SUR\t"));
    migra();
    EXPECT_EQ(db.query(kConsultaParametros), antes);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
    EXPECT_THAT(log.numeros(), ElementsAre(migraciones::kErrCambioRecortaria, migraciones::kErrCambioRecortaria));
}

// A first run that dropped the settings columns without carrying the
// card-terminal settings (as one stopped between the two could): every later
// call, which finds no setting left in the company row, still copies them.
TEST_F(ModVersion50, TheCardTerminalSettingsAreCopiedOnEveryCall) {
    migra();
    db.exec("UPDATE tblParametrosGenerales SET TC_KEY=NULL, TC_EMPRESA='';");
    migra();
    EXPECT_EQ(db.query("SELECT TC_KEY, TC_EMPRESA FROM tblParametrosGenerales;"), "K3Y-2010\tCafé Ñandú\n");
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "500\n");
    EXPECT_THAT(log.numeros(), ElementsAre(migraciones::kErrCambioRecortaria, migraciones::kErrCambioRecortaria));
}

// Before the catalog pass: a catalog whose definitions cannot be read ends
// the step, naming the catalog, with the parameters as they were; the shop's
// own setting columns keep their definitions.
TEST_F(ModVersion50, BeforeThePassACatalogThatCannotBeReadEndsTheStep) {
    db.exec("ALTER TABLE tblParametrosGenerales DROP COLUMN DIAS_CAD;");
    const std::string columnas = pruebas::ColumnasDe(db.name(), "tblParametrosGenerales");
    try {
        AgregaAjustesConValorDeEmpresa(cn, MotorBD::MySql, 500, log.ruta(), std::nullopt);
        ADD_FAILURE() << "the step was not ended";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Number(), migraciones::kErrCopiaIncompleta);
        EXPECT_THAT(error.Description(), HasSubstr("tblEmpresa: EstBDs.mdb."));
    }
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblParametrosGenerales"), columnas);
    ASSERT_EQ(log.registros().size(), 2u);
    EXPECT_THAT(log.registros()[0].descripcion, HasSubstr("catálogo de estructura (EstBDs.mdb)"));
}

// The statements as SQL Server and Access receive them.
class ModVersion50Textos : public testing::Test {
protected:
    ModVersion50Textos() {
        using platform::Variant;
        servidor.answer("SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;",
                        testsupport::table({"COD_SUCU", "FACT_MOSTRA", "FACT_POREMP", "NOTA_FACTURA", "CAMP_REDN",
                                            "CAD_ACT", "DIAS_CAD", "HORAS_CAD", "LDV_CLIENTE", "LDA", "LDC_TIPODOC",
                                            "LDC_MONEDA", "LDC_SUCURSAL", "LDC_PRESUP", "LIM_RENVTA", "MOD_FECPED",
                                            "CP_RESTPRES", "TC_SERVICIO", "TC_IDSITIO", "TA_ACT", "TA_AGR",
                                            "TA_IMPTO", "TA_GRUPO", "TA_CADENA", "TA_TIENDA", "TA_URL", "TA_FTP",
                                            "TC_KEY", "TC_EMPRESA"},
                                           {{Variant{std::string("SUC1")}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{0}}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{0}}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{15}}, Variant{std::int16_t{6}},
                                             Variant{std::int16_t{1}}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{0}}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{0}}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{-5}}, platform::Null{},
                                             Variant{std::int16_t{0}}, Variant{std::int16_t{3}},
                                             Variant{std::string("sitio\\a")}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{90}}, Variant{std::int16_t{2}},
                                             Variant{std::int16_t{10}}, Variant{std::int16_t{1}},
                                             Variant{std::int16_t{7}}, Variant{std::string("")},
                                             Variant{std::string("ftp.mx")}, Variant{std::string("K")},
                                             platform::Null{}}}));
        servidor.answer("SELECT COD_SUCU FROM tblSucursales WHERE (COD_SUCU='SUC1') AND (ES_PRINCIPAL<>0);",
                        testsupport::table({"COD_SUCU"}, {{Variant{std::string("SUC1")}}}));
        servidor.answer("SELECT * FROM tblImpuestos WHERE COD_IMP<>0;",
                        testsupport::table({"COD_IMP", "DES_IMP"},
                                           {{Variant{std::int16_t{3}}, Variant{std::string("IEPS")}},
                                            {Variant{std::int16_t{7}}, Variant{std::string("IVA e IEPS")}},
                                            {Variant{std::int16_t{9}}, Variant{std::string("ISH")}}}));
        pruebas::Lista(servidor, pruebas::ListadoColumnas(MotorBD::SqlServer, "tblEmpresa"), Retiradas());
        cn.Open(pruebas::kCadenaSqlServer);
    }

    void parametros(bool conFila) { pruebas::ParametrosGeneralesGrabados(servidor, conFila); }

    // What the parameters row holds when read back after the copy: the 27
    // settings, and the card-terminal settings when two more values are given.
    void releidos(const std::vector<std::string>& valores) {
        std::string lista = kAjustesReleidos + (valores.size() > 27 ? ",TC_KEY,TC_EMPRESA" : "");
        std::vector<std::string> columnas;
        for (size_t desde = 0; desde <= lista.size();) {
            const size_t coma = std::min(lista.find(',', desde), lista.size());
            columnas.push_back(lista.substr(desde, coma - desde));
            desde = coma + 1;
        }
        std::vector<platform::Variant> fila(valores.begin(), valores.end());
        servidor.answer("SELECT " + lista + " FROM tblParametrosGenerales;", testsupport::table(columnas, {fila}));
    }
    // The values as written from the company row of this fixture.
    void releidosComoSeEscribieron() {
        releidos({"SUC1", "1", "0", "1", "1", "1", "15", "6", "-5", "1", "0", "1", "1", "0", "1", "0", "1", "3",
                  "sitio\\a", "1", "90", "2", "10", "1", "7", kDireccion, "ftp.mx", "K", ""});
    }

    std::vector<std::string> enviadas(MotorBD TipoBD, bool conFila = false) {
        parametros(conFila);
        releidosComoSeEscribieron();
        ModificarEstructura50(cn, TipoBD, 500, log.ruta());
        return servidor.statements();
    }

    // Everything after the copy was proven: the same on every engine but for
    // the listing SQL Server is asked before the drops, once: each drop takes
    // its column out of it (Access has none).
    static std::vector<std::string> Cola(MotorBD TipoBD) {
        std::vector<std::string> cola;
        if (TipoBD == MotorBD::SqlServer) cola.push_back(pruebas::ListadoColumnas(TipoBD, "tblEmpresa").sql);
        for (const std::string& columna : Retiradas()) {
            cola.push_back("ALTER TABLE tblEmpresa DROP COLUMN " + columna + ";");
        }
        for (const char* sql : {
                 "UPDATE tblCiudad SET MUN_CID=DES_CID WHERE MUN_CID IS NULL;",
                 "UPDATE tblCatClientes SET NUM_EXT='' WHERE NUM_EXT IS NULL;",
                 "UPDATE tblCatClientes SET NUM_INT='' WHERE NUM_INT IS NULL;",
                 "UPDATE tblCatClientes SET MAIL_CFD='' WHERE MAIL_CFD IS NULL;",
                 "UPDATE tblCatProveedor SET NUM_CLI='' WHERE NUM_CLI IS NULL;",
                 "UPDATE tblImpuestos SET TIPO_IMP=0 WHERE COD_IMP=0;",
                 "UPDATE tblImpuestos SET TIPO_IMP=1 WHERE COD_IMP<>0;",
                 "SELECT * FROM tblImpuestos WHERE COD_IMP<>0;",
                 "UPDATE tblImpuestos SET TIPO_IMP=2 WHERE COD_IMP=3;",
                 "UPDATE tblImpuestos SET TIPO_IMP=1 WHERE COD_IMP=7;",
                 "UPDATE tblCajas SET TA_USUARIO='' WHERE TA_USUARIO IS NULL;",
                 "UPDATE tblCajas SET TA_PASSWORD='' WHERE TA_PASSWORD IS NULL;",
                 "UPDATE tblCajas SET TA_EQUIPO='' WHERE TA_EQUIPO IS NULL;",
                 "UPDATE tblArtiProveedor SET ART_PROV='' WHERE ART_PROV IS NULL;",
                 "SELECT VER FROM tblVersion;",
                 "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (500,0);",
                 "DELETE FROM tblVersion WHERE VER<>500 OR VER IS NULL;",
             }) {
            cola.push_back(sql);
        }
        return cola;
    }

    static std::vector<std::string> Retiradas() {
        return {"COD_SUCU",   "FACT_MOSTRA", "FACT_POREMP", "NOTA_FACTURA", "CAMP_REDN",    "CAD_ACT",
                "DIAS_CAD",   "HORAS_CAD",   "LIM_RENVTA",  "MOD_FECPED",   "CP_RESTPRES",  "LDV_CLIENTE",
                "LDA",        "LDC_TIPODOC", "LDC_MONEDA",  "LDC_SUCURSAL", "LDC_PRESUP",   "TC_SERVICIO",
                "TC_IDSITIO", "TA_ACT",      "TA_AGR",      "TA_IMPTO",     "TA_GRUPO",     "TA_CADENA",
                "TA_TIENDA",  "TA_URL",      "TA_FTP",      "TA_SALDO",     "CFD_FACT",     "CFD_NCRE",
                "CFD_NCAR"};
    }

    testsupport::RecordingServer servidor;
    platform::Connection cn;
    Bitacora log;
};

TEST_F(ModVersion50Textos, SqlServerInsertsTheParametersRow) {
    std::vector<std::string> esperadas = {
        "ALTER TABLE tblCatClientes ALTER COLUMN NOM_CLI VARCHAR(100) NOT NULL;",
        "ALTER TABLE tblCatProveedor ALTER COLUMN NOM_PROV VARCHAR(100) NOT NULL;",
        "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD VARCHAR(10) NOT NULL;",
        kColumnasParametrosSqlServer,
        "SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;",
        "SELECT COD_SUCU FROM tblSucursales WHERE (COD_SUCU='SUC1') AND (ES_PRINCIPAL<>0);",
        "SELECT * FROM tblParametrosGenerales;",
        "INSERT INTO tblParametrosGenerales (COD_SUCU,FACT_MOSTRA,FACT_POREMP,NOTA_FACTURA,CAMP_REDN,CAD_ACT,DIAS_CAD,"
        "HORAS_CAD,LIM_RENVTA,MOD_FECPED,CP_RESTPRES,LDV_CLIENTE,LDA,LDC_TIPODOC,LDC_MONEDA,LDC_SUCURSAL,LDC_PRESUP,"
        "TC_SERVICIO,TC_IDSITIO,TC_KEY,TC_EMPRESA,TA_ACT,TA_AGR,TA_IMPTO,TA_GRUPO,TA_CADENA,TA_TIENDA,TA_URL,TA_FTP,"
        "CFD_FACT,FE_WEBSERVURL,FE_EMPRESA,FE_DOMINIO,FE_USUARIO,FE_CONTRASENA,FE_EMAILPV) VALUES "
        "('SUC1',1,0,1,1,1,15,6,-5,1,0,1,1,0,1,0,1,3,'sitio\\a','','',1,90,2,10,1,7,'" +
            kDireccion + "','ftp.mx',0,'','','','','','');",
        "UPDATE tblParametrosGenerales SET TC_KEY='K', TC_EMPRESA='';",
        kReleidos,
    };
    for (const std::string& sql : Cola(MotorBD::SqlServer)) esperadas.push_back(sql);
    EXPECT_THAT(enviadas(MotorBD::SqlServer), ElementsAreArray(esperadas));
    EXPECT_TRUE(log.registros().empty());
}

TEST_F(ModVersion50Textos, AccessChangesColumnsWithItsOwnTypes) {
    auto sql = enviadas(MotorBD::Access);
    ASSERT_GE(sql.size(), 3u);
    EXPECT_THAT(std::vector<std::string>(sql.begin(), sql.begin() + 3),
                ElementsAre("ALTER TABLE tblCatClientes ALTER COLUMN NOM_CLI TEXT(100);",
                            "ALTER TABLE tblCatProveedor ALTER COLUMN NOM_PROV TEXT(100);",
                            "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD TEXT(10);"));
    const std::vector<std::string> cola = Cola(MotorBD::Access);
    ASSERT_GE(sql.size(), cola.size());
    EXPECT_THAT(std::vector<std::string>(sql.end() - cola.size(), sql.end()), ElementsAreArray(cola));
}

TEST_F(ModVersion50Textos, SqlServerFillsAnExistingParametersRow) {
    std::vector<std::string> esperadas = {
        "ALTER TABLE tblCatClientes ALTER COLUMN NOM_CLI VARCHAR(100) NOT NULL;",
        "ALTER TABLE tblCatProveedor ALTER COLUMN NOM_PROV VARCHAR(100) NOT NULL;",
        "ALTER TABLE tblCajas ALTER COLUMN TA_PASSWORD VARCHAR(10) NOT NULL;",
        kColumnasParametrosSqlServer,
        "SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;",
        "SELECT COD_SUCU FROM tblSucursales WHERE (COD_SUCU='SUC1') AND (ES_PRINCIPAL<>0);",
        "SELECT * FROM tblParametrosGenerales;",
        "UPDATE tblParametrosGenerales SET COD_SUCU='SUC1';",
        "UPDATE tblParametrosGenerales SET FACT_MOSTRA=1 WHERE FACT_MOSTRA IS NULL;",
        "UPDATE tblParametrosGenerales SET FACT_POREMP=0 WHERE FACT_POREMP IS NULL;",
        "UPDATE tblParametrosGenerales SET NOTA_FACTURA=1 WHERE NOTA_FACTURA IS NULL;",
        "UPDATE tblParametrosGenerales SET CAMP_REDN=1 WHERE CAMP_REDN IS NULL;",
        "UPDATE tblParametrosGenerales SET CAD_ACT=1 WHERE CAD_ACT IS NULL;",
        "UPDATE tblParametrosGenerales SET DIAS_CAD=15 WHERE DIAS_CAD IS NULL;",
        "UPDATE tblParametrosGenerales SET HORAS_CAD=6 WHERE HORAS_CAD IS NULL;",
        "UPDATE tblParametrosGenerales SET LIM_RENVTA=-5 WHERE LIM_RENVTA IS NULL;",
        "UPDATE tblParametrosGenerales SET MOD_FECPED=1 WHERE MOD_FECPED IS NULL;",
        "UPDATE tblParametrosGenerales SET CP_RESTPRES=0 WHERE CP_RESTPRES IS NULL;",
        "UPDATE tblParametrosGenerales SET LDV_CLIENTE=1 WHERE LDV_CLIENTE IS NULL;",
        "UPDATE tblParametrosGenerales SET LDA=1 WHERE LDA IS NULL;",
        "UPDATE tblParametrosGenerales SET LDC_TIPODOC=0 WHERE LDC_TIPODOC IS NULL;",
        "UPDATE tblParametrosGenerales SET LDC_MONEDA= 1 WHERE LDC_MONEDA IS NULL;",
        "UPDATE tblParametrosGenerales SET LDC_SUCURSAL=0 WHERE LDC_SUCURSAL IS NULL;",
        "UPDATE tblParametrosGenerales SET LDC_PRESUP=1 WHERE LDC_PRESUP IS NULL;",
        "UPDATE tblParametrosGenerales SET TC_SERVICIO=3 WHERE TC_SERVICIO IS NULL;",
        "UPDATE tblParametrosGenerales SET TC_IDSITIO='sitio\\a' WHERE TC_IDSITIO IS NULL;",
        "UPDATE tblParametrosGenerales SET TC_IDSITIO='sitio\\a' WHERE TC_IDSITIO='';",
        "UPDATE tblParametrosGenerales SET TC_KEY='' WHERE TC_KEY IS NULL;",
        "UPDATE tblParametrosGenerales SET TC_EMPRESA='' WHERE TC_EMPRESA IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_ACT=1 WHERE TA_ACT IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_AGR=90 WHERE TA_AGR IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_IMPTO=2 WHERE TA_IMPTO IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_GRUPO=10 WHERE TA_GRUPO IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_CADENA=1 WHERE TA_CADENA IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_TIENDA=7 WHERE TA_TIENDA IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_URL='" + kDireccion + "' WHERE TA_URL IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_FTP='ftp.mx' WHERE TA_FTP IS NULL;",
        "UPDATE tblParametrosGenerales SET TA_FTP='ftp.mx' WHERE TA_FTP='';",
        "UPDATE tblParametrosGenerales SET CFD_FACT = 0 WHERE CFD_FACT IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_WEBSERVURL = '' WHERE FE_WEBSERVURL IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_EMPRESA = '' WHERE FE_EMPRESA IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_DOMINIO = '' WHERE FE_DOMINIO IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_USUARIO = '' WHERE FE_USUARIO IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_CONTRASENA ='' WHERE FE_CONTRASENA IS NULL;",
        "UPDATE tblParametrosGenerales SET FE_EMAILPV = '' WHERE FE_EMAILPV IS NULL;",
        "UPDATE tblParametrosGenerales SET TC_KEY='K', TC_EMPRESA='';",
        kReleidos,
    };
    for (const std::string& sql : Cola(MotorBD::SqlServer)) esperadas.push_back(sql);
    EXPECT_THAT(enviadas(MotorBD::SqlServer, true), ElementsAreArray(esperadas));
}

// The 27 settings in the parameters' order, as the SQL Server listing and catalog give them.
struct ColumnaAjuste {
    const char* nombre;
    int ancho;  // 0 for a number
};
const ColumnaAjuste kColumnasAjustes[] = {
    {"COD_SUCU", 10},    {"FACT_MOSTRA", 0},  {"FACT_POREMP", 0}, {"NOTA_FACTURA", 0}, {"CAMP_REDN", 0},
    {"CAD_ACT", 0},      {"DIAS_CAD", 0},     {"HORAS_CAD", 0},   {"LIM_RENVTA", 0},   {"MOD_FECPED", 0},
    {"CP_RESTPRES", 0},  {"LDV_CLIENTE", 0},  {"LDA", 0},         {"LDC_TIPODOC", 0},  {"LDC_MONEDA", 0},
    {"LDC_SUCURSAL", 0}, {"LDC_PRESUP", 0},   {"TC_SERVICIO", 0}, {"TC_IDSITIO", 50},  {"TA_ACT", 0},
    {"TA_AGR", 0},       {"TA_IMPTO", 0},     {"TA_GRUPO", 0},    {"TA_CADENA", 0},    {"TA_TIENDA", 0},
    {"TA_URL", 255},     {"TA_FTP", 255},
};

// The listing of the parameters' columns: every setting but those `faltan`,
// text columns of the type `texto` unless `unicodes` names them (nvarchar).
platform::ResultSet ListadoParametros(std::initializer_list<std::string> faltan,
                                      std::initializer_list<std::string> unicodes = {}) {
    using platform::Variant;
    std::vector<std::vector<Variant>> filas;
    for (const ColumnaAjuste& c : kColumnasAjustes) {
        if (std::find(faltan.begin(), faltan.end(), c.nombre) != faltan.end()) continue;
        const bool unicode = std::find(unicodes.begin(), unicodes.end(), c.nombre) != unicodes.end();
        filas.push_back({Variant{std::string(c.nombre)},
                         c.ancho ? Variant{std::int32_t{c.ancho}} : Variant{platform::Null{}},
                         Variant{std::string(c.ancho == 0 ? "smallint" : unicode ? "nvarchar" : "varchar")}});
    }
    for (const char* otra : {"TC_KEY", "TC_EMPRESA"}) {
        const bool unicode = std::find(unicodes.begin(), unicodes.end(), otra) != unicodes.end();
        filas.push_back({Variant{std::string(otra)}, Variant{std::int32_t{50}},
                         Variant{std::string(unicode ? "nchar" : "varchar")}});
    }
    return testsupport::table({"COLUMN_NAME", "CHARACTER_MAXIMUM_LENGTH", "DATA_TYPE"}, std::move(filas));
}

// The catalog's SQL Server definitions of the settings (TC_IDSITIO of a Unicode type).
DefinicionesCatalogo DefinicionesSqlServer() {
    DefinicionesCatalogo definiciones = {{"FE_MENSAJE", "TEXT"}};
    for (const ColumnaAjuste& c : kColumnasAjustes) {
        definiciones[c.nombre] = c.ancho == 0 ? "SMALLINT NOT NULL DEFAULT(0)"
                                              : "VARCHAR(" + std::to_string(c.ancho) + ") NOT NULL DEFAULT('')";
    }
    definiciones["TC_IDSITIO"] = "NVARCHAR(50) NOT NULL DEFAULT('')";
    return definiciones;
}

// Before the catalog pass, a setting column the parameters lack is added
// holding the company's value in every row (WITH VALUES, N before the text of
// a Unicode type) under a named default; read back, it must hold the company's
// value, and only then the default becomes the catalog's, all in one
// transaction. Columns the table holds are left as they are.
TEST_F(ModVersion50Textos, SqlServerAddsTheMissingSettingColumnsWithTheCompanyValues) {
    using platform::Variant;
    servidor.answer("EXEC sp_tables;",
                    testsupport::table({"TABLE_NAME"}, {{Variant{std::string("tblParametrosGenerales")}}}));
    servidor.answer(kColumnasParametrosSqlServer, ListadoParametros({"DIAS_CAD", "TC_IDSITIO"}));
    servidor.answer("SELECT DIAS_CAD FROM tblParametrosGenerales;",
                    testsupport::table({"DIAS_CAD"}, {{Variant{std::int16_t{15}}}, {Variant{std::int16_t{15}}}}));
    servidor.answer("SELECT TC_IDSITIO FROM tblParametrosGenerales;",
                    testsupport::table({"TC_IDSITIO"}, {{Variant{std::string("sitio\\a")}}}));
    AgregaAjustesConValorDeEmpresa(cn, MotorBD::SqlServer, 500, log.ruta(), DefinicionesSqlServer());
    const std::vector<std::string>& sql = servidor.statements();
    const auto desde = std::find(sql.begin(), sql.end(), kColumnasParametrosSqlServer);
    ASSERT_NE(desde, sql.end());
    EXPECT_THAT(std::vector<std::string>(desde + 1, sql.end()),
                ElementsAre("SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;",
                            "SELECT COD_SUCU FROM tblSucursales WHERE (COD_SUCU='SUC1') AND (ES_PRINCIPAL<>0);",
                            "ALTER TABLE tblParametrosGenerales ADD DIAS_CAD SMALLINT NOT NULL CONSTRAINT "
                            "DF_tblParametrosGenerales_DIAS_CAD DEFAULT(15) WITH VALUES;",
                            "SELECT DIAS_CAD FROM tblParametrosGenerales;",
                            "ALTER TABLE tblParametrosGenerales DROP CONSTRAINT DF_tblParametrosGenerales_DIAS_CAD;",
                            "ALTER TABLE tblParametrosGenerales ADD CONSTRAINT DF_tblParametrosGenerales_DIAS_CAD "
                            "DEFAULT(0) FOR DIAS_CAD;",
                            "ALTER TABLE tblParametrosGenerales ADD TC_IDSITIO NVARCHAR(50) NOT NULL CONSTRAINT "
                            "DF_tblParametrosGenerales_TC_IDSITIO DEFAULT(N'sitio\\a') WITH VALUES;",
                            "SELECT TC_IDSITIO FROM tblParametrosGenerales;",
                            "ALTER TABLE tblParametrosGenerales DROP CONSTRAINT DF_tblParametrosGenerales_TC_IDSITIO;",
                            "ALTER TABLE tblParametrosGenerales ADD CONSTRAINT DF_tblParametrosGenerales_TC_IDSITIO "
                            "DEFAULT('') FOR TC_IDSITIO;"));
    EXPECT_TRUE(log.registros().empty());
}

// An added column whose rows do not hold the company's value (a character the
// column's code page lacks) keeps its company default only inside the
// transaction, which is rolled back: the step ends before the catalog pass.
TEST_F(ModVersion50Textos, AnAddedColumnThatDoesNotHoldTheCompanyValueEndsTheStep) {
    using platform::Variant;
    servidor.answer("EXEC sp_tables;",
                    testsupport::table({"TABLE_NAME"}, {{Variant{std::string("tblParametrosGenerales")}}}));
    servidor.answer(kColumnasParametrosSqlServer, ListadoParametros({"TC_IDSITIO"}));
    servidor.answer("SELECT TC_IDSITIO FROM tblParametrosGenerales;",
                    testsupport::table({"TC_IDSITIO"}, {{Variant{std::string("sitio?a")}}}));
    DefinicionesCatalogo definiciones = DefinicionesSqlServer();
    definiciones["TC_IDSITIO"] = "VARCHAR(50) NOT NULL DEFAULT('')";
    try {
        AgregaAjustesConValorDeEmpresa(cn, MotorBD::SqlServer, 500, log.ruta(), definiciones);
        ADD_FAILURE() << "the step was not ended";
    } catch (const platform::Error& error) {
        EXPECT_EQ(error.Number(), migraciones::kErrCopiaIncompleta);
        EXPECT_THAT(error.Description(), HasSubstr("tblEmpresa: TC_IDSITIO."));
    }
    EXPECT_EQ(servidor.statements().back(), "SELECT TC_IDSITIO FROM tblParametrosGenerales;");
    ASSERT_EQ(log.registros().size(), 2u);
    EXPECT_EQ(log.registros()[0].descripcion,
              "tblParametrosGenerales.TC_IDSITIO guarda 'sitio?a' donde se llevó 'sitio\\a' de "
              "tblEmpresa.TC_IDSITIO; se conservan las columnas de tblEmpresa.");
}

// The values of the company go to a Unicode column (nvarchar, nchar, ntext)
// with N before their text; to any other without it.
TEST_F(ModVersion50Textos, SqlServerTextsOfUnicodeColumnsCarryN) {
    servidor.answer(kColumnasParametrosSqlServer, ListadoParametros({}, {"TC_IDSITIO", "TA_FTP", "TC_KEY"}));
    const std::vector<std::string> sql = enviadas(MotorBD::SqlServer, true);
    for (const char* esperada : {
             "UPDATE tblParametrosGenerales SET COD_SUCU='SUC1';",
             "UPDATE tblParametrosGenerales SET TC_IDSITIO=N'sitio\\a' WHERE TC_IDSITIO IS NULL;",
             "UPDATE tblParametrosGenerales SET TC_IDSITIO=N'sitio\\a' WHERE TC_IDSITIO='';",
             "UPDATE tblParametrosGenerales SET TA_FTP=N'ftp.mx' WHERE TA_FTP IS NULL;",
             "UPDATE tblParametrosGenerales SET TA_URL='" ,
             "UPDATE tblParametrosGenerales SET TC_KEY=N'K', TC_EMPRESA='';",
         }) {
        EXPECT_THAT(sql, testing::Contains(testing::StartsWith(esperada)));
    }
}

TEST_F(ModVersion50Textos, SqlServerInsertsTextsOfUnicodeColumnsWithN) {
    servidor.answer(kColumnasParametrosSqlServer, ListadoParametros({}, {"COD_SUCU", "TA_FTP"}));
    EXPECT_THAT(enviadas(MotorBD::SqlServer),
                testing::Contains(testing::HasSubstr("VALUES (N'SUC1',1,0,1,1,1,15,6,-5,1,0,1,1,0,1,0,1,3,'sitio\\a',"
                                                     "'','',1,90,2,10,1,7,'" + kDireccion + "',N'ftp.mx',0,")));
}

TEST_F(ModVersion50Textos, OlderVersionsReadFewerCompanyColumnsAndSkipTheTerminalCopy) {
    parametros(false);
    releidos({"SUC1", "1", "0", "1", "1", "1", "15", "6", "0", "1", "0", "1", "1", "0", "1", "0", "1", "0", "", "0",
              "0", "0", "0", "0", "0", kDireccion, ""});
    ModificarEstructura50(cn, MotorBD::SqlServer, 420, log.ruta());
    const auto& sql = servidor.statements();
    EXPECT_EQ(std::count(sql.begin(), sql.end(), "SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;"), 1);
    // Below 430 the limit, order date, budget and terminal settings keep their starting values;
    // below 500 the airtime settings do.
    EXPECT_THAT(sql[7], HasSubstr("VALUES ('SUC1',1,0,1,1,1,15,6,0,1,0,1,1,0,1,0,1,0,'','','',0,0,0,0,0,0,'" +
                                  kDireccion + "','',0,"));
}

}  // namespace
