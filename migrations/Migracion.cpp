#include "migrations/Migracion.h"

#include "database/clsBaseDatos.h"

namespace migraciones {

TipoPorMotor TextoDeAncho(int ancho) {
    const std::string n = std::to_string(ancho);
    return {"TEXT(" + n + ");", "VARCHAR(" + n + ") NOT NULL;", "VARCHAR(" + n + ") NOT NULL;"};
}

std::string OpcionMenu::consultaPlantilla(int perfil) const {
    return "SELECT * FROM tblPlantillaMenus WHERE (ORDEN_MENU=" + std::to_string(orden) +
           ") AND (COD_PERFIL=" + std::to_string(perfil) + ") AND (MODULO_EDICION=" + std::to_string(modulo) + ");";
}

std::string OpcionMenu::insercionPlantilla(int perfil) const {
    return "INSERT INTO tblPlantillaMenus (COD_PERFIL,ORDEN_MENU,NOMBRE_OPCION,TITULO_OPCION,ES_RAMA_DE,"
           "MODULO_EDICION) VALUES (" +
           std::to_string(perfil) + "," + std::to_string(orden) + ",'" + nombre + "','" + titulo + "'," +
           std::to_string(ramaDe) + "," + std::to_string(modulo) + ");";
}

std::string OpcionMenu::insercionUsuario(const std::string& codigoUsuario) const {
    const char* tabla = modulo == 11 ? "tblMenusFF" : "tblMenusPV";
    return std::string("INSERT INTO ") + tabla + " (COD_USUARIO,ORDEN_MENU,NOMBRE_OPCION) VALUES ('" + codigoUsuario +
           "'," + std::to_string(orden) + ",'" + nombre + "');";
}

Migracion::Migracion(platform::Connection& cn, short TipoBD, std::string_view procedimiento,
                     const std::string& RutaLog)
    : Migracion(cn, TipoBD, platform::LoggingHandler::forProcedure(RutaLog, procedimiento)) {}

Migracion::Migracion(platform::Connection& cn, short TipoBD, platform::LoggingHandler manejador)
    : cn_(cn), TipoBD_(TipoBD), manejador_(std::move(manejador)) {}

bool Migracion::ejecuta(const std::string& sql) const { return manejador_.logged(cn_, sql); }

bool Migracion::ejecutaSilencioso(const std::string& sql) const { return platform::silent(cn_, sql); }

long Migracion::ejecutaSinControl(const std::string& sql) const { return platform::untrapped(cn_, sql); }

Consulta Migracion::consulta(const std::string& sql) const { return Consulta(*this, sql); }

void Migracion::insertaSiFalta(const std::string& prueba, const std::string& insercion) const {
    Consulta existente = consulta(prueba);
    if (existente.vacia()) ejecuta(insercion);
    existente.cierra();
}

bool Migracion::llenaNulos(const std::string& tabla, const std::string& columna, const std::string& valor) const {
    return ejecuta("UPDATE " + tabla + " SET " + columna + "=" + valor + " WHERE " + columna + " IS NULL;");
}

void Migracion::cambiaColumna(const std::string& tabla, const std::string& columna, const TipoPorMotor& tipo) const {
    const std::string& tipoMotor = esAccess() ? tipo.access : esSqlServer() ? tipo.sqlServer : tipo.mySql;
    ejecuta("ALTER TABLE " + tabla + " " + palabraCambio() + " " + columna + " " + tipoMotor);
}

namespace {

// The length of the longest value of a column, in characters; 0 when it cannot be read
// (the change itself then fails and is logged).
long LargoMayor(platform::Connection& cn, const std::string& tabla, const std::string& columna) {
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

void Migracion::cambiaAnchoTexto(const std::string& tabla, const std::string& columna, int ancho) const {
    if (esMySql()) {
        long largo = LargoMayor(cn_, tabla, columna);
        if (largo > ancho) {
            anota(platform::Error(kErrCambioRecortaria,
                                  "No se cambió " + tabla + "." + columna + " a " + std::to_string(ancho) +
                                      " caracteres: guarda valores de hasta " + std::to_string(largo) +
                                      " caracteres, que se recortarían.",
                                  "Actualizador"));
            return;
        }
    }
    cambiaColumna(tabla, columna, TextoDeAncho(ancho));
}

void Migracion::agregaPlantilla(const OpcionMenu& opcion, std::initializer_list<int> perfiles) const {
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

void Migracion::escribeVersion(int codigo) const {
    // A connection that cannot start a transaction (a closed one) still sends
    // both statements, whose own failures are logged.
    const bool enTransaccion = platform::silent([&] { cn_.BeginTrans(); });
    const bool borrada = ejecuta("DELETE FROM tblVersion;");
    const bool escrita = ejecuta("INSERT INTO tblVersion (VER,CXC_CENTRAL) VALUES (" + std::to_string(codigo) + ",0);");
    if (!enTransaccion) return;
    if (borrada && escrita) {
        registra([&] { cn_.CommitTrans(); });
    } else {
        registra([&] { cn_.RollbackTrans(); });
    }
}

std::string Migracion::textoSql(std::string valor) const {
    if (esMySql()) registra([&] { clsBaseDatos().ConvierteBackSlash(valor, kMySql); });
    return valor;
}

Consulta::Consulta(const Migracion& migracion, const std::string& sql) : migracion_(migracion) {
    abierta_ = migracion_.registra(
        [&] { recordset_.Open(sql, migracion_.cn_, platform::adOpenForwardOnly, platform::adLockReadOnly); });
}

bool Consulta::tieneFilas() const {
    if (!abierta_) return true;
    bool filas = true;
    migracion_.registra([&] { filas = !(recordset_.BOF() && recordset_.EOF()); });
    return filas;
}

bool Consulta::vacia() const {
    if (!abierta_) return true;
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
    return platform::isNull(valor) ? std::string() : platform::CStr(valor);
}

}  // namespace migraciones
