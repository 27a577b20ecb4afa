// The whole chain on a generated 5.0 database of realistic shape (see
// tools/generador): from 5.0 to 9.9.3 through the real dispatcher,
// every step with its catalog pass over the shipped catalog; and the same
// chain stopped after one of its statements and run again from where it stood.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <ostream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "SuiteV50.h"
#include "migrations/CorridaCadena.h"
#include "platform/Connection.h"
#include "platform/Operator.h"
#include "support/CatalogFixture.h"
#include "support/SharedCache.h"
#include "support/TestServer.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using pruebas::Base;

constexpr double kEscala = 0.02;

// The generated rows of each table, which no step adds or removes (the steps
// add articles and users of their own, which these conditions leave out).
const char* const kIntactas[] = {
    "tblCatArticulos WHERE COD1_ART LIKE 'A_____'",
    "tblUsuarios WHERE COD_USU REGEXP '^(ADMIN|CAJERO|MESERO|INVITADO|GERENTE)[1-3]$'",
    "tblCatClientes", "tblCatProveedor", "tblArtiProveedor", "tblCiudad", "tblSucursales", "tblCajas",
    "tblEncPaquetes", "tblRenPaquetes", "tblComprasEnc", "tblComprasRen", "tblAuxCaja", "tblCortes",
    "tblRenVentas", "tblFacturasEnc", "tblFacturasRen", "tblNotasPorFactura", "tblFacturaElectronica",
    "tblRenMesas"};

std::string Cuentas(const testsupport::ScratchDatabase& db) {
    std::string cuentas;
    for (const char* tabla : kIntactas) {
        cuentas += std::string(tabla) + ": " + db.query(std::string("SELECT COUNT(*) FROM ") + tabla + ";");
    }
    return cuentas;
}

// A log record as "<heading><number> <description>", without the server's
// version prefix and with the database's name as <bd>.
std::vector<std::string> Registros(const pruebas::Bitacora& log, const std::string& bd) {
    std::vector<std::string> registros;
    for (const auto& registro : log.registros()) {
        std::string descripcion = std::regex_replace(registro.descripcion, std::regex(R"(\[ma-[^\]]*\]\[[^\]]*\])"), "");
        descripcion = std::regex_replace(descripcion, std::regex(bd + "\\."), "<bd>.");
        registros.push_back(registro.encabezado + std::to_string(registro.numero) + " " + descripcion);
    }
    return registros;
}

TEST(CadenaGenerada, FromFiveZeroToNineNineThreeOnRealisticData) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    testsupport::ScratchDatabase db(generador::SuiteV50(kEscala));
    pruebas::RelojFijo reloj;
    const std::string cuentasAntes = Cuentas(db);
    pruebas::Corrida corrida(db);
    std::vector<std::string> filasVersion;
    platform::Connection::SetAfterStatementHook([&](const std::string& sql) {
        if (sql.starts_with("INSERT INTO tblVersion")) filasVersion.push_back(sql);
    });
    const bool corrio = corrida.corre(500, 993);
    platform::Connection::SetAfterStatementHook({});

    ASSERT_TRUE(corrio);
    EXPECT_TRUE(corrida.operador.boxes().empty());
    // One row a step, each step's own code, in the order of the steps (the
    // database holds 5.0's row already, which 5.0 keeps instead of adding again).
    std::vector<std::string> esperadas;
    for (int codigo : {510, 520, 530, 540, 550, 560, 570, 580, 590, 593, 595, 596, 597, 598, 599, 605, 614,
                       620, 630, 700, 720, 730, 740, 800, 810, 820, 830, 840, 850, 860, 870, 880, 890, 900,
                       910, 920, 930, 940, 950, 951, 952, 960, 975, 980, 983, 990, 992, 993}) {
        esperadas.push_back(codigo == 580 ? "INSERT INTO tblVersion (VER) VALUES (580);"
                                          : "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (" +
                                                std::to_string(codigo) + ",0);");
    }
    EXPECT_EQ(filasVersion, esperadas);
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "993\n");
    EXPECT_EQ(corrida.pasos().front(), "5.0");
    EXPECT_EQ(corrida.pasos().back(), "9.9.3");
    EXPECT_EQ(Cuentas(db), cuentasAntes);
    // A sound 5.0 database logs nothing: what one step retires the next ones
    // do not drop again, and what a step grants lands on free places.
    EXPECT_THAT(Registros(corrida.log, db.name()), ElementsAre());

    // The company's 5.0 settings carried into the shop's own parameters row,
    // which keeps what it held (the legend, the purchase-price flag).
    EXPECT_EQ(db.query("SELECT COD_SUCU, TC_EMPRESA, DIAS_CAD, HORAS_CAD, CAMP_REDN, LIM_RENVTA, MOD_FECPED, "
                       "TC_IDSITIO, FE_MENSAJE, ACT_PRECOM FROM tblParametrosGenerales;"),
              "SUR\tCafé Ñandú\t365\t12\t1\t25\t1\tsitio\\pruebas\tLeyenda de la tienda\t1\n");
    // The setting columns 5.0 added end with the catalog's default, as the pass would give them.
    EXPECT_EQ(db.query("SELECT COLUMN_DEFAULT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                       "TABLE_NAME = 'tblParametrosGenerales' AND COLUMN_NAME IN ('DIAS_CAD', 'TC_IDSITIO') "
                       "ORDER BY COLUMN_NAME;"),
              "0\n''\n");
}

// ---- stopped and run again -------------------------------------------------------

// What stops a run: not a platform::Error, so no handler of the run takes it,
// as nothing of a killed run goes on.
struct RunStopped {};

using Selector = std::function<bool(long numero, const std::string& sql)>;

// While it lives, `accion` is done right after the statement that `detiene`
// picks (the server has run it): by default the run stops there. Each
// statement is counted from 1.
class Detencion {
public:
    explicit Detencion(Selector detiene, std::function<void()> accion = [] { throw RunStopped{}; }) {
        platform::Connection::SetAfterStatementHook([this, detiene, accion](const std::string& sql) {
            ++cuenta_;
            if (!disparada_ && detiene(cuenta_, sql)) {
                disparada_ = true;
                accion();
            }
        });
    }
    ~Detencion() { platform::Connection::SetAfterStatementHook({}); }
    Detencion(const Detencion&) = delete;
    Detencion& operator=(const Detencion&) = delete;

    long cuenta() const { return cuenta_; }
    bool disparada() const { return disparada_; }

private:
    long cuenta_ = 0;
    bool disparada_ = false;
};

// Where a run is stopped: after the statement numbered a fraction of the whole
// uninterrupted run's, or after the n-th statement that holds a text (counted
// from the `trasVez`-th statement that holds `tras`, when given). The run has
// the kinds `tipos` ticked, on the generated shop with the tables of `anexo`
// (a fixture: a companion kind's tables, or the shop's customer orders) added.
struct PuntoDeCorte {
    const char* nombre;
    double fraccion;      // used when texto is null
    const char* texto;
    int vez;
    const char* tras = nullptr;
    int trasVez = 1;
    std::vector<short> tipos = {0};
    const char* anexo = nullptr;
};

void PrintTo(const PuntoDeCorte& punto, std::ostream* os) { *os << punto.nombre; }

// What picks the point's statement in a run that sends `sentencias` statements when uninterrupted.
Selector SelectorDe(const PuntoDeCorte& punto, long sentencias) {
    const long k = static_cast<long>(punto.fraccion * static_cast<double>(sentencias));
    return [punto, k, vistas = 0, trasVistas = 0, contando = punto.tras == nullptr](long numero,
                                                                                  const std::string& sql) mutable {
        if (!punto.texto) return numero == std::max(1L, k);
        if (!contando && sql.find(punto.tras) != std::string::npos) contando = ++trasVistas == punto.trasVez;
        return contando && sql.find(punto.texto) != std::string::npos && ++vistas == punto.vez;
    };
}

class CadenaInterrumpida : public testing::TestWithParam<PuntoDeCorte> {};

// The same on a database whose tables have no transactions, as databases
// first made on old MySQL servers hold: every table of the seed is MyISAM,
// and so is every table a run creates (its data source's sessions default to MyISAM).
class CadenaInterrumpidaMyISAM : public testing::TestWithParam<PuntoDeCorte> {};

// The database after an uninterrupted run, how many statements it sent, its
// boxes and whether it ends with the purchases reminder.
struct Referencia {
    std::string contenido;
    long sentencias = 0;
    std::vector<std::string> cajas;
    bool avisoImpuestos = false;
};

std::vector<std::string> Cajas(const pruebas::Corrida& corrida) {
    std::vector<std::string> cajas;
    for (const auto& caja : corrida.operador.boxes()) cajas.push_back(caja.title + ": " + caja.text);
    return cajas;
}

// The doctor's-office annex tells of each of its passes in a box.
void AceptaAvisos(pruebas::Corrida& corrida) { corrida.operador.acceptNotices("Consultorio Anexo fue actualizada"); }

// The uninterrupted run of a configuration, the same for every test of it:
// worked out once for the test command (support/SharedCache.h).
Referencia CorridaCompleta(const std::string& semilla, const std::vector<short>& tipos = {0}, bool myisam = false) {
    std::string clave = "reference run\n" + pruebas::CatalogoDistribuido() + semilla + (myisam ? "\nMyISAM" : "");
    for (short tipo : tipos) clave += "\n" + std::to_string(tipo);
    const std::vector<std::string> guardada = testsupport::splitTexts(testsupport::sharedValue(clave, [&] {
        Base base(semilla, myisam);
        Detencion contador([](long, const std::string&) { return false; });
        pruebas::Corrida corrida(base.db);
        AceptaAvisos(corrida);
        if (!corrida.corre(500, 993, tipos)) throw std::runtime_error("the uninterrupted run failed");
        std::vector<std::string> partes{pruebas::Contenido(base.db), std::to_string(contador.cuenta()),
                                        corrida.ventana.bAvisoImpuestos ? "aviso" : ""};
        for (const std::string& caja : Cajas(corrida)) partes.push_back(caja);
        return testsupport::joinTexts(partes);
    }));
    return {guardada[0], std::stol(guardada[1]), std::vector<std::string>(guardada.begin() + 3, guardada.end()),
            guardada[2] == "aviso"};
}

// Runs the chain again, with the same kinds ticked, from the version the
// database holds: it ends as the uninterrupted run did.
void CorreDeNuevo(const testsupport::ScratchDatabase& db, const Referencia& referencia,
                  const std::vector<short>& tipos = {0}) {
    const short desde = static_cast<short>(std::stoi(db.query("SELECT VER FROM tblVersion;")));
    pruebas::Corrida segunda(db);
    AceptaAvisos(segunda);
    ASSERT_TRUE(segunda.corre(desde, 993, tipos)) << "resumed from " << desde;
    EXPECT_EQ(Cajas(segunda), referencia.cajas);
    EXPECT_EQ(segunda.ventana.bAvisoImpuestos, referencia.avisoImpuestos) << "resumed from " << desde;
    EXPECT_EQ(pruebas::Contenido(db), referencia.contenido) << "resumed from " << desde;
    // The uninterrupted run logs nothing; the resumed one only what a step
    // logs whenever it is repeated: the menu rows it grants its users without
    // a test (5.6, 7.4), which they hold already.
    std::vector<std::string> otros;
    for (const std::string& registro : Registros(segunda.log, db.name())) {
        if (registro.find(" :-2147217873 Duplicate entry ") == std::string::npos) otros.push_back(registro);
    }
    EXPECT_THAT(otros, ElementsAre()) << "resumed from " << desde;
}

void TheSecondRunEndsAsAnUninterruptedOne(const PuntoDeCorte& punto, bool myisam) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    pruebas::RelojFijo reloj;
    const std::string semilla =
        generador::SuiteV50(kEscala) + (punto.anexo ? "\n" + pruebas::LeeFixture(punto.anexo) : std::string());
    const Referencia referencia = CorridaCompleta(semilla, punto.tipos, myisam);

    Base base(semilla, myisam);
    const testsupport::ScratchDatabase& db = base.db;
    {
        Detencion detencion(SelectorDe(punto, referencia.sentencias));
        pruebas::Corrida primera(db);
        AceptaAvisos(primera);
        EXPECT_THROW(primera.corre(500, 993, punto.tipos), RunStopped);
        ASSERT_TRUE(detencion.disparada());
    }
    CorreDeNuevo(db, referencia, punto.tipos);
    if (myisam) {
        EXPECT_EQ(db.query("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                           "ENGINE<>'MyISAM';"),
                  "0\n");
    }
}

TEST_P(CadenaInterrumpida, TheSecondRunEndsAsAnUninterruptedOne) {
    TheSecondRunEndsAsAnUninterruptedOne(GetParam(), false);
}

TEST_P(CadenaInterrumpidaMyISAM, TheSecondRunEndsAsAnUninterruptedOne) {
    TheSecondRunEndsAsAnUninterruptedOne(GetParam(), true);
}

// A version row the database refuses from 5.6 on (a trigger; an account
// without INSERT on tblVersion meets the same): the run stops at 5.6 with the
// dispatcher's box for that step, and the database reads 5.5. With the cause
// removed, the next run does 5.6 again and ends exactly as an uninterrupted
// run, logging nothing but the menu rows 5.6 grants again.
TEST(CadenaGenerada, AVersionRowTheDatabaseRefusesStopsTheRunAtItsStep) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    pruebas::RelojFijo reloj;
    const std::string semilla = generador::SuiteV50(kEscala);
    const Referencia referencia = CorridaCompleta(semilla);

    testsupport::ScratchDatabase db(semilla);
    db.exec("DELIMITER //\nCREATE TRIGGER tblVersion_rechaza BEFORE INSERT ON tblVersion FOR EACH ROW "
            "IF NEW.VER>=560 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='Versión rechazada'; END IF//\n");
    pruebas::Corrida primera(db);
    primera.operador.answerNextBox(platform::vbOK, "Versión rechazada");
    EXPECT_FALSE(primera.corre(500, 993));
    EXPECT_EQ(primera.pasos().back(), "5.6");
    const auto cajas = primera.operador.boxes();
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].title, "Error al actualizar a v.9.9.3  a partir de v.5.5.0");
    EXPECT_THAT(cajas[0].text, testing::MatchesRegex("Error -?[0-9]+\r\n.*Versión rechazada"));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), "550\n");
    EXPECT_THAT(Registros(primera.log, db.name()), ElementsAre()) << "the refusal is in the box";

    db.exec("DROP TRIGGER tblVersion_rechaza;");
    pruebas::Corrida segunda(db);
    ASSERT_TRUE(segunda.corre(550, 993));
    EXPECT_TRUE(segunda.operador.boxes().empty());
    EXPECT_EQ(segunda.pasos().front(), "5.6");
    EXPECT_EQ(pruebas::Contenido(db), referencia.contenido);
    for (const std::string& registro : Registros(segunda.log, db.name())) {
        EXPECT_THAT(registro, testing::StartsWith("Error en ActualizaCamposVersion56 :-2147217873 Duplicate entry ")) << registro;
    }
}

// A sample of points along the chain and the points where a stop used to lose
// data: among the grants of a menu option to its users, in the middle of the
// warehouse menu's reorder, among the drops of the company's settings columns,
// at the end of the 5.0 step (the database stays at 500, so the next run
// repeats 5.0), within 5.6's seeds and between its two template rows of an
// option, within 8.2's default payment forms,
// within 7.4's airtime refresh, within 8.0's after its first amounts (the
// next run starts at 7.4 and does not refresh again), in 9.5.2
// after the work that used to follow its version row, and within 9.9.3
// (the next run starts at 9.9.2 and makes the headings table again). The
// shop's parameters row lacks the settings columns: 5.0 adds them holding the
// company's values, so a stop right after the adds (before the columns take
// the catalog's default) or right after the catalog pass (before the copy)
// leaves nothing for the next run to mistake; a stop inside the copy's
// transaction (its writes done, the proof not yet read) leaves none of its
// writes. Within 8.0's airtime refresh and 9.7.2's general-public article,
// work a step does only for a run that started below its version, the next
// run, starting above it, does it again all the same: every step decides from
// the version the first run started at. On a shop with customer orders,
// 9.8.3's renumbering right after it put back an order's lines, before its
// transaction ends. Each point costs two whole runs; a
// wider sample runs on demand
// (--gtest_also_run_disabled_tests).
INSTANTIATE_TEST_SUITE_P(
    Puntos, CadenaInterrumpida,
    testing::Values(PuntoDeCorte{"at_50pc", 0.50, nullptr, 0}, PuntoDeCorte{"grant_993", 0, "VALUES ('ADMIN2',201,", 1},
                    PuntoDeCorte{"reorder_993", 0, "UPDATE tblMenusPV SET ORDEN_MENU=66", 1},
                    PuntoDeCorte{"drops_500", 0, "ALTER TABLE tblEmpresa DROP COLUMN COD_SUCU;", 1},
                    PuntoDeCorte{"end_of_500", 0, "UPDATE tblCajas SET TA_EQUIPO='' WHERE TA_EQUIPO IS NULL;", 2},
                    PuntoDeCorte{"settings_added_500", 0, "ALTER TABLE tblParametrosGenerales ADD COLUMN TA_FTP ", 1},
                    PuntoDeCorte{"after_pass_500", 0, "FLUSH TABLES;", 1},
                    PuntoDeCorte{"copy_uncommitted_500", 0, "UPDATE tblParametrosGenerales SET TC_KEY='K3Y", 1},
                    PuntoDeCorte{"seeds_560", 0, "VALUES (2,'CARTA 2',2);", 1},
                    PuntoDeCorte{"templates_560", 0, "VALUES (0,46,'mnuCarMas','Cargo Masivo',40,10);", 1},
                    PuntoDeCorte{"payment_forms_820", 0, "VALUES (3,'CHEQUE GOBIERNO',", 1},
                    PuntoDeCorte{"refresh_740", 0, "INSERT INTO tblEmpresasTA", 3,
                                 "UPDATE tblSucursales SET ES_PRINCIPAL=1 WHERE (ES_PRINCIPAL<>0);"},
                    PuntoDeCorte{"amounts_800", 0, "INSERT INTO tblMontosTA", 5,
                                 "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (740,0);"},
                    PuntoDeCorte{"inside_952", 0, "UPDATE tblParametrosGenerales SET TA_FTP='1800-01-01' WHERE TA_FTP='';", 1},
                    PuntoDeCorte{"inside_993", 0, "UPDATE tblCatOperaciones SET DES_OPER='ABONO A CLIENTE' WHERE COD_OPER=6;", 1},
                    PuntoDeCorte{"refresh_800", 0, "INSERT INTO tblMontosTA", 3, "VALUES (740,0);"},
                    PuntoDeCorte{"general_public_972", 0, "YQ_CFDI_PUBLICOG_SAT", 1},
                    PuntoDeCorte{"order_lines_983", 0,
                                 "FROM tblActualizacionRenPedidos WHERE FOL_PED='PED-0003' ORDER BY NUM_REN;", 1,
                                 nullptr, 1, {0}, "pedidos_v50.sql"}),
    [](const testing::TestParamInfo<PuntoDeCorte>& punto) { return std::string(punto.param.nombre); });

// Inside each airtime refresh of the chain from 5.0, after its first amounts
// went in (it empties the amounts first): 5.0, 5.8, 5.9.8, 5.9.9 and 7.3
// (7.4's and 8.0's are above).
INSTANTIATE_TEST_SUITE_P(
    Refrescos, CadenaInterrumpida,
    testing::Values(PuntoDeCorte{"refresh_500", 0, "INSERT INTO tblMontosTA", 3, "DELETE FROM tblMontosTA;", 1},
                    PuntoDeCorte{"refresh_580", 0, "INSERT INTO tblMontosTA", 3, "DELETE FROM tblMontosTA;", 2},
                    PuntoDeCorte{"refresh_598", 0, "INSERT INTO tblMontosTA", 3, "DELETE FROM tblMontosTA;", 3},
                    PuntoDeCorte{"refresh_599", 0, "INSERT INTO tblMontosTA", 3, "DELETE FROM tblMontosTA;", 4},
                    PuntoDeCorte{"refresh_730", 0, "INSERT INTO tblMontosTA", 3, "DELETE FROM tblMontosTA;", 5}),
    [](const testing::TestParamInfo<PuntoDeCorte>& punto) { return std::string(punto.param.nombre); });

// The shop holding the tables of a companion kind, which the operator ticks
// as well: the chain runs first, then the companion step, which decides from
// the version the run started at, so a stop anywhere (inside the companion
// step after the chain, in the middle of the chain, right after the chain's
// last version row went in) must leave those decisions to the next run unchanged.
std::vector<PuntoDeCorte> PuntosConAnexo() {
    struct Anexo {
        const char* nombre;
        short tipo;
        const char* fixture;
        const char* sentencia;  // a statement of the companion step
    };
    const Anexo anexos[] = {
        {"admin", 11, "proyecto_administrador.sql", "UPDATE tblAC_Usuarios SET ESTATUS_USUARIO=0"},
        {"branch", 12, "proyecto_dependencia.sql", "UPDATE tblDp_Config SET Dp_NVE=0"},
        {"clinic", 10, "proyecto_consultorio_v50.sql", "UPDATE tblMedicos SET Institucion"},
    };
    static std::vector<std::string> nombres;
    nombres.reserve(9);
    std::vector<PuntoDeCorte> puntos;
    for (const Anexo& anexo : anexos) {
        const std::vector<short> tipos = {0, anexo.tipo};
        auto punto = [&](const std::string& donde, const char* texto, const char* tras) {
            nombres.push_back(std::string(anexo.nombre) + "_" + donde);
            puntos.push_back({nombres.back().c_str(), 0, texto, 1, tras, 1, tipos, anexo.fixture});
        };
        punto("inside_companion", anexo.sentencia, "VALUES (993,0);");
        punto("chain_730", "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (730,0);", nullptr);
        punto("after_993", "DELETE FROM tblVersion", "VALUES (993,0);");
    }
    return puntos;
}

INSTANTIATE_TEST_SUITE_P(
    Anexos, CadenaInterrumpida, testing::ValuesIn(PuntosConAnexo()),
    [](const testing::TestParamInfo<PuntoDeCorte>& punto) { return std::string(punto.param.nombre); });

// Where only a transaction used to keep a stopped block from leaving part of
// itself: among 5.6's seeds, inside 7.4's airtime refresh (after its first
// carriers and after its first amounts), among the users of a first grant
// of 9.9.2 and among those of the accounting module's menu. And the blocks
// whose test looks at their own first write, stopped right after it, which
// only the run's record of the block completes: 5.6's template pair of an
// option, 5.9.7's kiosk pair, 8.0's global-sale article (without its group
// and unit rows 8.2's check would add rows of its own making) and 8.5's
// closing option (after profile 1's row: a stop after profile 0's alone the
// option's own test completes). And on a shop with customer orders, 9.8.3's
// renumbering right after it deleted the lines of an order of four: the next
// run puts them back, numbered, from the table the run kept them in.
INSTANTIATE_TEST_SUITE_P(
    Puntos, CadenaInterrumpidaMyISAM,
    testing::Values(PuntoDeCorte{"seeds_560", 0, "VALUES (2,'CARTA 2',2);", 1},
                    PuntoDeCorte{"templates_560", 0, "VALUES (0,46,'mnuCarMas','Cargo Masivo',40,10);", 1},
                    PuntoDeCorte{"kiosk_597", 0, "VALUES (0,217,'mnuSisConfigKi',", 1},
                    PuntoDeCorte{"global_article_800", 0, "VALUES ('YQ_CFDI33_GLOBAL_SAT','VENTA GLOBAL',", 1},
                    PuntoDeCorte{"closing_850", 0, "VALUES (1,216,'mnuSisCierre',", 1},
                    PuntoDeCorte{"refresh_740", 0, "INSERT INTO tblEmpresasTA", 3,
                                 "UPDATE tblSucursales SET ES_PRINCIPAL=1 WHERE (ES_PRINCIPAL<>0);"},
                    PuntoDeCorte{"amounts_740", 0, "INSERT INTO tblMontosTA", 5,
                                 "UPDATE tblSucursales SET ES_PRINCIPAL=1 WHERE (ES_PRINCIPAL<>0);"},
                    PuntoDeCorte{"grant_993", 0, "VALUES ('ADMIN2',201,", 1},
                    PuntoDeCorte{"accounting_993", 0, "INSERT INTO tblMenusPol", 2},
                    PuntoDeCorte{"order_lines_983", 0, "DELETE FROM tblRenPedidos WHERE FOL_PED='PED-0003';", 1,
                                 nullptr, 1, {0}, "pedidos_v50.sql"}),
    [](const testing::TestParamInfo<PuntoDeCorte>& punto) { return std::string(punto.param.nombre); });

// Every step from 5.1 on stopped as its version row goes in (5.0 finds its
// row there already): the step has done all its work, and the next run, which
// starts from the version before, does it all again. On demand, as the sample above.
std::vector<PuntoDeCorte> FilasDeVersion() {
    std::vector<PuntoDeCorte> puntos;
    for (int paso = 1; paso <= 48; ++paso) puntos.push_back(PuntoDeCorte{"row", 0, "INSERT INTO tblVersion", paso});
    return puntos;
}

INSTANTIATE_TEST_SUITE_P(
    DISABLED_FilasDeVersion, CadenaInterrumpida, testing::ValuesIn(FilasDeVersion()),
    [](const testing::TestParamInfo<PuntoDeCorte>& punto) { return "row_" + std::to_string(punto.param.vez); });

INSTANTIATE_TEST_SUITE_P(
    DISABLED_Muestra, CadenaInterrumpida,
    testing::Values(PuntoDeCorte{"first", 0.0, nullptr, 0}, PuntoDeCorte{"at_12pc", 0.12, nullptr, 0},
                    PuntoDeCorte{"at_35pc", 0.35, nullptr, 0}, PuntoDeCorte{"at_75pc", 0.75, nullptr, 0},
                    PuntoDeCorte{"at_90pc", 0.90, nullptr, 0},
                    PuntoDeCorte{"last", 1.0, nullptr, 0}),
    [](const testing::TestParamInfo<PuntoDeCorte>& punto) { return std::string(punto.param.nombre); });

// ---- the connection lost ---------------------------------------------------------

// Where the updater loses its connection: right after the statement the point
// picks, every session it holds on the database is killed from another session
// (KILL CONNECTION), as a server that drops its clients does. The run stops
// there with the lost-connection box titled for the step, and tblVersion
// holds the version the step started from.
struct PuntoDePerdida {
    PuntoDeCorte punto;
    const char* titulo;
    const char* version;
};

void PrintTo(const PuntoDePerdida& perdida, std::ostream* os) { *os << perdida.punto.nombre; }

// Kills the updater's sessions on the database right after the statement `detiene` picks.
Detencion PerdidaTras(Selector detiene, const testsupport::ScratchDatabase& db) {
    return Detencion(std::move(detiene), [&db] { testsupport::killConnections(db.name()); });
}

class CadenaDesconectada : public testing::TestWithParam<PuntoDePerdida> {};

TEST_P(CadenaDesconectada, TheRunStopsWithTheLostConnectionBoxAndTheNextEndsAsAnUninterruptedOne) {
    const PuntoDePerdida perdida = GetParam();
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    pruebas::RelojFijo reloj;
    const std::string semilla = generador::SuiteV50(kEscala);
    const Referencia referencia = CorridaCompleta(semilla);

    testsupport::ScratchDatabase db(semilla);
    pruebas::Corrida primera(db);
    primera.operador.answerNextBox(platform::vbOK, "Se perdió la conexión con el servidor de la base de datos.\r\n");
    {
        Detencion detencion = PerdidaTras(SelectorDe(perdida.punto, referencia.sentencias), db);
        EXPECT_FALSE(primera.corre(500, 993));
        ASSERT_TRUE(detencion.disparada());
    }
    ASSERT_EQ(primera.operador.boxes().size(), 1u);
    EXPECT_EQ(primera.operador.boxes()[0].title, perdida.titulo);
    EXPECT_THAT(primera.operador.boxes()[0].text, HasSubstr("Lost connection to server during query\r\n"));
    EXPECT_EQ(db.query("SELECT VER FROM tblVersion;"), std::string(perdida.version) + "\n");
    // Nothing went on past the loss to fail and be logged (an uninterrupted run logs nothing).
    EXPECT_THAT(Registros(primera.log, db.name()), ElementsAre());
    CorreDeNuevo(db, referencia);
}

// In the middle of 5.0's catalog pass (among its columns, and before a drop
// of an index it makes silently), in 5.1's logged procedure, in 5.3's menu
// option (which ends quietly at a failure, under a silent step), and in 9.9.2
// among the grants of a menu option to its users (all of them or none).
INSTANTIATE_TEST_SUITE_P(
    Puntos, CadenaDesconectada,
    testing::Values(
        PuntoDePerdida{{"pass_500", 0, "ALTER TABLE tblCatArticulos ADD COLUMN ES_SERVICIO ", 1},
                       "Error al actualizar a v.9.9.3  a partir de v.5.0.0", "500"},
        PuntoDePerdida{{"pass_index_500", 0, "CREATE INDEX IX_tblFacturasEnc_FOLIO_FAC ", 1},
                       "Error al actualizar a v.9.9.3  a partir de v.5.0.0", "500"},
        PuntoDePerdida{{"logged_510", 0, "UPDATE tblCatArticulos SET REST_PTOS=1 WHERE COD1_ART='I100';", 1},
                       "Error al actualizar a v.9.9.3  a partir de v.5.0.0", "500"},
        PuntoDePerdida{{"quiet_530", 0, "VALUES (0,146,'mnuCatModif',", 1},
                       "Error al actualizar a v.9.9.3  a partir de v.5.2.0", "520"},
        PuntoDePerdida{{"grants_992", 0, "VALUES ('ADMIN2',147,'mnuCatCofepris');", 1},
                       "Error al actualizar a v.9.9.3  a partir de v.9.9.3", "990"}),
    [](const testing::TestParamInfo<PuntoDePerdida>& perdida) { return std::string(perdida.param.punto.nombre); });

// A session the run keeps between two openings, found dead at the next one, is
// replaced quietly: killed after the last statement of 5.0's procedures, before
// the step closes its connection, the run goes on to its end as an uninterrupted one.
TEST(CadenaSesionMuerta, ASessionFoundDeadWhenItIsOpenedAgainIsReplacedQuietly) {
    testsupport::CatalogFixture programa(pruebas::CatalogoDistribuido());
    pruebas::RelojFijo reloj;
    const std::string semilla = generador::SuiteV50(kEscala);
    const Referencia referencia = CorridaCompleta(semilla);

    testsupport::ScratchDatabase db(semilla);
    pruebas::Corrida corrida(db);
    {
        const PuntoDeCorte fin{"end_of_500", 0, "UPDATE tblCajas SET TA_EQUIPO='' WHERE TA_EQUIPO IS NULL;", 2};
        Detencion detencion = PerdidaTras(SelectorDe(fin, referencia.sentencias), db);
        EXPECT_TRUE(corrida.corre(500, 993));
        ASSERT_TRUE(detencion.disparada());
    }
    EXPECT_TRUE(corrida.operador.boxes().empty());
    EXPECT_EQ(pruebas::Contenido(db), referencia.contenido);
    EXPECT_THAT(Registros(corrida.log, db.name()), ElementsAre());
}

}  // namespace
