#include "migrations/version5/modVersion50.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "migrations/Migracion.h"
#include "migrations/ProgresoCorrida.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;

const char* const kEtiqueta = "ModificarEstructura50 (Sin Tovrin.mdb)";

// The comment of a setting column this step added on MySQL, holding the
// company's value as its default, until the column has proved that value and
// taken the catalog's definition: each column change commits on its own there,
// and a run stopped in between leaves the next one this mark to go on from.
const char* const kMarca = "5.0: valor de tblEmpresa";

// A setting of the company row: its column, whether it is a text, the version
// from which it is read (from 420 on only when it is not NULL) and its
// starting value. In the order of the parameters row, which is also the order
// in which the company's columns are dropped.
struct Ajuste {
    const char* columna;
    bool texto;
    short desde;
    const char* inicial;
};

const Ajuste kAjustes[] = {
    {"COD_SUCU", true, 0, ""},          {"FACT_MOSTRA", false, 0, "0"},    {"FACT_POREMP", false, 330, "0"},
    {"NOTA_FACTURA", false, 330, "0"},  {"CAMP_REDN", false, 420, "0"},    {"CAD_ACT", false, 420, "0"},
    {"DIAS_CAD", false, 420, "0"},      {"HORAS_CAD", false, 420, "0"},    {"LIM_RENVTA", false, 430, "0"},
    {"MOD_FECPED", false, 430, "1"},    {"CP_RESTPRES", false, 430, "0"},  {"LDV_CLIENTE", false, 420, "0"},
    {"LDA", false, 420, "0"},           {"LDC_TIPODOC", false, 420, "0"},  {"LDC_MONEDA", false, 420, "0"},
    {"LDC_SUCURSAL", false, 420, "0"},  {"LDC_PRESUP", false, 420, "0"},   {"TC_SERVICIO", false, 430, "0"},
    {"TC_IDSITIO", true, 430, ""},      {"TA_ACT", false, 500, "0"},       {"TA_AGR", false, 500, "0"},
    {"TA_IMPTO", false, 500, "0"},      {"TA_GRUPO", false, 500, "0"},     {"TA_CADENA", false, 500, "0"},
    {"TA_TIENDA", false, 500, "0"},     {"TA_URL", true, 500, ""},         {"TA_FTP", true, 500, ""},
};

// The company columns 5.0 retires besides the settings, dropped after them.
const char* const kOtrasRetiradas[] = {"TA_SALDO", "CFD_FACT", "CFD_NCRE", "CFD_NCAR"};

std::string Mayusculas(std::string texto) {
    for (char& c : texto) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return texto;
}

std::string EntreComillas(const std::string& texto) { return "'" + texto + "'"; }

// A value the copy carries into the parameters rows.
struct Llevado {
    std::string columna;
    bool texto = false;
    std::string valor;        // as the column must hold it: a number in decimal digits
    bool lleva = true;        // the company holds its column, so it is carried
    bool cubreVacio = false;  // a text of the company's own: it takes the place of an empty text too
    bool sobrescribe = false; // written over whatever a row holds
    bool unicode = false;     // its column is nvarchar, nchar or ntext (SQL Server)
};

std::string Mostrado(const Llevado& v, const std::string& valor) { return v.texto ? EntreComillas(valor) : valor; }

// The value as SQL text: texts between quotes, with N before them for a
// Unicode column of SQL Server, which would otherwise turn a character outside
// its code page into '?'.
std::string Literal(const Migracion& m, const Llevado& v) {
    if (!v.texto) return v.valor;
    return (v.unicode && m.esSqlServer() ? "N" : "") + EntreComillas(m.textoSql(v.valor));
}

// What the copy could not carry or prove: the columns (or the table, or the
// catalog) that keep the company's columns in place.
struct Copia {
    std::vector<std::string> faltantes;
    bool completa() const { return faltantes.empty(); }
    void falta(const std::string& que) {
        if (std::find(faltantes.begin(), faltantes.end(), que) == faltantes.end()) faltantes.push_back(que);
    }
};

platform::Error Incompleta(const std::string& texto) {
    return platform::Error(migraciones::kErrCopiaIncompleta, texto, "Actualizador");
}

// Logs why `que` cannot be carried and counts it missing.
void Falta(const Migracion& m, Copia& copia, const std::string& que, const std::string& causa) {
    m.anota(Incompleta(causa + "; se conservan las columnas de tblEmpresa."));
    copia.falta(que);
}

// The failure that ends the run while a value did not arrive: the company
// columns stay, 500 is not written, and the next run repeats 5.0.
[[noreturn]] void FallaCopia(const Migracion& m, const Copia& copia) {
    std::string lista;
    for (const std::string& que : copia.faltantes) lista += (lista.empty() ? "" : ", ") + que;
    const platform::Error error = Incompleta(
        "No se pudo llevar a tblParametrosGenerales la configuración de tblEmpresa: " + lista +
        ". Se conservan las columnas de tblEmpresa; corrija la causa registrada en el archivo de errores y vuelva "
        "a actualizar para completar la versión 5.0.");
    m.anota(error);
    throw error;
}

// The columns a query's recordset lists: what a table holds when the step runs.
class Columnas {
public:
    explicit Columnas(Consulta& consulta) {
        if (!consulta.abierta()) return;
        platform::silent([&] {
            platform::Fields& campos = consulta.recordset().Fields();
            for (long i = 0; i < campos.Count(); ++i) {
                nombres_.push_back(Mayusculas(campos.Item(static_cast<size_t>(i)).Name()));
            }
        });
    }
    bool tiene(const std::string& columna) const {
        return std::find(nombres_.begin(), nombres_.end(), Mayusculas(columna)) != nombres_.end();
    }

private:
    std::vector<std::string> nombres_;
};

// A column of tblParametrosGenerales as the server lists it.
struct ColumnaParametros {
    std::string nombre;    // upper case
    long ancho = 0;        // characters of a text column; 0 for any other
    bool unicode = false;  // nvarchar, nchar or ntext
    bool marcada = false;  // kMarca: added by this step, not yet given the catalog's definition
};

bool EsUnicode(const std::string& tipo) {
    const std::string t = Mayusculas(tipo);
    return t.starts_with("NVARCHAR") || t.starts_with("NCHAR") || t.starts_with("NTEXT");
}

// The columns of tblParametrosGenerales; none when the listing cannot be read.
std::optional<std::vector<ColumnaParametros>> LeeColumnasParametros(const Migracion& lectura) {
    const std::string sql = lectura.esMySql()
                                ? "SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE, COLUMN_COMMENT FROM "
                                  "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                                  "LOWER(TABLE_NAME) = LOWER('tblParametrosGenerales');"
                                : "SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, DATA_TYPE FROM "
                                  "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'tblParametrosGenerales';";
    Consulta listado = lectura.consulta(sql);
    if (!listado.abierta()) return std::nullopt;
    std::vector<ColumnaParametros> columnas;
    listado.paraCadaFila([&] {
        ColumnaParametros columna;
        platform::Variant ancho = platform::Null{};
        std::string tipo;
        std::string comentario;
        listado.lee(columna.nombre, "COLUMN_NAME");
        listado.lee(ancho, "CHARACTER_MAXIMUM_LENGTH");
        listado.lee(tipo, "DATA_TYPE");
        if (lectura.esMySql()) listado.lee(comentario, "COLUMN_COMMENT");
        columna.nombre = Mayusculas(columna.nombre);
        platform::silent([&] { columna.ancho = platform::isNull(ancho) ? 0 : platform::CLng(ancho); });
        columna.unicode = EsUnicode(tipo);
        columna.marcada = comentario == kMarca;
        columnas.push_back(columna);
    });
    listado.cierra();
    return columnas;
}

const ColumnaParametros* Busca(const std::vector<ColumnaParametros>& columnas, const std::string& nombre) {
    const auto it = std::find_if(columnas.begin(), columnas.end(),
                                 [&](const ColumnaParametros& c) { return c.nombre == Mayusculas(nombre); });
    return it == columnas.end() ? nullptr : &*it;
}

// A catalog definition split at its default: "SMALLINT NOT NULL" and "0" on
// MySQL, "SMALLINT NOT NULL" and "(0)" on SQL Server; no default when it has none.
struct Definicion {
    std::string tipo;
    std::string defecto;
};

Definicion Separa(const std::string& definicion) {
    const size_t pos = definicion.find(" DEFAULT");
    if (pos == std::string::npos) return {definicion, ""};
    std::string defecto = definicion.substr(pos + 8);
    if (defecto.starts_with(' ')) defecto.erase(0, 1);
    return {definicion.substr(0, pos), defecto};
}

// The characters a text setting's column holds: the column's own where the
// table has it, else the catalog's (the column the step adds); 0 when not known.
long Ancho(const std::string& columna, const std::vector<ColumnaParametros>& columnas,
           const DefinicionesCatalogo& definiciones) {
    if (const ColumnaParametros* propia = Busca(columnas, columna)) return propia->ancho;
    const auto definicion = definiciones.find(columna);
    if (definicion == definiciones.end()) return 0;
    const std::string tipo = Mayusculas(definicion->second);
    const size_t inicio = tipo.find("CHAR(");
    return inicio == std::string::npos ? 0 : std::atol(tipo.c_str() + inicio + 5);
}

// The record of a company value that its parameters column cannot hold.
platform::Error NoAdmitido(const Llevado& v, const platform::Variant& leido, const std::string& causa, long numero) {
    std::string mostrado = "Null";
    if (!platform::isNull(leido)) platform::silent([&] { mostrado = platform::CStr(leido); });
    if (!platform::isNull(leido) && std::holds_alternative<std::string>(leido)) mostrado = EntreComillas(mostrado);
    return platform::Error(numero,
                           "tblEmpresa." + v.columna + " guarda " + mostrado + ", que tblParametrosGenerales." +
                               v.columna + " no admite (" + causa + "); se lleva el valor inicial " +
                               Mostrado(v, v.valor) + ".",
                           "Actualizador");
}

// Reads one value of the company row into `v`, in the type of the parameters
// column it goes to: every numeric setting goes to a smallint, so a value such
// as 365 days arrives whole. A value that column cannot hold (a text where a
// number goes, a number beyond a smallint, a NULL read without a test, a text
// longer than the column) is logged with the column and the whole value, and
// the starting value stays: nothing can carry it, and the log keeps it for
// the operator to enter again. A value that cannot be fetched leaves the copy incomplete.
void Lee(const Migracion& m, Consulta& empresa, Llevado& v, long ancho, Copia& copia) {
    platform::Variant leido = platform::Null{};
    if (!empresa.lee(leido, v.columna)) return copia.falta(v.columna);
    std::string valor;
    try {
        valor = v.texto ? platform::CStr(leido) : std::to_string(platform::CInt(leido));
    } catch (const platform::Error& causa) {
        return m.anota(NoAdmitido(v, leido, causa.Description(), causa.Number()));
    }
    if (v.texto && ancho > 0 && static_cast<long>(platform::Len(valor)) > ancho) {
        return m.anota(NoAdmitido(v, leido, "más de " + std::to_string(ancho) + " caracteres",
                                  migraciones::kErrValorRecortado));
    }
    v.valor = valor;
}

// The company's branch when it is a main branch, else the first main branch, else none.
std::string EligeSucursal(const Migracion& m, std::string codigo) {
    Consulta propia = m.consulta("SELECT COD_SUCU FROM tblSucursales WHERE (COD_SUCU='" + m.textoSql(codigo) +
                                 "') AND (ES_PRINCIPAL<>0);");
    if (propia.tieneFilas()) {
        platform::Variant leido = platform::Null{};
        if (propia.lee(leido, "COD_SUCU")) codigo = migraciones::TextoONada(leido);
    } else {
        codigo.clear();
    }
    propia.cierra();
    if (codigo.empty()) {
        Consulta principal = m.consulta("SELECT COD_SUCU FROM tblSucursales WHERE ES_PRINCIPAL<>0;");
        if (principal.tieneFilas()) principal.lee(codigo, "COD_SUCU");
        principal.cierra();
    }
    return codigo;
}

// What the company row gives the parameters, as the copy writes it.
struct Empresa {
    std::vector<Llevado> ajustes;   // the 27 settings, in the parameters' order
    std::vector<Llevado> terminal;  // TC_KEY and TC_EMPRESA, when they are copied
    bool llevaAjustes() const {
        return std::any_of(ajustes.begin(), ajustes.end(), [](const Llevado& v) { return v.lleva; });
    }
    // Every value carried: the settings the company holds a column of, then the terminal's.
    std::vector<Llevado> llevados() const {
        std::vector<Llevado> todos;
        std::copy_if(ajustes.begin(), ajustes.end(), std::back_inserter(todos),
                     [](const Llevado& v) { return v.lleva; });
        todos.insert(todos.end(), terminal.begin(), terminal.end());
        return todos;
    }
};

// Reads the company row: the settings, each group under its version test, and
// (from 430 on) the card-terminal settings, which stay in the company row and
// are copied on every call; a NULL there is an empty text. A setting is carried
// while the company holds its column: a repeat of 5.0 after the drops finds
// none. Then the documented choices: the branch code chosen, CAMP_REDN at
// least 1, the airtime service's address for an empty TA_URL.
Empresa LeeEmpresa(const Migracion& m, short VerActual, const std::vector<ColumnaParametros>& columnasParametros,
                   const DefinicionesCatalogo& definiciones, Copia& copia) {
    Empresa e;
    Consulta empresa = m.consulta("SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;");
    if (!empresa.abierta()) copia.falta("tblEmpresa");
    const Columnas columnas(empresa);
    const auto unicode = [&](const char* columna) {
        const ColumnaParametros* listada = Busca(columnasParametros, columna);
        return listada && listada->unicode;
    };
    for (const Ajuste& a : kAjustes) {
        e.ajustes.push_back(Llevado{a.columna, a.texto, a.inicial, columnas.tiene(a.columna)});
        e.ajustes.back().unicode = unicode(a.columna);
    }
    if (empresa.abierta() && empresa.tieneFilas()) {
        for (short grupo : {0, 330, 420, 430, 500}) {
            if (VerActual < grupo) break;
            for (size_t i = 0; i < e.ajustes.size(); ++i) {
                Llevado& v = e.ajustes[i];
                if (kAjustes[i].desde != grupo || !v.lleva || (grupo >= 420 && !empresa.noEsNulo(v.columna))) continue;
                Lee(m, empresa, v, Ancho(v.columna, columnasParametros, definiciones), copia);
            }
        }
        for (const char* columna : {"TC_KEY", "TC_EMPRESA"}) {
            platform::Variant leido = platform::Null{};
            if (VerActual < 430 || !columnas.tiene(columna)) continue;
            if (!empresa.lee(leido, columna)) copia.falta(columna);
            e.terminal.push_back(
                Llevado{columna, true, migraciones::TextoONada(leido), true, false, true, unicode(columna)});
        }
    }
    empresa.cierra();
    if (!copia.completa() || !e.llevaAjustes()) return e;
    for (Llevado& v : e.ajustes) {
        if (!v.lleva) continue;
        v.sobrescribe = v.columna == "COD_SUCU";
        if (v.sobrescribe) v.valor = EligeSucursal(m, v.valor);
        if (v.columna == "CAMP_REDN" && v.valor == "0") v.valor = "1";
        v.cubreVacio = v.texto && !v.valor.empty() && !v.sobrescribe;
        if (v.columna == "TA_URL" && v.valor.empty()) v.valor = migraciones::kDireccionTiempoAire;
    }
    return e;
}

// One parameters row: the carried values as text, Null as none.
using Fila = std::vector<std::optional<std::string>>;

// The carried values of every row the recordset has left, in its order.
std::vector<Fila> Filas(Consulta& consulta, const std::vector<Llevado>& valores) {
    std::vector<Fila> filas;
    consulta.paraCadaFila([&] {
        Fila fila;
        for (const Llevado& v : valores) {
            platform::Variant leido = platform::Null{};
            consulta.lee(leido, v.columna);
            std::optional<std::string> texto;
            if (!platform::isNull(leido)) platform::silent([&] { texto = platform::CStr(leido); });
            fila.push_back(texto);
        }
        filas.push_back(std::move(fila));
    });
    return filas;
}

// Whether a row held a value of its own before the copy, which the copy leaves.
bool Propio(const std::optional<std::string>& antes, const Llevado& v) {
    return antes && !v.sobrescribe && !(v.cubreVacio && antes->empty());
}

// A value read back as the one carried: the same text, or the same number written otherwise ("1.0000").
bool Igual(const std::optional<std::string>& leido, const Llevado& v) {
    if (!leido || *leido == v.valor) return leido.has_value();
    if (v.texto || leido->empty()) return false;
    char* fin = nullptr;
    const double numero = std::strtod(leido->c_str(), &fin);
    return *fin == '\0' && numero == std::strtod(v.valor.c_str(), nullptr);
}

// What the copy must leave in the parameters rows: how many rows there are
// and, for each value it carries, how many of them end holding the company's
// value (the others keep a value of their own). Worked out from the rows as
// they were before the copy's first write and recorded with its block, so
// that the run that finishes a stopped or failed copy proves it against the
// company's values, not against what that copy left in the rows.
struct Destino {
    static constexpr long kNoSabido = -1;  // a count the record could not keep
    long filas = 0;
    std::map<std::string, long> conValor;  // by column

    long de(const std::string& columna) const {
        const auto n = conValor.find(columna);
        return n == conValor.end() ? kNoSabido : n->second;
    }
};

Destino DestinoDe(const std::vector<Fila>& antes, const std::vector<Llevado>& valores) {
    Destino destino{static_cast<long>(antes.size()), {}};
    for (size_t c = 0; c < valores.size(); ++c) {
        long n = 0;
        for (const Fila& fila : antes) n += !Propio(fila[c], valores[c]) || Igual(fila[c], valores[c]);
        destino.conValor[valores[c].columna] = n;
    }
    return destino;
}

// The copy's block is named by what it must leave: "ajustes tblEmpresa <rows>
// <mark per column>", a mark for each setting and card-terminal column in
// their order: '=' every row takes the company's value, '-' none does, '.'
// not carried, a base-36 digit the rows that do when only some do ('?' from
// 36 rows on, a count a resumed copy cannot prove).
const char* const kBloqueCopia = "ajustes tblEmpresa ";
const char* const kDigitos = "0123456789abcdefghijklmnopqrstuvwxyz";

std::vector<std::string> ColumnasCopiadas() {
    std::vector<std::string> columnas;
    for (const Ajuste& a : kAjustes) columnas.emplace_back(a.columna);
    columnas.insert(columnas.end(), {"TC_KEY", "TC_EMPRESA"});
    return columnas;
}

std::string NombreBloque(const Destino& destino) {
    std::string marcas;
    for (const std::string& columna : ColumnasCopiadas()) {
        const auto n = destino.conValor.find(columna);
        if (n == destino.conValor.end()) marcas += '.';
        else if (n->second == destino.filas) marcas += '=';
        else if (n->second == 0) marcas += '-';
        else marcas += n->second < 36 ? kDigitos[n->second] : '?';
    }
    return kBloqueCopia + std::to_string(destino.filas) + " " + marcas;
}

// The destination a stopped copy recorded; a record that cannot be read proves nothing.
Destino DestinoRegistrado(const std::string& bloque) {
    Destino destino;
    const std::string resto = bloque.substr(std::string(kBloqueCopia).size());
    const size_t blanco = resto.find(' ');
    const std::vector<std::string> columnas = ColumnasCopiadas();
    if (blanco == std::string::npos || resto.size() - blanco - 1 != columnas.size()) return destino;
    destino.filas = std::atol(resto.substr(0, blanco).c_str());
    for (size_t i = 0; i < columnas.size(); ++i) {
        const char marca = resto[blanco + 1 + i];
        const char* digito = std::strchr(kDigitos, marca);
        if (marca == '=') destino.conValor[columnas[i]] = destino.filas;
        else if (marca == '-') destino.conValor[columnas[i]] = 0;
        else if (marca != '.') destino.conValor[columnas[i]] = digito ? digito - kDigitos : Destino::kNoSabido;
    }
    return destino;
}

// The proof against the company: the parameters rows read back, each value
// the copy carries compared with what the company row gave (after the
// documented choices). With `destino` the rows must be as many and each value
// must be held by as many rows as it names (a value a row held of its own is
// not carried and not compared); without it (a column just added) every row
// must hold the value. A value that does not arrive (a refused write, a
// trigger, a value the server cut or clamped) is logged and counted missing.
bool Prueba(const Migracion& m, const std::vector<Llevado>& valores, const std::optional<Destino>& destino,
            Copia& copia) {
    std::string lista;
    for (const Llevado& v : valores) lista += (lista.empty() ? "" : ",") + v.columna;
    if (lista.empty()) return true;
    Consulta consulta = m.consulta("SELECT " + lista + " FROM tblParametrosGenerales;");
    const std::vector<Fila> leidas = Filas(consulta, valores);
    consulta.cierra();
    const long filas = static_cast<long>(leidas.size());
    // A read-back that could not run is in the log already.
    if (!consulta.abierta() || (destino && filas != destino->filas)) {
        for (const Llevado& v : valores) copia.falta(v.columna);
        if (consulta.abierta()) {
            m.anota(Incompleta("tblParametrosGenerales guarda " + std::to_string(filas) + " filas donde la copia dejó " +
                               std::to_string(destino->filas) + "; se conservan las columnas de tblEmpresa."));
        }
        return false;
    }
    bool probada = true;
    for (size_t c = 0; c < valores.size(); ++c) {
        const Llevado& v = valores[c];
        const long debidas = destino ? destino->de(v.columna) : filas;
        std::optional<size_t> otra;
        long iguales = 0;
        for (size_t f = 0; f < leidas.size(); ++f) {
            if (Igual(leidas[f][c], v)) ++iguales;
            else if (!otra) otra = f;
        }
        if (debidas != Destino::kNoSabido && iguales >= debidas) continue;
        probada = false;
        const std::string llevado = Mostrado(v, v.valor) + " de tblEmpresa." + v.columna;
        if (debidas == filas && otra) {
            const std::optional<std::string>& leido = leidas[*otra][c];
            Falta(m, copia, v.columna,
                  "tblParametrosGenerales." + v.columna + " guarda " + (leido ? Mostrado(v, *leido) : "Null") +
                      " donde se llevó " + llevado);
        } else {
            Falta(m, copia, v.columna,
                  "tblParametrosGenerales." + v.columna + " guarda " + llevado + " en " + std::to_string(iguales) +
                      " filas donde debían ser " +
                      (debidas == Destino::kNoSabido ? std::string("más de 35") : std::to_string(debidas)));
        }
    }
    return probada;
}

// Fills the existing parameters rows: the branch code over whatever they held,
// any other setting where a row holds none (or an empty text where the company
// has one), then the fixed fills. A value a row holds of its own stays.
void LlenaParametros(const Migracion& m, const Columnas& columnas, const std::vector<Llevado>& ajustes) {
    const auto fija = [&](const char* columna, const std::string& sql) {
        if (columnas.tiene(columna)) m.ejecuta("UPDATE tblParametrosGenerales SET " + sql);
    };
    for (const Llevado& v : ajustes) {
        if (v.columna == "TA_ACT") {
            fija("TC_KEY", "TC_KEY='' WHERE TC_KEY IS NULL;");
            fija("TC_EMPRESA", "TC_EMPRESA='' WHERE TC_EMPRESA IS NULL;");
        }
        if (!v.lleva) continue;
        const std::string asigna = v.columna + (v.columna == "LDC_MONEDA" ? "= " : "=") + Literal(m, v);
        if (v.sobrescribe) {
            m.ejecuta("UPDATE tblParametrosGenerales SET " + asigna + ";");
            continue;
        }
        m.ejecuta("UPDATE tblParametrosGenerales SET " + asigna + " WHERE " + v.columna + " IS NULL;");
        if (v.cubreVacio) m.ejecuta("UPDATE tblParametrosGenerales SET " + asigna + " WHERE " + v.columna + "='';");
    }
    fija("CFD_FACT", "CFD_FACT = 0 WHERE CFD_FACT IS NULL;");
    fija("FE_WEBSERVURL", "FE_WEBSERVURL = '' WHERE FE_WEBSERVURL IS NULL;");
    fija("FE_EMPRESA", "FE_EMPRESA = '' WHERE FE_EMPRESA IS NULL;");
    fija("FE_DOMINIO", "FE_DOMINIO = '' WHERE FE_DOMINIO IS NULL;");
    fija("FE_USUARIO", "FE_USUARIO = '' WHERE FE_USUARIO IS NULL;");
    fija("FE_CONTRASENA", "FE_CONTRASENA ='' WHERE FE_CONTRASENA IS NULL;");
    fija("FE_EMAILPV", "FE_EMAILPV = '' WHERE FE_EMAILPV IS NULL;");
    std::string vacias;
    for (const char* columna : {"CONX_CXC", "BD_CXC"}) {
        if (columnas.tiene(columna)) vacias += std::string(vacias.empty() ? "" : ", ") + columna + " = ''";
    }
    if (!vacias.empty()) m.ejecuta("UPDATE tblParametrosGenerales SET " + vacias + ";");
}

// Inserts the general-parameters row with the settings, naming only the
// columns the table holds; the card-terminal settings go in empty (an empty
// text, as every fixed text here, loses nothing without N).
void InsertaParametros(const Migracion& m, const Columnas& columnas, const std::vector<Llevado>& ajustes) {
    std::vector<std::pair<std::string, std::string>> valores;
    for (const Llevado& v : ajustes) {
        if (v.lleva) valores.emplace_back(v.columna, Literal(m, v));
        if (v.columna == "TC_IDSITIO") valores.insert(valores.end(), {{"TC_KEY", "''"}, {"TC_EMPRESA", "''"}});
    }
    valores.emplace_back("CFD_FACT", "0");
    for (const char* columna : {"CONX_CXC", "BD_CXC", "FE_WEBSERVURL", "FE_EMPRESA", "FE_DOMINIO", "FE_USUARIO",
                                "FE_CONTRASENA", "FE_EMAILPV"}) {
        valores.emplace_back(columna, "''");
    }
    std::string nombres;
    std::string literales;
    for (const auto& [columna, literal] : valores) {
        if (!columnas.tiene(columna)) continue;
        nombres += (nombres.empty() ? "" : ",") + columna;
        literales += (literales.empty() ? "" : ",") + literal;
    }
    m.ejecuta("INSERT INTO tblParametrosGenerales (" + nombres + ") VALUES (" + literales + ");");
}

void CopiaTerminal(const Migracion& m, const std::vector<Llevado>& terminal) {
    if (terminal.size() != 2) return;
    m.ejecuta("UPDATE tblParametrosGenerales SET TC_KEY=" + Literal(m, terminal[0]) +
              ", TC_EMPRESA=" + Literal(m, terminal[1]) + ";");
}

// The copy a stopped or failed run left under way: its block's name, recorded in the run's table.
std::optional<std::string> CopiaPendiente() {
    const migraciones::ProgresoCorrida* progreso = migraciones::ProgresoCorrida::actual();
    if (!progreso) return std::nullopt;
    const std::vector<std::string> registrados = progreso->enCursoDesde(kBloqueCopia);
    if (registrados.empty()) return std::nullopt;
    return registrados.front();
}

// Carries the company's values into the general parameters and proves them
// against the company. Nothing is written while a value cannot be read or has
// no column to go to. The writes and the proof are one block: in a run it is
// recorded as under way, with what the copy must leave (Destino), before its
// first write, and cleared once proven; all or none where the table has
// transactions. A copy a stopped or failed run left under way (on tables
// without transactions its writes stay, a trigger's or a clamp's changes
// included) is finished from that record: each value every row must take is
// written over whatever the rows hold, and the proof counts as the first run
// would have, so that nothing a copy left is taken for a value of the shop's.
void CopiaAjustes(const Migracion& m, short VerActual, Copia& copia) {
    const std::vector<ColumnaParametros> listadas =
        m.esAccess() ? std::vector<ColumnaParametros>{}
                     : LeeColumnasParametros(Migracion::Silenciosa(m.cn(), m.TipoBD())).value_or(
                           std::vector<ColumnaParametros>{});
    Empresa e = LeeEmpresa(m, VerActual, listadas, {}, copia);
    if (!copia.completa()) return;
    const std::vector<Llevado> valores = e.llevados();
    Consulta parametros = m.consulta("SELECT * FROM tblParametrosGenerales;");
    const Columnas columnas(parametros);
    if (!parametros.abierta()) copia.falta("tblParametrosGenerales");
    for (const Llevado& v : valores) {
        if (parametros.abierta() && !columnas.tiene(v.columna)) {
            Falta(m, copia, v.columna, "tblParametrosGenerales no tiene la columna " + v.columna);
        }
    }
    const bool inserta = copia.completa() && e.llevaAjustes() && !parametros.tieneFilas();
    const std::optional<std::string> pendiente = CopiaPendiente();
    std::vector<Fila> antes(inserta ? 1 : 0, Fila(valores.size()));
    if (copia.completa() && !inserta && !pendiente) antes = Filas(parametros, valores);
    parametros.cierra();
    if (!copia.completa()) return;
    const Destino destino = pendiente ? DestinoRegistrado(*pendiente) : DestinoDe(antes, valores);
    if (pendiente) {
        for (Llevado& v : e.ajustes) v.sobrescribe = v.sobrescribe || destino.de(v.columna) == destino.filas;
    }
    m.bloque(pendiente.value_or(NombreBloque(destino)), [&] {
        if (inserta) InsertaParametros(m, columnas, e.ajustes);
        else if (e.llevaAjustes()) LlenaParametros(m, columnas, e.ajustes);
        CopiaTerminal(m, e.terminal);
        return Prueba(m, valores, destino, copia);
    });
}

// The statements that add a setting column holding the company's value in
// every row: on MySQL with kMarca, on SQL Server under a named default that
// fills the existing rows (WITH VALUES).
std::string AgregaSql(const Migracion& m, const Llevado& v, const Definicion& definicion) {
    if (!m.esSqlServer()) {
        return "ALTER TABLE tblParametrosGenerales ADD COLUMN " + v.columna + " " + definicion.tipo + " DEFAULT " +
               Literal(m, v) + " COMMENT '" + kMarca + "';";
    }
    return "ALTER TABLE tblParametrosGenerales ADD " + v.columna + " " + definicion.tipo +
           " CONSTRAINT DF_tblParametrosGenerales_" + v.columna + " DEFAULT(" + Literal(m, v) + ") WITH VALUES;";
}

// The statements that give an added column the catalog's definition, as if
// the catalog pass had added it: its default, without kMarca.
std::vector<std::string> DefineSql(const Migracion& m, const std::string& columna, const std::string& texto) {
    if (!m.esSqlServer()) return {"ALTER TABLE tblParametrosGenerales MODIFY " + columna + " " + texto + ";"};
    const std::string restriccion = "DF_tblParametrosGenerales_" + columna;
    std::vector<std::string> sentencias = {"ALTER TABLE tblParametrosGenerales DROP CONSTRAINT " + restriccion + ";"};
    const Definicion definicion = Separa(texto);
    if (!definicion.defecto.empty()) {
        sentencias.push_back("ALTER TABLE tblParametrosGenerales ADD CONSTRAINT " + restriccion + " DEFAULT" +
                             definicion.defecto + " FOR " + columna + ";");
    }
    return sentencias;
}

// Proves a column this step added against the company and gives it the catalog's definition.
bool CompletaColumna(const Migracion& m, const Llevado& v, const std::string& definicion, Copia& copia) {
    if (!Prueba(m, {v}, std::nullopt, copia)) return false;
    const std::vector<std::string> sentencias = DefineSql(m, v.columna, definicion);
    return std::all_of(sentencias.begin(), sentencias.end(), [&](const std::string& sql) { return m.ejecuta(sql); });
}

// Every setting the company carries needs the catalog's definition: the pass
// would otherwise add its column with no value of the company's.
void CompruebaDefiniciones(const Migracion& m, const Empresa& e, const DefinicionesCatalogo& definiciones,
                           Copia& copia) {
    for (const Llevado& v : e.ajustes) {
        const auto definicion = definiciones.find(v.columna);
        if (v.lleva && (definicion == definiciones.end() || definicion->second.empty())) {
            Falta(m, copia, v.columna,
                  "El catálogo de estructura (EstBDs.mdb) no define tblParametrosGenerales." + v.columna);
        }
    }
}

// Adds each carried setting column the parameters lack, and completes one a
// stopped run added (marked), each proven against the company.
void AgregaColumnas(const Migracion& m, const Empresa& e, const std::vector<ColumnaParametros>& columnas,
                    const DefinicionesCatalogo& definiciones, Copia& copia) {
    for (Llevado v : e.ajustes) {
        const ColumnaParametros* columna = Busca(columnas, v.columna);
        if (!v.lleva || (columna && !columna->marcada)) continue;
        const std::string& definicion = definiciones.at(v.columna);
        v.unicode = EsUnicode(definicion);
        const bool hecha = columna ? CompletaColumna(m, v, definicion, copia) : m.todoONada([&] {
            return m.ejecuta(AgregaSql(m, v, Separa(definicion))) && CompletaColumna(m, v, definicion, copia);
        });
        if (!hecha) copia.falta(v.columna);
    }
}

void CambiaAnchos(const Migracion& m) {
    m.cambiaAnchoTexto("tblCatClientes", "NOM_CLI", 100);
    m.cambiaAnchoTexto("tblCatProveedor", "NOM_PROV", 100);
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);
}

// The drops pass over what a former run already dropped.
void RetiraColumnasEmpresa(const Migracion& m) {
    for (const Ajuste& a : kAjustes) m.retiraColumna("tblEmpresa", a.columna);
    for (const char* columna : kOtrasRetiradas) m.retiraColumna("tblEmpresa", columna);
}

void LlenaCatalogos(const Migracion& m) {
    m.llenaNulos("tblCiudad", "MUN_CID", "DES_CID");
    m.llenaNulos("tblCatClientes", "NUM_EXT", "''");
    m.llenaNulos("tblCatClientes", "NUM_INT", "''");
    m.llenaNulos("tblCatClientes", "MAIL_CFD", "''");
    m.llenaNulos("tblCatProveedor", "NUM_CLI", "''");
}

// Tax code 0 is type 0, every other a VAT (1) unless its description names the IEPS (2).
void ClasificaImpuestos(const Migracion& m) {
    m.ejecuta("UPDATE tblImpuestos SET TIPO_IMP=0 WHERE COD_IMP=0;");
    m.ejecuta("UPDATE tblImpuestos SET TIPO_IMP=1 WHERE COD_IMP<>0;");
    Consulta impuestos = m.consulta("SELECT * FROM tblImpuestos WHERE COD_IMP<>0;");
    impuestos.paraCadaFila([&] {
        std::int32_t codigo = 0;
        platform::Variant descripcion = platform::Null{};
        // A row whose code cannot be read is left alone rather than typing another row.
        if (!impuestos.lee(codigo, "COD_IMP")) return;
        impuestos.lee(descripcion, "DES_IMP");
        const std::string texto = migraciones::TextoONada(descripcion);
        const std::string donde = " WHERE COD_IMP=" + std::to_string(codigo) + ";";
        if (texto.find("IVA") != std::string::npos) {
            m.ejecuta("UPDATE tblImpuestos SET TIPO_IMP=1" + donde);
        } else if (texto.find("IEPS") != std::string::npos) {
            m.ejecuta("UPDATE tblImpuestos SET TIPO_IMP=2" + donde);
        }
    });
    impuestos.cierra();
}

void LlenaCajasYArticulos(const Migracion& m) {
    m.llenaNulos("tblCajas", "TA_USUARIO", "''");
    m.llenaNulos("tblCajas", "TA_PASSWORD", "''");
    m.llenaNulos("tblCajas", "TA_EQUIPO", "''");
    m.llenaNulos("tblArtiProveedor", "ART_PROV", "''");
}

}  // namespace

void ModificarEstructura50(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, kEtiqueta, RutaLog);
    CambiaAnchos(m);

    Copia copia;
    CopiaAjustes(m, VerActual, copia);

    if (copia.completa()) RetiraColumnasEmpresa(m);
    LlenaCatalogos(m);
    ClasificaImpuestos(m);
    LlenaCajasYArticulos(m);
    if (!copia.completa()) FallaCopia(m, copia);
    m.escribeVersion(500);
}

void AgregaAjustesConValorDeEmpresa(platform::Connection& cn, MotorBD TipoBD, short VerActual,
                                    const std::string& RutaLog,
                                    const std::optional<DefinicionesCatalogo>& definiciones) {
    const Migracion m(cn, TipoBD, kEtiqueta, RutaLog);
    if (m.esAccess()) return;
    Copia copia;
    if (!definiciones) {
        Falta(m, copia, "EstBDs.mdb",
              "No se pudieron leer del catálogo de estructura (EstBDs.mdb) las columnas de tblParametrosGenerales");
        FallaCopia(m, copia);
    }
    // Reads are silent here: ModificarEstructura50 reads the company again
    // after the pass and logs what it cannot carry.
    const Migracion lectura = Migracion::Silenciosa(cn, TipoBD);
    const bool hayTabla = lectura.tieneTabla("tblParametrosGenerales");
    const auto listadas = hayTabla ? LeeColumnasParametros(lectura) : std::vector<ColumnaParametros>{};
    if (!listadas) {
        Falta(m, copia, "tblParametrosGenerales", "No se pudieron leer las columnas de tblParametrosGenerales");
    }
    const std::vector<ColumnaParametros> columnas = listadas.value_or(std::vector<ColumnaParametros>{});
    const Empresa e = LeeEmpresa(lectura, VerActual, columnas, *definiciones, copia);
    CompruebaDefiniciones(m, e, *definiciones, copia);
    if (!copia.completa()) FallaCopia(m, copia);
    // Without the table the pass makes it whole, and the copy inserts its row.
    if (hayTabla) AgregaColumnas(m, e, columnas, *definiciones, copia);
    if (!copia.completa()) FallaCopia(m, copia);
}
