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
// A procedure that runs wholly under a silent handler is a Migracion::Silenciosa,
// whose ejecuta and reads drop their failures. A failure that means the
// connection to the server is gone (platform::Error::ConnectionLost) is never
// logged or dropped: in every regime, guards and walks included, it rises and
// ends the step.
//
// Going on after a failed test: a test that guards a block (does the query
// return rows, is the field NULL) counts as holding when it cannot be
// evaluated, so the block's first statement runs next. After an existence
// query that failed the guarded insert is still attempted, and the close of
// the recordset that never opened fails and is logged as well. Consulta
// carries that rule; the procedures do not repeat it.
//
// Texts read from the database, a settings file or the operator go back into
// SQL through textoSql (TextoSql in the run's engine), so that they arrive
// unchanged: apostrophes doubled, and on MySQL backslashes too.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "database/MotorBD.h"
#include "migrations/ProgresoCorrida.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"
#include "platform/Variant.h"

namespace migraciones {

// Failures the migrations report themselves, numbered as VB's application errors (vbObjectError + n).
constexpr long kErrCambioRecortaria = -2147221504 + 1;  // a column change would cut stored values
constexpr long kErrCopiaIncompleta = -2147221504 + 2;   // data not copied, so its source is kept
constexpr long kErrValorRecortado = -2147221504 + 3;    // a text longer than the column it would go to
constexpr long kErrVersionNoRegistrada = -2147221504 + 4;  // tblVersion lacks a step's row it was given

// The airtime service's address, written as the default of TA_URL: the scheme
// and the host name only, no path and no trailing slash.
inline constexpr const char* kDireccionTiempoAire = "https://tiempoaire.example.com";

// Card provider 4's test site: the bare host name of its test server (no
// scheme, no path), written into SITIO_PROVTC of provider 4 and into
// TC_IDSITIO of the parameters rows that use that provider. A host of the
// reserved example domain, so that no database points at a real third party.
inline constexpr const char* kSitioPruebasProveedor4 = "pruebas.proveedortc4.example.com";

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
    // The template check by name, which finds the option at any place: "SELECT * FROM tblPlantillaMenus
    // WHERE (NOMBRE_OPCION='nombre') AND (COD_PERFIL=p) AND (MODULO_EDICION=m) ORDER BY ORDEN_MENU;"
    std::string consultaPlantillaPorNombre(int perfil) const;
    // "SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM <per-user table> WHERE (ORDEN_MENU=o) AND (NOMBRE_OPCION='nombre');"
    std::string cuentaUsuarios() const;
    // "SELECT * FROM tblMenusPV WHERE ORDEN_MENU=o AND COD_USUARIO='u';" (the module's per-user
    // table), the user's code already made SQL text.
    std::string consultaUsuario(const std::string& codigoUsuario) const;
    // The name of a block that writes the option's rows (Migracion::bloque):
    // "<que> <nombre> <orden>/<modulo>", as "plantilla mnuCarMas 46/10".
    std::string bloque(std::string_view que) const;
};

// The per-user menu table of a module: tblMenusFF (11), tblMenusCP (20),
// tblMenusPol (70), tblMenusPV (10 and any other).
const char* TablaMenusUsuario(int modulo);

// The fill as most procedures write it, its condition in parentheses:
// "UPDATE <tabla> SET <columna>=<valor> WHERE (<columna> IS NULL);". The caller
// runs it in the statement's regime.
std::string LlenaNulosSql(const std::string& tabla, const std::string& columna, const std::string& valor);
// The same over MySQL's zero date: "UPDATE <tabla> SET <columna>=<valor> WHERE (<columna>='0000-00-00');".
std::string LlenaFechaCeroSql(const std::string& tabla, const std::string& columna, const std::string& valor);
// "DROP TABLE IF EXISTS <tabla>;" in the MySQL form, "DROP TABLE <tabla>;" on Access and SQL Server.
std::string BorraTablaSql(MotorBD TipoBD, const std::string& tabla);
// A table made with the columns and rows of a query: "CREATE TABLE <tabla> AS SELECT <columnas>
// FROM <origen> WHERE <condicion>;" on MySQL, "SELECT <columnas> INTO <tabla> FROM <origen> WHERE
// <condicion>;" on SQL Server and Access.
std::string CopiaTablaSql(MotorBD TipoBD, const std::string& tabla, const std::string& columnas,
                          const std::string& origen, const std::string& condicion);

// Runs `cuerpo` (which says whether it did all it should) in one
// transaction where the connection can start one (none is open on it yet):
// committed when it returns true, rolled back when it returns false or a
// platform::Error escapes it (the error then rises). So a block stopped
// part-way, by a refused statement or a kill, leaves nothing of itself
// behind on tables that have transactions. `regimen` runs the commit or
// rollback in the caller's regime (logged, silent, or untrapped: its failure
// rises) and says whether it ran. A block inside another one runs in the
// outer transaction. False when the block was not complete or its commit
// failed: a commit the server refuses has kept nothing. A session the server
// lost is not rolled back: the server undid its transaction.
// Tables without transactions (MyISAM) keep what ran: a block whose test
// looks at its own writes is a Migracion::bloque, whose record lets the next
// run complete it.
template <typename Regimen, std::invocable Cuerpo>
bool TodoONada(platform::Connection& cn, Regimen&& regimen, Cuerpo&& cuerpo) {
    const bool enTransaccion = platform::silent([&] { cn.BeginTrans(); });
    bool completo = false;
    try {
        completo = std::forward<Cuerpo>(cuerpo)();
    } catch (const platform::Error& error) {
        if (enTransaccion && !error.ConnectionLost()) platform::silent([&] { cn.RollbackTrans(); });
        throw;
    }
    if (!enTransaccion) return completo;
    const bool terminada = regimen([&] {
        if (completo) cn.CommitTrans();
        else cn.RollbackTrans();
    });
    return completo && terminada;
}

class Consulta;

class Migracion {
public:
    // The usual label: records read "Error en <procedimiento> :<number>".
    Migracion(platform::Connection& cn, MotorBD TipoBD, std::string_view procedimiento, const std::string& RutaLog);
    // Any other heading (the companion-database passes write their own).
    Migracion(platform::Connection& cn, MotorBD TipoBD, platform::LoggingHandler manejador);
    // A procedure under a silent handler: every failure is dropped, its own
    // refusals (a column change that would cut data) included; nothing is logged.
    static Migracion Silenciosa(platform::Connection& cn, MotorBD TipoBD);

    platform::Connection& cn() const { return cn_; }
    MotorBD TipoBD() const { return TipoBD_; }
    bool esAccess() const { return TipoBD_ == MotorBD::Access; }
    bool esSqlServer() const { return TipoBD_ == MotorBD::SqlServer; }
    bool esMySql() const { return EsMySql(TipoBD_); }
    // The engine's word for a column change: "MODIFY" on MySQL, "ALTER COLUMN" elsewhere.
    std::string borraTablaSql(const std::string& tabla) const { return BorraTablaSql(TipoBD_, tabla); }
    const char* palabraCambio() const { return esMySql() ? "MODIFY" : "ALTER COLUMN"; }
    // A fixed date ("1800-01-01") as the procedures write it: "#1800/01/01#" on Access, "'1800-01-01'" elsewhere.
    std::string fechaFija(std::string fecha) const;

    // One statement in each regime. True when it ran.
    bool ejecuta(const std::string& sql) const;
    bool ejecutaSilencioso(const std::string& sql) const;
    long ejecutaSinControl(const std::string& sql) const;

    // Any other step of the procedure under its handler (a read, a test).
    template <std::invocable Paso>
    bool registra(Paso&& paso) const {
        if (!manejador_) return platform::silent(std::forward<Paso>(paso));
        return manejador_->logged(std::forward<Paso>(paso));
    }
    // TodoONada on this procedure's connection, the commit or rollback under its handler.
    template <std::invocable Cuerpo>
    bool todoONada(Cuerpo&& cuerpo) const {
        return TodoONada(cn_, [this](auto&& fin) { return registra(fin); }, std::forward<Cuerpo>(cuerpo));
    }
    // A block whose test looks at what the block itself writes (a seed for
    // an empty table, an option nobody holds yet, a pair of rows tested by its
    // first), so that a stop part-way would make the next run skip the rest.
    // In a run (ProgresoCorrida::actual) it is recorded as under way before
    // its first write (unless a stopped run left it so) and cleared once
    // `cuerpo` says it did all it should; `cuerpo` runs all or none
    // (todoONada) in between. False as todoONada.
    template <std::invocable Cuerpo>
    bool bloque(std::string_view nombre, Cuerpo&& cuerpo) const {
        ProgresoCorrida* progreso = ProgresoCorrida::actual();
        if (progreso && !progreso->enCurso(nombre)) progreso->marca(cn_, TipoBD_, nombre);
        const bool completo = todoONada(std::forward<Cuerpo>(cuerpo));
        if (progreso && completo) progreso->limpia(cn_, TipoBD_, nombre);
        return completo;
    }
    // The block when its own test holds (`hace`), or whatever the test says
    // when a stopped run left it under way. `cuerpo(completa)` is given
    // whether it completes such a block: it then does only what the block
    // lacks. Whether it ran.
    template <typename Cuerpo>
        requires std::invocable<Cuerpo, bool>
    bool bloqueSi(std::string_view nombre, bool hace, Cuerpo&& cuerpo) const {
        const ProgresoCorrida* progreso = ProgresoCorrida::actual();
        const bool completa = progreso && progreso->enCurso(nombre);
        if (!hace && !completa) return false;
        bloque(nombre, [&] {
            cuerpo(completa);
            return true;
        });
        return true;
    }
    // Appends a record of the procedure's own making.
    void anota(const platform::Error& error) const {
        if (manejador_) manejador_->record(error);
    }

    // A query on cn, forward-only and read-only; a failure to open is logged.
    Consulta consulta(const std::string& sql) const;

    // Whether the database holds a table, a table's column or a table's index,
    // as the server lists them, letter case aside: on MySQL "SHOW TABLES;",
    // information_schema.COLUMNS (under the name SHOW TABLES gives the table)
    // and "SHOW INDEX FROM", on SQL Server sp_tables,
    // INFORMATION_SCHEMA.Columns and sp_helpindex. Nothing is logged. Access,
    // which has no such listing, and a listing that cannot be read count as
    // holding it, so the statement it guards runs and a failure is logged.
    // A listing read by an earlier check of this procedure answers again while
    // no connection has sent anything since; the procedure's own drops
    // (retiraColumna, retiraIndice) keep it up to date.
    bool tieneTabla(const std::string& tabla) const;
    bool tieneColumna(const std::string& tabla, const std::string& columna) const;
    bool tieneIndice(const std::string& tabla, const std::string& indice) const;
    // A retired column or index dropped where it is still there, logged:
    // "ALTER TABLE <tabla> DROP COLUMN <columna>;", "DROP INDEX <indice> ON <tabla>;".
    // Where an earlier step or run already dropped it, nothing is sent and nothing logged.
    void retiraColumna(const std::string& tabla, const std::string& columna) const;
    void retiraIndice(const std::string& tabla, const std::string& indice) const;

    // Whether the query finds no row (or cannot run); its recordset is closed at once.
    bool faltaFila(const std::string& consulta) const;
    // Test-then-insert: the insert runs when the query returns no row (or cannot run).
    void insertaSiFalta(const std::string& prueba, const std::string& insercion) const;
    // A row of a block, logged: inserted as it is, or, in a block a stopped
    // run left under way (`completa`), only where `prueba` finds none (insertaSiFalta).
    void insertaEnBloque(bool completa, const std::string& prueba, const std::string& insercion) const;
    // "UPDATE <tabla> SET <columna>=<valor> WHERE <columna> IS NULL;", the value as SQL text.
    bool llenaNulos(const std::string& tabla, const std::string& columna, const std::string& valor) const;
    // "ALTER TABLE <tabla> <MODIFY|ALTER COLUMN> <columna> <the engine's type>".
    void cambiaColumna(const std::string& tabla, const std::string& columna, const TipoPorMotor& tipo) const;
    // The same to a text of `ancho` characters; never cuts stored data: on
    // MySQL, whose permissive mode would cut silently, the change is skipped and
    // logged when the column holds a longer value (SQL Server refuses it itself).
    void cambiaAnchoTexto(const std::string& tabla, const std::string& columna, int ancho) const;
    // The same with the type given whole in each engine's words (a width of `ancho`).
    void cambiaAnchoTexto(const std::string& tabla, const std::string& columna, int ancho,
                          const TipoPorMotor& tipo) const;
    // The template row of the option for each profile given, each when missing.
    void agregaPlantilla(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const;
    // The option's row for every user the query returns (its COD_USU), without a test.
    void agregaUsuarios(const std::string& consultaUsuarios, const OpcionMenu& opcion) const;
    // The option's template rows of profiles 0 and 1 when profile 0 lacks it
    // at its place: the test (consultaPlantilla(0)) untrapped, its failure
    // rises; the inserts logged, profile 0's first, as one block ("plantilla
    // <name> <place>/<module>"). A pair a stopped run left under way gets the
    // rows still missing, whatever the test finds.
    void agregaPlantillaCeroYUno(const OpcionMenu& opcion) const;
    // The template check by name for each profile given: the option's template
    // row is inserted where no row of its name is in that profile and module.
    void aseguraPlantilla(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const;
    // The first grant: while nobody holds the option at its place, every user
    // of the profiles given ("... WHERE TIP_USU IN (0,1);") gets its row, as
    // one block ("concesion <name> <place>/<module>"). A count that
    // cannot be read counts as nobody; one that returns no row as somebody.
    // A grant a stopped run left under way is completed whatever the count
    // says: each of those users who has no row at the option's place gets it
    // (agregaUsuariosSiFalta).
    void otorgaSiNadieLaTiene(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const;
    // The rows of each option given for every user the query returns (its
    // COD_USU), without a test: a user's rows in the order given, then the next user's.
    void agregaUsuarios(const std::string& consultaUsuarios, std::initializer_list<OpcionMenu> opciones) const;
    // The same, each row only when the user lacks it (OpcionMenu::consultaUsuario returns no row).
    void agregaUsuariosSiFalta(const std::string& consultaUsuarios, std::initializer_list<OpcionMenu> opciones) const;
    // The empty date where a date column has none: LlenaNulosSql with
    // fechaFija("1800-01-01") and, on MySQL, LlenaFechaCeroSql as well; both logged.
    void llenaFechaVacia(const std::string& tabla, const std::string& columna) const;
    // cambiaColumna and cambiaAnchoTexto with the change untrapped: its failure
    // rises to the step, and on MySQL a change that would cut stored values
    // rises as kErrCambioRecortaria instead of being made (SQL Server refuses it itself).
    void cambiaColumnaSinControl(const std::string& tabla, const std::string& columna, const TipoPorMotor& tipo) const;
    void cambiaAnchoTextoSinControl(const std::string& tabla, const std::string& columna, int ancho) const;
    // Leaves one row in tblVersion, the new row in place before the older ones
    // go, in one transaction where the table has them: "SELECT VER FROM
    // tblVersion;", then "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES
    // (<codigo>,0);" unless a row holds the code already, then
    // "DELETE FROM tblVersion WHERE VER<><codigo> OR VER IS NULL;" once the new
    // row is there. A refused or interrupted write (a table no transaction
    // protects included) leaves the database at a version it really has.
    // While a VersionDelPaso lives the row is held back for the step to write.
    void escribeVersion(int codigo) const;
    // The same with the INSERT given whole, for a row that names other columns
    // ("INSERT INTO tblVersion (VER) VALUES (580);").
    void escribeFilaVersion(int codigo, const std::string& insercion) const;
    // escribeVersion with its statements and its commit untrapped, and the
    // new row read back before the older ones go (a row the table does not
    // hold, one a trigger changed or a column cut, rises as
    // kErrVersionNoRegistrada): the first failure rises to the step, after
    // the transaction has been rolled back.
    void escribeVersionSinControl(int codigo) const;

    // TextoSql in this procedure's engine: a read text ready to go between quotes unchanged.
    std::string textoSql(const std::string& valor) const;

private:
    friend class Consulta;
    friend class VersionDelPaso;

    struct FilaVersion {
        int codigo;
        std::string insercion;
        bool sinControl;
        std::string junto = {};  // sent after the row, in its transaction
    };
    void escribeVersionAhora(const FilaVersion& fila) const;
    void pideFilaVersion(const FilaVersion& fila) const;
    // Raises kErrVersionNoRegistrada when tblVersion, read now, lacks the code;
    // a read that fails rises as it is.
    void compruebaVersion(int codigo) const;


    // No handler: silent.
    Migracion(platform::Connection& cn, MotorBD TipoBD, std::optional<platform::LoggingHandler> manejador);
    std::string cambioColumna(const std::string& tabla, const std::string& columna, const TipoPorMotor& tipo) const;
    // The refusal of a change to `ancho` characters that would cut stored values (MySQL only).
    std::optional<platform::Error> recortaria(const std::string& tabla, const std::string& columna, int ancho) const;

    // The names a listing gives, read now or kept from an earlier check; none
    // when it cannot be read.
    template <typename Campo>
    std::optional<std::vector<std::string>> listado(const std::string& sql, Campo campo) const;
    template <typename Campo>
    std::optional<bool> listadoContiene(const std::string& sql, Campo campo, const std::string& nombre) const;
    // tieneColumna, giving the statement of the column listing it looked in (untouched when none).
    bool columnaListada(const std::string& tabla, const std::string& columna, std::string& consulta) const;
    // "SHOW TABLES;" or "EXEC sp_tables;"; "SHOW INDEX FROM <tabla>;" or "EXEC sp_helpindex <tabla>;".
    std::string consultaTablas() const;
    std::string consultaIndices(const std::string& tabla) const;
    // After a drop that is all the process sent since `antes`: the listing
    // `consulta` loses the dropped name and, with the listing of tables, which
    // the drop left as it was, stays current.
    void trasRetiro(unsigned long long antes, const std::string& consulta, const std::string& nombre) const;

    // A listing as a check read it, and platform::Connection::SentCount() right after.
    struct ListadoLeido {
        std::vector<std::string> nombres;
        unsigned long long enviados = 0;
    };

    platform::Connection& cn_;
    MotorBD TipoBD_;
    std::optional<platform::LoggingHandler> manejador_;  // none: silent
    mutable std::map<std::string, ListadoLeido> listados_;  // by the listing's statement
};

// The version row of one version step. While one lives (the dispatcher holds
// one around each step), the rows the step's procedures write to tblVersion
// are held back, and escribe() writes the last of them once the step has done
// all its work: a run stopped anywhere in the step (a kill, a refused
// statement, a box) leaves the database at its previous version, so the next
// run does the whole step again instead of skipping what was left undone.
class VersionDelPaso {
public:
    VersionDelPaso();
    ~VersionDelPaso();
    VersionDelPaso(const VersionDelPaso&) = delete;
    VersionDelPaso& operator=(const VersionDelPaso&) = delete;

    // Whether a procedure of the step asked for a version row.
    bool pendiente() const { return fila_.has_value(); }
    // The code of that row; 0 when none was asked for.
    int codigo() const { return fila_ ? fila_->fila.codigo : 0; }
    // Writes the row held back on cn, untrapped (escribeVersionSinControl);
    // nothing when none was asked for. The row is the step's record, so
    // whatever keeps it from the table rises, whatever the regime of the
    // procedure that asked for it: a statement or a commit that fails (a
    // trigger, a missing privilege, a lost connection), or a row the table
    // does not hold once written. The database then stays at its previous
    // version, and the next run does the step again. `junto`, when given, is
    // sent right after the row, in its transaction, untrapped as well; alone,
    // untrapped, when no row was asked for.
    void escribe(platform::Connection& cn, const std::string& junto = {});

private:
    friend class Migracion;
    struct Pedida {
        Migracion::FilaVersion fila;
        MotorBD TipoBD;
    };
    static VersionDelPaso* enCurso();

    std::optional<Pedida> fila_;
    VersionDelPaso* anterior_;
};

// The recordset of one query under its procedure's handler.
class Consulta {
public:
    Consulta(const Migracion& migracion, const std::string& sql);
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    // Whether the query ran (its failure is in the log).
    bool abierta() const { return abierta_; }

    // Guards: whether the query returns rows, or none. On a query that could
    // not run the test itself fails (the recordset is closed): that failure is
    // logged on its own and the guard holds either way.
    bool tieneFilas() const;
    bool vacia() const;

    // Runs `cuerpo` at each row in order. The end-of-rows test or a move to
    // the next row that fails (a query that could not run among them) is
    // logged and ends the walk, which would otherwise never end.
    template <std::invocable Cuerpo>
    void paraCadaFila(Cuerpo&& cuerpo) {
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
