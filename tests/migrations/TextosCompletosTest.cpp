// The full statement texts of the migrations as the engines receive them,
// compared line by line with the texts that tests/fixtures/textos/generar.py
// writes from the procedures' descriptions (every query answers no row).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

#include "migrations/PruebaMigracion.h"
#include "migrations/version6_7/modVersion64_70.h"
#include "migrations/version6_7/modVersion71.h"
#include "migrations/version6_7/modVersion72.h"
#include "migrations/version6_7/modVersion73.h"
#include "migrations/version6_7/modVersion74.h"
#include "migrations/version8/modVersion80.h"
#include "migrations/version8/modVersion82.h"
#include "migrations/version8/modVersion83.h"
#include "migrations/version8/modVersion84.h"
#include "migrations/version8/modVersion85.h"
#include "migrations/version8/modVersion86.h"
#include "migrations/version8/modVersion87.h"
#include "migrations/version8/modVersion88.h"
#include "migrations/version8/modVersion89.h"
#include "migrations/version9/modVersion90.h"
#include "migrations/version9/modVersion91.h"
#include "migrations/version9/modVersion92.h"
#include "migrations/version9/modVersion93.h"
#include "migrations/version9/modVersion94.h"
#include "migrations/version9/modVersion95.h"
#include "migrations/version9/modVersion96.h"
#include "migrations/version9/modVersion97.h"
#include "migrations/version9/modVersion98.h"
#include "migrations/version9/modVersion99.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TempFolder.h"

namespace {

using pruebas::Enviados;
using testing::ElementsAreArray;

// Reads a fixture from FIXTURES_DIR/textos with one expected statement per line. A missing file
// records a failure that names it and yields an empty list, so the comparison that follows also
// fails unless the procedure sent nothing.
std::vector<std::string> SentenciasDe(const std::string& archivo) {
    std::ifstream texto(std::string(FIXTURES_DIR) + "/textos/" + archivo);
    EXPECT_TRUE(texto.good()) << archivo;
    std::vector<std::string> sentencias;
    for (std::string linea; std::getline(texto, linea);) {
        // Only lines that begin exactly with "--" are dropped. An indented comment or a blank line
        // stays in the list, as a statement of that text or as an empty statement.
        if (!linea.starts_with("--")) sentencias.push_back(linea);
    }
    return sentencias;
}

// Each case runs one procedure through Enviados, where every query answers no row, and expects the
// statements it sent to equal its fixture, in the same order and count.
TEST(TextosCompletos, EachProcedureSendsItsWholeTextOnEachEngine) {
    // Pairs a fixture name with a run of the procedure on a connection. The second argument of the
    // run is the path of the log it may write to.
    struct Caso {
        const char* archivo;
        std::function<void(platform::Connection&, const std::string&)> corre;
    };
    // A file name that appears twice (modversion87.sql, modversion91.sql, opcionmenu991.sql and
    // the like) is checked for both engines, so both must send the very same text. Where one
    // procedure has several files, the suffix follows the argument that differs between the calls:
    // desde720 and desde730 go with 720 and 730, and a993 and a820 go with 993 and 820. The
    // AgregarArticuloVentaGlobal runs ignore the log path because that procedure takes none.
    const Caso casos[] = {
        {"modversion70_sqlserver.sql", [](auto& cn, auto& log) { ModificarEstructura70(cn, MotorBD::SqlServer, log); }},
        {"modversion70_mysql.sql", [](auto& cn, auto& log) { ModificarEstructura70(cn, MotorBD::MySql, log); }},
        {"modversion71_sqlserver.sql", [](auto& cn, auto& log) { ModificarEstructura71(cn, MotorBD::SqlServer, log); }},
        {"modversion71_mysql.sql", [](auto& cn, auto& log) { ModificarEstructura71(cn, MotorBD::MySql, log); }},
        {"modversion72_sqlserver.sql", [](auto& cn, auto& log) { ModificarEstructura72(cn, MotorBD::SqlServer, log); }},
        {"modversion72_mysql.sql", [](auto& cn, auto& log) { ModificarEstructura72(cn, MotorBD::MySql, log); }},
        {"modversion73_sqlserver_desde720.sql",
         [](auto& cn, auto& log) { ModificarEstructura73(cn, MotorBD::SqlServer, 720, log); }},
        {"modversion73_sqlserver_desde730.sql",
         [](auto& cn, auto& log) { ModificarEstructura73(cn, MotorBD::SqlServer, 730, log); }},
        {"modversion74_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura74(cn, MotorBD::SqlServer, 730, log); }},
        {"modversion74_mysql.sql", [](auto& cn, auto& log) { ModificarEstructura74(cn, MotorBD::MySql, 730, log); }},
        {"modversion80_sqlserver_a993.sql",
         [](auto& cn, auto& log) { ModificarEstructura80(cn, MotorBD::SqlServer, 993, log); }},
        {"modversion80_sqlserver_a820.sql",
         [](auto& cn, auto& log) { ModificarEstructura80(cn, MotorBD::SqlServer, 820, log); }},
        {"modversion81_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura81(cn, MotorBD::SqlServer, 800, log); }},
        {"modversion83_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura83(cn, MotorBD::SqlServer, 820, 993, log); }},
        {"modversion85_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura85(cn, MotorBD::SqlServer, 840, 993, log); }},
        {"modversion86_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura86(cn, MotorBD::SqlServer, 850, 993, log); }},
        {"modversion86_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura86(cn, MotorBD::MySql, 850, 993, log); }},
        {"modversion863_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura863(cn, MotorBD::SqlServer, 850, 863, log); }},
        {"modversion863_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura863(cn, MotorBD::MySql, 850, 863, log); }},
        {"modversion87.sql", [](auto& cn, auto& log) { ModificarEstructura87(cn, MotorBD::SqlServer, 860, 993, log); }},
        {"modversion87.sql", [](auto& cn, auto& log) { ModificarEstructura87(cn, MotorBD::MySql, 860, 993, log); }},
        {"modversion88_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura88(cn, MotorBD::SqlServer, 870, 993, log); }},
        {"modversion88_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura88(cn, MotorBD::MySql, 870, 993, log); }},
        {"modversion93_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura93(cn, MotorBD::SqlServer, 920, 993, log); }},
        {"modversion93_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura93(cn, MotorBD::MySql, 920, 993, log); }},
        {"modversion971.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion971(cn, MotorBD::SqlServer, 970, 993, log); }},
        {"modversion971.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion971(cn, MotorBD::MySql, 970, 993, log); }},
        {"modversion972_sqlserver.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion972(cn, MotorBD::SqlServer, 970, 993, log); }},
        {"modversion972_mysql.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion972(cn, MotorBD::MySql, 970, 993, log); }},
        // 7.3 to 8.5
        {"modversion73_mysql_desde720.sql",
         [](auto& cn, auto& log) { ModificarEstructura73(cn, MotorBD::MySql, 720, log); }},
        {"modversion73_mysql_desde730.sql",
         [](auto& cn, auto& log) { ModificarEstructura73(cn, MotorBD::MySql, 730, log); }},
        {"modversion80_mysql_a993.sql",
         [](auto& cn, auto& log) { ModificarEstructura80(cn, MotorBD::MySql, 993, log); }},
        {"modversion80_mysql_a820.sql",
         [](auto& cn, auto& log) { ModificarEstructura80(cn, MotorBD::MySql, 820, log); }},
        {"modversion81_mysql.sql", [](auto& cn, auto& log) { ModificarEstructura81(cn, MotorBD::MySql, 800, log); }},
        {"modversion82_sqlserver_a820.sql",
         [](auto& cn, auto& log) { ModificarEstructura82(cn, MotorBD::SqlServer, 820, 820, log); }},
        {"modversion82_sqlserver_a850.sql",
         [](auto& cn, auto& log) { ModificarEstructura82(cn, MotorBD::SqlServer, 850, 850, log); }},
        {"modversion82_mysql_a993.sql",
         [](auto& cn, auto& log) { ModificarEstructura82(cn, MotorBD::MySql, 993, 993, log); }},
        {"modversion83_mysql_desde830.sql",
         [](auto& cn, auto& log) { ModificarEstructura83(cn, MotorBD::MySql, 830, 993, log); }},
        {"modversion84_mysql_desde830.sql",
         [](auto& cn, auto& log) { ModificarEstructura84(cn, MotorBD::MySql, 830, 993, log); }},
        {"modversion85_mysql_desde850.sql",
         [](auto& cn, auto& log) { ModificarEstructura85(cn, MotorBD::MySql, 850, 993, log); }},
        // 8.9 to 9.5
        {"modversion89_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura89(cn, MotorBD::SqlServer, 880, 993, false, "", log); }},
        {"modversion89_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura89(cn, MotorBD::MySql, 880, 993, false, "", log); }},
        {"modversion894_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura894(cn, MotorBD::SqlServer, 880, 993, log); }},
        {"modversion894_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura894(cn, MotorBD::MySql, 880, 993, log); }},
        {"modversion90_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura90(cn, MotorBD::SqlServer, 890, 993, log); }},
        {"modversion90_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura90(cn, MotorBD::MySql, 890, 993, log); }},
        {"modversion91.sql",
         [](auto& cn, auto& log) {
             // A new operator is built inside each run with no scripted answers, so nothing left
             // from the SQL Server run reaches the MySQL run of the same fixture.
             testsupport::ScriptedOperator operador;
             ModificarEstructura91(cn, MotorBD::SqlServer, 900, 993, operador, log);
         }},
        {"modversion91.sql",
         [](auto& cn, auto& log) {
             testsupport::ScriptedOperator operador;
             ModificarEstructura91(cn, MotorBD::MySql, 900, 993, operador, log);
         }},
        {"modversion92_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura92(cn, MotorBD::SqlServer, 910, 993, log); }},
        {"modversion92_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura92(cn, MotorBD::MySql, 910, 993, log); }},
        {"modversion94_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura94(cn, MotorBD::SqlServer, 930, 993, log); }},
        {"modversion94_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura94(cn, MotorBD::MySql, 930, 993, log); }},
        {"modversion95.sql", [](auto& cn, auto& log) { ModificarEstructura95(cn, MotorBD::SqlServer, 940, 993, log); }},
        {"modversion95.sql", [](auto& cn, auto& log) { ModificarEstructura95(cn, MotorBD::MySql, 940, 993, log); }},
        {"modversion951_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura951(cn, MotorBD::SqlServer, 950, 993, log); }},
        {"modversion951_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura951(cn, MotorBD::MySql, 950, 993, log); }},
        {"modversion952.sql",
         [](auto& cn, auto& log) { ModificarEstructura952(cn, MotorBD::SqlServer, 951, 993, log); }},
        {"modversion952.sql", [](auto& cn, auto& log) { ModificarEstructura952(cn, MotorBD::MySql, 951, 993, log); }},
        // 9.6 to 9.9.3
        {"modversion96_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura96(cn, MotorBD::SqlServer, 952, 993, log); }},
        {"modversion96_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura96(cn, MotorBD::MySql, 952, 993, log); }},
        {"modversion97_sqlserver.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion97(cn, MotorBD::SqlServer, 960, 993, log); }},
        {"modversion97_mysql.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion97(cn, MotorBD::MySql, 960, 993, log); }},
        {"modversion97x_sqlserver.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion97x(cn, MotorBD::SqlServer, 960, 993, log); }},
        {"modversion97x_mysql.sql",
         [](auto& cn, auto& log) { ActualizaCamposVersion97x(cn, MotorBD::MySql, 960, 993, log); }},
        {"articuloventaglobal_sqlserver.sql",
         [](auto& cn, auto&) { AgregarArticuloVentaGlobal(cn, MotorBD::SqlServer, 993); }},
        {"articuloventaglobal_mysql.sql", [](auto& cn, auto&) { AgregarArticuloVentaGlobal(cn, MotorBD::MySql, 993); }},
        {"modversion98_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura98(cn, MotorBD::SqlServer, 970, 993, log); }},
        {"modversion98_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura98(cn, MotorBD::MySql, 970, 993, log); }},
        {"modversion983_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura983(cn, MotorBD::SqlServer, 980, 993, log); }},
        {"modversion983_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura983(cn, MotorBD::MySql, 980, 993, log); }},
        {"modversion99_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura99(cn, MotorBD::SqlServer, 983, 993, log); }},
        {"modversion99_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura99(cn, MotorBD::MySql, 983, 993, log); }},
        {"modversion992_sqlserver.sql",
         [](auto& cn, auto& log) { ModificarEstructura992(cn, MotorBD::SqlServer, 990, 993, log); }},
        {"modversion992_mysql.sql",
         [](auto& cn, auto& log) { ModificarEstructura992(cn, MotorBD::MySql, 990, 993, log); }},
        {"modversion993.sql",
         [](auto& cn, auto& log) { ModificarEstructura993(cn, MotorBD::SqlServer, 992, 993, log); }},
        {"modversion993.sql", [](auto& cn, auto& log) { ModificarEstructura993(cn, MotorBD::MySql, 992, 993, log); }},
        {"opcionmenu991.sql", [](auto& cn, auto& log) { AgregarOpcionMenu991(cn, MotorBD::SqlServer, log); }},
        {"opcionmenu991.sql", [](auto& cn, auto& log) { AgregarOpcionMenu991(cn, MotorBD::MySql, log); }},
        {"opcionesmenu992.sql", [](auto& cn, auto& log) { AgregarOpcionesMenu992(cn, MotorBD::SqlServer, log); }},
        {"opcionesmenu992.sql", [](auto& cn, auto& log) { AgregarOpcionesMenu992(cn, MotorBD::MySql, log); }},
    };
    // Held across every case so that what the procedures write from the clock comes from a fixed
    // time. The 2019 test below shows that the clock changes the statements sent.
    const pruebas::RelojFijo reloj;
    for (const Caso& caso : casos) {
        // The two cases that share a fixture show the same trace name, so the failure alone does
        // not tell which engine sent the different text.
        SCOPED_TRACE(caso.archivo);
        // ElementsAreArray also fails on an extra or missing statement, not only on a changed one,
        // so a new query in a procedure needs a new fixture line.
        EXPECT_THAT(Enviados(caso.corre), ElementsAreArray(SentenciasDe(caso.archivo)));
    }
}

// A real engine answers the highest-code query with one row even on a table
// without profiles (MAXPERFIL NULL): the default-records check then adds HOST
// as profile 6 with its permission row.
TEST(TextosCompletos, TheEightFourCheckAddsHostAsProfileSixToATableWithoutProfiles) {
    // Unlike Enviados, this server is told to answer the highest-code query with one row whose
    // only value is NULL, and every other query still answers no row.
    const pruebas::RelojFijo reloj;
    testsupport::RecordingServer servidor;
    servidor.answer("SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;",
                    testsupport::table({"MAXPERFIL"}, {{platform::Variant{platform::Null{}}}}));
    // The connection goes to the recording server, whose statements() is read once the procedure
    // has run.
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    const pruebas::Bitacora log;
    // A run of 8.4 from 840 to 993, whose expected text is the desde840 fixture.
    ModificarEstructura84(cn, MotorBD::SqlServer, 840, 993, log.ruta());
    EXPECT_THAT(servidor.statements(), ElementsAreArray(SentenciasDe("modversion84_sqlserver_desde840.sql")));
    // The NULL answer must be handled without writing any entry to the log.
    EXPECT_TRUE(log.registros().empty());
}

// The locations go out one statement per path ("... WHERE COD_DATO IN (a,b);"):
// each is read back as the per-item statements it stands for, so every data item
// is checked to get its path (and attribute) exactly once.
std::vector<std::string> PorDato(const std::string& sql) {
    // The exact marker text, spaces included. A statement written as "IN(" or with other spacing
    // is not split.
    const std::string marca = " WHERE COD_DATO IN (";
    const size_t donde = sql.find(marca);
    // A statement without the marker goes through whole, as a list of one, so the caller can treat
    // every statement alike.
    if (donde == std::string::npos) return {sql};
    std::vector<std::string> sentencias;
    // Everything after the marker up to the first ')' is the list of codes. The text after it,
    // such as the closing ';', is dropped and written again for each item.
    std::string lista = sql.substr(donde + marca.size());
    lista = lista.substr(0, lista.find(')'));
    // Worked case: "... WHERE COD_DATO IN (12,15);" gives the list "12,15". The first pass finds
    // the comma at 2 and sends "... WHERE COD_DATO=12;". The next pass starts at 3, finds no
    // comma, takes 5 as the end, sends "...=15;", and leaves inicio at 6, which ends the loop. An
    // empty list still goes through once and gives "COD_DATO=;".
    for (size_t inicio = 0; inicio <= lista.size();) {
        // min turns npos, for the last code, into the end of the list. The codes are not trimmed,
        // so "a, b" would give " b".
        const size_t coma = std::min(lista.find(',', inicio), lista.size());
        sentencias.push_back(sql.substr(0, donde) + " WHERE COD_DATO=" + lista.substr(inicio, coma - inicio) + ";");
        inicio = coma + 1;
    }
    return sentencias;
}

// Only the TAG_CFDI updates that 9.9.3 sends on SQL Server from 992 to 993 are checked here, each
// split into one statement per data item.
TEST(TextosCompletos, NineNineThreeLocatesEachDataItemOnItsPath) {
    const std::string prefijo = "UPDATE tblDatosxOperacion SET TAG_CFDI='";
    std::vector<std::string> ubicaciones;
    std::map<std::string, int> porRuta;
    for (const std::string& sql :
         Enviados([](auto& cn, auto& log) { ModificarEstructura993(cn, MotorBD::SqlServer, 992, 993, log); })) {
        // The other statements of 9.9.3 are covered by the whole-text case above.
        if (!sql.starts_with(prefijo)) continue;
        for (const std::string& porDato : PorDato(sql)) {
            ubicaciones.push_back(porDato);
            // The path is the text between the prefix and the next quote.
            // "...TAG_CFDI='/cfdi:Comprobante' WHERE COD_DATO=7;" counts once for
            // "/cfdi:Comprobante", whatever else the statement sets after the path.
            ++porRuta[porDato.substr(prefijo.size(), porDato.find('\'', prefijo.size()) - prefijo.size())];
        }
    }
    // The unordered match lets the procedure group the items by path in any order. It still counts
    // duplicates, so an item located twice or not at all fails.
    EXPECT_THAT(ubicaciones, testing::UnorderedElementsAreArray(SentenciasDe("ubicaciones993.sql")));
    // Map equality also fails on a path sent that is not listed here. The counts add up to 43
    // per-item statements, the number the fixture must hold.
    const std::map<std::string, int> esperadas = {
        {"/cfdi:Comprobante", 1},
        {"/cfdi:Comprobante/cfdi:Impuestos/cfdi:Traslados/cfdi:Traslado", 26},
        {"/cfdi:Comprobante/cfdi:Impuestos/cfdi:Retenciones/cfdi:Retencion", 8},
        {"/cfdi:Comprobante/cfdi:CfdiRelacionados/cfdi:CfdiRelacionado", 2},
        {"/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Totales", 4},
        {"/cfdi:Comprobante/cfdi:Complemento/pago20:Pagos/pago20:Pago/pago20:ImpuestosP/pago20:TrasladosP/"
         "pago20:TrasladoP",
         2},
    };
    EXPECT_EQ(porRuta, esperadas);
}


// ---- 8.9 to 9.5 ----------------------------------------------------------------------

// 8.9 with the clock before 2020: the sales of earlier years go back from web status 3 to 0.
TEST(TextosCompletos, EightNineBeforeTwentyTwentySendsTheStatusReset) {
    // The clock is fixed to 15 March 2019, 10:20:30. The expected text is the _2019 fixture, not
    // modversion89_sqlserver.sql, which the default clock produces in the first test.
    const pruebas::RelojFijo reloj({2019, 3, 15, 10, 20, 30});
    const auto corre = [](auto& cn, auto& log) {
        // The same arguments as the 8.9 SQL Server case above. Only the clock makes the texts
        // differ.
        ModificarEstructura89(cn, MotorBD::SqlServer, 880, 993, false, "", log);
    };
    EXPECT_THAT(Enviados(corre), ElementsAreArray(SentenciasDe("modversion89_sqlserver_2019.sql")));
}

// The statements a procedure sends to a recording server that answers one query
// with the given rows and every other query with none.
using Corrida = std::function<void(platform::Connection&, const std::string&)>;
// Registers the answer before the connection is opened and the procedure runs. The query text has
// to be the one the procedure sends for its rows to be used.
std::vector<std::string> EnviadosConRespuesta(const std::string& consulta, platform::ResultSet respuesta,
                                              const Corrida& corre) {
    testsupport::RecordingServer servidor;
    servidor.answer(consulta, std::move(respuesta));
    platform::Connection cn;
    cn.Open(pruebas::kCadenaSqlServer);
    // A new log for each call. Its entries are not checked here, unlike in the 8.4 test above.
    const pruebas::Bitacora log;
    corre(cn, log.ruta());
    // The statements are returned before the server goes out of scope at the end of the call.
    return servidor.statements();
}

// 8.9 from 8.9 runs its default-records check; an empty tblPerfiles answers its
// highest code with NULL, so HOST gets code 6.
TEST(TextosCompletos, EightNineFromEightNineChecksTheDefaultRecords) {
    // The default fixed clock, as in the first test, so these fixtures match the texts that test
    // compares.
    const pruebas::RelojFijo reloj;
    using Caso = std::pair<MotorBD, const char*>;
    // Each pair is an engine and its fixture. TipoBD is captured by the run below so that each
    // pass of the loop uses its own engine.
    for (const auto& [TipoBD, archivo] : {Caso{MotorBD::SqlServer, "modversion89_sqlserver_desde890.sql"},
                                          Caso{MotorBD::MySql, "modversion89_mysql_desde890.sql"}}) {
        SCOPED_TRACE(archivo);
        // From 890, not 880 as in the first test, which is the case that makes 8.9 run its
        // default-records check.
        const auto corre = [&](auto& cn, auto& log) { ModificarEstructura89(cn, TipoBD, 890, 993, false, "", log); };
        // The same query text and NULL row are given to both engines, so both must send the
        // highest-code query in exactly this form.
        EXPECT_THAT(EnviadosConRespuesta("SELECT MAX(COD_PERFIL) AS MAXPERFIL FROM tblPerfiles;",
                                         testsupport::table({"MAXPERFIL"}, {{platform::Variant(platform::Null{})}}),
                                         corre),
                    ElementsAreArray(SentenciasDe(archivo)));
    }
}

// 9.2 over a database that holds the service-charge article: it is put back to its reserved values.
TEST(TextosCompletos, NineTwoUpdatesTheServiceChargeArticleItFinds) {
    const pruebas::RelojFijo reloj;
    using Caso = std::pair<MotorBD, const char*>;
    for (const auto& [TipoBD, archivo] : {Caso{MotorBD::SqlServer, "modversion92_sqlserver_con_articulo.sql"},
                                          Caso{MotorBD::MySql, "modversion92_mysql_con_articulo.sql"}}) {
        SCOPED_TRACE(archivo);
        const auto corre = [&](auto& cn, auto& log) { ModificarEstructura92(cn, TipoBD, 910, 993, log); };
        // One row holding the article's code makes the procedure find the article. Every other
        // query still answers no row.
        EXPECT_THAT(EnviadosConRespuesta("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='YQ_PEDIDO_CARGO_SERV';",
                                         testsupport::table({"COD1_ART"}, {{std::string("YQ_PEDIDO_CARGO_SERV")}}),
                                         corre),
                    ElementsAreArray(SentenciasDe(archivo)));
    }
}

// 8.9 asked to read the barcode settings: row 1 of tblPLUConfig written from them.
TEST(TextosCompletos, EightNineWritesTheBarcodeSettingsAsRead) {
    const pruebas::RelojFijo reloj;
    // The folder is removed when the test ends, after both engine runs have read the file from it.
    testsupport::TempFolder carpeta;
    // The file is written in binary mode, so the CRLF line ends reach the disk as written. The
    // temporary stream is closed and flushed at the end of this statement, before any procedure
    // reads it. CODIGO holds a single quote and a backslash, so the fixtures show how such
    // characters are carried into the statements.
    std::ofstream(carpeta / "TOVRIN.INI", std::ios::binary)
        << "[CODIGOBARRA]\r\nACTIVO=1\r\nLONGITUD=13\r\nLONGCODIGO=2\r\nCODIGO=2'0\\B\r\nPLUPOSICION=3\r\n"
           "PLULONGITUD=5\r\nPESOPOSICION=8\r\nPESONUMENTEROS=2\r\nPESOLONGITUD=5\r\n";
    // The folder path is taken once as a string and passed to both runs as the place to read the
    // settings from.
    const std::string ruta = carpeta.path().string();
    using Caso = std::pair<MotorBD, const char*>;
    for (const auto& [TipoBD, archivo] : {Caso{MotorBD::SqlServer, "modversion89_sqlserver_ini.sql"},
                                          Caso{MotorBD::MySql, "modversion89_mysql_ini.sql"}}) {
        SCOPED_TRACE(archivo);
        const auto corre = [&](auto& cn, auto& log) {
            // true asks 8.9 to read the barcode settings from the folder in ruta. The first test
            // passes false and an empty path, and sends other text.
            ModificarEstructura89(cn, TipoBD, 880, 993, true, ruta, log);
        };
        EXPECT_THAT(Enviados(corre), ElementsAreArray(SentenciasDe(archivo)));
    }
}

}  // namespace
