#pragma once
// What the migration tests share: the 5.0 seed database, the run's log file
// read back record by record, and the statements a recording SQL Server saw.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "database/MotorBD.h"
#include "platform/Connection.h"
#include "platform/Variant.h"

namespace testsupport {
class RecordingServer;
class ScratchDatabase;
}

namespace pruebas {

// The text of tests/fixtures/suite_v50.sql.
std::string SemillaV50();

// One record of the run's log: the heading before the number, the number, the description.
struct Registro {
    std::string encabezado;  // "Error en ModificarEstructura52 :"
    long numero = 0;
    std::string descripcion;
};

// The records of a run's log file (none when there is no file).
std::vector<Registro> RegistrosDe(const std::string& rutaLog);

// A log file in a folder of the test's own, removed afterwards.
class Bitacora {
public:
    Bitacora();
    ~Bitacora();
    Bitacora(const Bitacora&) = delete;
    Bitacora& operator=(const Bitacora&) = delete;

    const std::string& ruta() const { return ruta_; }
    // The records appended so far (none when no file was written).
    std::vector<Registro> registros() const;
    // The numbers of the records, in order.
    std::vector<long> numeros() const;

private:
    std::filesystem::path carpeta_;
    std::string ruta_;
};

// Each record of the log as "<heading><number>", in order.
std::vector<std::string> Encabezados(const Bitacora& log);

// The text of a file of tests/fixtures.
std::string LeeFixture(const std::string& archivo);

// While it lives, the clock reads the moment given (date literals carry its time).
class RelojFijo {
public:
    static constexpr platform::DateTime kAhora{2024, 3, 15, 10, 20, 30};
    explicit RelojFijo(const platform::DateTime& momento = kAhora);
    ~RelojFijo();
    RelojFijo(const RelojFijo&) = delete;
    RelojFijo& operator=(const RelojFijo&) = delete;
};

// The statements a procedure sends to a recording SQL Server, given the
// open connection and a log path of the test's own.
std::vector<std::string> Enviados(const std::function<void(platform::Connection&, const std::string&)>& corre);

// Scripts a recording SQL Server's answer to "SELECT * FROM tblParametrosGenerales;": the
// table as the shipped catalog leaves it at 5.0 (CONX_CXC and BD_CXC retired), empty or
// with one row of NULLs.
void ParametrosGeneralesGrabados(testsupport::RecordingServer& servidor, bool conFila);

// A listing that a migration reads before it drops what an earlier step may
// have dropped already (Migracion::tieneTabla, tieneColumna, tieneIndice), as
// SQL Server and MySQL receive it, and the
// field that holds the names.
struct Listado {
    std::string sql;
    std::string campo;
    // MySQL reads a table's columns under the name SHOW TABLES gives it (its
    // letter case may differ): that listing, naming this table, comes first.
    std::string tablaListada = {};

    // The statements the check sends, in order.
    std::vector<std::string> enviadas() const;
};
Listado ListadoTablas(MotorBD TipoBD);
Listado ListadoColumnas(MotorBD TipoBD, const std::string& tabla);
Listado ListadoIndices(MotorBD TipoBD, const std::string& tabla);
// Scripts a recording server's answer to the listing: the names given.
void Lista(testsupport::RecordingServer& servidor, const Listado& listado, const std::vector<std::string>& nombres);

// A column's type and nullability on MariaDB, as "varchar(20) YES".
std::string DefinicionColumna(const std::string& baseDatos, const std::string& tabla, const std::string& columna);
// The names of a table's columns, in order, joined by blanks ("" when the table is missing).
std::string ColumnasDe(const std::string& baseDatos, const std::string& tabla);

// A procedure as a run calls it and as a killed run stops it, on a new
// connection to `cadena`. `enCorrida`: as within a run, with the run's own
// table (migraciones::kCreaTablaEnCurso, made when missing) and the run's
// progress read from it (ProgresoCorrida::LeeEnCurso), as the dispatcher
// holds it; otherwise with none, as a procedure run by itself records
// nothing. `detiene`: the call stops right after the `vez`-th statement that
// holds that text (none: it runs to its end), its connection going without a
// word more. True when it stopped there.
bool CorreProcedimiento(const std::string& cadena, bool enCorrida,
                        const std::function<void(platform::Connection&)>& procedimiento,
                        const std::string& detiene = {}, int vez = 1);

// The blocks the run's own table holds as under way, one a line ("" when
// there is no such table).
std::string BloquesEnCurso(const std::string& baseDatos);

// A block stopped right after its first write on tables without
// transactions, and what the next pass makes of it, each time on a new
// database made from `semilla` (which makes the block's tables MyISAM) with
// `procedimiento` stopped right after the first statement holding `detiene`:
// - within a run, the next run completes it from the run's record: `consulta`
//   reads `completa`, the whole database reads as after an uninterrupted
//   run, and no block is left recorded;
// - stopped by itself and run again by itself, or within a run whose record
//   is then lost, nothing completes it: `consulta` reads `tras`, as the stop
//   left it.
void CompruebaBloqueDetenido(const std::string& semilla, const std::function<void(platform::Connection&)>& procedimiento,
                             const std::string& detiene, const std::string& consulta, const std::string& tras,
                             const std::string& completa);

// Makes every table of the database MyISAM, and so every table the sessions
// of its data source create, as on a database first made on an old MySQL server.
void TodoMyISAM(const testsupport::ScratchDatabase& db);

// Where a procedure is stopped: right after the `vez`-th statement that holds `detiene`.
struct PuntoDeParada {
    const char* detiene;
    int vez = 1;
};

// `procedimiento` within a run, on new databases made from `semilla`, first
// with transactional tables and then with every table MyISAM: stopped right
// after each point (the stop must come) and run again, the database ends each
// time as after one uninterrupted run within a run, whose whole content
// (Contenido) `compruebaReferencia` checks, and no block is left recorded.
void CompruebaReanudaciones(const std::string& semilla,
                            const std::function<void(platform::Connection&)>& procedimiento,
                            const std::vector<PuntoDeParada>& puntos,
                            const std::function<void(const std::string&)>& compruebaReferencia);

// A SQL Server connection string the recording server accepts.
inline const char* const kCadenaSqlServer =
    "Provider=SQLOLEDB.1; Password=pw; Persist Security Info=True; User ID=sa; Initial Catalog=suite; "
    "Data Source=servidor\\instancia";

// ADO's numbers for the provider failures the tests provoke.
constexpr long kSinTabla = -2147217865;       // 42S02, the table does not exist
constexpr long kErrorEnComando = -2147217900;  // 42xxx, unknown column, syntax (a quote in a value)
constexpr long kIntegridad = -2147217873;      // 23xxx, duplicate key
constexpr long kFallaProveedor = -2147467259;  // E_FAIL, any other (a view over a table gone)

}  // namespace pruebas
