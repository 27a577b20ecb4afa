// The airtime catalogue refresh on SQL Server, as statement texts through the
// recording connection: one full refresh against a stored expected text, the
// column sets of each target version, and the silent handler of the service
// articles where the MariaDB tests cannot make one query fail alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "airtime/TiempoAire.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "support/RecordingBackend.h"

namespace {

using platform::Decimal;
using platform::Variant;
using testing::Contains;
using testing::ElementsAreArray;
using testing::Not;
using testsupport::RecordingServer;
using testsupport::table;

// Each test opens its connection with this text.
const char* const kCadenaSqlServer =
    "Provider=SQLOLEDB.1; Password=clave; Persist Security Info=True; User ID=sa; Initial Catalog=Tienda; "
    "Data Source=SERVIDOR\\SQLEXPRESS";

// Answers and failures are set up under these statement texts, so they must match what the refresh
// sends character for character.
const char* const kParametros = "SELECT TA_AGR,TA_IMPTO,TA_ACT FROM tblParametrosGenerales;";
const char* const kMontosConEmpresas =
    "SELECT CLAVE_TA,MONTO_TA,NOM_EMPRESA FROM tblMontosTA INNER JOIN tblEmpresasTA ON "
    "tblMontosTA.COD_EMPRESA=tblEmpresasTA.COD_EMPRESA ORDER BY tblEmpresasTA.COD_EMPRESA,CLAVE_TA;";
const char* const kTasa = "SELECT POR_IMP FROM tblImpuestos WHERE COD_IMP=1;";

// The expected statements of a fixture file, one per line; "--" lines are comments.
std::vector<std::string> SentenciasDe(const std::string& archivo) {
    std::ifstream texto(std::string(FIXTURES_DIR) + "/" + archivo);
    // EXPECT rather than ASSERT: a missing file gives an empty list and the comparison fails as
    // well.
    EXPECT_TRUE(texto.good()) << archivo;
    std::vector<std::string> sentencias;
    for (std::string linea; std::getline(texto, linea);) {
        // Only "--" lines are skipped; a blank line would count as an expected statement.
        if (!linea.starts_with("--")) sentencias.push_back(linea);
    }
    return sentencias;
}

// The amounts with their carriers as the server returns them: carrier by
// carrier, and within a carrier by the key as text ("I1000" before "I150").
platform::ResultSet MontosConEmpresas() {
    // Keys sort as text, so "I1000" comes before "I150" because '0' is less than '5'.
    const std::vector<std::pair<std::string, std::vector<std::string>>> empresas = {
        {"MOVISTAR", {"M010", "M020", "M030", "M050", "M060", "M100", "M120", "M150", "M200", "M300", "M500"}},
        {"IUSACELL", {"I050", "I100", "I1000", "I150", "I200", "I300", "I500", "I750"}},
        {"TELCEL", {"A020", "A030", "A050", "A100", "A200", "A300", "A500"}},
        {"UNEFON", {"U050", "U100", "U1000", "U150", "U200", "U300", "U500", "U750"}},
        {"AT&T", {"N030", "N050", "N100", "N200", "N300", "N500"}},
    };
    std::vector<std::vector<Variant>> filas;
    for (const auto& [nombre, claves] : empresas) {
        for (const std::string& clave : claves) {
            // The amount is the key's number: "M010" gives stoi("010") = 10, so "10.0000"; "I1000"
            // gives "1000.0000".
            filas.push_back({clave, Decimal{std::to_string(std::stoi(clave.substr(1))) + ".0000"}, nombre});
        }
    }
    return table({"CLAVE_TA", "MONTO_TA", "NOM_EMPRESA"}, filas);
}

// The refresh runs on 2024-03-15 at 10:20:30.
struct RelojFijo {
    RelojFijo() {
        // The dates and times in the expected statements, such as 20240315 and 10:20:30, come from
        // this clock.
        platform::setClockForTests([] { return platform::DateTime{2024, 3, 15, 10, 20, 30}; });
    }
    ~RelojFijo() { platform::setClockForTests({}); }
};

class TiempoAireSqlServer : public testing::Test {
protected:
    // Members are built in declaration order, so the clock and the recording server exist before
    // Open.
    TiempoAireSqlServer() { cn.Open(kCadenaSqlServer); }

    // Sets sales as active with grouping 4 and answers that grouping's lookup with group 2.
    void VentaActiva() {
        servidor.answer(kParametros,
                        table({"TA_AGR", "TA_IMPTO", "TA_ACT"}, {{std::int16_t{4}, std::int16_t{1}, true}}));
        servidor.answer("SELECT COD_GPO FROM tblCatAgrupacionArt WHERE COD_AGR=4;",
                        table({"COD_GPO"}, {{std::int16_t{2}}}));
    }

    // The statements sent after the given one.
    std::vector<std::string> Despues(const std::string& sentencia) const {
        const auto& todas = servidor.statements();
        auto it = std::find(todas.begin(), todas.end(), sentencia);
        // Empty when the statement was never sent.
        return it == todas.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, todas.end());
    }

    RelojFijo reloj;
    RecordingServer servidor;
    platform::Connection cn;
};

TEST_F(TiempoAireSqlServer, AFullRefreshSendsTheExpectedStatements) {
    servidor.answer("SELECT TA_CADENA FROM tblParametrosGenerales;", table({"TA_CADENA"}, {{std::int16_t{0}}}));
    VentaActiva();
    servidor.answer(kMontosConEmpresas, MontosConEmpresas());
    // Only M010 is answered as existing.
    servidor.answer("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='M010';", table({"COD1_ART"}, {{"M010"}}));
    servidor.answer(kTasa, table({"POR_IMP"}, {{Decimal{"16.0000"}}}));

    // 993 is the target version passed through to the refresh.
    ActualizaTiempoAire(cn, "C:\\Prod", MotorBD::SqlServer, 993);

    // Every statement must match the fixture, in order, with nothing extra.
    EXPECT_THAT(servidor.statements(), ElementsAreArray(SentenciasDe("airtime_sqlserver.sql")));
    // All of it in one transaction, the amounts' own inside the refresh's.
    std::vector<std::string> transaccion{"BEGIN TRANSACTION"};
    transaccion.insert(transaccion.end(), servidor.statements().begin(), servidor.statements().end());
    transaccion.push_back("COMMIT TRANSACTION");
    // Exactly one BEGIN and one COMMIT frame everything, so the amounts' own transaction shows no
    // framing of its own.
    EXPECT_THAT(servidor.transcript(), ElementsAreArray(transaccion));
}

// A statement refused part-way (here the third amount) ends the refresh: the
// transaction is rolled back, so the carriers and amounts deleted before are
// back, and then the failure rises. The amounts refreshed alone do the same.
TEST_F(TiempoAireSqlServer, AFailureRollsTheRefreshBackBeforeItRises) {
    const std::string rechazada = "INSERT INTO tblMontosTA (COD_EMPRESA,MONTO_TA,CLAVE_TA) VALUES (1,30,'M030');";
    // The failure stays registered, so both refreshes below meet it.
    servidor.fail(rechazada, testsupport::sqlServerError("23000", 547, "The INSERT statement conflicted."));
    const std::function<void()> refrescos[] = {
        [&] { ActualizaTiempoAire(cn, "", MotorBD::SqlServer, 993); },
        [&] { ActualizaMontosTA(cn); },
    };
    for (const auto& refresca : refrescos) {
        // Each refresh checks only the part of the transcript it added.
        const size_t antes = servidor.transcript().size();
        EXPECT_THROW(refresca(), platform::Error);
        const std::vector<std::string> enviado(servidor.transcript().begin() + static_cast<long>(antes),
                                               servidor.transcript().end());
        // ASSERT, because the checks below index the last two entries.
        ASSERT_GE(enviado.size(), 3u);
        EXPECT_EQ(enviado.front(), "BEGIN TRANSACTION");
        // Nothing is sent between the refused insert and the rollback.
        EXPECT_THAT(std::vector<std::string>(enviado.end() - 2, enviado.end()),
                    ElementsAreArray({rechazada, std::string("ROLLBACK TRANSACTION")}));
        EXPECT_THAT(enviado, Contains("DELETE FROM tblMontosTA;"));
    }
}

TEST_F(TiempoAireSqlServer, DoublesAnApostropheOfTheFolderButNoBackslash) {
    ActualizaTiempoAire(cn, "C:\\Tienda O'Hara\\", MotorBD::SqlServer, 993);
    // The apostrophe is doubled, and the folder's trailing backslash stays, so it runs into the
    // appended "\Imagenes", giving two backslashes in the stored path.
    EXPECT_EQ(servidor.statements().at(1),
              "INSERT INTO tblEmpresasTA (COD_EMPRESA,NOM_EMPRESA,IMAGEN_EMPRESA) VALUES "
              "(1,'MOVISTAR','C:\\Tienda O''Hara\\\\Imagenes\\movistar.jpg');");
}

// 800 adds CVE_CFDI to the article, 830 PCIO_PUNTOS to the unit row, 890
// ES_ANTIBIOTICO, FEC_CAMBIO and IMGBIT_ART to a new article.
TEST(TiempoAireSqlServerVersiones, TheTargetVersionChoosesTheColumnSets) {
    const RelojFijo reloj;
    // Shared by every version; each case adds columns after these.
    const std::string columnas =
        "COD1_ART,FEC_UCO,FEC_VEN,FEC_ING,FEC_UCP,DES1_ART,DES2_ART,COD_MON,PTO_MAR,COD_IMP,IMP2_ART,ARCHIVO,"
        "EXI_ACT,ES_SERVICIO,COD_AIM,REST_PTOS,ART_PAQ,COD_TIPO,COD_EMPRESA,VTA_SOLOBASE,ART_CAD,UND_CFDI,EQV_IMP1,"
        "EQV_IMP2";
    const std::string valores =
        "'A020','20240315','20240315','20240315','20240315','RECARGA TELCEL 20','',1,0,1,0,'',0,1,0,1,0,1,0,1,0,1,0,0";
    const std::string inserta799 = "INSERT INTO tblCatArticulos (" + columnas + ") VALUES (" + valores + ");";
    const std::string inserta800 =
        "INSERT INTO tblCatArticulos (" + columnas + ",CVE_CFDI) VALUES (" + valores + ",'83111603');";
    const std::string inserta890 = "INSERT INTO tblCatArticulos (" + columnas +
                                   ",CVE_CFDI,ES_ANTIBIOTICO,FEC_CAMBIO,IMGBIT_ART) VALUES (" + valores +
                                   ",'83111603',0,'18000101 10:20:30','');";
    const std::string modifica799 =
        "UPDATE tblCatArticulos SET DES1_ART='RECARGA ALO 30',DES2_ART='',COD_MON=1,PTO_MAR=0,COD_IMP=1,IMP2_ART=0,"
        "ARCHIVO='',EXI_ACT=0,ES_SERVICIO=1,COD_AIM=0,REST_PTOS=1,ART_PAQ=0,COD_TIPO=1,COD_EMPRESA=0,VTA_SOLOBASE=1,"
        "ART_CAD=0,UND_CFDI=1,EQV_IMP1=0,EQV_IMP2=0 WHERE COD1_ART='Z030';";
    const std::string modifica800 =
        "UPDATE tblCatArticulos SET DES1_ART='RECARGA ALO 30',DES2_ART='',COD_MON=1,PTO_MAR=0,COD_IMP=1,IMP2_ART=0,"
        "ARCHIVO='',EXI_ACT=0,ES_SERVICIO=1,COD_AIM=0,REST_PTOS=1,ART_PAQ=0,COD_TIPO=1,COD_EMPRESA=0,VTA_SOLOBASE=1,"
        "ART_CAD=0,UND_CFDI=1,EQV_IMP1=0,EQV_IMP2=0,CVE_CFDI='83111603' WHERE COD1_ART='Z030';";
    const std::string unidad829 =
        "INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,IMPTO_IMP,PRE_IVA,COS_PRO,COS_REP,COS_UCO,"
        "CVE_OFR,COD_BARRAS) VALUES ('PZA','A020',1,20,0,20,0,0,0,'','');";
    const std::string unidad830 =
        "INSERT INTO tblUndCosPreArt (COD_UND,COD1_ART,EQV_UND,PRE_UND,IMPTO_IMP,PRE_IVA,COS_PRO,COS_REP,COS_UCO,"
        "CVE_OFR,COD_BARRAS,PCIO_PUNTOS) VALUES ('PZA','A020',1,20,0,20,0,0,0,'','',0);";
    // References to the strings above, which outlive the loop.
    struct Caso {
        short verDestino;
        const std::string& inserta;
        const std::string& modifica;
        const std::string& unidad;
    } casos[] = {
        {799, inserta799, modifica799, unidad829}, {800, inserta800, modifica800, unidad829},
        {829, inserta800, modifica800, unidad829}, {830, inserta800, modifica800, unidad830},
        {889, inserta800, modifica800, unidad830}, {890, inserta890, modifica800, unidad830},
    };
    for (const Caso& caso : casos) {
        // A fresh server per case keeps earlier cases' statements out of the checks.
        RecordingServer servidor;
        // TA_ACT comes as the number 1 here, not true.
        servidor.answer(kParametros, table({"TA_AGR", "TA_IMPTO", "TA_ACT"}, {{std::int16_t{4}, std::int16_t{1}, 1}}));
        servidor.answer(kMontosConEmpresas, table({"CLAVE_TA", "MONTO_TA", "NOM_EMPRESA"},
                                                  {{"A020", Decimal{"20"}, "TELCEL"}, {"Z030", Decimal{"30"}, "ALO"}}));
        // Only Z030 is answered as existing, so A020 is inserted and Z030 updated.
        servidor.answer("SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='Z030';", table({"COD1_ART"}, {{"Z030"}}));
        platform::Connection conexion;
        conexion.Open(kCadenaSqlServer);
        ActualizaArticulosTA(conexion, MotorBD::SqlServer, caso.verDestino);
        // The streamed version names the failing case.
        EXPECT_THAT(servidor.statements(), Contains(caso.inserta)) << caso.verDestino;
        EXPECT_THAT(servidor.statements(), Contains(caso.modifica)) << caso.verDestino;
        EXPECT_THAT(servidor.statements(), Contains(caso.unidad)) << caso.verDestino;
    }
}

// Each case must leave the parameter query as the only statement sent, and must not throw.
TEST(TiempoAireSqlServerParametros, NothingFollowsTheParametersWhenSalesAreNotActiveOrTheQueryFails) {
    struct Caso {
        const char* nombre;
        std::function<void(RecordingServer&)> guion;
    } casos[] = {
        {"TA_ACT 0",
         [](RecordingServer& s) {
             s.answer(kParametros, table({"TA_AGR", "TA_IMPTO", "TA_ACT"}, {{1, 1, 0}}));
         }},
        {"TA_ACT False",
         [](RecordingServer& s) {
             s.answer(kParametros, table({"TA_AGR", "TA_IMPTO", "TA_ACT"}, {{1, 1, false}}));
         }},
        {"TA_ACT NULL",
         [](RecordingServer& s) {
             s.answer(kParametros, table({"TA_AGR", "TA_IMPTO", "TA_ACT"}, {{1, 1, platform::Null{}}}));
         }},
        {"no row",
         [](RecordingServer& s) {
             s.answer(kParametros, table({"TA_AGR", "TA_IMPTO", "TA_ACT"}, {}));
         }},
        {"query fails",
         [](RecordingServer& s) {
             // A refused parameter query is swallowed, so it ends the refresh like inactive sales.
             s.fail(kParametros, testsupport::sqlServerError("42S22", 207, "Invalid column name 'TA_ACT'."));
         }},
    };
    for (const Caso& caso : casos) {
        RecordingServer servidor;
        caso.guion(servidor);
        platform::Connection conexion;
        conexion.Open(kCadenaSqlServer);
        EXPECT_NO_THROW(ActualizaArticulosTA(conexion, MotorBD::SqlServer, 993)) << caso.nombre;
        EXPECT_THAT(servidor.statements(), ElementsAreArray({kParametros})) << caso.nombre;
    }
}

// A failing existence query counts as "the article exists": the update runs,
// not the insert, and the article's rows follow.
TEST_F(TiempoAireSqlServer, AFailingExistenceQueryLeadsToTheUpdate) {
    VentaActiva();
    servidor.answer(kMontosConEmpresas,
                    table({"CLAVE_TA", "MONTO_TA", "NOM_EMPRESA"}, {{"M010", Decimal{"10"}, "MOVISTAR"}}));
    const std::string existe = "SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='M010';";
    // The existence query gets a "missing table" error instead of an answer.
    servidor.fail(existe, testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblCatArticulos'."));

    ActualizaArticulosTA(cn, MotorBD::SqlServer, 993);

    const std::vector<std::string> siguientes = Despues(existe);
    ASSERT_FALSE(siguientes.empty());
    EXPECT_TRUE(siguientes.front().starts_with("UPDATE tblCatArticulos SET DES1_ART='RECARGA MOVISTAR 10',"));
    EXPECT_THAT(siguientes, Not(Contains(testing::StartsWith("INSERT INTO tblCatArticulos"))));
    // The update and the article's other rows make ten statements after the failed query.
    EXPECT_EQ(siguientes.size(), 10u);
}

// A lost connection is not a failure the silent handler skips: whether it
// meets a test, a read or a statement, nothing follows it and it rises.
TEST(TiempoAireSqlServerConexion, ALostConnectionEndsTheArticlesAndRises) {
    RelojFijo reloj;
    const std::string existe = "SELECT COD1_ART FROM tblCatArticulos WHERE COD1_ART='M010';";
    // The connection drops at a test, a plain statement and a rate read in turn.
    for (const std::string& fallida : {existe, std::string("DELETE FROM tblPrecios WHERE COD1_ART='M010';"),
                                       std::string(kTasa)}) {
        SCOPED_TRACE(fallida);
        RecordingServer servidor;
        servidor.answer(kParametros,
                        table({"TA_AGR", "TA_IMPTO", "TA_ACT"}, {{std::int16_t{4}, std::int16_t{1}, true}}));
        servidor.answer("SELECT COD_GPO FROM tblCatAgrupacionArt WHERE COD_AGR=4;",
                        table({"COD_GPO"}, {{std::int16_t{2}}}));
        servidor.answer(kMontosConEmpresas,
                        table({"CLAVE_TA", "MONTO_TA", "NOM_EMPRESA"}, {{"M010", Decimal{"10"}, "MOVISTAR"},
                                                                        {"M020", Decimal{"20"}, "MOVISTAR"}}));
        // SQLSTATE 08S01 with a communication-link message is the connection-lost failure.
        servidor.fail(fallida, testsupport::sqlServerError("08S01", 0, "Communication link failure"));
        platform::Connection conexion;
        conexion.Open(kCadenaSqlServer);
        try {
            ActualizaArticulosTA(conexion, MotorBD::SqlServer, 993);
            // Reached only if nothing was thrown.
            ADD_FAILURE() << "nothing rose";
        } catch (const platform::Error& error) {
            EXPECT_TRUE(error.ConnectionLost());
        }
        ASSERT_FALSE(servidor.statements().empty());
        // The failed statement is the last one sent, so M020 is never started.
        EXPECT_EQ(servidor.statements().back(), fallida);
    }
}

// A rate that cannot be read keeps the previous article's; a tax code without
// a row gives 0. Here the second article's query fails and the third finds no row.
TEST_F(TiempoAireSqlServer, ARateThatCannotBeReadKeepsThePreviousArticlesRate) {
    VentaActiva();
    servidor.answer(kMontosConEmpresas,
                    table({"CLAVE_TA", "MONTO_TA", "NOM_EMPRESA"}, {{"M100", Decimal{"100"}, "MOVISTAR"},
                                                                    {"M200", Decimal{"200"}, "MOVISTAR"},
                                                                    {"M500", Decimal{"500"}, "MOVISTAR"}}));
    // Shared so the counter is the same one for both predicates.
    auto consultas = std::make_shared<int>(0);
    // Only this predicate counts: the first rate query counts 1 and is answered 16 below, the
    // second counts 2 and fails, the third counts 3 and gets the empty answer.
    servidor.fail([consultas](const std::string& sql) { return sql == kTasa && ++*consultas == 2; },
                  testsupport::sqlServerError("42S02", 208, "Invalid object name 'tblImpuestos'."));
    servidor.answer([consultas](const std::string& sql) { return sql == kTasa && *consultas == 1; },
                    table({"POR_IMP"}, {{Decimal{"16"}}}));
    servidor.answer(kTasa, table({"POR_IMP"}, {}));

    ActualizaArticulosTA(cn, MotorBD::SqlServer, 993);

    std::vector<std::string> precios;
    for (const std::string& sql : servidor.statements()) {
        if (sql.starts_with("INSERT INTO tblPrecios")) precios.push_back(sql.substr(sql.find("VALUES")));
    }
    // With 16%, 100 / 1.16 = 86.2069. The failed read keeps 16, so 200 / 1.16 = 172.4138. The
    // empty answer gives rate 0, so 500 stays 500.
    EXPECT_THAT(precios, ElementsAreArray({
                             "VALUES ('M100',1,86.2069,0,100,'PZA',0,'','',1,'');",
                             "VALUES ('M200',1,172.4138,0,200,'PZA',0,'','',1,'');",
                             "VALUES ('M500',1,500,0,500,'PZA',0,'','',1,'');",
                         }));
}

}  // namespace
