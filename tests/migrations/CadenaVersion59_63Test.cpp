// The version chain from 5.9.0 to 6.3 end to end: the real dispatcher and
// steps with their catalog passes over the shipped catalog, the migrations,
// the airtime refresh and the password encryption, on a 5.8 database in MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/PasosVersion.h"
#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "platform/Clock.h"
#include "platform/Encriptador.h"
#include "platform/Operator.h"
#include "support/CatalogFixture.h"

namespace {

using pruebas::Corrida;
using testing::ElementsAre;
using testing::ElementsAreArray;

const std::vector<std::string> kTodos = {"5.9.0", "5.9.3", "5.9.5", "5.9.6", "5.9.7", "5.9.8",
                                         "5.9.9", "6.0",   "6.1",   "6.2",   "6.3"};

class CadenaVersion59_63 : public testing::Test {
protected:
    CadenaVersion59_63() : programa(pruebas::CatalogoDistribuido()), db(pruebas::SemillaV58()) {
        platform::setClockForTests([] { return platform::DateTime{2024, 3, 15, 10, 30, 0}; });
    }
    ~CadenaVersion59_63() override { platform::setClockForTests({}); }

    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
};

TEST_F(CadenaVersion59_63, FromFiveEightToSixThree) {
    Corrida corrida(db);
    ASSERT_TRUE(corrida.corre(580, 630));
    EXPECT_EQ(corrida.pasos(), kTodos);
    EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 6.3");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "630\t0\n");

    // 5.9.0: money margins, option 47 for profile 0 in module 10 (11 had it) and for the users of profiles 0 to 2.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatArticulos", "PTO_MAR"), "decimal(13,4) NO");
    EXPECT_EQ(db.query("SELECT PTO_MAR FROM tblPrecios ORDER BY COD1_ART;"), "20.1250\n0.0000\n");
    EXPECT_EQ(db.query("SELECT COD_PERFIL, MODULO_EDICION FROM tblPlantillaMenus WHERE ORDEN_MENU=47 "
                       "ORDER BY MODULO_EDICION;"),
              "0\t10\n0\t11\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPV WHERE ORDEN_MENU=47 ORDER BY COD_USUARIO;"),
              "ADMIN\nCAJA\\1\nD'ANGELO\nMESERO\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusFF WHERE ORDEN_MENU=47 ORDER BY COD_USUARIO;"),
              "ADMIN\nCAJA\\1\nD'ANGELO\nMESERO\n");

    // 5.9.3 and 5.9.5: report settings, discounts, unit prices, printing, the modifiers numbered per package.
    EXPECT_EQ(db.query("SELECT REP_NOMEMP, REP_NOMCOM, PV_COSTOREP, PV_PRINTREG, FE_FOLIONUM, TA_CADENA "
                       "FROM tblParametrosGenerales;"),
              "1\t0\t0\t1\t0\t0\n");
    EXPECT_EQ(db.query("SELECT NUM_REN, PCIO_UNI, IMP_SINDESC, DCTO_GRAL FROM tblFacturasRen ORDER BY NUM_REN;"),
              "1\t30.0000\t0.0000\t0.0000\n2\t22.0000\t44.0000\t0.0000\n3\t14.5000\t29.0000\t1.5000\n");
    EXPECT_EQ(db.query("SELECT IMP_SINDESC, DCTO_GRAL FROM tblRenVentas ORDER BY NUM_REN;"),
              "0.0000\t0.0000\n12.0000\t2.0000\n");
    EXPECT_EQ(db.query("SELECT COD_PAQ, COD_ART, ORDEN_MOD FROM tblModificadores ORDER BY COD_PAQ, COD_ART;"),
              "A\tX\t1\nA\tY\t2\nB\tZ\t1\nC\tC1\t1\nC\tC2\t1\n");
    EXPECT_EQ(db.query("SELECT FOLIO_DEV, FOLIO_FACT FROM tblEncDevolucion ORDER BY FOLIO_DEV;"), "D1\t\nD2\tA-1\n");

    // 5.9.6: names of 120; 5.9.7: the kiosk option for profiles 0 and 1 and the users of profiles 0 and 1.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatClientes", "NOM_CLI"), "varchar(120) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatProveedor", "NOM_PROV"), "varchar(120) NO");
    EXPECT_EQ(db.query("SELECT COD_PERFIL, NOMBRE_OPCION, TITULO_OPCION, ES_RAMA_DE FROM tblPlantillaMenus "
                       "WHERE ORDEN_MENU=217 AND MODULO_EDICION=11 ORDER BY COD_PERFIL;"),
              "0\tmnuSisConfigKi\tConfigurar Kiosco\t210\n1\tmnuSisConfigKi\tConfigurar Kiosco\t210\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusFF WHERE ORDEN_MENU=217 ORDER BY COD_USUARIO;"),
              "ADMIN\nCAJA\\1\nD'ANGELO\n");

    // 5.9.9: service fills, the local tax, the XML folder arriving with single backslashes, the certificate date.
    EXPECT_EQ(db.query("SELECT COD_TIPO, DES_TIPO FROM tblTipoImpuesto ORDER BY COD_TIPO;"),
              "1\tTRASLADADO\n2\tRETENIDO\n3\tIMPUESTO LOCAL\n");
    EXPECT_EQ(db.query("SELECT CNX_PSE, IMPTO_SER, FE_RUTAXML, FE_VENCERT FROM tblParametrosGenerales;"),
              "\t0\tC:\\Suite\\XmlCfdi\t2024-03-15\n");
    EXPECT_EQ(db.query("SELECT COD1_ART, EQV_IMP1, EQV_IMP2 FROM tblCatArticulos ORDER BY COD1_ART;"),
              "ACEITE1L\t0.0000\t1.0000\nLECHE1L\t0.0000\t0.0000\n");
    EXPECT_EQ(db.query("SELECT COD_CAJ, PASWD_SER, PRINT_SER, COMER_SER FROM tblCajas WHERE COD_CAJ<=2 "
                       "ORDER BY COD_CAJ;"),
              "1\t\t\t0\n2\tsrv\tEPSON\t7\n");

    // 6.0: widths, the retired table and column gone, lots and sentinel dates, the company identifier.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", "DIR1_EMP"), "varchar(70) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblUsuarios", "PASS1_USU"), "varchar(40) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "PASWD_SER"), "varchar(40) NO");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "MGW10008"), "");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblRenMesas"), testing::Not(testing::HasSubstr("COD2_ART")));
    EXPECT_EQ(db.query("SELECT NUM_LOT, FEC_CAD FROM tblFacturasRen ORDER BY NUM_REN;"),
              "\t1800-01-01\nL-7\t1800-01-01\n\t2011-06-30\n");
    EXPECT_EQ(db.query("SELECT FEC_CAD FROM tblRenInvFisico ORDER BY NUM_REN;"),
              "1800-01-01\n1800-01-01\n2012-01-31\n");
    EXPECT_EQ(db.query("SELECT COD_CLI, NOM_COM, MAIL_CFD FROM tblCatClientes ORDER BY COD_CLI;"),
              "C001\t\tjose@example.com\nC002\tEl Bajío\t\n");
    EXPECT_EQ(db.query("SELECT COUNT(*), MAX(ID_EMPRESA) FROM tblIdEmpresa;"), "1\t\n");

    // 6.0: the airtime passwords of 1 to 10 characters encrypted; the second pair stays in clear.
    EXPECT_EQ(db.query("SELECT COD_CAJ, TA_PASSWORD, TA_PASSWORD2 FROM tblCajas ORDER BY COD_CAJ;"),
              "1\tyqldIrxNK3P6mVgY2n4/fViUhCQtrec=\tsecreta\n"
              "2\tNULL\tNULL\n"
              "3\tclave#larga1\tclave#larga1\n"
              "4\t9Q6ExpFhdlJdgUqoFF3H29wrEfWujiDmyWw=\tdiez\\56789\n"
              "5\t\t\n"
              "6\tqWqrTEeKKyoR6luvp4XZtIfWETi/NME=\taño2024\n");

    // 6.1: mail of 255, the profile HOST after profiles 0 to 5, its permissions all off, its user.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatClientes", "MAIL_CFD"), "varchar(255) NO");
    EXPECT_EQ(db.query("SELECT COD_PERFIL FROM tblPerfiles WHERE DES_PERFIL='HOST';"), "6\n");
    EXPECT_EQ(db.query("SELECT COD_PERFIL, PV_CAMBIARPRECIO + GT_BORRARMODULO + CP_COMPLEMENTO FROM "
                       "tblPerfilPermisos ORDER BY COD_PERFIL;"),
              "0\t1\n6\t0\n");
    EXPECT_EQ(db.query("SELECT NOM_USU, ESTATUS, TIP_USU, PASS1_USU, PASS2_USU, COM_USU, MAX_DES FROM tblUsuarios "
                       "WHERE COD_USU='HOST';"),
              "HOST\t0\t6\tHd5KpWn7TsQ=\tHd5KpWn7TsQ=\t0.0000\t0.0000\n");

    // 6.2 and 6.3: providers 1, 3 and 4 only, no promotion, the cash concepts, the site cleared.
    EXPECT_EQ(db.query("SELECT COD_PROVTC, DES_PROVTC, SITIO_PROVTC, RESP_PROVTC FROM tblProveedoresTC "
                       "ORDER BY COD_PROVTC;"),
              "1\tMerchantWARE®\t\t\n3\tSmartPayment®\t\t\n4\tMoneris®\t" +
                  std::string(migraciones::kSitioPruebasProveedor4) + "\t\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblTcPromociones;"), "0\n");
    EXPECT_EQ(db.query("SELECT COD_CON, CON_CEP FROM tblAuxCaja ORDER BY NUM_MOV;"),
              "IEFE\tIEFE\nRCAJ\tNULL\nOTRO\t\nRCAJ\tR9\n");
    EXPECT_EQ(db.query("SELECT TC_IDSITIO FROM tblParametrosGenerales;"), "\n");

    // The user D'ANGELO gets his menu rows like the others: nothing is logged.
    EXPECT_TRUE(corrida.registros().empty());
}

TEST_F(CadenaVersion59_63, RunningAgainChangesNothingAndAddsNoDuplicate) {
    {
        Corrida primera(db);
        ASSERT_TRUE(primera.corre(580, 630));
    }
    const std::string antes = pruebas::Contenido(db);

    // The next run reads 630: only the 6.3 step runs, and it finds nothing left to do.
    Corrida segunda(db);
    EXPECT_TRUE(segunda.corre(630, 630));
    EXPECT_THAT(segunda.pasos(), ElementsAre("6.3"));
    EXPECT_EQ(pruebas::Contenido(db), antes);
    EXPECT_TRUE(segunda.registros().empty());

    // A run that reads 590 takes every step again over the migrated data: the user
    // menu rows are offered again and refused; the retired column, already gone, is not dropped again.
    Corrida tercera(db);
    EXPECT_TRUE(tercera.corre(590, 630));
    EXPECT_EQ(tercera.pasos(), kTodos);
    EXPECT_EQ(pruebas::Contenido(db), antes);
    const std::string duplicado = std::to_string(pruebas::kIntegridad);
    const std::string en59 = "Error en ActualizaCamposVersion59 :";
    const std::string en597 = "Error en ModificarEstructura597 :";
    EXPECT_THAT(
        tercera.registros(),
        ElementsAreArray({en59 + duplicado, en59 + duplicado, en59 + duplicado, en59 + duplicado, en59 + duplicado,
                          en59 + duplicado, en59 + duplicado, en59 + duplicado, en597 + duplicado, en597 + duplicado,
                          en597 + duplicado}));
}

TEST_F(CadenaVersion59_63, AMissingEncryptionComponentLeavesSixZeroWholeToTheNextRun) {
    platform::RegistraEncriptador(false);
    {
        Corrida corrida(db);
        corrida.operador.answerNextBox(platform::vbOK, "Error 429");
        EXPECT_FALSE(corrida.corre(599, 630));
        EXPECT_THAT(corrida.pasos(), ElementsAre("5.9.9", "6.0"));
        ASSERT_EQ(corrida.operador.boxes().size(), 1u);
        EXPECT_EQ(corrida.operador.boxes()[0].text, "Error 429\r\nActiveX component can't create object");
        EXPECT_EQ(corrida.operador.boxes()[0].title, "Error al actualizar a v.6.3.0  a partir de v.5.9.9");
    }
    platform::RegistraEncriptador(true);
    // 6.0 never wrote its version row, so the next run does the step again, encryption included.
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "599\n");
    EXPECT_EQ(db.query("SELECT TA_PASSWORD FROM tblCajas WHERE COD_CAJ=1;"), "secreta\n");

    Corrida otra(db);
    ASSERT_TRUE(otra.corre(599, 630));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "630\n");
    EXPECT_EQ(db.query("SELECT CHAR_LENGTH(TA_PASSWORD) > 10 FROM tblCajas WHERE COD_CAJ=1;"), "1\n");
}

TEST_F(CadenaVersion59_63, APassThatSetsItsErrorFlagEndsItsStepBeforeTheMigration) {
    Corrida corrida(db);
    corrida.ventana.NombreBD = "otra_base";
    corrida.operador.answerNextBox(platform::vbOK, "La base de datos no existe");
    EXPECT_FALSE(Actualiza595(corrida.ventana, db.connectionString(), 593, 630, MotorBD::MySql));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "580\n");
    EXPECT_EQ(db.query("SELECT ORDEN_MOD FROM tblModificadores WHERE COD_PAQ='B';"), "0\n");
}

TEST(CadenaVersion59_63Pasos, TheStartAndTargetDecideWhichStepsRun) {
    struct Caso {
        short F, T;
        std::vector<std::string> pasos;
        const char* version;  // tblVersion afterwards
    };
    const Caso casos[] = {
        {580, 590, {"5.9.0"}, "590\n"},
        {580, 599, {"5.9.0", "5.9.3", "5.9.5", "5.9.6", "5.9.7", "5.9.8", "5.9.9"}, "599\n"},
        {590, 596, {"5.9.0", "5.9.3", "5.9.5", "5.9.6"}, "596\n"},
        {593, 605, {"5.9.3", "5.9.5", "5.9.6", "5.9.7", "5.9.8", "5.9.9", "6.0"}, "605\n"},
        {599, 610, {"5.9.9", "6.0", "6.1"}, "614\n"},
        {610, 630, {"6.1", "6.2", "6.3"}, "630\n"},
        {614, 630, {"6.2", "6.3"}, "630\n"},
        {630, 630, {"6.3"}, "630\n"},
    };
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.F) + " -> " + std::to_string(caso.T));
        testsupport::ScratchDatabase db(pruebas::SemillaV58());
        Corrida corrida(db);
        EXPECT_TRUE(corrida.corre(caso.F, caso.T));
        EXPECT_EQ(corrida.pasos(), caso.pasos);
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), caso.version);
    }
}

}  // namespace
