// The version chain from 7.0 to 8.5 end to end: the real dispatcher and steps
// with their catalog passes over the shipped catalog's sources, the migrations,
// the checks and the airtime refresh, on the 6.3 seed in MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "console/ActualizaVersiones.h"
#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaMigracion.h"
#include "migrations/Semilla63.h"
#include "support/TestServer.h"

namespace {

using pruebas::Corrida;
using testing::ElementsAre;

// The updater's own rows from 7.0 to 8.5: the steps before and after them are not run here.
const TablaPasos& PasosDe70a85() {
    static const std::vector<FilaPaso> filas = [] {
        std::vector<FilaPaso> propias;
        for (const FilaPaso& fila : PasosActualizador().Filas) {
            if (fila.Version >= 700 && fila.Version <= 850) propias.push_back(fila);
        }
        return propias;
    }();
    static const TablaPasos pasos{filas, nullptr};
    return pasos;
}

bool Corre(Corrida& corrida, const testsupport::ScratchDatabase& db, short F, short T) {
    return ActualizaVersiones(corrida.ventana, PasosDe70a85(),
                              {{0}, db.connectionString(), F, T, MotorBD::MySql, true, {}});
}

const std::vector<std::string> kTodos = {"7.0", "7.2", "7.3", "7.4", "8.0", "8.1", "8.2", "8.3", "8.4", "8.5"};

class CadenaVersion70_85 : public testing::Test {
protected:
    CadenaVersion70_85() : programa(pruebas::CatalogoDistribuido()), db(pruebas::SemillaV63()) {}

    std::string q(const std::string& sql) const { return db.query(sql); }

    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
};

TEST_F(CadenaVersion70_85, FromTheSixThreeSeedToEightFive) {
    Corrida corrida(db);
    ASSERT_TRUE(Corre(corrida, db, 630, 850));
    EXPECT_EQ(corrida.pasos(), kTodos);
    EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 8.5");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_EQ(q("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "850\t0\n");
    EXPECT_TRUE(corrida.registros().empty());

    const std::string sitio = migraciones::kSitioPruebasProveedor4;
    // Providers: service payment 1 chosen, card providers 1 to 4, provider 4 at its test server.
    EXPECT_EQ(q("SELECT * FROM tblProveedoresSE;"), "1\tMulticom®\n");
    EXPECT_EQ(q("SELECT PSE_CODPROV, TC_IDSITIO, PV_LOTCAD, FE_VERSION, FE_ACTUAL, INV_SUCPPAL FROM "
                "tblParametrosGenerales;"),
              "1\t" + sitio + "\t1\t33\t1\t0\n");
    EXPECT_EQ(q("SELECT COD_PROVTC, DES_PROVTC, SITIO_PROVTC, RESP_PROVTC FROM tblProveedoresTC ORDER BY 1;"),
              "1\tMerchantWARE®\t\t\n2\tProsePago®\t\t\n3\tSmartPayment®\t\t\n4\tMoneris®\t" + sitio + "\t\n");
    EXPECT_EQ(q("SELECT COD_TCPROMO, DES_TCPROMO, MIN_TCPROMO, ACTIVA_PROMO FROM tblTcPromociones WHERE "
                "COD_TCPROMO IN (3,7) ORDER BY 1;"),
              "3\tPROMOCIÓN PROPIA\t500.0000\t1\n7\t21 MESES SIN INTERESES\t0.0000\t0\n");
    EXPECT_EQ(q("SELECT COUNT(*) FROM tblTcPromociones;"), "8\n");
    EXPECT_EQ(q("SELECT * FROM tblProveedoresME;") + q("SELECT * FROM tblServiciosME;"),
              "1\tANTAD®\n1\tTransfer®\t1\n");

    // Payment forms: 7.0 copied the descriptions, 8.0 took the two-character key,
    // 8.2 set the credit kinds to 99, the check corrected '1'.
    EXPECT_EQ(q("SELECT COD_FRP, SAT_MPAGO, CLAVE_SAT FROM tblFormasPago ORDER BY 1;"),
              "1\tEFECTIVO\t\n2\t03\t03\n3\tVALES DE DESPENSA\t01\n5\tPor definir\t99\n");
    // Taxes: types 0 and 3 and tax 0 added, keys by type, the amount flag of type 0.
    EXPECT_EQ(q("SELECT COD_TIPO, DES_TIPO, CLAVE_CFDI FROM tblTipoImpuesto ORDER BY 1;"),
              "0\tEXENTO\t\n1\tIVA\t002\n2\tIEPS\t003\n3\tIMPUESTO LOCAL\t\n4\tISR\t001\n");
    EXPECT_EQ(q("SELECT COD_IMP, TIPO_IMP, EN_IMPORTE, CLAVE_CFDI FROM tblImpuestos ORDER BY 1;"),
              "0\t0\t0\t\n1\t1\t0\t002\n2\t2\t0\t003\n5\t0\t9\t\n");
    // HOST kept its code and got its permission row.
    EXPECT_EQ(q("SELECT COD_PERFIL, PV_CAMBIARPRECIO, CP_COMPLEMENTO FROM tblPerfilPermisos ORDER BY 1;"),
              "0\t1\tNULL\n6\t0\t0\n");
    // Units and invoice lines: SAT keys, 'KIT' to 'KT', the unit ACT, the daily sale's unit.
    EXPECT_EQ(q("SELECT COD_UND, CVE_CFDI FROM tblCatUnidades ORDER BY 1;"),
              "ACT\tACT\nCJA\tXBX\nKG\tKGM\nM\tZZ\nPAQ\tKT\nPZA\tH87\n");
    EXPECT_EQ(q("SELECT NUM_REN, COD_UND, UND_CFDI, FOLIO_NV, IMPINT_REN FROM tblFacturasRen ORDER BY 1;"),
              "1\tPZA\tZZ\t\t0.0000\n2\tPZA\tH87\t\t0.0000\n3\tPAQ\tKT\t\t0.0000\n");
    EXPECT_EQ(q("SELECT COD1_ART, COD_UND FROM tblPrecios ORDER BY 1;"), "REFRESCO\tPZA\nVTADIA\tACT\n");
    // The reserved articles: 8.0 wrote the first with group (1, 1), the check the
    // second with the lowest group and grouping; product keys eight digits.
    EXPECT_EQ(q("SELECT COD1_ART, CVE_CFDI FROM tblCatArticulos ORDER BY 1;"),
              "CAFE\t50201700\nREFRESCO\t01010101\nVTADIA\t01010101\nYQ_CFDI33_GLOBAL_SAT\t01010101\n"
              "YQ_CFDI_PUBLICOG_SAT\t01010101\n");
    EXPECT_EQ(q("SELECT * FROM tblGpoArticulos ORDER BY 1;"),
              "YQ_CFDI33_GLOBAL_SAT\t1\t1\nYQ_CFDI_PUBLICOG_SAT\t3\t2\n");
    EXPECT_EQ(q("SELECT COD1_ART, COD_UND, PCIO_PUNTOS FROM tblUndCosPreArt ORDER BY 1;"),
              "REFRESCO\tPZA\t2.0000\nVTADIA\tACT\t0.0000\nYQ_CFDI33_GLOBAL_SAT\tACT\t0.0000\n"
              "YQ_CFDI_PUBLICOG_SAT\tACT\t0.0000\n");

    // Dates: no NULL and no zero date left.
    EXPECT_EQ(q("SELECT FEC_CAD FROM tblRenInvFisico ORDER BY NUM_REN;"), "1800-01-01\n1800-01-01\n2024-05-01\n");
    EXPECT_EQ(q("SELECT ULTIMO_CICLICO FROM tblCatAlmacenes ORDER BY 1;"), "1800-01-01\n1800-01-01\n");
    // Returns of a database that started below 7.3 count as sent; the main branch's flag is 1.
    EXPECT_EQ(q("SELECT FOLIO_DEV, ENVIADO, CONF_CFDI FROM tblEncDevolucion ORDER BY 1;"), "D1\t1\t\nD2\t1\t\nD3\t1\tX\n");
    EXPECT_EQ(q("SELECT * FROM tblSucursales ORDER BY 1;"), "CEN\t1\nSUR\t0\n");
    EXPECT_EQ(q("SELECT USO_CFDI FROM tblFacturasEnc ORDER BY FOLIO_FAC;"), "P01\nP01\nG03\n");
    EXPECT_EQ(q("SELECT TIPO_MONEDA, CVEPAGO_SAT FROM tblFacturaElectronica ORDER BY FOLIO;"), "MXN\t\nUSD\t01\n");
    EXPECT_EQ(q("SELECT CFDI_PAGO FROM tblConceptos ORDER BY 1;"), "0\n1\n");
    EXPECT_EQ(q("SELECT * FROM tblParamPuntos;"), "1\t0\t\n");
    EXPECT_EQ(q("SELECT TOKEN_FIDELTA, PROMO_FIDELTA FROM tblPuntos;"), "\t0\n");

    // Menus: the cycle count and the closing option for profiles 0 to 2 and their users.
    EXPECT_EQ(q("SELECT COD_PERFIL, ORDEN_MENU, NOMBRE_OPCION, TITULO_OPCION, MODULO_EDICION FROM tblPlantillaMenus "
                "ORDER BY MODULO_EDICION, ORDEN_MENU, COD_PERFIL;"),
              "0\t1\tmnuFileOpe\tEmpresa\t10\n"
              "0\t69\tmnuAlmFisCont\tGenerar Conteo\t10\n1\t69\tmnuOtraOpcion\tOtra\t10\n"
              "2\t69\tmnuAlmFisCont\tGenerar Conteo\t10\n"
              "0\t216\tmnuSisCierre\tCierre\t10\n1\t216\tmnuSisCierre\tCierre\t10\n2\t216\tmnuSisCierre\tCierre\t10\n"
              "0\t67\tmnuAlmFisCont\tGenerar Conteo\t11\n1\t67\tmnuAlmFisCont\tGenerar Conteo\t11\n"
              "2\t67\tmnuAlmFisCont\tGenerar Conteo\t11\n"
              "0\t218\tmnuSisCierre\tCierre\t11\n1\t218\tmnuSisCierre\tCierre\t11\n2\t218\tmnuSisCierre\tCierre\t11\n");
    EXPECT_EQ(q("SELECT * FROM tblMenusPV ORDER BY 1, 2;"),
              "ADMIN\t69\tmnuAlmFisCont\nADMIN\t216\tmnuSisCierre\nCAJA\\1\t69\tmnuAlmFisCont\n"
              "CAJA\\1\t216\tmnuSisCierre\nD'ANGELO\t69\tmnuAlmFisCont\nD'ANGELO\t216\tmnuSisCierre\n");
    EXPECT_EQ(q("SELECT * FROM tblMenusFF ORDER BY 1, 2;"),
              "ADMIN\t67\tmnuAlmFisCont\nADMIN\t218\tmnuSisCierre\nCAJA\\1\t67\tmnuAlmFisCont\n"
              "CAJA\\1\t218\tmnuSisCierre\nD'ANGELO\t67\tmnuAlmFisCont\nD'ANGELO\t218\tmnuSisCierre\n");

    // Structure: widths, the long original string, the retired table.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEncPaquetes", "DES1_PAQ"), "varchar(60) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblLugarExpedicion", "INT_EXP"), "varchar(255) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatClientes", "NOM_CLI"), "varchar(254) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatClientes", "MAIL_CLI"), "varchar(100) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblOCOMEnc", "PED_IMP"), "varchar(21) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblPedimentosVtas", "PEDIMENTO"), "varchar(21) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFacturaElectronica", "CADENA_ORIGINAL"), "mediumtext YES");
    EXPECT_EQ(q("SELECT CADENA_ORIGINAL FROM tblFacturaElectronica ORDER BY FOLIO;"), "||3.3|A|1||\n\n");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblBitacoraRem"), "");
}

TEST_F(CadenaVersion70_85, ASecondRunFromTheResultChangesNothing) {
    {
        Corrida primera(db);
        ASSERT_TRUE(Corre(primera, db, 630, 850));
    }
    const std::string antes = pruebas::Contenido(db);
    Corrida segunda(db);
    EXPECT_TRUE(Corre(segunda, db, 850, 850));
    EXPECT_THAT(segunda.pasos(), ElementsAre("8.5"));
    EXPECT_EQ(pruebas::Contenido(db), antes);
    // The 8.5 check finds everything in place, D'ANGELO's closing-option rows included.
    EXPECT_TRUE(segunda.registros().empty());
}

TEST_F(CadenaVersion70_85, EightZeroCompletesTheCompanionTablesThatTheMainDatabaseHolds) {
    db.exec("CREATE TABLE tblAC_Usuarios (Id_Usuario VARCHAR(30) NOT NULL PRIMARY KEY);");
    Corrida corrida(db);
    ASSERT_TRUE(Corre(corrida, db, 800, 800));
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblAC_Paquetes"), testing::HasSubstr("Nombre_Paquete"));
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblDp_Config"), "");
    const auto& textos = corrida.operador.progressTexts();
    const auto ac = std::find(textos.begin(), textos.end(), "Revisando estructura para tablas AC...");
    EXPECT_NE(ac, textos.end());
    EXPECT_NE(std::find(ac, textos.end(), "Completada modificación a tablas AC"), textos.end());
    EXPECT_EQ(std::find(textos.begin(), textos.end(), "Revisando estructura para tablas DP..."), textos.end());
    // A run that starts at 8.0 keeps the table that 8.0 retires from older databases.
    EXPECT_NE(pruebas::ColumnasDe(db.name(), "tblBitacoraRem"), "");
}

TEST(CadenaVersion70_85Pasos, TheStartAndTargetDecideWhichStepsRun) {
    struct Caso {
        short F, T;
        std::vector<std::string> pasos;
        const char* version;  // tblVersion afterwards
    };
    const Caso casos[] = {
        {630, 700, {"7.0"}, "700\n"},
        {700, 720, {"7.0", "7.2"}, "720\n"},
        {720, 740, {"7.2", "7.3", "7.4"}, "740\n"},
        {740, 810, {"7.4", "8.0", "8.1"}, "810\n"},
        {820, 840, {"8.2", "8.3", "8.4"}, "840\n"},
        {850, 850, {"8.5"}, "850\n"},
        {851, 850, {}, "630\n"},
    };
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.F) + " -> " + std::to_string(caso.T));
        testsupport::ScratchDatabase db(pruebas::SemillaV63());
        Corrida corrida(db);
        Corre(corrida, db, caso.F, caso.T);
        EXPECT_EQ(corrida.pasos(), caso.pasos);
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), caso.version);
    }
}

}  // namespace
