#include "migrations/version5/modVersion50.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "migrations/Migracion.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;

const char* const kEtiqueta = "ModificarEstructura50 (Sin Tovrin.mdb)";

// The settings of the company row, in the order they are read.
const char* const kColumnasAjustes[] = {
    "COD_SUCU",    "FACT_MOSTRA", "FACT_POREMP", "NOTA_FACTURA", "CAMP_REDN",  "CAD_ACT",    "DIAS_CAD",
    "HORAS_CAD",   "LDV_CLIENTE", "LDA",         "LDC_TIPODOC",  "LDC_MONEDA", "LDC_SUCURSAL", "LDC_PRESUP",
    "LIM_RENVTA",  "MOD_FECPED",  "CP_RESTPRES", "TC_SERVICIO",  "TC_IDSITIO", "TA_ACT",     "TA_AGR",
    "TA_IMPTO",    "TA_GRUPO",    "TA_CADENA",   "TA_TIENDA",    "TA_URL",     "TA_FTP",
};

// The company columns that 5.0 retires, in the order they are dropped.
const char* const kColumnasRetiradas[] = {
    "COD_SUCU",    "FACT_MOSTRA", "FACT_POREMP", "NOTA_FACTURA", "CAMP_REDN",    "CAD_ACT",     "DIAS_CAD",
    "HORAS_CAD",   "LIM_RENVTA",  "MOD_FECPED",  "CP_RESTPRES",  "LDV_CLIENTE",  "LDA",         "LDC_TIPODOC",
    "LDC_MONEDA",  "LDC_SUCURSAL", "LDC_PRESUP", "TC_SERVICIO",  "TC_IDSITIO",   "TA_ACT",      "TA_AGR",
    "TA_IMPTO",    "TA_GRUPO",    "TA_CADENA",   "TA_TIENDA",    "TA_URL",       "TA_FTP",      "TA_SALDO",
    "CFD_FACT",    "CFD_NCRE",    "CFD_NCAR",
};

std::string Mayusculas(std::string texto) {
    for (char& c : texto) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return texto;
}

// The columns a query's recordset lists, read once: what a table holds when
// the step runs.
class Columnas {
public:
    Columnas() = default;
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

// A column of tblParametrosGenerales as the server describes it.
struct ColumnaParametros {
    std::string nombre;  // upper case
    bool nula = true;
    long ancho = 0;       // characters of a text column; 0 for any other
    std::string defecto;  // the default as the server shows it; empty when none
};

// The columns of tblParametrosGenerales as the server lists them; none when
// the listing cannot be read (Access has none).
std::vector<ColumnaParametros> LeeColumnasParametros(const Migracion& lectura) {
    std::vector<ColumnaParametros> columnas;
    if (lectura.esAccess()) return columnas;
    const std::string donde = lectura.esMySql()
                                  ? "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                                    "LOWER(TABLE_NAME) = LOWER('tblParametrosGenerales');"
                                  : "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'tblParametrosGenerales';";
    Consulta listado =
        lectura.consulta("SELECT COLUMN_NAME, IS_NULLABLE, CHARACTER_MAXIMUM_LENGTH, COLUMN_DEFAULT FROM " + donde);
    listado.paraCadaFila([&] {
        ColumnaParametros columna;
        platform::Variant ancho = platform::Null{};
        platform::Variant defecto = platform::Null{};
        std::string nula;
        if (!listado.lee(columna.nombre, "COLUMN_NAME")) return;
        listado.lee(nula, "IS_NULLABLE");
        listado.lee(ancho, "CHARACTER_MAXIMUM_LENGTH");
        listado.lee(defecto, "COLUMN_DEFAULT");
        columna.nombre = Mayusculas(columna.nombre);
        columna.nula = Mayusculas(nula) != "NO";
        platform::silent([&] { columna.ancho = platform::isNull(ancho) ? 0 : platform::CLng(ancho); });
        columna.defecto = migraciones::TextoONada(defecto);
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
// MySQL, "SMALLINT NOT NULL" and "(0)" on SQL Server.
struct Definicion {
    std::string tipo;
    std::string defecto;
};

Definicion Separa(const std::string& definicion) {
    const size_t pos = definicion.find(" DEFAULT");
    if (pos == std::string::npos) return {definicion, ""};
    std::string defecto = definicion.substr(pos + 8);
    if (!defecto.empty() && defecto.front() == ' ') defecto.erase(0, 1);
    return {definicion.substr(0, pos), defecto};
}

// The characters of a "VARCHAR(n)" definition; 0 for any other.
long AnchoDe(const std::string& definicion) {
    const std::string tipo = Mayusculas(definicion);
    if (tipo.rfind("VARCHAR(", 0) != 0) return 0;
    return std::atol(tipo.c_str() + 8);
}

// The width of each text column a setting goes to: the column's own where the
// table holds it, else the catalog's (the column the step adds).
using Anchos = std::map<std::string, long>;

Anchos AnchosDe(const std::vector<ColumnaParametros>& columnas, const DefinicionesCatalogo& definiciones) {
    Anchos anchos;
    for (const auto& [nombre, definicion] : definiciones) anchos[Mayusculas(nombre)] = AnchoDe(definicion);
    for (const ColumnaParametros& columna : columnas) anchos[columna.nombre] = columna.ancho;
    return anchos;
}

// The settings of the company row, with their starting values, each in the
// type of the parameters column it goes to: every numeric setting goes to a
// smallint, so a value such as 365 days arrives whole.
struct Ajustes {
    std::string COD_SUCU;
    std::int16_t FACT_MOSTRA = 0;
    std::int16_t FACT_POREMP = 0;
    std::int16_t NOTA_FACTURA = 0;
    std::int16_t CAMP_REDN = 0;
    std::int16_t CAD_ACT = 0;
    std::int16_t DIAS_CAD = 0;
    std::int16_t HORAS_CAD = 0;
    std::int16_t LDV_CLIENTE = 0;
    std::int16_t LDA = 0;
    std::int16_t LDC_TIPODOC = 0;
    std::int16_t LDC_MONEDA = 0;
    std::int16_t LDC_SUCURSAL = 0;
    std::int16_t LDC_PRESUP = 0;
    std::int16_t LIM_RENVTA = 0;
    std::int16_t MOD_FECPED = 1;
    std::int16_t CP_RESTPRES = 0;
    std::int16_t TC_SERVICIO = 0;
    std::string TC_IDSITIO;
    std::int16_t TA_ACT = 0;
    std::int16_t TA_AGR = 0;
    std::int16_t TA_IMPTO = 0;
    std::int16_t TA_GRUPO = 0;
    std::int16_t TA_CADENA = 0;
    std::int16_t TA_TIENDA = 0;
    std::string TA_URL;
    std::string TA_FTP;

    // The columns the company's query listed. A setting is carried while the
    // company holds its column: a repeat of 5.0 after the drops finds them gone.
    Columnas enEmpresa;
    bool lleva(const std::string& columna) const { return enEmpresa.tiene(columna); }
    bool llevaAlguno() const {
        return std::any_of(std::begin(kColumnasAjustes), std::end(kColumnasAjustes),
                           [&](const char* columna) { return lleva(columna); });
    }
};

// Whether the company's settings reached the general parameters, and the
// columns of those that did not. The retired company columns are dropped
// only when every setting arrived: one that did not would be lost with its
// column. `leida` says whether every value of the company row was fetched:
// while one was not, nothing is written, since a starting value written in
// its place would count as the row's own on the next run.
struct Copia {
    std::vector<std::string> faltantes;
    bool leida = true;
    bool completa() const { return faltantes.empty(); }
    void registra(const std::string& columna, bool hecho) {
        if (!hecho && std::find(faltantes.begin(), faltantes.end(), columna) == faltantes.end()) {
            faltantes.push_back(columna);
        }
    }
    void sinLeer(const std::string& columna) {
        registra(columna, false);
        leida = false;
    }
};

std::string Numero(int n) { return std::to_string(n); }

std::string EntreComillas(const std::string& texto) { return "'" + texto + "'"; }

void Asigna(std::string& ajuste, const platform::Variant& valor) { ajuste = platform::CStr(valor); }
void Asigna(std::int16_t& ajuste, const platform::Variant& valor) { ajuste = platform::CInt(valor); }

// A value as the log shows it: texts between quotes, numbers bare, Null by name.
std::string Mostrado(const platform::Variant& valor) {
    if (platform::isNull(valor)) return "Null";
    std::string texto;
    platform::silent([&] { texto = platform::CStr(valor); });
    return std::holds_alternative<std::string>(valor) ? EntreComillas(texto) : texto;
}
std::string Mostrado(const std::string& valor) { return EntreComillas(valor); }
std::string Mostrado(std::int16_t valor) { return Numero(valor); }

// The record of a company value that its parameters column cannot hold.
platform::Error NoAdmitido(const std::string& columna, const platform::Variant& valor, const std::string& inicial,
                           const platform::Error& causa) {
    return platform::Error(causa.Number(),
                           "tblEmpresa." + columna + " guarda " + Mostrado(valor) + ", que tblParametrosGenerales." +
                               columna + " no admite (" + causa.Description() + "); se lleva el valor inicial " +
                               inicial + ".",
                           "Actualizador");
}

// The cause of a text setting too long for its parameters column, which
// would store it cut; none when it fits or the width is not known.
std::optional<platform::Error> Excede(const std::int16_t&, long) { return std::nullopt; }
std::optional<platform::Error> Excede(const std::string& ajuste, long ancho) {
    if (ancho <= 0 || static_cast<long>(platform::Len(ajuste)) <= ancho) return std::nullopt;
    return platform::Error(migraciones::kErrValorRecortado, "más de " + std::to_string(ancho) + " caracteres",
                           "Actualizador");
}

// Reads the settings from the company row. A column the company no longer
// holds is not read. A value its parameters column cannot hold (a text where a
// number goes, a number beyond a smallint, a NULL read without a test, a text
// longer than the column) is logged with the column and the whole value, and
// the setting keeps its starting value: nothing can carry it, and the log
// keeps it for the operator to enter again. A value that cannot be fetched at
// all leaves the copy incomplete.
class LecturaEmpresa {
public:
    LecturaEmpresa(const Migracion& m, Consulta& empresa, const Columnas& columnas, const Anchos& anchos,
                   Copia& copia)
        : m_(m), empresa_(empresa), columnas_(columnas), anchos_(anchos), copia_(copia) {}

    template <typename T>
    void lee(T& ajuste, const char* campo) {
        if (!columnas_.tiene(campo)) return;
        platform::Variant valor = platform::Null{};
        if (!empresa_.lee(valor, campo)) return copia_.sinLeer(campo);
        const T inicial = ajuste;
        try {
            Asigna(ajuste, valor);
        } catch (const platform::Error& causa) {
            return m_.anota(NoAdmitido(campo, valor, Mostrado(ajuste), causa));
        }
        const auto ancho = anchos_.find(campo);
        if (const auto causa = Excede(ajuste, ancho == anchos_.end() ? 0 : ancho->second)) {
            ajuste = inicial;
            m_.anota(NoAdmitido(campo, valor, Mostrado(inicial), *causa));
        }
    }

    template <typename T>
    void leeNoNulo(T& ajuste, const char* campo) {
        if (columnas_.tiene(campo) && empresa_.noEsNulo(campo)) lee(ajuste, campo);
    }

private:
    const Migracion& m_;
    Consulta& empresa_;
    const Columnas& columnas_;
    const Anchos& anchos_;
    Copia& copia_;
};

void CambiaAnchos(const Migracion& m) {
    m.cambiaAnchoTexto("tblCatClientes", "NOM_CLI", 100);
    m.cambiaAnchoTexto("tblCatProveedor", "NOM_PROV", 100);
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);
}

Ajustes LeeAjustesEmpresa(const Migracion& m, short VerActual, const Anchos& anchos, Copia& copia) {
    Ajustes a;
    Consulta empresa = m.consulta("SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;");
    if (!empresa.abierta()) copia.sinLeer("tblEmpresa");
    a.enEmpresa = Columnas(empresa);
    if (empresa.tieneFilas()) {
        LecturaEmpresa lee(m, empresa, a.enEmpresa, anchos, copia);
        lee.lee(a.COD_SUCU, "COD_SUCU");
        lee.lee(a.FACT_MOSTRA, "FACT_MOSTRA");
        if (VerActual >= 330) {
            lee.lee(a.FACT_POREMP, "FACT_POREMP");
            lee.lee(a.NOTA_FACTURA, "NOTA_FACTURA");
        }
        if (VerActual >= 420) {
            lee.leeNoNulo(a.CAMP_REDN, "CAMP_REDN");
            lee.leeNoNulo(a.CAD_ACT, "CAD_ACT");
            lee.leeNoNulo(a.DIAS_CAD, "DIAS_CAD");
            lee.leeNoNulo(a.HORAS_CAD, "HORAS_CAD");
            lee.leeNoNulo(a.LDV_CLIENTE, "LDV_CLIENTE");
            lee.leeNoNulo(a.LDA, "LDA");
            lee.leeNoNulo(a.LDC_TIPODOC, "LDC_TIPODOC");
            lee.leeNoNulo(a.LDC_MONEDA, "LDC_MONEDA");
            lee.leeNoNulo(a.LDC_SUCURSAL, "LDC_SUCURSAL");
            lee.leeNoNulo(a.LDC_PRESUP, "LDC_PRESUP");
        }
        if (VerActual >= 430) {
            lee.leeNoNulo(a.LIM_RENVTA, "LIM_RENVTA");
            lee.leeNoNulo(a.MOD_FECPED, "MOD_FECPED");
            lee.leeNoNulo(a.CP_RESTPRES, "CP_RESTPRES");
            lee.leeNoNulo(a.TC_SERVICIO, "TC_SERVICIO");
            lee.leeNoNulo(a.TC_IDSITIO, "TC_IDSITIO");
        }
        if (VerActual >= 500) {
            lee.leeNoNulo(a.TA_ACT, "TA_ACT");
            lee.leeNoNulo(a.TA_AGR, "TA_AGR");
            lee.leeNoNulo(a.TA_IMPTO, "TA_IMPTO");
            lee.leeNoNulo(a.TA_GRUPO, "TA_GRUPO");
            lee.leeNoNulo(a.TA_CADENA, "TA_CADENA");
            lee.leeNoNulo(a.TA_TIENDA, "TA_TIENDA");
            lee.leeNoNulo(a.TA_URL, "TA_URL");
            lee.leeNoNulo(a.TA_FTP, "TA_FTP");
        }
    }
    empresa.cierra();
    return a;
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

// A setting's column and its value as SQL text; `texto` marks a quoted one,
// whose company value (before the airtime default) also fills an empty text.
struct Valor {
    const char* columna;
    std::string sql;
    bool texto;
    std::string deEmpresa;
    std::string escrito;  // the value itself, as the column holds it once written
};

std::string Texto(const Migracion& m, const std::string& valor) { return EntreComillas(m.textoSql(valor)); }

Valor Fijo(const char* columna, std::string sql) { return Valor{columna, sql, false, {}, sql}; }

Valor DeNumero(const char* columna, int valor) { return Fijo(columna, Numero(valor)); }

// A text setting: `valor` is the value written, `deEmpresa` what the company row held.
Valor DeTexto(const Migracion& m, const char* columna, const std::string& valor, const std::string& deEmpresa) {
    return Valor{columna, Texto(m, valor), true, deEmpresa, valor};
}

// The settings in the order the parameters row lists them, the branch code first.
std::vector<Valor> ValoresAjustes(const Migracion& m, const Ajustes& a) {
    const std::string url = a.TA_URL.empty() ? std::string(migraciones::kDireccionTiempoAire) : a.TA_URL;
    return {
        Valor{"COD_SUCU", Texto(m, a.COD_SUCU), true, {}, a.COD_SUCU},
        DeNumero("FACT_MOSTRA", a.FACT_MOSTRA),
        DeNumero("FACT_POREMP", a.FACT_POREMP),
        DeNumero("NOTA_FACTURA", a.NOTA_FACTURA),
        DeNumero("CAMP_REDN", a.CAMP_REDN),
        DeNumero("CAD_ACT", a.CAD_ACT),
        DeNumero("DIAS_CAD", a.DIAS_CAD),
        DeNumero("HORAS_CAD", a.HORAS_CAD),
        DeNumero("LIM_RENVTA", a.LIM_RENVTA),
        DeNumero("MOD_FECPED", a.MOD_FECPED),
        DeNumero("CP_RESTPRES", a.CP_RESTPRES),
        DeNumero("LDV_CLIENTE", a.LDV_CLIENTE),
        DeNumero("LDA", a.LDA),
        DeNumero("LDC_TIPODOC", a.LDC_TIPODOC),
        DeNumero("LDC_MONEDA", a.LDC_MONEDA),
        DeNumero("LDC_SUCURSAL", a.LDC_SUCURSAL),
        DeNumero("LDC_PRESUP", a.LDC_PRESUP),
        DeNumero("TC_SERVICIO", a.TC_SERVICIO),
        DeTexto(m, "TC_IDSITIO", a.TC_IDSITIO, a.TC_IDSITIO),
        DeNumero("TA_ACT", a.TA_ACT),
        DeNumero("TA_AGR", a.TA_AGR),
        DeNumero("TA_IMPTO", a.TA_IMPTO),
        DeNumero("TA_GRUPO", a.TA_GRUPO),
        DeNumero("TA_CADENA", a.TA_CADENA),
        DeNumero("TA_TIENDA", a.TA_TIENDA),
        DeTexto(m, "TA_URL", url, a.TA_URL),
        DeTexto(m, "TA_FTP", a.TA_FTP, a.TA_FTP),
    };
}

// The columns after the settings that the inserted row gets a fixed value in.
std::vector<Valor> ValoresFijos() {
    std::vector<Valor> fijos = {Fijo("CFD_FACT", "0")};
    for (const char* columna : {"CONX_CXC", "BD_CXC", "FE_WEBSERVURL", "FE_EMPRESA", "FE_DOMINIO", "FE_USUARIO",
                                "FE_CONTRASENA", "FE_EMAILPV"}) {
        fijos.push_back(Fijo(columna, "''"));
    }
    return fijos;
}

// Fills the settings of the existing general-parameters rows. The branch code
// is written over whatever the rows held. Any other setting fills a NULL, and
// a text setting an empty text when the company holds one; a value the row
// holds stays. (A setting column the 5.0 step added before its catalog pass
// already holds the company's value in every row.)
void LlenaParametros(const Migracion& m, const Columnas& columnas, const Ajustes& a, Copia& copia) {
    const auto llena = [&](const Valor& v) {
        const std::string columna = v.columna;
        if (columna == "COD_SUCU") {
            return copia.registra(columna, m.ejecuta("UPDATE tblParametrosGenerales SET " + columna + "=" + v.sql +
                                                     ";"));
        }
        const std::string igual = columna == "LDC_MONEDA" ? "= " : "=";
        bool hecho = m.ejecuta("UPDATE tblParametrosGenerales SET " + columna + igual + v.sql + " WHERE " + columna +
                               " IS NULL;");
        if (v.texto && !v.deEmpresa.empty()) {
            hecho = m.ejecuta("UPDATE tblParametrosGenerales SET " + columna + "=" + v.sql + " WHERE " + columna +
                              "='';") &&
                    hecho;
        }
        copia.registra(columna, hecho);
    };
    const auto llenaFijo = [&](const char* columna, const std::string& sql) {
        if (columnas.tiene(columna)) m.ejecuta(sql);
    };
    for (const Valor& v : ValoresAjustes(m, a)) {
        if (std::string(v.columna) == "TA_ACT") {
            llenaFijo("TC_KEY", "UPDATE tblParametrosGenerales SET TC_KEY='' WHERE TC_KEY IS NULL;");
            llenaFijo("TC_EMPRESA", "UPDATE tblParametrosGenerales SET TC_EMPRESA='' WHERE TC_EMPRESA IS NULL;");
        }
        if (a.lleva(v.columna) && columnas.tiene(v.columna)) llena(v);
    }
    llenaFijo("CFD_FACT", "UPDATE tblParametrosGenerales SET CFD_FACT = 0 WHERE CFD_FACT IS NULL;");
    llenaFijo("FE_WEBSERVURL", "UPDATE tblParametrosGenerales SET FE_WEBSERVURL = '' WHERE FE_WEBSERVURL IS NULL;");
    llenaFijo("FE_EMPRESA", "UPDATE tblParametrosGenerales SET FE_EMPRESA = '' WHERE FE_EMPRESA IS NULL;");
    llenaFijo("FE_DOMINIO", "UPDATE tblParametrosGenerales SET FE_DOMINIO = '' WHERE FE_DOMINIO IS NULL;");
    llenaFijo("FE_USUARIO", "UPDATE tblParametrosGenerales SET FE_USUARIO = '' WHERE FE_USUARIO IS NULL;");
    llenaFijo("FE_CONTRASENA", "UPDATE tblParametrosGenerales SET FE_CONTRASENA ='' WHERE FE_CONTRASENA IS NULL;");
    llenaFijo("FE_EMAILPV", "UPDATE tblParametrosGenerales SET FE_EMAILPV = '' WHERE FE_EMAILPV IS NULL;");
    std::string vacias;
    for (const char* columna : {"CONX_CXC", "BD_CXC"}) {
        if (columnas.tiene(columna)) vacias += std::string(vacias.empty() ? "" : ", ") + columna + " = ''";
    }
    if (!vacias.empty()) m.ejecuta("UPDATE tblParametrosGenerales SET " + vacias + ";");
}

// Inserts the general-parameters row with the settings, naming only the
// columns the table holds.
void InsertaParametros(const Migracion& m, const Columnas& columnas, const Ajustes& a, Copia& copia) {
    std::vector<Valor> valores;
    for (const Valor& v : ValoresAjustes(m, a)) {
        if (a.lleva(v.columna)) valores.push_back(v);
        if (std::string(v.columna) == "TC_IDSITIO") {
            valores.push_back(Fijo("TC_KEY", "''"));
            valores.push_back(Fijo("TC_EMPRESA", "''"));
        }
    }
    for (const Valor& v : ValoresFijos()) valores.push_back(v);
    std::string nombres;
    std::string literales;
    for (const Valor& v : valores) {
        if (!columnas.tiene(v.columna)) continue;
        nombres += std::string(nombres.empty() ? "" : ",") + v.columna;
        literales += (literales.empty() ? "" : ",") + v.sql;
    }
    const bool hecho = !nombres.empty() &&
                       m.ejecuta("INSERT INTO tblParametrosGenerales (" + nombres + ") VALUES (" + literales + ");");
    for (const Valor& v : ValoresAjustes(m, a)) {
        if (a.lleva(v.columna)) copia.registra(v.columna, hecho && columnas.tiene(v.columna));
    }
}

// One parameters row: the carried settings' values as text, Null as none.
using Fila = std::vector<std::optional<std::string>>;

std::optional<std::string> ComoTexto(const platform::Variant& valor) {
    if (platform::isNull(valor)) return std::nullopt;
    std::string texto;
    platform::silent([&] { texto = platform::CStr(valor); });
    return texto;
}

// The settings' values of every row the recordset has left, in its order.
std::vector<Fila> LeeFilas(Consulta& consulta, const std::vector<Valor>& llevados) {
    std::vector<Fila> filas;
    consulta.paraCadaFila([&] {
        Fila fila;
        for (const Valor& v : llevados) {
            platform::Variant valor = platform::Null{};
            consulta.lee(valor, v.columna);
            fila.push_back(ComoTexto(valor));
        }
        filas.push_back(std::move(fila));
    });
    return filas;
}

// What a row holds after the copy: the value written where the copy writes
// over (the branch code) or fills (a NULL, an empty text the company's
// non-empty text replaces), the row's own value elsewhere.
std::optional<std::string> Esperado(const Valor& v, const std::optional<std::string>& antes) {
    const bool escribe = std::string(v.columna) == "COD_SUCU" || !antes ||
                         (v.texto && !v.deEmpresa.empty() && antes->empty());
    return escribe ? std::optional<std::string>(v.escrito) : antes;
}

// Two values as the same: the same text, or the same number written otherwise ("1" and "1.0000").
bool Iguales(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return !a && !b;
    if (*a == *b) return true;
    char* finA = nullptr;
    char* finB = nullptr;
    const double x = std::strtod(a->c_str(), &finA);
    const double y = std::strtod(b->c_str(), &finB);
    return !a->empty() && !b->empty() && *finA == '\0' && *finB == '\0' && x == y;
}

// A value read back as the log shows it: texts between quotes, numbers bare, Null by name.
std::string Mostrado(const std::optional<std::string>& valor, bool texto) {
    if (!valor) return "Null";
    return texto ? EntreComillas(*valor) : *valor;
}

// Reads the parameters rows back and checks that each carried setting holds
// what the copy wrote. A setting that does not (a trigger changed it, the
// server cut or clamped it) is logged and leaves the copy incomplete, so the
// company keeps its columns.
void CompruebaParametros(const Migracion& m, const std::vector<Valor>& llevados, const std::vector<Fila>& esperadas,
                         Copia& copia) {
    std::string columnas;
    for (const Valor& v : llevados) columnas += std::string(columnas.empty() ? "" : ",") + v.columna;
    if (columnas.empty()) return;
    Consulta consulta = m.consulta("SELECT " + columnas + " FROM tblParametrosGenerales;");
    const std::vector<Fila> leidas = LeeFilas(consulta, llevados);
    consulta.cierra();
    for (size_t c = 0; c < llevados.size(); ++c) {
        const std::string columna = llevados[c].columna;
        if (std::find(copia.faltantes.begin(), copia.faltantes.end(), columna) != copia.faltantes.end()) continue;
        for (size_t f = 0; f < std::max(leidas.size(), esperadas.size()); ++f) {
            const std::optional<std::string> leida = f < leidas.size() ? leidas[f][c] : std::nullopt;
            const std::optional<std::string> esperada = f < esperadas.size() ? esperadas[f][c] : std::nullopt;
            if (f < leidas.size() && f < esperadas.size() && Iguales(leida, esperada)) continue;
            m.anota(platform::Error(migraciones::kErrCopiaIncompleta,
                                    "tblParametrosGenerales." + columna + " guarda " +
                                        Mostrado(leida, llevados[c].texto) + " donde se llevó " +
                                        Mostrado(esperada, llevados[c].texto) + " de tblEmpresa." + columna +
                                        "; se conservan las columnas de tblEmpresa.",
                                    "Actualizador"));
            copia.registra(columna, false);
            break;
        }
    }
}

// Writes the settings into the general parameters and reads them back. A
// setting whose column the table lacks cannot arrive, and leaves the copy
// incomplete; the others are written all the same.
void EscribeParametros(const Migracion& m, const Ajustes& a, Copia& copia) {
    Consulta parametros = m.consulta("SELECT * FROM tblParametrosGenerales;");
    const Columnas columnas(parametros);
    for (const char* columna : kColumnasAjustes) {
        if (a.lleva(columna)) copia.registra(columna, columnas.tiene(columna));
    }
    std::vector<Valor> llevados;
    for (const Valor& v : ValoresAjustes(m, a)) {
        if (a.lleva(v.columna) && columnas.tiene(v.columna)) llevados.push_back(v);
    }
    if (copia.leida) {
        std::vector<Fila> esperadas;
        if (parametros.tieneFilas()) {
            esperadas = LeeFilas(parametros, llevados);
            for (Fila& fila : esperadas) {
                for (size_t c = 0; c < llevados.size(); ++c) fila[c] = Esperado(llevados[c], fila[c]);
            }
            LlenaParametros(m, columnas, a, copia);
        } else {
            Fila fila;
            for (const Valor& v : llevados) fila.push_back(v.escrito);
            esperadas.push_back(std::move(fila));
            InsertaParametros(m, columnas, a, copia);
        }
        CompruebaParametros(m, llevados, esperadas, copia);
    }
    parametros.cierra();
}

// The card-terminal settings stay in the company row and are copied again on every call.
void CopiaTerminal(const Migracion& m) {
    Consulta empresa = m.consulta("SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;");
    if (empresa.tieneFilas()) {
        platform::Variant clave = platform::Null{};
        platform::Variant negocio = platform::Null{};
        const bool leidaClave = empresa.lee(clave, "TC_KEY");
        const bool leidoNegocio = empresa.lee(negocio, "TC_EMPRESA");
        // What could not be read is not written over the parameters' own values.
        if (leidaClave && leidoNegocio) {
            m.ejecuta("UPDATE tblParametrosGenerales SET TC_KEY='" + m.textoSql(migraciones::TextoONada(clave)) +
                      "', TC_EMPRESA='" + m.textoSql(migraciones::TextoONada(negocio)) + "';");
        }
    }
    empresa.cierra();
}

// The company's settings as the copy writes them: read from the company row,
// the branch code chosen, CAMP_REDN at least 1. None when the company holds no
// setting column any more (a repeat of 5.0 after its drops).
std::optional<Ajustes> PreparaAjustes(const Migracion& m, short VerActual, const Anchos& anchos, Copia& copia) {
    Ajustes ajustes = LeeAjustesEmpresa(m, VerActual, anchos, copia);
    if (copia.leida && !ajustes.llevaAlguno()) return std::nullopt;
    ajustes.COD_SUCU = EligeSucursal(m, ajustes.COD_SUCU);
    if (ajustes.CAMP_REDN == 0) ajustes.CAMP_REDN = 1;
    return ajustes;
}

// Carries the company's settings into the general parameters. A repeat of 5.0
// after its drops (the database stays at 500 until 5.1 writes its version)
// finds no setting left in the company row and leaves the parameters as the
// first run wrote them.
void CopiaAjustes(const Migracion& m, short VerActual, Copia& copia) {
    const Anchos anchos = AnchosDe(LeeColumnasParametros(Migracion::Silenciosa(m.cn(), m.TipoBD())), {});
    const std::optional<Ajustes> ajustes = PreparaAjustes(m, VerActual, anchos, copia);
    if (!ajustes) return;
    EscribeParametros(m, *ajustes, copia);
    if (VerActual >= 430) CopiaTerminal(m);
}

std::string Lista(const std::vector<std::string>& columnas) {
    std::string lista;
    for (const std::string& columna : columnas) lista += (lista.empty() ? "" : ", ") + columna;
    return lista;
}

// The failure that ends the run when a setting did not arrive: the company
// columns stay, 500 is not written, and the next run repeats 5.0.
platform::Error CopiaIncompleta(const Copia& copia) {
    return platform::Error(migraciones::kErrCopiaIncompleta,
                           "No se pudo llevar a tblParametrosGenerales la configuración de tblEmpresa: " +
                               Lista(copia.faltantes) +
                               ". Se conservan las columnas de tblEmpresa; corrija la causa registrada en el "
                               "archivo de errores y vuelva a actualizar para completar la versión 5.0.",
                           "Actualizador");
}

// Logs the failure of an incomplete copy and raises it to the step.
[[noreturn]] void FallaCopia(const Migracion& m, const Copia& copia) {
    const platform::Error error = CopiaIncompleta(copia);
    m.anota(error);
    throw error;
}

bool EsAjuste(const std::string& columna) {
    return std::any_of(std::begin(kColumnasAjustes), std::end(kColumnasAjustes),
                       [&](const char* ajuste) { return Mayusculas(columna) == ajuste; });
}

// The statements that add a setting column holding `valorSql` in every row
// and then give it the catalog's default. On SQL Server the default is a
// named constraint (WITH VALUES fills the existing rows), replaced in the
// same transaction; on MySQL the default changes afterwards (AlineaDefectos).
std::vector<std::string> AgregaColumnaSql(const Migracion& m, const std::string& columna, const Definicion& definicion,
                                          const std::string& valorSql) {
    if (!m.esSqlServer()) {
        return {"ALTER TABLE tblParametrosGenerales ADD COLUMN " + columna + " " + definicion.tipo + " DEFAULT " +
                valorSql + ";"};
    }
    const std::string restriccion = "DF_tblParametrosGenerales_" + columna;
    return {"ALTER TABLE tblParametrosGenerales ADD " + columna + " " + definicion.tipo + " CONSTRAINT " +
                restriccion + " DEFAULT(" + valorSql + ") WITH VALUES;",
            "ALTER TABLE tblParametrosGenerales DROP CONSTRAINT " + restriccion + ";",
            "ALTER TABLE tblParametrosGenerales ADD CONSTRAINT " + restriccion + " DEFAULT" + definicion.defecto +
                " FOR " + columna + ";"};
}

bool AgregaColumna(const Migracion& m, const std::string& columna, const Definicion& definicion,
                   const std::string& valorSql) {
    const std::vector<std::string> sentencias = AgregaColumnaSql(m, columna, definicion, valorSql);
    if (sentencias.size() == 1) return m.ejecuta(sentencias.front());
    return m.todoONada([&] {
        return std::all_of(sentencias.begin(), sentencias.end(), [&](const std::string& sql) { return m.ejecuta(sql); });
    });
}

// On MySQL, a NOT NULL setting column whose default is not the catalog's (one
// this step added, in this run or in a stopped one) takes the catalog's
// default, as if the catalog pass had added it; its rows keep their values.
void AlineaDefectos(const Migracion& m, const Migracion& lectura, const Ajustes& a,
                    const DefinicionesCatalogo& definiciones) {
    if (!m.esMySql()) return;
    const std::vector<ColumnaParametros> columnas = LeeColumnasParametros(lectura);
    for (const auto& [nombre, texto] : definiciones) {
        const ColumnaParametros* columna = Busca(columnas, nombre);
        const Definicion definicion = Separa(texto);
        if (!columna || columna->nula || !EsAjuste(nombre) || !a.lleva(nombre) || definicion.defecto.empty() ||
            columna->defecto == definicion.defecto) {
            continue;
        }
        m.ejecuta("ALTER TABLE tblParametrosGenerales ALTER COLUMN " + nombre + " SET DEFAULT " + definicion.defecto +
                  ";");
    }
}

// The drops pass over what a former run already dropped.
void RetiraColumnasEmpresa(const Migracion& m) {
    for (const char* columna : kColumnasRetiradas) m.retiraColumna("tblEmpresa", columna);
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
        const std::string donde = " WHERE COD_IMP=" + Numero(codigo) + ";";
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
                                    const std::string& RutaLog, const DefinicionesCatalogo& definiciones) {
    const Migracion m(cn, TipoBD, kEtiqueta, RutaLog);
    const Migracion lectura = Migracion::Silenciosa(cn, TipoBD);
    if (m.esAccess() || !lectura.tieneTabla("tblParametrosGenerales")) return;
    // Reads are silent here: ModificarEstructura50 reads the company again
    // after the pass and logs what it cannot carry.
    const std::vector<ColumnaParametros> columnas = LeeColumnasParametros(lectura);
    Copia copia;
    if (columnas.empty()) copia.sinLeer("tblParametrosGenerales");
    const std::optional<Ajustes> ajustes =
        PreparaAjustes(lectura, VerActual, AnchosDe(columnas, definiciones), copia);
    if (!copia.leida) FallaCopia(m, copia);
    if (!ajustes) return;
    for (const Valor& v : ValoresAjustes(m, *ajustes)) {
        const auto definicion = definiciones.find(v.columna);
        if (!ajustes->lleva(v.columna) || Busca(columnas, v.columna) || definicion == definiciones.end()) continue;
        copia.registra(v.columna, AgregaColumna(m, v.columna, Separa(definicion->second), v.sql));
    }
    AlineaDefectos(m, lectura, *ajustes, definiciones);
    if (!copia.completa()) FallaCopia(m, copia);
}
