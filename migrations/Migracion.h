#pragma once
// The shapes every migration procedure is written in. A procedure makes one
// Migracion from its connection, engine code, label and the run's log, and
// then reads as its list of statements, each in its regime:
//
//   Migracion m(cn, TipoBD, "ModificarEstructura52", RutaLog);
//   m.ejecuta("ALTER TABLE tblFacturaElectronica DROP COLUMN RUTA_PDF;");  // logged
//   m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);                      // per engine
//   m.escribeVersion(520);
//
// Logged (ejecuta and everything else here): a failure appends the record
// "Error en <label> :<number>" to the run's log and the procedure goes on with
// its next statement. Silent (ejecutaSilencioso): a failure is dropped.
// Untrapped (ejecutaSinControl): a failure rises to the step and ends the run.
//
// Going on after a failed test: a test that guards a block (does the query
// return rows, is the field NULL) counts as holding when it cannot be
// evaluated, so the block's first statement runs next. After an existence
// query that failed the guarded insert is still attempted, and the close of
// the recordset that never opened fails and is logged as well. Consulta
// carries that rule; the procedures do not repeat it.
//
// Texts read from the database go back into SQL through textoSql, which
// keeps them unchanged on MySQL (the server reads a backslash as an escape).
// Quotes inside them are not doubled: such a statement fails and is logged.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"
#include "platform/Variant.h"

namespace migraciones {

// Engine codes (TipoBD). Every code but Access and SQL Server gets the MySQL form.
constexpr short kAccess = 2;
constexpr short kSqlServer = 3;
constexpr short kMySql = 4;

// Failures the migrations report themselves, numbered as VB's application errors (vbObjectError + n).
constexpr long kErrCambioRecortaria = -2147221504 + 1;  // a column change would cut stored values
constexpr long kErrCopiaIncompleta = -2147221504 + 2;   // data not copied, so its source is kept

// The airtime service's address, written as the default of TA_URL: the scheme
// and the host name only, no path and no trailing slash.
inline constexpr const char* kDireccionTiempoAire = "https://tiempoaire.example.com";

// A column type in each engine's words, closing ";" included.
struct TipoPorMotor {
    std::string access;
    std::string sqlServer;
    std::string mySql;
};

// A text column of `ancho` characters: "TEXT(n);" on Access, "VARCHAR(n) NOT NULL;" elsewhere.
TipoPorMotor TextoDeAncho(int ancho);

// A menu option: its template row in tblPlantillaMenus (one per profile) and
// the per-user row of its module's table (tblMenusPV for module 10,
// tblMenusFF for module 11).
struct OpcionMenu {
    int orden;           // ORDEN_MENU, the option's number
    std::string nombre;  // NOMBRE_OPCION, the name of its menu control
    std::string titulo;  // TITULO_OPCION, its caption
    int ramaDe;          // ES_RAMA_DE, the parent option's ORDEN_MENU
    int modulo;          // MODULO_EDICION

    // "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=o) AND (COD_PERFIL=p) AND (MODULO_EDICION=m);"
    std::string consultaPlantilla(int perfil) const;
    // "INSERT INTO tblPlantillaMenus (COD_PERFIL,...) VALUES (p,o,'nombre','titulo',rama,m);"
    std::string insercionPlantilla(int perfil) const;
    // "INSERT INTO tblMenusPV (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('u',o,'nombre');",
    // the user's code already made SQL text (Migracion::textoSql).
    std::string insercionUsuario(const std::string& codigoUsuario) const;
};

class Consulta;

class Migracion {
public:
    // The usual label: records read "Error en <procedimiento> :<number>".
    Migracion(platform::Connection& cn, short TipoBD, std::string_view procedimiento, const std::string& RutaLog);
    // Any other heading (the companion-database passes write their own).
    Migracion(platform::Connection& cn, short TipoBD, platform::LoggingHandler manejador);

    platform::Connection& cn() const { return cn_; }
    short TipoBD() const { return TipoBD_; }
    bool esAccess() const { return TipoBD_ == kAccess; }
    bool esSqlServer() const { return TipoBD_ == kSqlServer; }
    bool esMySql() const { return !esAccess() && !esSqlServer(); }
    // The engine's word for a column change: "MODIFY" on MySQL, "ALTER COLUMN" elsewhere.
    const char* palabraCambio() const { return esMySql() ? "MODIFY" : "ALTER COLUMN"; }

    // One statement in each regime. True when it ran.
    bool ejecuta(const std::string& sql) const;
    bool ejecutaSilencioso(const std::string& sql) const;
    long ejecutaSinControl(const std::string& sql) const;

    // Any other step of the procedure under its handler (a read, a test).
    template <std::invocable Paso>
    bool registra(Paso&& paso) const {
        return manejador_.logged(std::forward<Paso>(paso));
    }
    // Appends a record of the procedure's own making.
    void anota(const platform::Error& error) const { manejador_.record(error); }

    // A query on cn, forward-only and read-only; a failure to open is logged.
    Consulta consulta(const std::string& sql) const;

    // Test-then-insert: the insert runs when the query returns no row (or cannot run).
    void insertaSiFalta(const std::string& prueba, const std::string& insercion) const;
    // "UPDATE <tabla> SET <columna>=<valor> WHERE <columna> IS NULL;", the value as SQL text.
    bool llenaNulos(const std::string& tabla, const std::string& columna, const std::string& valor) const;
    // "ALTER TABLE <tabla> <MODIFY|ALTER COLUMN> <columna> <the engine's type>".
    void cambiaColumna(const std::string& tabla, const std::string& columna, const TipoPorMotor& tipo) const;
    // The same to a text of `ancho` characters; never cuts stored data: on
    // MySQL, whose permissive mode would cut silently, the change is skipped and
    // logged when the column holds a longer value (SQL Server refuses it itself).
    void cambiaAnchoTexto(const std::string& tabla, const std::string& columna, int ancho) const;
    // The template row of the option for each profile given, each when missing.
    void agregaPlantilla(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const;
    // The option's row for every user the query returns (its COD_USU), without a test.
    void agregaUsuarios(const std::string& consultaUsuarios, const OpcionMenu& opcion) const;
    // Leaves one row in tblVersion: "DELETE FROM tblVersion;" and
    // "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (<codigo>,0);" in one
    // transaction, so a failed insert never leaves the table empty.
    void escribeVersion(int codigo) const;

    // A text read from the database, ready to go between quotes: on MySQL every backslash doubled.
    std::string textoSql(std::string valor) const;

private:
    friend class Consulta;

    platform::Connection& cn_;
    short TipoBD_;
    platform::LoggingHandler manejador_;
};

// The recordset of one query under its procedure's handler.
class Consulta {
public:
    Consulta(const Migracion& migracion, const std::string& sql);
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    // Whether the query ran (its failure is in the log).
    bool abierta() const { return abierta_; }

    // Guards: whether the query returns rows, or none. One that cannot run holds both.
    bool tieneFilas() const;
    bool vacia() const;

    // Runs `cuerpo` at each row in order. A query that could not run has no
    // rows to walk; a move to the next row that fails is logged and ends the walk.
    template <std::invocable Cuerpo>
    void paraCadaFila(Cuerpo&& cuerpo) {
        if (!abierta_) return;
        for (;;) {
            bool fin = true;
            if (!migracion_.registra([&] { fin = recordset_.EOF(); }) || fin) return;
            cuerpo();
            if (!migracion_.registra([&] { recordset_.MoveNext(); })) return;
        }
    }

    // Reads a field into a variable, converted to its type (text, byte,
    // integer, long, double, or the value itself). A read that fails (no such
    // field, Null into a number or a text, a value out of range) is logged and
    // leaves the variable as it was. True when it read.
    template <typename T>
    bool lee(T& variable, std::string_view campo) {
        return migracion_.registra([&] { variable = convertido<T>(recordset_.Fields(campo).Value()); });
    }

    // The test "the field is not NULL"; one that cannot be evaluated holds.
    bool noEsNulo(std::string_view campo);

    // Closes the recordset; the close of one that never opened fails and is logged.
    void cierra();

    platform::Recordset& recordset() { return recordset_; }

private:
    template <typename T>
    static T convertido(const platform::Variant& valor) {
        if constexpr (std::is_same_v<T, std::string>) return platform::CStr(valor);
        else if constexpr (std::is_same_v<T, std::uint8_t>) return platform::CByte(valor);
        else if constexpr (std::is_same_v<T, std::int16_t>) return platform::CInt(valor);
        else if constexpr (std::is_same_v<T, std::int32_t>) return platform::CLng(valor);
        else if constexpr (std::is_same_v<T, double>) return platform::CDbl(valor);
        else if constexpr (std::is_same_v<T, platform::Variant>) return valor;
        else static_assert(sizeof(T) == 0, "no VB conversion for this variable type");
    }

    const Migracion& migracion_;
    platform::Recordset recordset_;
    bool abierta_ = false;
};

// A value as text with Null as the empty text (VB's value & "").
std::string TextoONada(const platform::Variant& valor);

}  // namespace migraciones
