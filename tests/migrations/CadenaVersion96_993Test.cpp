// The last stretch of the version chain end to end: the real dispatcher over
// the steps 9.6 to 9.9.3, with their clean-ups, catalog passes over the shipped
// catalog and migrations, on the 9.5.2 seed database in MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "console/ActualizaVersiones.h"
#include "migrations/CorridaCadena.h"
#include "migrations/PruebaVersion9.h"
#include "platform/Clock.h"
#include "platform/Operator.h"

namespace {

using pruebas::Corrida;
using testing::ElementsAre;
using testing::HasSubstr;

// The dispatcher's rows of the steps 9.6 to 9.9.3 (the 9.5.2 step, which a
// run from 9.5.2 also repeats, belongs to the stretch before).
TablaPasos PasosDesde96() {
    const TablaPasos& todos = PasosActualizador();
    return {todos.Filas.last(7), nullptr};
}

bool Corre(Corrida& corrida, const testsupport::ScratchDatabase& db, short F, short T) {
    return ActualizaVersiones(corrida.ventana, PasosDesde96(),
                              {{0}, db.connectionString(), F, T, MotorBD::MySql, true, {}});
}

// The whole content without the two tables whose rows the 9.9.3 clean-up removes on every run.
std::string ContenidoSinLimpieza(const testsupport::ScratchDatabase& db) {
    std::istringstream tablas(pruebas::Contenido(db));
    std::string texto;
    bool omitida = false;
    for (std::string linea; std::getline(tablas, linea);) {
        if (linea.rfind("== ", 0) == 0) {
            omitida = linea.rfind("== tbldatosxoperacion ", 0) == 0 || linea.rfind("== tblcatoperaciones ", 0) == 0;
        }
        if (!omitida) texto += linea + "\n";
    }
    return texto;
}

class CadenaVersion96_993 : public testing::Test {
protected:
    CadenaVersion96_993() : programa(pruebas::CatalogoDistribuido()), db(pruebas::SemillaV952()) {}

    pruebas::RelojFijo reloj;
    testsupport::CatalogFixture programa;
    testsupport::ScratchDatabase db;
};

TEST_F(CadenaVersion96_993, TheStepTableNamesTheStepsOfThisStretch) {
    const TablaPasos pasos = PasosDesde96();
    std::vector<std::string> nombres;
    for (const FilaPaso& fila : pasos.Filas) {
        nombres.push_back(fila.Nombre);
        EXPECT_NE(fila.Paso, nullptr) << fila.Nombre;
    }
    EXPECT_THAT(nombres, ElementsAre("Actualiza96", "Actualiza97", "Actualiza98", "Actualiza983", "Actualiza99",
                                     "Actualiza992", "Actualiza993"));
}

TEST_F(CadenaVersion96_993, FromTheSeedToVersion993) {
    Corrida corrida(db);
    ASSERT_TRUE(Corre(corrida, db, 952, 993));
    EXPECT_THAT(corrida.pasos(), ElementsAre("9.6", "9.7", "9.8", "9.8.3", "9.9.0", "9.9.2", "9.9.3"));
    EXPECT_EQ(corrida.operador.Progress(), "Estructura modificada a versión 9.9.3");
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_THAT(corrida.operador.progressTexts(),
                testing::IsSupersetOf({"Calculando retenciones",
                                       "Agregando registro reservado para factura global a público general",
                                       "Estructura modificada a versión 9.7.5"}));
    EXPECT_EQ(db.query("SELECT VER, CXC_CENTRAL FROM tblVersion;"), "993\t0\n");
    EXPECT_THAT(corrida.registros(), ElementsAre());

    // 9.6: the empty values of the cost layers and the warehouse movements.
    EXPECT_EQ(db.query("SELECT NUM_CAPA, NUM_LOT, FEC_CAD FROM tblAdicionalCapas ORDER BY NUM_CAPA;"),
              "1\t\t1800-01-01\n2\t\t2025-06-30\n3\t\t1800-01-01\n");
    EXPECT_EQ(db.query("SELECT FOL_MOV, TIP_CAM FROM tblGralAlmacen ORDER BY FOL_MOV;"), "E1\t1\nE2\t2\nE3\tNULL\n");

    // 9.7: the tables dropped, the flags derived, the filters moved, the withholdings of the invoiced note.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblObsoletos"), "");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblAvisos"), "");
    EXPECT_EQ(db.query("SELECT COD_ALM, SAL_SINEXIST FROM tblCatAlmacenes ORDER BY COD_ALM;"), "A1\t1\nA2\t1\n");
    EXPECT_EQ(db.query("SELECT FOLIO_FAC, FE_INTEIMP, FE_DESGIEPS, USO_CFDI FROM tblFacturasEnc ORDER BY FOLIO_FAC;"),
              "F1\t0\t1\tG01\nF2\t0\t0\tG03\nF3\t0\t1\tP01\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblFacturasEnc", "USO_CFDI"), "varchar(4) NO");
    EXPECT_EQ(db.query("SELECT BASE_RETIVA, IMP_RETIVA, BASE_RETISR, IMP_RETISR FROM tblEncCargosAbonos;"),
              "32.0000\t3.4133\t200.0000\t20.0000\n");
    EXPECT_EQ(db.query("SELECT CON_CEP, FILTRO_INI, FILTRO_FIN, MA_ORIGEN, FOL_CON, TIP_OPE FROM tblBitacora "
                       "ORDER BY FEC_BIT;"),
              "JCTA\tALM1\tALM2\t\t\t1\nCMCA\tF\\17\t\t\t\t1\nERCP\t\t\t\t\t3\n");
    EXPECT_EQ(db.query("SELECT FECHA_CANCELA FROM tblFacturaElectronica;"), "0001-01-01T00:00:00\n");
    EXPECT_EQ(db.query("SELECT DES_UND FROM tblCatUnidades WHERE COD_UND='PAQ';"), "PAQUETE (RESERVADA)\n");
    EXPECT_EQ(db.query("SELECT COD1_ART, DES1_ART, FEC_UCO, FEC_CAMBIO FROM tblCatArticulos;"),
              "YQ_CFDI_PUBLICOG_SAT\tVENTA GLOBAL\t2024-03-15\t1800-01-01 10:20:30\n");
    EXPECT_EQ(db.query("SELECT COD_GPO, COD_AGR FROM tblGpoArticulos;"), "4\t2\n");
    EXPECT_EQ(db.query("SELECT COD_UND, EQV_UND FROM tblUndCosPreArt;"), "ACT\t1.0000\n");

    // 9.8: the headings (widened, accounts emptied, texts), provider 6, the service user.
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatRubros", "DES_RUBRO"), "varchar(120) NO");
    EXPECT_EQ(db.query("SELECT * FROM tblCatRubros ORDER BY COD_RUBRO;"),
              "106.01\tCuentas y documentos por cobrar a corto plazo nacional\t\t\t0\n"
              "120.04\tAnticipo a proveedores extranjero parte relacionada\tX\t\t0\n"
              "402\tDEVOLUCIONES, DESCUENTOS O BONIFICACIONES SOBRE INGRESOS\t\t\t0\n"
              "999\tCuenta propia del cliente\tV\t\t0\n");
    EXPECT_EQ(db.query("SELECT COD_PROVTC, DES_PROVTC FROM tblProveedoresTC ORDER BY COD_PROVTC;"),
              "2\tProsePago®\n5\tBanorte®\n6\tNetPay®\n");
    EXPECT_EQ(db.query("SELECT COD_USU, TIP_USU, PASS1_USU FROM tblUsuarios WHERE COD_USU='YQAUTOPAGO';"),
              "YQAUTOPAGO\t4\tTq7WbZ2xLc9RvN4mYe8KpA==\n");

    // 9.8.3: the lines of the recent order numbered in the order read, the older order's left at 0.
    EXPECT_EQ(db.query("SELECT FOL_PED, COD1_ART, PCIO_UNI, NUM_REN FROM tblRenPedidos ORDER BY FOL_PED, NUM_REN;"),
              "PED1\tJARABE\t45.5000\t1\nPED1\tASPIRINA\t30.0000\t2\nPED2\tASPIRINA\t30.0000\t0\n");

    // 9.9.0 and 9.9.2: the retired tables gone, the widths, the dated points log, the creation order.
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblDefAsientos"), "");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblSegmentos"), "");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblBitacoraAntibioticos", "ACCION"), "varchar(4) NO");
    EXPECT_EQ(db.query("SELECT FOLIO_DOC, FECHA_DOC FROM tblBitacoraPuntos ORDER BY FOLIO_DOC;"),
              "V1\t2024-02-01 00:00:00\nV9\tNULL\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblOperacionxConcep", "CONCEP_POL"), "varchar(60) NO");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblRubrosxOperacion", "TXT_CONC"), "varchar(70) NO");
    EXPECT_EQ(db.query("SELECT ORDEN_CREA FROM tblRubrosxOperacion;"), "0\n");
    EXPECT_EQ(db.query("SELECT DES_STS FROM tblStatusDoc WHERE COD_STS=15;"), "EN PRECARGA\n");
    EXPECT_EQ(db.query("SELECT COD_OPER, DES_OPER, MODULO, GENERA_CON FROM tblCatOperaciones ORDER BY COD_OPER;"),
              "1\tNOTA DE VENTA CONTADO\t0\t1\n34\tTRASPASO\t1\t0\n40\tOTRA\t0\t1\n");

    // The menus of 9.9.1 and 9.9.2.
    EXPECT_EQ(db.query("SELECT COD_PERFIL, MODULO_EDICION FROM tblPlantillaMenus WHERE NOMBRE_OPCION='mnuAlmSal' "
                       "ORDER BY MODULO_EDICION, COD_PERFIL;"),
              "0\t10\n1\t10\n3\t10\n0\t11\n1\t11\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPV WHERE NOMBRE_OPCION='mnuAlmSal' ORDER BY COD_USUARIO;"),
              "ADMIN\nCAJA\\1\nVEND\n");
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblMenusCP WHERE NOMBRE_OPCION='mnuCatCofepris';"), "2\n");
    EXPECT_EQ(db.query("SELECT COD_USUARIO, COUNT(*) FROM tblMenusPol GROUP BY COD_USUARIO ORDER BY COD_USUARIO;"),
              "ADMIN\t10\nCAJA\\1\t10\nCONTA\t10\n");

    // 9.9.3: the CFDI locations of the data items; item 263 moves to operation 9.
    EXPECT_EQ(db.query("SELECT COD_DATO, COD_OPER, TAG_CFDI, TAG_ATRIBUTO, TIPO_RESUL FROM tblDatosxOperacion "
                       "ORDER BY COD_DATO;"),
              "216\t2\t/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Totales\t"
              "TotalTrasladosImpuestoIVA8+TotalTrasladosImpuestoIVA16\t\n"
              "263\t9\t/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado\t\tN\n");
    EXPECT_EQ(db.query("SELECT FE_PFX FROM tblParametrosGenerales;"), "1\n");
}

TEST_F(CadenaVersion96_993, ASecondRunChangesOnlyWhatTheLastCleanUpRemoves) {
    {
        Corrida primera(db);
        ASSERT_TRUE(Corre(primera, db, 952, 993));
    }
    const std::string antes = ContenidoSinLimpieza(db);
    Corrida segunda(db);
    ASSERT_TRUE(Corre(segunda, db, 993, 993));
    EXPECT_THAT(segunda.pasos(), ElementsAre("9.9.3"));
    EXPECT_EQ(ContenidoSinLimpieza(db), antes);
    EXPECT_THAT(segunda.registros(), ElementsAre());
    // The clean-up empties the data items (and drops their retired column) and
    // removes the operations up to 36; with no default records asked for, the
    // catalog pass puts none back.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblDatosxOperacion;"), "0\n");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblDatosxOperacion"),
              "COD_DATO COD_OPER TAG_CFDI TAG_ATRIBUTO TIPO_RESUL");
    EXPECT_EQ(db.query("SELECT COD_OPER FROM tblCatOperaciones;"), "40\n");
    // The indices it drops are made again by the pass (the seed's primary key stays).
    EXPECT_EQ(db.query("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
                       "AND TABLE_NAME='tblcatrubros' ORDER BY INDEX_NAME;"),
              "idxCODRUBRO\nidxCOD_RUBRO\nidxRUBRO_CUENTA\nPRIMARY\n");
}

TEST_F(CadenaVersion96_993, FromNineEightTheHeadingsTableIsMadeAgainFromTheCatalog) {
    db.exec("UPDATE tblVersion SET VER=975;");
    Corrida corrida(db);
    ASSERT_TRUE(Corre(corrida, db, 975, 980));
    EXPECT_THAT(corrida.pasos(), ElementsAre("9.7", "9.8"));
    // The 9.8 clean-up dropped the headings; the pass made the table again, empty
    // (no default records asked for), with its 120-character description.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblCatRubros;"), "0\n");
    EXPECT_EQ(pruebas::DefinicionColumna(db.name(), "tblCatRubros", "DES_RUBRO"), "varchar(120) NO");
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "980\n");
}

TEST_F(CadenaVersion96_993, FromNineNineZeroTheCleanUpsRenameTheEntriesOptionAndResetTheFolios) {
    // A database at 9.9.0 whose entries menu still has the option's old name.
    db.exec(
        "UPDATE tblVersion SET VER=990;"
        "INSERT INTO tblPlantillaMenus VALUES (0, 13, 'mnuProGenJson', 'Generar JSON', 10, 70);"
        "CREATE TABLE tblMenusPol (COD_USUARIO VARCHAR(10) NOT NULL, ORDEN_MENU SMALLINT NOT NULL,"
        "  NOMBRE_OPCION VARCHAR(50) NULL, PRIMARY KEY (COD_USUARIO, ORDEN_MENU));"
        "INSERT INTO tblMenusPol VALUES ('CONTA', 13, 'mnuProGenJson');"
        "CREATE TABLE tblDefSegmentos (ID INT);");
    // The passes add the default records, each table after its pause: the pauses are skipped here.
    struct SinPausas {
        SinPausas() {
            platform::setSleepForTests([](unsigned) {});
        }
        ~SinPausas() { platform::setSleepForTests({}); }
    } sinPausas;
    Corrida corrida(db);
    corrida.ventana.chkRegDef.Value = true;
    corrida.ventana.chkPolizas.Value = true;
    ASSERT_TRUE(Corre(corrida, db, 990, 993));
    EXPECT_THAT(corrida.pasos(), ElementsAre("9.9.0", "9.9.2", "9.9.3"));
    EXPECT_EQ(db.query("SELECT NOMBRE_OPCION, TITULO_OPCION FROM tblPlantillaMenus WHERE MODULO_EDICION=70 AND "
                       "ORDEN_MENU=13 ORDER BY COD_PERFIL;"),
              "mnuProEnviarPol\tEnviar pólizas\nmnuProEnviarPol\tEnviar pólizas\nmnuProEnviarPol\tEnviar pólizas\n");
    // CONTA held the renamed option: nobody else is given it.
    EXPECT_EQ(db.query("SELECT COD_USUARIO FROM tblMenusPol WHERE ORDEN_MENU=13;"), "CONTA\n");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblDefSegmentos"), "");
    EXPECT_EQ(pruebas::ColumnasDe(db.name(), "tblDatosxOperacion"),
              "COD_DATO COD_OPER TAG_CFDI TAG_ATRIBUTO TIPO_RESUL");
    // Default records were asked for: the folios were emptied for the pass to put the catalog's back.
    EXPECT_EQ(db.query("SELECT COUNT(*) FROM tblFolios WHERE COD_FOL='FAC';"), "0\n");
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
    EXPECT_THAT(corrida.registros(), ElementsAre());
}

TEST_F(CadenaVersion96_993, APassThatCannotRunLeavesTheDatabaseAsItWas) {
    db.exec("UPDATE tblVersion SET VER=993;");
    const std::string antes = pruebas::Contenido(db);
    Corrida corrida(db);
    corrida.ventana.NombreBD = "otra_base";
    corrida.ventana.chkRegDef.Value = true;
    corrida.ventana.chkPolizas.Value = true;
    corrida.operador.answerNextBox(platform::vbOK, "La base de datos no existe");
    EXPECT_FALSE(Actualiza993(corrida.ventana, db.connectionString(), 993, 993, MotorBD::MySql));
    // No clean-up ran: the data items, headings and folios are all still there.
    EXPECT_EQ(pruebas::Contenido(db), antes);
    EXPECT_NE(db.query("SELECT COUNT(*) FROM tblDatosxOperacion;"), "0\n");
    EXPECT_EQ(corrida.operador.Progress(), "Revisando estructura para versión 9.9.3...");
}

TEST(CadenaVersion96_993Pasos, TheStartAndTargetDecideWhichStepsRun) {
    struct Caso {
        short F, T;
        std::vector<std::string> pasos;
        const char* version;  // tblVersion afterwards
    };
    const Caso casos[] = {
        {952, 993, {"9.6", "9.7", "9.8", "9.8.3", "9.9.0", "9.9.2", "9.9.3"}, "993\n"},
        {952, 960, {"9.6"}, "960\n"},
        {952, 971, {"9.6", "9.7"}, "971\n"},
        {960, 975, {"9.6", "9.7"}, "975\n"},
        {961, 993, {"9.7", "9.8", "9.8.3", "9.9.0", "9.9.2", "9.9.3"}, "993\n"},
        {975, 983, {"9.7", "9.8", "9.8.3"}, "983\n"},
        {976, 993, {"9.8", "9.8.3", "9.9.0", "9.9.2", "9.9.3"}, "993\n"},
        {983, 990, {"9.8.3", "9.9.0"}, "990\n"},
        {990, 993, {"9.9.0", "9.9.2", "9.9.3"}, "993\n"},
        {992, 993, {"9.9.2", "9.9.3"}, "993\n"},
        {993, 993, {"9.9.3"}, "993\n"},
        {952, 952, {}, "952\n"},
    };
    pruebas::RelojFijo reloj;
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::to_string(caso.F) + " -> " + std::to_string(caso.T));
        testsupport::ScratchDatabase db(pruebas::SemillaV952());
        Corrida corrida(db);
        EXPECT_EQ(Corre(corrida, db, caso.F, caso.T), !caso.pasos.empty());
        EXPECT_EQ(corrida.pasos(), caso.pasos);
        EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), caso.version);
    }
}

}  // namespace
