#pragma once
// The updater's database-access class: opens the structure catalog, brings a
// MySQL or SQL Server database up to it, and gives the engine-specific SQL
// texts the rest of the updater uses.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "database/MotorBD.h"
#include "platform/Variant.h"

namespace platform {
class Connection;
class Recordset;
class Operator;
}  // namespace platform

class clsBaseDatos {
public:
    clsBaseDatos();
    ~clsBaseDatos();
    clsBaseDatos(const clsBaseDatos&) = delete;
    clsBaseDatos& operator=(const clsBaseDatos&) = delete;

    // Replaces the caller's connection by a new one with server-side cursors,
    // opened on the shared connection string, with the hourglass pointer
    // meanwhile. A failing open is shown in MuestraError's box and goes no
    // further: the caller then holds the new connection, closed. Returns "".
    std::string AbrirConexion(std::unique_ptr<platform::Connection>& cnxConexion, platform::Operator& pantalla);
    // Closes the connection when it is open and releases it. Returns "".
    std::string CerrarConexion(std::unique_ptr<platform::Connection>& cnxConexion);
    // One exclamation box per provider error of the connection, in order. Returns "".
    std::string ColeccionErrores(const platform::Connection& cnxCadena, platform::Operator& pantalla);

    // The SQL literal of a date (kind 0), a date with the current clock time
    // (kind 2) or a time (any other kind), delimiters included, for the engine
    // given: "#" delimiters on Access, the MySQL or SQL Server date form otherwise.
    std::string GeneraFecHr(short iFecHr, const platform::DateTime& FecHr, MotorBD iManejador) const;

    long ManejadorDatos() const { return manejadorDatos_; }
    // Stores the engine code narrowed to 16 bits; a value outside the range
    // raises the overflow error and leaves the held value unchanged.
    void ManejadorDatos(long vNewValue);

    // The shared connection string of modPrincipal.
    std::string CadenaDeConexion() const;

    // Doubles every backslash of Cadena in place unless the engine is Access.
    // Callers use the changed text; the result is empty except on Access.
    std::string ConvierteBackSlash(std::string& Cadena, MotorBD iTipoBD) const;

    // Replaces every "LEN(" of Cadena by "LENGTH(" in place (for MySQL).
    void ConvierteLen(std::string& Cadena) const;

    // Opens the structure catalog "EstBDs.mdb" of the program folder on the
    // connection given. The provider's error rises to the caller.
    void AbreEstBDs(platform::Connection& catalogo);

    // The catalog's definition of each column of one of its tables, by column
    // name, as a catalog pass writes it on the engine given (MySQL or SQL
    // Server; an empty map for any other): "SMALLINT NOT NULL DEFAULT 0".
    // Nothing (std::nullopt) when the catalog cannot be read or does not hold
    // the table, so that a caller cannot take a read error for a table
    // without columns.
    std::optional<std::map<std::string, std::string>> DefinicionesColumnas(const std::string& tabla, MotorBD TipoBD);

    bool HayError() const { return hayError_; }

    // Brings one kind of database (iEstructuraBaseDeDatos: 0 the main database,
    // 10, 11 or 12 a companion) on a MySQL or SQL Server connection up
    // to the structure catalog: creates the tables and columns it lacks, the
    // catalog indices it lacks and, on MySQL, drops the indices the catalog does
    // not list (except "NUM_MOV"); adds the catalog's default records when
    // bAgregaDefault. An index the server refuses because the table holds
    // duplicate rows is recorded in RutaLog (table, index, the server's text)
    // and the pass goes on with the next index and table. Nothing is altered or dropped otherwise. Shows its
    // progress on lblMensajes. bExisteError becomes true when the operator
    // cancels the connection box or MySQL does not list NombreBaseDatos; any
    // other failure is shown in a box and ends the pass without the flag,
    // except a lost connection (platform::Error::ConnectionLost), which closes
    // what the pass opened and rises to the step, with no box.
    void CrearBaseDeDatos(const std::string& ConectarseUsando, MotorBD BaseDeDatos, const std::string& NombreBaseDatos,
                          bool& bExisteError, platform::Operator& lblMensajes, bool bAgregaDefault = true,
                          std::uint8_t iEstructuraBaseDeDatos = 0);

    // What the opening of a catalog pass finds: the pass can run, the operator
    // cancelled the box of the database's connection or of the catalog's, or
    // MySQL does not list the database.
    enum class EstadoPaso { Listo, Cancelado, SinCatalogo, NoExiste };

    // Opens what a pass of CrearBaseDeDatos would open, with the same boxes
    // (Retry/Cancel while a connection does not open; "La base de datos no
    // existe..." when MySQL does not list NombreBaseDatos), then closes it all:
    // whether a pass could run now. Reads only; engines without a pass are Listo.
    // HayError is true afterwards only for NoExiste.
    EstadoPaso CompruebaPaso(const std::string& ConectarseUsando, MotorBD BaseDeDatos,
                             const std::string& NombreBaseDatos, platform::Operator& lblMensajes);
    // What the opening of the last pass (or CompruebaPaso) found.
    EstadoPaso EstadoUltimoPaso() const { return estadoPaso_; }

    // The column-definition text that follows a column's name, per engine.
    static std::string TipoCampoMySQL(short TipoCampo, short Longitud);
    static std::string TipoCampoSQLServer(short TipoCampo, short Longitud);

    // The run's log, where the catalog pass records each index the server
    // refused over duplicate rows; empty: such refusals go unrecorded.
    std::string RutaLog() const { return rutaLog_; }
    void RutaLog(const std::string& vNewValue) { rutaLog_ = vNewValue; }

    std::string RutaEstructura() const { return rutaEstructura_; }
    void RutaEstructura(const std::string& vNewValue) { rutaEstructura_ = vNewValue; }

    // Copies the rows of every source table whose name begins with "tbl" into
    // the destination table of the same name (emptied first, except tblMenus),
    // skipping the tables that the progress database "YQTMP.MDB" of the program
    // folder lists as copied, and listing each table it finishes there. A row
    // that cannot be inserted asks the operator to abort, retry or skip it and
    // leaves a record in "YQError.log". Values are written as MySQL literals.
    // HayError is true afterwards only when the operator aborted; any other
    // failure rises to the caller.
    void ImportarRegistros(const std::string& cnxStringOrigen, const std::string& cnxStringDestino,
                           platform::Operator& lblMensaje);

    // The folder (with its trailing backslash) and the file name of an Access data source.
    std::string AccessDirDatos() const { return accessDirDatos_; }
    void AccessDirDatos(const std::string& NuevoValor) { accessDirDatos_ = NuevoValor; }
    std::string AccessNomArchivo() const { return accessNomArchivo_; }
    void AccessNomArchivo(const std::string& NuevoValor) { accessNomArchivo_ = NuevoValor; }
    // Splits the "Data Source=" of a connection string into AccessDirDatos and
    // AccessNomArchivo. A data source not followed by ";" raises 5 (invalid
    // argument) and changes neither.
    void AccessDirectorioArchivo(const std::string& CadenaDeConexion);

private:
    class Paso;                           // one pass of CrearBaseDeDatos
    class Importacion;                    // one call of ImportarRegistros
    friend class clsBaseDatosTestAccess;  // tests reach the private members through it

    // Inserts the catalog's default records of the catalog table Tabla into the
    // database on destino, each record with errors ignored. A 200 ms pause comes
    // before the first record; a table with none to write has no pause.
    // A catalog that cannot be read ends it quietly.
    void AgregaRegistrosDefault(platform::Connection& catalogo, platform::Connection& destino, short Tabla,
                                MotorBD TipoBD);

    // A text ready to go between the quotes of a literal: apostrophes become
    // acute accents, double quotes right double quotation marks, and (unless
    // the engine is Access) backslashes are doubled. Changes Texto in place.
    std::string ConvierteComillas(std::string& Texto, MotorBD TipoBD) const;

    // The connection string of the structure catalog in the program folder.
    static std::string CadenaEstBDs();

    std::string rutaEstructura_;
    std::string rutaLog_;
    std::unique_ptr<platform::Connection> cnxEstBDs;
    std::unique_ptr<platform::Connection> cnx;
    std::unique_ptr<platform::Recordset> rsTablas;
    std::unique_ptr<platform::Recordset> rsCampos;
    std::unique_ptr<platform::Recordset> rsIndices;
    std::unique_ptr<platform::Recordset> rsCamposIndice;
    std::int16_t manejadorDatos_ = 0;
    std::string accessDirDatos_;
    std::string accessNomArchivo_;
    bool hayError_ = false;
    EstadoPaso estadoPaso_ = EstadoPaso::Listo;
};
