#include "migrations/Migracion.h"

#include <algorithm>

#include "database/TextoSql.h"
#include "database/modPrincipal.h"

namespace migraciones {

TipoPorMotor TextoDeAncho(int ancho) {
    const std::string n = std::to_string(ancho);
    // Each text ends with its own ";", which cambioColumna appends unchanged: TextoDeAncho(40)
    // gives "TEXT(40);" and, twice, "VARCHAR(40) NOT NULL;".
    return {"TEXT(" + n + ");", "VARCHAR(" + n + ") NOT NULL;", "VARCHAR(" + n + ") NOT NULL;"};
}

std::string LlenaNulosSql(const std::string& tabla, const std::string& columna, const std::string& valor) {
    // valor is written as raw SQL, so callers quote text themselves: ("tblX","COL","0") gives
    // "UPDATE tblX SET COL=0 WHERE (COL IS NULL);".
    return "UPDATE " + tabla + " SET " + columna + "=" + valor + " WHERE (" + columna + " IS NULL);";
}

std::string BorraTablaSql(MotorBD TipoBD, const std::string& tabla) {
    const bool mySql = EsMySql(TipoBD);
    // Only MySQL gets IF EXISTS; on the other engines, dropping an absent table makes the
    // statement fail.
    return "DROP TABLE" + std::string(mySql ? " IF EXISTS " : " ") + tabla + ";";
}

std::string CopiaTablaSql(MotorBD TipoBD, const std::string& tabla, const std::string& columnas,
                          const std::string& origen, const std::string& condicion) {
    const std::string donde = " FROM " + origen + " WHERE " + condicion + ";";
    // MySQL builds the copy with CREATE TABLE ... AS SELECT and the other engines with SELECT ...
    // INTO; both keep only the rows that match condicion.
    if (EsMySql(TipoBD)) return "CREATE TABLE " + tabla + " AS SELECT " + columnas + donde;
    return "SELECT " + columnas + " INTO " + tabla + donde;
}

std::string LlenaFechaCeroSql(const std::string& tabla, const std::string& columna, const std::string& valor) {
    // The zero date "0000-00-00" is a MySQL value, and llenaFechaVacia sends this statement on
    // MySQL only.
    return "UPDATE " + tabla + " SET " + columna + "=" + valor + " WHERE (" + columna + "='0000-00-00');";
}

std::string OpcionMenu::consultaPlantilla(int perfil) const {
    return "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=" + std::to_string(orden) +
           ") AND (COD_PERFIL=" + std::to_string(perfil) + ") AND (MODULO_EDICION=" + std::to_string(modulo) + ");";
}

std::string OpcionMenu::insercionPlantilla(int perfil) const {
    // nombre and titulo go between quotes as they stand, whereas the user code of insercionUsuario
    // is passed through textoSql by its callers.
    return "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,"
           "MODULO_EDICION) VALUES (" +
           std::to_string(perfil) + "," + std::to_string(orden) + ",'" + nombre + "','" + titulo + "'," +
           std::to_string(ramaDe) + "," + std::to_string(modulo) + ");";
}

std::string OpcionMenu::insercionUsuario(const std::string& codigoUsuario) const {
    return std::string("INSERT INTO ") + TablaMenusUsuario(modulo) + " (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('" +
           codigoUsuario + "'," + std::to_string(orden) + ",'" + nombre + "');";
}

std::string OpcionMenu::consultaPlantillaPorNombre(int perfil) const {
    return "SELECT * FROM tblPlantillaMenus WHERE (NOMBRE_OPCION='" + nombre + "') AND (COD_PERFIL=" +
           std::to_string(perfil) + ") AND (MODULO_EDICION=" + std::to_string(modulo) + ") ORDER BY ORDEN_MENU;";
}

std::string OpcionMenu::cuentaUsuarios() const {
    return std::string("SELECT COUNT(COD_USUARIO) AS TOT_REGS FROM ") + TablaMenusUsuario(modulo) +
           " WHERE (ORDEN_MENU=" + std::to_string(orden) + ") AND (NOMBRE_OPCION='" + nombre + "');";
}

std::string OpcionMenu::consultaUsuario(const std::string& codigoUsuario) const {
    return std::string("SELECT * FROM ") + TablaMenusUsuario(modulo) + " WHERE ORDEN_MENU=" + std::to_string(orden) +
           " AND COD_USUARIO='" + codigoUsuario + "';";
}

std::string OpcionMenu::bloque(std::string_view que) const {
    return std::string(que) + " " + nombre + " " + std::to_string(orden) + "/" + std::to_string(modulo);
}

// Modules 11, 20 and 70 have their own table; every other module, 0 included, maps to tblMenusPV.
const char* TablaMenusUsuario(int modulo) {
    switch (modulo) {
        case 11: return "tblMenusFF";
        case 20: return "tblMenusCP";
        case 70: return "tblMenusPol";
        default: return "tblMenusPV";
    }
}

// Builds the logging handler from the log path and the procedure name, then delegates to the
// handler constructor.
Migracion::Migracion(platform::Connection& cn, MotorBD TipoBD, std::string_view procedimiento,
                     const std::string& RutaLog)
    : Migracion(cn, TipoBD, platform::LoggingHandler::forProcedure(RutaLog, procedimiento)) {}

Migracion::Migracion(platform::Connection& cn, MotorBD TipoBD, platform::LoggingHandler manejador)
    : cn_(cn), TipoBD_(TipoBD), manejador_(std::move(manejador)) {}

Migracion::Migracion(platform::Connection& cn, MotorBD TipoBD, std::optional<platform::LoggingHandler> manejador)
    : cn_(cn), TipoBD_(TipoBD), manejador_(std::move(manejador)) {}

// A Migracion without any logging handler.
Migracion Migracion::Silenciosa(platform::Connection& cn, MotorBD TipoBD) { return Migracion(cn, TipoBD, std::nullopt); }

// Example: "1800-01-01" becomes "#1800/01/01#" on Access and "'1800-01-01'" elsewhere.
std::string Migracion::fechaFija(std::string fecha) const {
    if (!esAccess()) return "'" + fecha + "'";
    for (char& c : fecha) {
        if (c == '-') c = '/';
    }
    return "#" + fecha + "#";
}

bool Migracion::ejecuta(const std::string& sql) const {
    // Returns registra's result, so false means the statement failed.
    return registra([&] { cn_.Execute(sql); });
}

bool Migracion::ejecutaSilencioso(const std::string& sql) const { return platform::silent(cn_, sql); }

// Failures are not caught here; they rise to the caller.
long Migracion::ejecutaSinControl(const std::string& sql) const { return platform::untrapped(cn_, sql); }

Consulta Migracion::consulta(const std::string& sql) const { return Consulta(*this, sql); }

bool Migracion::faltaFila(const std::string& sql) const {
    Consulta fila = consulta(sql);
    // vacia's default of true also makes a row count as missing when its check does not complete.
    const bool falta = fila.vacia();
    fila.cierra();
    return falta;
}

void Migracion::insertaSiFalta(const std::string& prueba, const std::string& insercion) const {
    Consulta existente = consulta(prueba);
    // The probe stays open while the insert runs and is closed only afterwards.
    if (existente.vacia()) ejecuta(insercion);
    existente.cierra();
}

void Migracion::insertaEnBloque(bool completa, const std::string& prueba, const std::string& insercion) const {
    // With completa false, the insert is sent with no probe at all.
    if (completa) insertaSiFalta(prueba, insercion);
    else ejecuta(insercion);
}

template <typename Campo>
std::optional<std::vector<std::string>> Migracion::listado(const std::string& sql, Campo campo) const {
    // A cached listing is reused only while the sent-statement count still equals the count
    // stamped on it, that is, while nothing has been sent since.
    const auto leido = listados_.find(sql);
    if (leido != listados_.end() && leido->second.enviados == platform::Connection::SentCount()) {
        return leido->second.nombres;
    }
    const unsigned long long antes = platform::Connection::SentCount();
    std::vector<std::string> nombres;
    // A failed listing returns std::nullopt and leaves the cache as it was.
    if (!platform::silent([&] { nombres = NombresEnListado(cn_, sql, campo); })) return std::nullopt;
    const unsigned long long ahora = platform::Connection::SentCount();
    // A listing changes nothing: what was current before it still is.
    if (ahora == antes + 1) {
        // Example: SHOW TABLES is cached at count 10, and reading a column listing sends statement
        // 11 alone. The SHOW TABLES entry is then restamped 11 and stays usable.
        for (auto& [consulta, vigente] : listados_) {
            if (vigente.enviados == antes) vigente.enviados = ahora;
        }
    }
    // Stamped with the count after its own statement, so the very next call with this SQL hits the
    // cache.
    listados_[sql] = {std::move(nombres), ahora};
    return listados_[sql].nombres;
}

template <typename Campo>
std::optional<bool> Migracion::listadoContiene(const std::string& sql, Campo campo, const std::string& nombre) const {
    const auto nombres = listado(sql, campo);
    if (!nombres) return std::nullopt;
    return NombreEntre(*nombres, nombre).has_value();
}

std::string Migracion::consultaTablas() const { return esMySql() ? "SHOW TABLES;" : "EXEC sp_tables;"; }

bool Migracion::tieneTabla(const std::string& tabla) const {
    if (esAccess()) return true;
    const auto listada = esMySql() ? listadoContiene(consultaTablas(), size_t{0}, tabla)
                                   : listadoContiene(consultaTablas(), "TABLE_NAME", tabla);
    // On Access every table counts as present, and on the servers a listing that cannot be read
    // counts as holding the table too.
    return listada.value_or(true);
}

bool Migracion::tieneColumna(const std::string& tabla, const std::string& columna) const {
    std::string consulta;
    return columnaListada(tabla, columna, consulta);
}

// consulta receives the column-listing SQL used, so that retiraColumna can patch that cache entry.
// It stays empty on Access, when the table listing cannot be read, and when MySQL does not list
// the table.
bool Migracion::columnaListada(const std::string& tabla, const std::string& columna, std::string& consulta) const {
    if (esAccess()) return true;
    if (!esMySql()) {
        consulta = "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.Columns WHERE TABLE_NAME = '" + textoSql(tabla) + "';";
        return listadoContiene(consulta, "COLUMN_NAME", columna).value_or(true);
    }
    // information_schema compares table names as the server stores them,
    // which may be in another letter case than the statement's: the table is
    // looked up as SHOW TABLES lists it, letter case aside.
    const auto tablas = listado(consultaTablas(), size_t{0});
    if (!tablas) return true;
    const std::optional<std::string> listada = NombreEntre(*tablas, tabla);
    // A table that MySQL does not list has no columns: the result is false, with no column query
    // sent.
    if (!listada) return false;
    consulta = "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
               "TABLE_NAME = '" + textoSql(*listada) + "';";
    return listadoContiene(consulta, "COLUMN_NAME", columna).value_or(true);
}

std::string Migracion::consultaIndices(const std::string& tabla) const {
    return esMySql() ? "SHOW INDEX FROM " + tabla + ";" : "EXEC sp_helpindex " + tabla + ";";
}

bool Migracion::tieneIndice(const std::string& tabla, const std::string& indice) const {
    if (esAccess()) return true;
    // As with tables, Access and an unreadable listing both count as holding the index.
    return listadoContiene(consultaIndices(tabla), esMySql() ? "KEY_NAME" : "INDEX_NAME", indice).value_or(true);
}

void Migracion::retiraColumna(const std::string& tabla, const std::string& columna) const {
    std::string consulta;
    if (!columnaListada(tabla, columna, consulta)) return;
    const unsigned long long antes = platform::Connection::SentCount();
    // The cached listing is patched only when the drop succeeded.
    if (ejecuta("ALTER TABLE " + tabla + " DROP COLUMN " + columna + ";")) trasRetiro(antes, consulta, columna);
}

void Migracion::retiraIndice(const std::string& tabla, const std::string& indice) const {
    if (!tieneIndice(tabla, indice)) return;
    const unsigned long long antes = platform::Connection::SentCount();
    if (ejecuta("DROP INDEX " + indice + " ON " + tabla + ";")) trasRetiro(antes, consultaIndices(tabla), indice);
}

// Example: antes is 20 and the drop alone was sent, so the count is now 21. The dropped name
// leaves the cached listing if that entry was stamped 20, and the entry is restamped 21. The table
// listing, which a column or index drop leaves unchanged, is restamped too. Any other count leaves
// the entries stale, so they are read again.
void Migracion::trasRetiro(unsigned long long antes, const std::string& consulta, const std::string& nombre) const {
    const unsigned long long ahora = platform::Connection::SentCount();
    if (ahora != antes + 1) return;
    if (auto leido = listados_.find(consulta); leido != listados_.end() && leido->second.enviados == antes) {
        std::erase_if(leido->second.nombres, [&](const std::string& listado) {
            return platform::compareTextIgnoringCase(listado, nombre) == 0;
        });
        leido->second.enviados = ahora;
    }
    if (auto tablas = listados_.find(consultaTablas()); tablas != listados_.end() && tablas->second.enviados == antes) {
        tablas->second.enviados = ahora;
    }
}

// The same statement as LlenaNulosSql without the parentheses, sent through ejecuta.
bool Migracion::llenaNulos(const std::string& tabla, const std::string& columna, const std::string& valor) const {
    return ejecuta("UPDATE " + tabla + " SET " + columna + "=" + valor + " WHERE " + columna + " IS NULL;");
}

void Migracion::cambiaColumna(const std::string& tabla, const std::string& columna, const TipoPorMotor& tipo) const {
    ejecuta(cambioColumna(tabla, columna, tipo));
}

void Migracion::cambiaColumnaSinControl(const std::string& tabla, const std::string& columna,
                                        const TipoPorMotor& tipo) const {
    ejecutaSinControl(cambioColumna(tabla, columna, tipo));
}

std::string Migracion::cambioColumna(const std::string& tabla, const std::string& columna,
                                     const TipoPorMotor& tipo) const {
    // Access and SQL Server take their own text, and any other engine takes the MySQL one.
    const std::string& tipoMotor = esAccess() ? tipo.access : esSqlServer() ? tipo.sqlServer : tipo.mySql;
    return "ALTER TABLE " + tabla + " " + palabraCambio() + " " + columna + " " + tipoMotor;
}

namespace {

// The length of the longest value of a column, in characters; 0 when it cannot be read
// (the change itself then fails and is logged).
long LargoMayor(platform::Connection& cn, const std::string& tabla, const std::string& columna) {
    // CHAR_LENGTH is a MySQL function, and recortaria calls this only on MySQL. An empty table
    // gives NULL and keeps 0.
    long largo = 0;
    platform::silent([&] {
        platform::Recordset rs;
        rs.Open("SELECT MAX(CHAR_LENGTH(" + columna + ")) AS LARGO FROM " + tabla + ";", cn);
        platform::Variant valor = rs.Fields("LARGO").Value();
        if (!platform::isNull(valor)) largo = platform::CLng(valor);
        rs.Close();
    });
    return largo;
}

}  // namespace

std::optional<platform::Error> Migracion::recortaria(const std::string& tabla, const std::string& columna,
                                                     int ancho) const {
    // Example: ancho 30 with a longest value of 45 returns the error naming 45. A longest value of
    // 30, or one that cannot be read (0), returns nothing and lets the change go on.
    if (!esMySql()) return std::nullopt;
    long largo = LargoMayor(cn_, tabla, columna);
    if (largo <= ancho) return std::nullopt;
    return platform::Error(kErrCambioRecortaria,
                           "No se cambió " + tabla + "." + columna + " a " + std::to_string(ancho) +
                               " caracteres: guarda valores de hasta " + std::to_string(largo) +
                               " caracteres, que se recortarían.",
                           "Actualizador");
}

void Migracion::cambiaAnchoTexto(const std::string& tabla, const std::string& columna, int ancho) const {
    cambiaAnchoTexto(tabla, columna, ancho, TextoDeAncho(ancho));
}

void Migracion::cambiaAnchoTexto(const std::string& tabla, const std::string& columna, int ancho,
                                 const TipoPorMotor& tipo) const {
    // The would-be truncation is noted through anota, and the column is left unchanged.
    if (auto error = recortaria(tabla, columna, ancho)) {
        anota(*error);
        return;
    }
    cambiaColumna(tabla, columna, tipo);
}

void Migracion::cambiaAnchoTextoSinControl(const std::string& tabla, const std::string& columna, int ancho) const {
    // Here the same error is thrown instead of noted.
    if (auto error = recortaria(tabla, columna, ancho)) throw *error;
    cambiaColumnaSinControl(tabla, columna, TextoDeAncho(ancho));
}

void Migracion::llenaFechaVacia(const std::string& tabla, const std::string& columna) const {
    const std::string vacia = fechaFija("1800-01-01");
    // NULLs are filled on every engine, and zero dates only on MySQL.
    ejecuta(LlenaNulosSql(tabla, columna, vacia));
    if (esMySql()) ejecuta(LlenaFechaCeroSql(tabla, columna, vacia));
}

void Migracion::agregaPlantilla(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const {
    // Each profile gets the row only if its probe by orden, perfil and modulo finds none.
    for (int perfil : perfiles) insertaSiFalta(opcion.consultaPlantilla(perfil), opcion.insercionPlantilla(perfil));
}

void Migracion::agregaUsuarios(const std::string& consultaUsuarios, const OpcionMenu& opcion) const {
    Consulta usuarios = consulta(consultaUsuarios);
    usuarios.paraCadaFila([&] {
        // A user whose code cannot be read gets no row (it would repeat the previous user's).
        std::string codigo;
        if (usuarios.lee(codigo, "COD_USU")) ejecuta(opcion.insercionUsuario(textoSql(codigo)));
    });
    usuarios.cierra();
}

void Migracion::agregaUsuarios(const std::string& consultaUsuarios, std::initializer_list<OpcionMenu> opciones) const {
    Consulta usuarios = consulta(consultaUsuarios);
    usuarios.paraCadaFila([&] {
        std::string codigo;
        // One code read serves every option, and a row whose code cannot be read gets no options.
        if (!usuarios.lee(codigo, "COD_USU")) return;
        for (const OpcionMenu& opcion : opciones) ejecuta(opcion.insercionUsuario(textoSql(codigo)));
    });
    usuarios.cierra();
}

void Migracion::agregaUsuariosSiFalta(const std::string& consultaUsuarios,
                                      std::initializer_list<OpcionMenu> opciones) const {
    Consulta usuarios = consulta(consultaUsuarios);
    usuarios.paraCadaFila([&] {
        std::string codigo;
        if (!usuarios.lee(codigo, "COD_USU")) return;
        for (const OpcionMenu& opcion : opciones) {
            // Each option is probed per user before its insert, so a row that user already has is
            // not sent again.
            insertaSiFalta(opcion.consultaUsuario(textoSql(codigo)), opcion.insercionUsuario(textoSql(codigo)));
        }
    });
    usuarios.cierra();
}

void Migracion::aseguraPlantilla(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const {
    for (int perfil : perfiles) {
        // Unlike agregaPlantilla, the probe ignores ORDEN_MENU, so an option already present at
        // another position counts as present.
        insertaSiFalta(opcion.consultaPlantillaPorNombre(perfil), opcion.insercionPlantilla(perfil));
    }
}

void Migracion::agregaPlantillaCeroYUno(const OpcionMenu& opcion) const {
    platform::Recordset plantilla;
    // Only profile 0's template is read to decide the block; the recordset stays open while
    // bloqueSi runs and is closed afterwards.
    plantilla.Open(opcion.consultaPlantilla(0), cn_, platform::adOpenForwardOnly, platform::adLockReadOnly);
    // The condition is whether profile 0 lacks the row. The lambda inserts for profiles 0 and 1,
    // probing each first when completa is true.
    bloqueSi(opcion.bloque("plantilla"), platform::noRows(plantilla), [&](bool completa) {
        for (int perfil : {0, 1}) {
            insertaEnBloque(completa, opcion.consultaPlantilla(perfil), opcion.insercionPlantilla(perfil));
        }
    });
    plantilla.Close();
}

void Migracion::otorgaSiNadieLaTiene(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const {
    std::string lista;
    // Example: perfiles {1, 3} give "1,3" in the IN list.
    for (int perfil : perfiles) {
        if (!lista.empty()) lista += ',';
        lista += std::to_string(perfil);
    }
    const std::string usuarios = "SELECT COD_USU FROM tblUsuarios WHERE TIP_USU IN (" + lista + ");";
    Consulta cuenta = consulta(opcion.cuentaUsuarios());
    // nadie starts as the count's row test and is narrowed to TOT_REGS == 0 when the total can be
    // read; an unreadable total keeps the row test's answer.
    bool nadie = cuenta.tieneFilas();
    if (nadie) {
        std::int32_t total = 0;
        if (cuenta.lee(total, "TOT_REGS")) nadie = total == 0;
    }
    bloqueSi(opcion.bloque("concesion"), nadie, [&](bool completa) {
        if (completa) agregaUsuariosSiFalta(usuarios, {opcion});
        else agregaUsuarios(usuarios, opcion);
    });
    cuenta.cierra();
}

namespace {

std::string InsercionVersion(int codigo) {
    // Example: code 120 gives "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (120,0);".
    return "INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (" + std::to_string(codigo) + ",0);";
}

// Whether a row of tblVersion holds the code, read without a record: a table
// that cannot be read leaves the insert to report it.
bool TieneVersion(platform::Connection& cn, int codigo) {
    std::vector<std::string> versiones;
    platform::silent([&] { versiones = NombresEnListado(cn, "SELECT VER FROM tblVersion;", "VER"); });
    // VER is compared as text with the decimal form of the code. A listing that could not be read
    // is empty, so the code then counts as absent.
    return std::find(versiones.begin(), versiones.end(), std::to_string(codigo)) != versiones.end();
}

// The innermost live VersionDelPaso on this thread, or null; each thread keeps its own.
thread_local VersionDelPaso* versionEnCurso = nullptr;

}  // namespace

void Migracion::escribeVersion(int codigo) const { pideFilaVersion({codigo, InsercionVersion(codigo), false}); }

void Migracion::escribeFilaVersion(int codigo, const std::string& insercion) const {
    pideFilaVersion({codigo, insercion, false});
}

void Migracion::escribeVersionSinControl(int codigo) const { pideFilaVersion({codigo, InsercionVersion(codigo), true}); }

void Migracion::pideFilaVersion(const FilaVersion& fila) const {
    // While a VersionDelPaso is live, the request is only stored in it, together with the engine,
    // replacing any earlier one; VersionDelPaso::escribe writes it later.
    if (VersionDelPaso* paso = VersionDelPaso::enCurso()) {
        paso->fila_ = VersionDelPaso::Pedida{fila, TipoBD_};
        return;
    }
    escribeVersionAhora(fila);
}

void Migracion::escribeVersionAhora(const FilaVersion& fila) const {
    // A statement in the row's regime: logged (false when it failed) or untrapped.
    const auto envia = [&](const std::string& sql) {
        if (!fila.sinControl) return ejecuta(sql);
        ejecutaSinControl(sql);
        return true;
    };
    // A connection that cannot start a transaction (a closed one) still sends
    // its statements, whose own failures are logged or rise.
    const auto cierre = [&](auto&& fin) {
        if (!fila.sinControl) return registra(fin);
        fin();
        return true;
    };
    // The steps run in order: insert the row when tblVersion lacks it, verify it in the untrapped
    // regime, delete every other row (VER<>42 OR VER IS NULL for code 42), then send junto if
    // there is one. A failed insert returns before the delete, so the other rows are not removed
    // without the new one.
    TodoONada(cn_, cierre, [&] {
        if (!TieneVersion(cn_, fila.codigo) && !envia(fila.insercion)) return false;
        if (fila.sinControl) compruebaVersion(fila.codigo);
        if (!envia("DELETE FROM tblVersion WHERE VER<>" + std::to_string(fila.codigo) + " OR VER IS NULL;")) return false;
        return fila.junto.empty() || envia(fila.junto);
    });
}

void Migracion::compruebaVersion(int codigo) const {
    // Errors of the listing itself rise, and a readable table without the code throws
    // kErrVersionNoRegistrada.
    const std::vector<std::string> versiones = NombresEnListado(cn_, "SELECT VER FROM tblVersion;", "VER");
    if (std::find(versiones.begin(), versiones.end(), std::to_string(codigo)) != versiones.end()) return;
    throw platform::Error(kErrVersionNoRegistrada,
                          "La versión " + std::to_string(codigo) + " no quedó registrada en tblVersion.",
                          "Actualizador");
}

// Pushes itself over the previous instance on this thread, and the destructor restores that one,
// so nested instances end in reverse order.
VersionDelPaso::VersionDelPaso() : anterior_(versionEnCurso) { versionEnCurso = this; }

VersionDelPaso::~VersionDelPaso() { versionEnCurso = anterior_; }

VersionDelPaso* VersionDelPaso::enCurso() { return versionEnCurso; }

void VersionDelPaso::escribe(platform::Connection& cn, const std::string& junto) {
    // Without a stored request, only junto is sent, untrapped.
    if (!fila_) {
        if (!junto.empty()) platform::untrapped(cn, junto);
        return;
    }
    // The request is taken out before writing, so a second call writes no row and a failure does
    // not leave the request pending.
    Pedida pedida = std::move(*fila_);
    fila_.reset();
    // The deferred row always runs untrapped, with junto as its last step. escribeVersionAhora is
    // called directly on a handler-less Migracion, so the row is not deferred again.
    pedida.fila.sinControl = true;
    pedida.fila.junto = junto;
    Migracion(cn, pedida.TipoBD, std::nullopt).escribeVersionAhora(pedida.fila);
}

std::string Migracion::textoSql(const std::string& valor) const { return TextoSql(valor, TipoBD_); }

Consulta::Consulta(const Migracion& migracion, const std::string& sql) : migracion_(migracion) {
    // abierta_ keeps registra's result, that is, whether the recordset opened.
    abierta_ = migracion_.registra(
        [&] { recordset_.Open(sql, migracion_.cn_, platform::adOpenForwardOnly, platform::adLockReadOnly); });
}

bool Consulta::tieneFilas() const {
    // The default stands when the check inside registra does not complete: tieneFilas then reports
    // rows, vacia reports empty, and noEsNulo reports a value.
    bool filas = true;
    migracion_.registra([&] { filas = !(recordset_.BOF() && recordset_.EOF()); });
    return filas;
}

bool Consulta::vacia() const {
    bool vacia = true;
    migracion_.registra([&] { vacia = recordset_.BOF() && recordset_.EOF(); });
    return vacia;
}

bool Consulta::noEsNulo(std::string_view campo) {
    bool noNulo = true;
    migracion_.registra([&] { noNulo = !platform::isNull(recordset_.Fields(campo).Value()); });
    return noNulo;
}

void Consulta::cierra() {
    migracion_.registra([&] { recordset_.Close(); });
}

std::string TextoONada(const platform::Variant& valor) {
    // NULL becomes "", and any other value becomes its text.
    return platform::isNull(valor) ? std::string() : platform::CStr(valor);
}

}  // namespace migraciones
