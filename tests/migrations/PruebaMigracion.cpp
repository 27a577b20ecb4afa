/*
 * Shared helpers for the migration tests. They read fixture seeds, give each test a log file in a
 * folder of its own, and parse that log back into records. They script a recording server's
 * answers to table, column and index listings and read column facts from MariaDB's
 * information_schema. They also run a procedure that stops after a chosen statement, as a kill
 * would, and compare interrupted-then-resumed runs with uninterrupted ones on scratch databases.
 */
#include "migrations/PruebaMigracion.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>

#include "migrations/CorridaCadena.h"
#include "migrations/ProgresoCorrida.h"
#include "platform/Clock.h"
#include "platform/RunLog.h"
#include "support/RecordingBackend.h"
#include "support/TestServer.h"

namespace pruebas {

namespace {

// The file is read whole, in binary so the CRLF line ends survive; a missing file inserts nothing
// and yields "", which RegistrosDe turns into no records.
std::string LeeArchivo(const std::filesystem::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    std::stringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

std::vector<std::string> Lineas(const std::string& texto) {
    std::vector<std::string> lineas;
    size_t inicio = 0;
    // Splits only on CRLF, and text after the last CRLF is dropped: "a\r\nb\r\nc" gives {"a",
    // "b"}.
    for (size_t fin; (fin = texto.find("\r\n", inicio)) != std::string::npos; inicio = fin + 2) {
        lineas.push_back(texto.substr(inicio, fin - inicio));
    }
    return lineas;
}

}  // namespace

// FIXTURES_DIR comes from the build as a string macro.
std::string LeeFixture(const std::string& archivo) { return LeeArchivo(std::string(FIXTURES_DIR) + "/" + archivo); }

std::string SemillaV50() { return LeeFixture("suite_v50.sql"); }

std::vector<std::string> Encabezados(const Bitacora& log) {
    std::vector<std::string> encabezados;
    for (const Registro& registro : log.registros()) {
        encabezados.push_back(registro.encabezado + std::to_string(registro.numero));
    }
    return encabezados;
}

// The recording server and the Bitacora exist only for this call, so the log folder is already
// removed when the statements are returned.
std::vector<std::string> Enviados(const std::function<void(platform::Connection&, const std::string&)>& corre) {
    testsupport::RecordingServer servidor;
    platform::Connection cn;
    cn.Open(kCadenaSqlServer);
    Bitacora log;
    corre(cn, log.ruta());
    return servidor.statements();
}

RelojFijo::RelojFijo(const platform::DateTime& momento) {
    // The moment is captured by value; the destructor installs an empty function, which clears the
    // override rather than restoring an earlier one.
    platform::setClockForTests([momento] { return momento; });
}

RelojFijo::~RelojFijo() { platform::setClockForTests({}); }

Bitacora::Bitacora() {
    static std::atomic<int> contador{0};
    // The process id keeps parallel test processes apart, and the static atomic counter keeps
    // every Bitacora of one process apart.
    carpeta_ = std::filesystem::temp_directory_path() /
               ("bitacora-" + std::to_string(getpid()) + "-" + std::to_string(++contador));
    std::filesystem::create_directories(carpeta_);
    // Only the folder is created, not the file, so registros() is empty until the code under test
    // writes the log.
    ruta_ = (carpeta_ / "Log_20240101-120000.log").string();
}

Bitacora::~Bitacora() {
    std::error_code ignorado;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(carpeta_, ignorado);
}

std::vector<Registro> Bitacora::registros() const { return RegistrosDe(ruta_); }

std::vector<Registro> RegistrosDe(const std::string& rutaLog) {
    std::vector<Registro> registros;
    const std::vector<std::string> lineas = Lineas(LeeArchivo(rutaLog));
    // Each record is three lines: a first line that is skipped, the heading with its number, and
    // the description; a trailing group of fewer than three lines is ignored.
    for (size_t i = 0; i + 2 < lineas.size(); i += 3) {
        const std::string& cabeza = lineas[i + 1];
        // The split is at the last " :", so the heading keeps " :": "Error en
        // CalcularRetencionesNotas :11" gives that heading and 11. std::stol throws if no number
        // follows.
        const size_t corte = cabeza.rfind(" :");
        Registro registro;
        registro.encabezado = cabeza.substr(0, corte + 2);
        registro.numero = std::stol(cabeza.substr(corte + 2));
        registro.descripcion = lineas[i + 2];
        registros.push_back(registro);
    }
    return registros;
}

std::vector<long> Bitacora::numeros() const {
    std::vector<long> numeros;
    for (const Registro& registro : registros()) numeros.push_back(registro.numero);
    return numeros;
}

void ParametrosGeneralesGrabados(testsupport::RecordingServer& servidor, bool conFila) {
    const std::vector<std::string> columnas = {
        "COD_SUCU",   "FACT_MOSTRA", "FACT_POREMP",  "NOTA_FACTURA",  "CAMP_REDN",     "CAD_ACT",
        "DIAS_CAD",   "HORAS_CAD",   "LIM_RENVTA",   "MOD_FECPED",    "CP_RESTPRES",   "LDV_CLIENTE",
        "LDA",        "LDC_TIPODOC", "LDC_MONEDA",   "LDC_SUCURSAL",  "LDC_PRESUP",    "TC_SERVICIO",
        "TC_IDSITIO", "TC_KEY",      "TC_EMPRESA",   "TA_ACT",        "TA_AGR",        "TA_IMPTO",
        "TA_GRUPO",   "TA_CADENA",   "TA_TIENDA",    "TA_URL",        "TA_FTP",        "CFD_FACT",
        "FE_WEBSERVURL", "FE_EMPRESA", "FE_DOMINIO", "FE_USUARIO",    "FE_CONTRASENA", "FE_EMAILPV"};
    std::vector<std::vector<platform::Variant>> filas;
    // One row holds as many Null variants as there are columns; without it the answer is the empty
    // table.
    if (conFila) filas.emplace_back(columnas.size(), platform::Variant{platform::Null{}});
    servidor.answer("SELECT * FROM tblParametrosGenerales;", testsupport::table(columnas, std::move(filas)));
}

Listado ListadoTablas(MotorBD TipoBD) {
    if (TipoBD == MotorBD::SqlServer) return {"EXEC sp_tables;", "TABLE_NAME"};
    // Tables_in_bd is the SHOW TABLES column name, which follows the database's name.
    return {"SHOW TABLES;", "Tables_in_bd"};
}

Listado ListadoColumnas(MotorBD TipoBD, const std::string& tabla) {
    // Only the MySQL column listing sets tablaListada, so enviadas() gives it two statements: SHOW
    // TABLES first, then this query.
    if (TipoBD == MotorBD::SqlServer) return {"SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = '" + tabla + "';", "COLUMN_NAME"};
    return {"SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" +
                tabla + "';",
            "COLUMN_NAME", tabla};
}

std::vector<std::string> Listado::enviadas() const {
    // An empty tablaListada means the listing sends a single statement.
    if (tablaListada.empty()) return {sql};
    return {ListadoTablas(MotorBD::MySql).sql, sql};
}

Listado ListadoIndices(MotorBD TipoBD, const std::string& tabla) {
    if (TipoBD == MotorBD::SqlServer) return {"EXEC sp_helpindex " + tabla + ";", "INDEX_NAME"};
    return {"SHOW INDEX FROM " + tabla + ";", "KEY_NAME"};
}

void Lista(testsupport::RecordingServer& servidor, const Listado& listado, const std::vector<std::string>& nombres) {
    std::vector<std::vector<platform::Variant>> filas;
    // Each name becomes a one-column row under the listing's field.
    for (const std::string& nombre : nombres) filas.push_back({nombre});
    servidor.answer(listado.sql, testsupport::table({listado.campo}, std::move(filas)));
    if (!listado.tablaListada.empty()) {
        const Listado tablas = ListadoTablas(MotorBD::MySql);
        // For a MySQL column listing, SHOW TABLES is answered with just the listed table, so the
        // migration finds it under that exact name.
        servidor.answer(tablas.sql, testsupport::table({tablas.campo}, {{listado.tablaListada}}));
    }
}

std::string DefinicionColumna(const std::string& baseDatos, const std::string& tabla, const std::string& columna) {
    std::string fila = testsupport::querySql(
        "SELECT COLUMN_TYPE, IS_NULLABLE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA='" + baseDatos +
        "' AND TABLE_NAME=LOWER('" + tabla + "') AND COLUMN_NAME='" + columna + "';");
    for (char& c : fila) {
        // querySql separates fields with tabs and ends the row with a newline, so
        // "varchar(20)\tYES\n" becomes "varchar(20) YES".
        if (c == '\t') c = ' ';
    }
    if (!fila.empty() && fila.back() == '\n') fila.pop_back();
    return fila;
}

std::string ColumnasDe(const std::string& baseDatos, const std::string& tabla) {
    std::string nombres = testsupport::querySql(
        "SELECT GROUP_CONCAT(COLUMN_NAME ORDER BY ORDINAL_POSITION SEPARATOR ' ') FROM information_schema.COLUMNS "
        "WHERE TABLE_SCHEMA='" + baseDatos + "' AND TABLE_NAME=LOWER('" + tabla + "');");
    if (!nombres.empty() && nombres.back() == '\n') nombres.pop_back();
    // GROUP_CONCAT over no rows is NULL, which comes back as the text "NULL" and is mapped to "".
    return nombres == "NULL" ? "" : nombres;
}

namespace {

// What stops a procedure as a kill would: not a platform::Error, so no handler takes it.
struct Detenido {};

}  // namespace

bool CorreProcedimiento(const std::string& cadena, bool enCorrida,
                        const std::function<void(platform::Connection&)>& procedimiento, const std::string& detiene,
                        int vez) {
    platform::Connection cn;
    cn.Open(cadena);
    std::optional<migraciones::ProgresoCorrida> progreso;
    if (enCorrida) {
        // The run's table is created through platform::silent before its progress is read.
        platform::silent(cn, migraciones::kCreaTablaEnCurso);
        // The progress object is held for the whole call, while the procedure runs.
        progreso.emplace(migraciones::ProgresoCorrida::LeeEnCurso(cn));
    }
    int vistas = 0;
    // The hook runs after each statement has executed, so the stopping statement has taken effect.
    // With detiene "INSERT" and vez 2, the first INSERT passes and the second runs, then throws.
    platform::Connection::SetAfterStatementHook([&](const std::string& sql) {
        if (!detiene.empty() && sql.find(detiene) != std::string::npos && ++vistas == vez) throw Detenido{};
    });
    bool detenido = false;
    try {
        procedimiento(cn);
    } catch (const Detenido&) {
        detenido = true;
    }
    // The hook is set on the Connection class, not on cn, so it is cleared here to keep later
    // statements of the test from being counted.
    platform::Connection::SetAfterStatementHook({});
    return detenido;
}

std::string BloquesEnCurso(const std::string& baseDatos) {
    // The table is checked through ColumnasDe first because querying a missing table would fail.
    if (ColumnasDe(baseDatos, migraciones::kTablaEnCurso).empty()) return "";
    return testsupport::querySql(
        std::string("SELECT BLOQUE FROM ") + migraciones::kTablaEnCurso + " WHERE BLOQUE IS NOT NULL ORDER BY BLOQUE;",
        baseDatos);
}

void CompruebaBloqueDetenido(const std::string& semilla, const std::function<void(platform::Connection&)>& procedimiento,
                             const std::string& detiene, const std::string& consulta, const std::string& tras,
                             const std::string& completa) {
    testsupport::ScratchDatabase referencia(semilla);
    // An uninterrupted run within a run gives the reference content that the resumed database must
    // match.
    CorreProcedimiento(referencia.connectionString(), true, procedimiento);
    EXPECT_EQ(referencia.query(consulta), completa);

    testsupport::ScratchDatabase enCorrida(semilla);
    EXPECT_TRUE(CorreProcedimiento(enCorrida.connectionString(), true, procedimiento, detiene));
    EXPECT_EQ(enCorrida.query(consulta), tras) << "right after the stop";
    // The stop must leave at least one block recorded as under way, or the resumed run would have
    // nothing to complete.
    EXPECT_NE(BloquesEnCurso(enCorrida.name()), "");
    CorreProcedimiento(enCorrida.connectionString(), true, procedimiento);
    EXPECT_EQ(enCorrida.query(consulta), completa) << "the next run";
    EXPECT_EQ(Contenido(enCorrida), Contenido(referencia));
    EXPECT_EQ(BloquesEnCurso(enCorrida.name()), "");

    testsupport::ScratchDatabase sola(semilla);
    EXPECT_TRUE(CorreProcedimiento(sola.connectionString(), false, procedimiento, detiene));
    CorreProcedimiento(sola.connectionString(), false, procedimiento);
    // The first pass ran without the run's table, so nothing recorded the block and the second
    // pass leaves the stopped state.
    EXPECT_EQ(sola.query(consulta), tras) << "by itself";

    testsupport::ScratchDatabase sinRegistro(semilla);
    EXPECT_TRUE(CorreProcedimiento(sinRegistro.connectionString(), true, procedimiento, detiene));
    // Deleting the run's record after the stop checks that completion depends on that record.
    sinRegistro.exec(std::string("DELETE FROM ") + migraciones::kTablaEnCurso + ";");
    CorreProcedimiento(sinRegistro.connectionString(), true, procedimiento);
    EXPECT_EQ(sinRegistro.query(consulta), tras) << "the record lost";
}

void TodoMyISAM(const testsupport::ScratchDatabase& db) {
    std::istringstream tablas(db.query("SHOW TABLES;"));
    // SHOW TABLES output gives one table name per line.
    for (std::string tabla; std::getline(tablas, tabla);) db.exec("ALTER TABLE " + tabla + " ENGINE=MyISAM;");
    // The table conversion alone would not cover tables created later, so the data source's
    // sessions also get a MyISAM default engine.
    testsupport::addDataSource(db.name(), db.name(), {.initStatement = "SET SESSION default_storage_engine=MyISAM"});
}

namespace {

// The content of a new database made from `semilla` after `procedimiento` ran
// within a run stopped at `parada` (none: uninterrupted) and, stopped, ran again within a run.
std::string ContenidoTrasReanudar(const std::string& semilla, bool myisam,
                                  const std::function<void(platform::Connection&)>& procedimiento,
                                  const std::optional<PuntoDeParada>& parada) {
    testsupport::ScratchDatabase db(semilla);
    if (myisam) TodoMyISAM(db);
    if (parada) {
        EXPECT_TRUE(CorreProcedimiento(db.connectionString(), true, procedimiento, parada->detiene, parada->vez))
            << "never stopped";
    }
    // The second call is never stopped; it must finish the work and leave no block recorded.
    CorreProcedimiento(db.connectionString(), true, procedimiento);
    EXPECT_EQ(BloquesEnCurso(db.name()), "");
    return Contenido(db);
}

}  // namespace

void CompruebaReanudaciones(const std::string& semilla,
                            const std::function<void(platform::Connection&)>& procedimiento,
                            const std::vector<PuntoDeParada>& puntos,
                            const std::function<void(const std::string&)>& compruebaReferencia) {
    for (const bool myisam : {false, true}) {
        SCOPED_TRACE(myisam ? "MyISAM" : "InnoDB");
        // The reference is computed separately for each engine, and every stop point on that
        // engine must reproduce it exactly.
        const std::string referencia = ContenidoTrasReanudar(semilla, myisam, procedimiento, std::nullopt);
        compruebaReferencia(referencia);
        for (const PuntoDeParada& punto : puntos) {
            SCOPED_TRACE(std::string(punto.detiene) + " #" + std::to_string(punto.vez));
            EXPECT_EQ(ContenidoTrasReanudar(semilla, myisam, procedimiento, punto), referencia);
        }
    }
}

}  // namespace pruebas
