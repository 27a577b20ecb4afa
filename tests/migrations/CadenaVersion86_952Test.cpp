// The version chain from 8.6 to 9.5.2 end to end: the real dispatcher over
// the rows of the real step table from 8.6 on, the steps with their catalog
// passes over the shipped catalog, the migrations and the airtime refresh, on
// the 8.5 seed database in MariaDB. (The 8.5 step, which a run from 8.5 also
// runs again, is left out so that the seed is what the 8.6 step receives.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "console/ActualizaVersiones.h"
#include "migrations/CorridaCadena.h"
#include "migrations/Migracion.h"
#include "migrations/PruebaVersion86_952.h"
#include "migrations/version9/modVersion90.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The real rows from 8.6 on.
const TablaPasos& TramoDesde86() {
    static const std::vector<FilaPaso> filas = [] {
        std::vector<FilaPaso> propias;
        for (const FilaPaso& fila : PasosActualizador().Filas) {
            if (fila.Version >= 860) propias.push_back(fila);
        }
        return propias;
    }();
    static const TablaPasos tramo{filas, nullptr};
    return tramo;
}

bool Corre(pruebas::Corrida& corrida, const testsupport::ScratchDatabase& db, short F, short T) {
    return ActualizaVersiones(corrida.ventana, TramoDesde86(),
                              {{0}, db.connectionString(), F, T, MotorBD::MySql, true, {}});
}

class CadenaVersion86_952 : public testing::Test {
protected:
    CadenaVersion86_952() : programa(pruebas::CatalogoDistribuido()), db(pruebas::SemillaV85()) {}

    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
};

TEST_F(CadenaVersion86_952, FromEightFiveToNineFiveTwo) {
    pruebas::Corrida corrida(db);
    ASSERT_TRUE(Corre(corrida, db, 850, 952));
    // The 9.1 step shows its opening text again after its procedure (the caption it kept).
    EXPECT_THAT(corrida.pasos(), ElementsAre("8.6", "8.7", "8.8", "8.9", "9.0", "9.1", "9.1", "9.2", "9.3", "9.4",
                                             "9.5", "9.5.1", "9.5.2"));
    EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 9.5.2");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    // The run started below 9.1; no default records were asked for, and 9.0 adds none from 8.5.
    EXPECT_TRUE(corrida.ventana.bAvisoImpuestos);
    EXPECT_FALSE(corrida.ventana.bRegistrosDefault);
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "952\t0\n");

    // 8.6 (its airtime refresh rebuilt the carriers) and 8.8.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFEPendientes", "LISTAEMAIL"), "text NO");
    EXPECT_EQ(db.query("SELECT COUNT(*) > 0 FROM tblEmpresasTA;"), "1\n");
    EXPECT_EQ(db.query("SELECT NUM_MOV, FOL_FACT FROM tblEncCargosAbonos ORDER BY NUM_MOV;"),
              "1\tF-10\n2\t\n3\t\n4\tF-OLD\n5\t\n");
    // 8.6.3 did not run: the closing XML keeps its type.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCierres", "XML_CIERRE"), "text YES");
    // 8.9 and 8.9.4.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCajas", "TA_PASSWORD"), "varchar(100) NO");
    EXPECT_THAT(pruebas::ColumnasDe(db.name(), "tblParametrosGenerales"), testing::Not(HasSubstr("CXC")));
    EXPECT_EQ(db.query("SELECT REF_DOC, FACTWEB_STS FROM tblGralVentas ORDER BY REF_DOC;"),
              "N100\t3\nN103\t3\nN200\t0\n");
    EXPECT_EQ(db.query("SELECT CDSO_CADENA FROM tblCDSOConfig;"), "CADENA-LARGA-1\n");
    // 9.0 and 9.1.
    EXPECT_EQ(db.query("SELECT FACTWEB_URL, FACTWEB_CONC FROM tblServiciosElec;"),
              std::string(kUrlFacturaWeb) + "\tConsumo de alimentos\n");
    EXPECT_EQ(db.query("SELECT REF_DOC, COD_CLI FROM tblGralVentas ORDER BY REF_DOC;"),
              "N100\tPUBLIC\nN103\tPUBLIC\nN200\tC1\n");
    EXPECT_EQ(db.query("SELECT COD_STS, DES_STS FROM tblStatusDoc WHERE COD_STS>10 ORDER BY COD_STS;"),
              "11\tPOR SALIR\n12\tEN CAMINO\n13\tENTREGADO\n");
    // 9.2 and 9.3.
    EXPECT_EQ(db.query("SELECT COD_PROVTC FROM tblProveedoresTC ORDER BY COD_PROVTC;"), "2\n3\n5\n");
    EXPECT_EQ(db.query("SELECT DES1_ART, CVE_CFDI FROM tblCatArticulos WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';"),
              "CARGO POR SERVICIO EN PEDIDO\t78121600\n");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblPedidosRest"), "");
    // 9.4 and 9.5: the taxes recoded twice, the IEPS's old 2 ending at 0.
    EXPECT_EQ(db.query("SELECT COD_IMP, EN_IMPORTE FROM tblImpuestos ORDER BY COD_IMP;"),
              "0\t9\n1\t0\n2\t0\n3\t1\n4\t9\n");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "MGW10008"), "");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblRenVentas WHERE IMP0_ART IS NULL;"), "0\n");
    // 9.5.1 and 9.5.2.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFtpConexiones", "USU_FTP"), "varchar(50) NO");
    EXPECT_EQ(db.query("SELECT TA_FTP FROM tblParametrosGenerales;"), "1800-01-01\n");

    // Only the CDSO chain code, longer than its new width, is in the log.
    EXPECT_THAT(corrida.registros(),
                ElementsAre("Error en ModificarEstructura894 :" + std::to_string(migraciones::kErrCambioRecortaria)));
}

TEST_F(CadenaVersion86_952, ASecondRunFromTheResultChangesNothing) {
    {
        pruebas::Corrida primera(db);
        ASSERT_TRUE(Corre(primera, db, 850, 952));
    }
    const std::string antes = pruebas::Contenido(db);
    pruebas::Corrida segunda(db);
    ASSERT_TRUE(Corre(segunda, db, 952, 952));
    EXPECT_THAT(segunda.pasos(), ElementsAre("9.5.2"));
    EXPECT_EQ(pruebas::Contenido(db), antes);
    EXPECT_TRUE(segunda.registros().empty());
}

struct Tramo {
    short F, T;
    std::vector<std::string> pasos;
    const char* version;  // tblVersion afterwards
};

void PrintTo(const Tramo& tramo, std::ostream* os) { *os << tramo.F << " -> " << tramo.T; }

class CadenaVersion86_952Tramos : public testing::TestWithParam<Tramo> {};

TEST_P(CadenaVersion86_952Tramos, TheStartAndTargetDecideWhichStepsRun) {
    const Tramo& tramo = GetParam();
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    testsupport::ScratchDatabase db(pruebas::SemillaV85());
    pruebas::Corrida corrida(db);
    EXPECT_EQ(Corre(corrida, db, tramo.F, tramo.T), !tramo.pasos.empty());
    EXPECT_EQ(corrida.pasos(), tramo.pasos);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), tramo.version);
    EXPECT_TRUE(corrida.operador.boxes().empty());
    // 9.0 turns the default records on for the rest of the run only from 8.9 on.
    EXPECT_EQ(corrida.ventana.bRegistrosDefault, tramo.F >= 890 && tramo.F < 900 && tramo.T >= 900);
    EXPECT_EQ(corrida.ventana.bAvisoImpuestos, tramo.F < 910 && tramo.T >= 910);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CadenaVersion86_952Tramos,
    testing::Values(Tramo{850, 863, {"8.6"}, "863\n"},
                    Tramo{850, 870, {"8.6", "8.7"}, "870\n"},
                    Tramo{860, 890, {"8.6", "8.7", "8.8", "8.9"}, "890\n"},
                    Tramo{863, 952, {"8.7", "8.8", "8.9", "9.0", "9.1", "9.1", "9.2", "9.3", "9.4", "9.5", "9.5.1", "9.5.2"},
                          "952\n"},
                    Tramo{890, 910, {"8.9", "9.0", "9.1", "9.1"}, "910\n"},
                    Tramo{920, 940, {"9.2", "9.3", "9.4"}, "940\n"},
                    Tramo{951, 952, {"9.5.1", "9.5.2"}, "952\n"},
                    Tramo{952, 952, {"9.5.2"}, "952\n"},
                    Tramo{960, 952, {}, "850\n"}));

}  // namespace
