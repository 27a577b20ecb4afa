// The version chain from 5.3 to 5.8 end to end: the real dispatcher, the steps
// 5.0 to 5.8 with their catalog passes over the shipped catalog, the
// migrations and the airtime refreshes, on the 5.0 seed with the rows of
// tests/fixtures/suite_v50_53a58.sql, in MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/Semilla53a58.h"
#include "support/CatalogFixture.h"

namespace {

using testing::ElementsAre;

// The run as the window starts it, with "PERSONA FISICA" chosen as the tax regime.
void EligeRegimen(pruebas::Corrida& corrida) {
    corrida.ventana.cmbRegimen.Items = {"PERSONA MORAL", "PERSONA FISICA", "PERSONA FISICA CON ACTIVIDAD EMPRESARIAL"};
    corrida.ventana.cmbRegimen.ListIndex = 1;
}

class CadenaVersion53a58 : public testing::Test {
protected:
    CadenaVersion53a58() : programa(pruebas::CatalogoDistribuido()), db(pruebas::SemillaV50Con53a58()) {}

    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
};

TEST_F(CadenaVersion53a58, FromTheSeedToVersion580) {
    pruebas::Corrida corrida(db);
    EligeRegimen(corrida);
    ASSERT_TRUE(corrida.corre(500, 580));
    EXPECT_THAT(corrida.pasos(), ElementsAre("5.0", "5.1", "5.2", "5.3", "5.4", "5.5", "5.6", "5.7", "5.8"));
    EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 5.8");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    // 5.8's row names VER alone; the seed's CXC_CENTRAL has no default.
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "580\tNULL\n");

    // 5.3: the retired modifier tables that 5.2 left are gone, the one with a row stays;
    // the back-office option for profiles 0, 1 and 2 (which has the packages option).
    EXPECT_EQ(db.query("SELECT DES_MODIF FROM tblModifComanda;"), "Sin cebolla\n");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblListasSeleccionables"), "");
    EXPECT_EQ(db.query("SELECT COD_PERFIL FROM tblPlantillaMenus WHERE NOMBRE_OPCION='mnuCatModif' ORDER BY 1;"),
              "0\n1\n2\n");
    // Every active user whose profile has it, D'ANGELO's quote and CAJA\1's backslash kept.
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusFF WHERE ORDEN_MENU=146 ORDER BY 1;"),
              "ADMIN\nCAJA\\1\nD'ANGELO\nMESERO\n");
    EXPECT_EQ(db.query("SELECT COD_SUCU FROM tblAuxCaja ORDER BY NUM_MOV;"), "CEN\nCEN\nNTE\n");
    EXPECT_EQ(db.query("SELECT COD_SUCU FROM tblCortes ORDER BY NUM_CORTE;"), "CEN\nSUR\n");

    // 5.4: the address in one line of 70, its second line and the card-terminal columns gone (5.5).
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", "DIR1_EMP"), "varchar(70) NO");
    EXPECT_EQ(db.query("SELECT DIR1_EMP, EXPEDICION FROM tblEmpresa;"), "Calle 60 No. 491-A por 57 y 59\t1\n");
    for (const char* retirada : {"DIR2_EMP", "TC_PROV", "TC_ID"}) {
        EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblEmpresa", retirada), "") << retirada;
    }
    EXPECT_EQ(db.query("SELECT COD_PERFIL, PV_BLOQUEARAPAR, FF_MOVSMESACUENTA, CP_COMPLEMENTO FROM tblPerfilPermisos "
                       "ORDER BY COD_PERFIL;"),
              "0\t1\t1\t1\n1\t1\t1\t0\n2\t1\t0\t0\n4\t0\t0\t0\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPV WHERE ORDEN_MENU=68 ORDER BY 1;"),
              "ADMIN\nCAJA\\1\nD'ANGELO\nMESERO\n");

    // 5.5: the empty municipality, the PAC setting; the password column at 255.
    EXPECT_EQ(db.query("SELECT MUN_CID FROM tblCiudad WHERE COD_CID=3;"), "Monterrey\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblParametrosGenerales", "FE_CONTRASENA"), "varchar(255) NO");

    // 5.6: the catalogues, the chosen regime, the cartas of the groups, the lines' zero dates.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblCartas;") + db.query("SELECT COUNT(*) FROM tblExpedicion;"), "3\n2\n");
    EXPECT_EQ(db.query("SELECT COD_REGIMEN FROM tblRegimenEmpresa WHERE ACTIVO=1;"), "2\n");
    EXPECT_EQ(db.query("SELECT COD_CARTA FROM tblGruposPVEnc ORDER BY COD_GPO;"), "1\n1\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblRenMesas WHERE FECHA_COM=CURDATE() AND HORA_COM IS NOT NULL;"), "2\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(40) NO");
    EXPECT_EQ(db.query("SELECT COD_USUARIO, ORDEN_MENU FROM tblMenusFF WHERE ORDEN_MENU IN (46, 181) ORDER BY 1, 2;"),
              "ADMIN\t46\nADMIN\t181\nCAJA\\1\t46\nCAJA\\1\t181\nD'ANGELO\t46\nD'ANGELO\t181\n");

    // 5.7: the second credentials equal the first ones, the airtime address.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblCajas WHERE NOT (TA_USUARIO2 <=> TA_USUARIO) OR "
                       "NOT (TA_PASSWORD2 <=> TA_PASSWORD);"),
              "0\n");
    EXPECT_EQ(db.query("SELECT TA_URL FROM tblParametrosGenerales;"),
              std::string(migraciones::kDireccionTiempoAire) + "\n");

    // 5.8: the purchase lines' warehouses (the quoted folio's included), the retired log columns.
    EXPECT_EQ(db.query("SELECT FOL_DOC, NUM_REN, COD_ALM FROM tblComprasRen ORDER BY FOL_DOC, NUM_REN;"),
              "C'002\t1\tA\\2\nC-001\t1\tA1\nC-001\t2\tA1\nC-001\t3\tB7\n");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblBitacoraComanda").find("COD_CON"), std::string::npos);
    EXPECT_EQ(db.query("SELECT COD_ACCION FROM tblBitacoraComanda;"), "205\n");
    EXPECT_EQ(db.query("SELECT FE_DESCTO, PRECIO_DECIMAL FROM tblParametrosGenerales;"), "1\t4\n");
    EXPECT_EQ(db.query("SELECT COD_EMPRESA FROM tblMontosTA WHERE CLAVE_TA='M050';"), "1\n");

    // Only the seed's long airtime password, which keeps its column from being
    // narrowed. What an earlier step already retired (the two tables 5.2 drops,
    // DIR2_EMP that 5.4 drops, the index the first catalog pass drops) is
    // passed over without a record.
    const std::string recortaria = std::to_string(migraciones::kErrCambioRecortaria);
    EXPECT_THAT(corrida.registros(), ElementsAre("Error en ModificarEstructura50 (Sin Tovrin.mdb) :" + recortaria,
                                                 "Error en ModificarEstructura52 :" + recortaria));
}

TEST_F(CadenaVersion53a58, ASecondRunChangesNothingAndAddsNoRow) {
    {
        pruebas::Corrida primera(db);
        EligeRegimen(primera);
        ASSERT_TRUE(primera.corre(500, 580));
    }
    const std::string antes = pruebas::Contenido(db);
    pruebas::Corrida segunda(db);
    EligeRegimen(segunda);
    segunda.corre(580, 580);
    EXPECT_TRUE(segunda.pasos().empty());
    EXPECT_EQ(pruebas::Contenido(db), antes);
    EXPECT_TRUE(segunda.registros().empty());

    // Even the steps 5.4 to 5.8 run again over the result add no row and change no data:
    // what they would add again is refused or already there.
    pruebas::Corrida otra(db);
    EligeRegimen(otra);
    ASSERT_TRUE(otra.corre(530, 580));
    EXPECT_THAT(otra.pasos(), ElementsAre("5.4", "5.5", "5.6", "5.7", "5.8"));
    EXPECT_EQ(pruebas::Contenido(db), antes);
}

// 5.6 stopped by its refused seed of the menu cards: the database still
// reads as 5.5, a run with the cause still there stops alike and changes
// nothing, and once the cause is gone 5.6 ends as on a sound database. On
// InnoDB the seed's transaction leaves no card behind; on MyISAM, which
// has no transactions, card 1 stays, and the next run adds the rest.
struct MotorCartas {
    const char* motor;
    const char* cartasDetenida;  // tblCartas after the stopped run
};

void PrintTo(const MotorCartas& caso, std::ostream* salida) { *salida << caso.motor; }

class CadenaVersion53a58Detenida : public testing::TestWithParam<MotorCartas> {
protected:
    testsupport::CatalogFixture programa{pruebas::CatalogoDistribuido()};
};

TEST_P(CadenaVersion53a58Detenida, AStepStoppedByARefusedStatementIsDoneWholeByTheNextRun) {
    pruebas::RelojFijo reloj;
    const auto corre = [](testsupport::ScratchDatabase& base, short F, short T) {
        pruebas::Corrida corrida(base);
        EligeRegimen(corrida);
        return corrida.corre(F, T);
    };
    testsupport::ScratchDatabase sana(pruebas::SemillaV50Con53a58());
    ASSERT_TRUE(corre(sana, 500, 540));
    ASSERT_TRUE(corre(sana, 540, 580));

    testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58());
    ASSERT_TRUE(corre(db, 500, 540));
    db.exec(std::string("ALTER TABLE tblCartas ENGINE=") + GetParam().motor + ";");
    db.exec("ALTER TABLE tblCartas ADD CONSTRAINT sinCarta2 CHECK (COD_CARTA <> 2);");
    const auto detenida = [&] {
        pruebas::Corrida corrida(db);
        EligeRegimen(corrida);
        corrida.operador.answerNextBox(platform::vbOK, "CONSTRAINT");
        EXPECT_FALSE(corrida.corre(540, 580));
        ASSERT_EQ(corrida.operador.boxes().size(), 1u);
        EXPECT_EQ(corrida.operador.boxes()[0].title, "Error al actualizar a v.5.8.0  a partir de v.5.5.0");
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "550\n");
        EXPECT_EQ(db.query("SELECT COD_CARTA FROM tblCartas;"), GetParam().cartasDetenida);
    };
    detenida();
    const std::string antes = pruebas::Contenido(db);
    detenida();
    EXPECT_EQ(pruebas::Contenido(db), antes);

    db.exec("ALTER TABLE tblCartas DROP CONSTRAINT sinCarta2;");
    ASSERT_TRUE(corre(db, 550, 580));
    EXPECT_EQ(db.query("SELECT COD_CARTA FROM tblCartas ORDER BY 1;"), "1\n2\n3\n");
    EXPECT_EQ(pruebas::Contenido(db), pruebas::Contenido(sana));
}

INSTANTIATE_TEST_SUITE_P(Motores, CadenaVersion53a58Detenida,
                         testing::Values(MotorCartas{"InnoDB", ""}, MotorCartas{"MyISAM", "1\n"}),
                         [](const testing::TestParamInfo<MotorCartas>& caso) { return std::string(caso.param.motor); });

struct Tramo {
    short F, T;
    std::vector<std::string> pasos;
    const char* version;  // tblVersion afterwards
};

void PrintTo(const Tramo& tramo, std::ostream* salida) { *salida << tramo.F << " -> " << tramo.T; }

class TramosVersion53a58 : public testing::TestWithParam<Tramo> {};

TEST_P(TramosVersion53a58, TheStartAndTargetDecideWhichStepsRun) {
    const Tramo& tramo = GetParam();
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58());
    pruebas::Corrida corrida(db);
    EXPECT_EQ(corrida.corre(tramo.F, tramo.T), !tramo.pasos.empty());
    EXPECT_EQ(corrida.pasos(), tramo.pasos);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), tramo.version);
}

INSTANTIATE_TEST_SUITE_P(Cadena, TramosVersion53a58,
                         testing::Values(Tramo{500, 530, {"5.0", "5.1", "5.2", "5.3"}, "530\n"},
                                         Tramo{520, 540, {"5.3", "5.4"}, "540\n"},
                                         Tramo{529, 560, {"5.3", "5.4", "5.5", "5.6"}, "560\n"},
                                         Tramo{530, 550, {"5.4", "5.5"}, "550\n"},
                                         Tramo{555, 580, {"5.6", "5.7", "5.8"}, "580\n"},
                                         Tramo{570, 580, {"5.8"}, "580\n"}, Tramo{580, 580, {}, "500\n"}),
                         [](const testing::TestParamInfo<Tramo>& tramo) {
                             return "De" + std::to_string(tramo.param.F) + "A" + std::to_string(tramo.param.T);
                         });

}  // namespace
