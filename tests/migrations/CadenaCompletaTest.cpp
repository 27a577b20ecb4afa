// The whole chain end to end: a database at 5.0 holding hostile texts brought
// to 9.9.3 by the real dispatcher, every step with its catalog pass over the
// shipped catalog, its migrations and its airtime refresh, on MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/Semilla53a58.h"
#include "support/CatalogFixture.h"
#include "support/TestServer.h"

namespace {

using testing::ElementsAre;

// A user's menu rows, every per-user table, as "<table> <order> <name>" lines.
std::string MenusDe(const testsupport::ScratchDatabase& db, const std::string& usuarioSql) {
    std::string menus;
    for (const char* tabla : {"tblMenusPV", "tblMenusFF", "tblMenusCP", "tblMenusPol"}) {
        menus += std::string(tabla) + "\n" +
                 db.query(std::string("SELECT ORDEN_MENU, NOMBRE_OPCION FROM ") + tabla + " WHERE COD_USUARIO='" +
                          usuarioSql + "' ORDER BY ORDEN_MENU, NOMBRE_OPCION;");
    }
    return menus;
}

TEST(CadenaCompleta, FromFiveZeroToNineNineThree) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    testsupport::ScratchDatabase db(pruebas::SemillaV50Con53a58() + pruebas::LeeFixture("suite_hostiles.sql"));
    pruebas::Corrida corrida(db);

    ASSERT_TRUE(corrida.corre(500, 993));
    const std::vector<std::string> pasos = corrida.pasos();
    EXPECT_EQ(std::set<std::string>(pasos.begin(), pasos.end()).size(), 49u);
    EXPECT_EQ(pasos.front(), "5.0");
    EXPECT_EQ(pasos.back(), "9.9.3");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
    // What the seed makes fail on purpose, and nothing else: its airtime
    // password of 12 characters keeps the column from being narrowed to 10, at
    // 5.0 and again at 5.2 (nothing is cut). Its quotes and backslashes
    // (D'ANGELO, CAJA\1 and the hostile values) cause nothing.
    const std::string recortaria = std::to_string(migraciones::kErrCambioRecortaria);
    EXPECT_THAT(corrida.registros(), ElementsAre("Error en ModificarEstructura50 (Sin Tovrin.mdb) :" + recortaria,
                                                 "Error en ModificarEstructura52 :" + recortaria));
    for (const auto& registro : corrida.log.registros()) {
        EXPECT_THAT(registro.descripcion, testing::HasSubstr("TA_PASSWORD a 10 caracteres"));
    }

    // One parameters row holding every setting the company row carried, its texts unchanged (TA_URL
    // takes the airtime address at 5.7, and TA_FTP, which 9.5 turns into a date, its empty date).
    EXPECT_EQ(db.query("SELECT COD_SUCU,FACT_MOSTRA,FACT_POREMP,NOTA_FACTURA,CAMP_REDN,CAD_ACT,DIAS_CAD,HORAS_CAD,"
                       "LIM_RENVTA,CP_RESTPRES,LDV_CLIENTE,LDA,LDC_TIPODOC,LDC_MONEDA,LDC_SUCURSAL,LDC_PRESUP,"
                       "TC_SERVICIO,TC_IDSITIO,TC_KEY,TC_EMPRESA,TA_ACT,TA_AGR,TA_IMPTO,TA_GRUPO,TA_CADENA,TA_TIENDA "
                       "FROM tblParametrosGenerales;"),
              "D'ANG\\\t1\t1\t0\t1\t1\t30\t12\t25\t1\t1\t0\t1\t0\t1\t0\t2\tC:\\dir\\\tx') OR 1=1 OR ('a\t"
              "D'ANGELO \xF0\x9F\x8D\xB5\t1\t90\t2\t10\t0\t501\n");
    EXPECT_EQ(db.query("SELECT NOM_EMP FROM tblEmpresa;"), "Café D'Angelo \\ \xF0\x9F\x8D\xB5\n");
    EXPECT_EQ(db.query("SELECT COD1_PAQ, DES_PAQ FROM tblEncPaquetes WHERE COD1_PAQ LIKE 'PAQ''%';"),
              "PAQ'Ñ\\\tx') OR 1=1 OR ('a \xF0\x9F\x8D\xB5\n");
    EXPECT_EQ(db.query("SELECT FOL_DOC, COD_ALM FROM tblComprasRen WHERE FOL_DOC LIKE 'F''%';"),
              "F'01\\ \xF0\x9F\x8D\xB5\tA1\n");
    // The hostile users hold exactly the menu rows of the ordinary user of their profile.
    const std::string ordinario = MenusDe(db, "CAJA2");
    EXPECT_NE(ordinario, "tblMenusPV\ntblMenusFF\ntblMenusCP\ntblMenusPol\n");
    for (const char* usuarioSql : {"D''ANGELO", "ÑOÑO\\\\", "X'') OR (''A"}) {
        EXPECT_EQ(MenusDe(db, usuarioSql), ordinario) << usuarioSql;
    }

    // Run again from where it stands: only 9.9.3 runs, and the version stays.
    pruebas::Corrida otra(db);
    ASSERT_TRUE(otra.corre(993, 993));
    EXPECT_THAT(otra.pasos(), ElementsAre("9.9.3"));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
}

}  // namespace
