#include "migrations/version5/modVersion50.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "migrations/Migracion.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;

// The settings of the company row, with their starting values.
struct Ajustes {
    std::string COD_SUCU;
    std::uint8_t FACT_MOSTRA = 0;
    std::uint8_t FACT_POREMP = 0;
    std::uint8_t NOTA_FACTURA = 0;
    std::int16_t CAMP_REDN = 0;
    std::uint8_t CAD_ACT = 0;
    std::uint8_t DIAS_CAD = 0;
    std::uint8_t HORAS_CAD = 0;
    std::uint8_t LDV_CLIENTE = 0;
    std::uint8_t LDA = 0;
    std::uint8_t LDC_TIPODOC = 0;
    std::uint8_t LDC_MONEDA = 0;
    std::uint8_t LDC_SUCURSAL = 0;
    std::uint8_t LDC_PRESUP = 0;
    std::int16_t LIM_RENVTA = 0;
    std::uint8_t MOD_FECPED = 1;
    std::uint8_t CP_RESTPRES = 0;
    std::uint8_t TC_SERVICIO = 0;
    std::string TC_IDSITIO;
    std::uint8_t TA_ACT = 0;
    std::int16_t TA_AGR = 0;
    std::int16_t TA_IMPTO = 0;
    std::int16_t TA_GRUPO = 0;
    std::int16_t TA_CADENA = 0;
    std::int16_t TA_TIENDA = 0;
    std::string TA_URL;
    std::string TA_FTP;
};

// The company columns that 5.0 retires, in the order they are dropped.
const char* const kColumnasRetiradas[] = {
    "COD_SUCU",    "FACT_MOSTRA", "FACT_POREMP", "NOTA_FACTURA", "CAMP_REDN",    "CAD_ACT",     "DIAS_CAD",
    "HORAS_CAD",   "LIM_RENVTA",  "MOD_FECPED",  "CP_RESTPRES",  "LDV_CLIENTE",  "LDA",         "LDC_TIPODOC",
    "LDC_MONEDA",  "LDC_SUCURSAL", "LDC_PRESUP", "TC_SERVICIO",  "TC_IDSITIO",   "TA_ACT",      "TA_AGR",
    "TA_IMPTO",    "TA_GRUPO",    "TA_CADENA",   "TA_TIENDA",    "TA_URL",       "TA_FTP",      "TA_SALDO",
    "CFD_FACT",    "CFD_NCRE",    "CFD_NCAR",
};

// Whether the company's settings reached the general parameters, and the
// columns of those that did not. The retired company columns are dropped
// only when every setting arrived: one that did not would be lost with its
// column.
struct Copia {
    std::vector<std::string> faltantes;
    bool completa() const { return faltantes.empty(); }
    void registra(const std::string& columna, bool hecho) {
        if (!hecho && std::find(faltantes.begin(), faltantes.end(), columna) == faltantes.end()) {
            faltantes.push_back(columna);
        }
    }
};

// The columns tblParametrosGenerales holds when the step runs, read once from
// its query. A statement names only these: a column the table does not hold
// (one a later version retires) is left out rather than made to fail it.
class ColumnasParametros {
public:
    explicit ColumnasParametros(Consulta& parametros) {
        if (!parametros.abierta()) return;
        platform::silent([&] {
            platform::Fields& campos = parametros.recordset().Fields();
            for (long i = 0; i < campos.Count(); ++i) {
                nombres_.push_back(Mayusculas(campos.Item(static_cast<size_t>(i)).Name()));
            }
        });
    }
    bool tiene(const std::string& columna) const {
        return std::find(nombres_.begin(), nombres_.end(), Mayusculas(columna)) != nombres_.end();
    }

private:
    static std::string Mayusculas(std::string texto) {
        for (char& c : texto) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return texto;
    }
    std::vector<std::string> nombres_;
};

std::string Numero(int n) { return std::to_string(n); }

std::string EntreComillas(const std::string& texto) { return "'" + texto + "'"; }

// Reads one setting. A read that fails on a value the row holds (one that
// does not convert to the setting's type) would lose that value with its column.
template <typename T>
void LeeAjuste(Consulta& empresa, T& ajuste, const char* campo, Copia& copia) {
    if (empresa.lee(ajuste, campo)) return;
    bool guardaValor = false;
    platform::silent([&] { guardaValor = !platform::isNull(empresa.recordset().Fields(campo).Value()); });
    copia.registra(campo, !guardaValor);
}

template <typename T>
void LeeAjusteNoNulo(Consulta& empresa, T& ajuste, const char* campo, Copia& copia) {
    if (empresa.noEsNulo(campo)) LeeAjuste(empresa, ajuste, campo, copia);
}

void CambiaAnchos(const Migracion& m) {
    m.cambiaAnchoTexto("tblCatClientes", "NOM_CLI", 100);
    m.cambiaAnchoTexto("tblCatProveedor", "NOM_PROV", 100);
    m.cambiaAnchoTexto("tblCajas", "TA_PASSWORD", 10);
}

Ajustes LeeAjustesEmpresa(const Migracion& m, short VerActual, Copia& copia) {
    Ajustes a;
    Consulta empresa = m.consulta("SELECT * FROM tblEmpresa WHERE COD_EMPRESA=1;");
    copia.registra("tblEmpresa", empresa.abierta());
    if (empresa.tieneFilas()) {
        LeeAjuste(empresa, a.COD_SUCU, "COD_SUCU", copia);
        LeeAjuste(empresa, a.FACT_MOSTRA, "FACT_MOSTRA", copia);
        if (VerActual >= 330) {
            LeeAjuste(empresa, a.FACT_POREMP, "FACT_POREMP", copia);
            LeeAjuste(empresa, a.NOTA_FACTURA, "NOTA_FACTURA", copia);
        }
        if (VerActual >= 420) {
            LeeAjusteNoNulo(empresa, a.CAMP_REDN, "CAMP_REDN", copia);
            LeeAjusteNoNulo(empresa, a.CAD_ACT, "CAD_ACT", copia);
            LeeAjusteNoNulo(empresa, a.DIAS_CAD, "DIAS_CAD", copia);
            LeeAjusteNoNulo(empresa, a.HORAS_CAD, "HORAS_CAD", copia);
            LeeAjusteNoNulo(empresa, a.LDV_CLIENTE, "LDV_CLIENTE", copia);
            LeeAjusteNoNulo(empresa, a.LDA, "LDA", copia);
            LeeAjusteNoNulo(empresa, a.LDC_TIPODOC, "LDC_TIPODOC", copia);
            LeeAjusteNoNulo(empresa, a.LDC_MONEDA, "LDC_MONEDA", copia);
            LeeAjusteNoNulo(empresa, a.LDC_SUCURSAL, "LDC_SUCURSAL", copia);
            LeeAjusteNoNulo(empresa, a.LDC_PRESUP, "LDC_PRESUP", copia);
        }
        if (VerActual >= 430) {
            LeeAjusteNoNulo(empresa, a.LIM_RENVTA, "LIM_RENVTA", copia);
            LeeAjusteNoNulo(empresa, a.MOD_FECPED, "MOD_FECPED", copia);
            LeeAjusteNoNulo(empresa, a.CP_RESTPRES, "CP_RESTPRES", copia);
            LeeAjusteNoNulo(empresa, a.TC_SERVICIO, "TC_SERVICIO", copia);
            LeeAjusteNoNulo(empresa, a.TC_IDSITIO, "TC_IDSITIO", copia);
        }
        if (VerActual >= 500) {
            LeeAjusteNoNulo(empresa, a.TA_ACT, "TA_ACT", copia);
            LeeAjusteNoNulo(empresa, a.TA_AGR, "TA_AGR", copia);
            LeeAjusteNoNulo(empresa, a.TA_IMPTO, "TA_IMPTO", copia);
            LeeAjusteNoNulo(empresa, a.TA_GRUPO, "TA_GRUPO", copia);
            LeeAjusteNoNulo(empresa, a.TA_CADENA, "TA_CADENA", copia);
            LeeAjusteNoNulo(empresa, a.TA_TIENDA, "TA_TIENDA", copia);
            LeeAjusteNoNulo(empresa, a.TA_URL, "TA_URL", copia);
            LeeAjusteNoNulo(empresa, a.TA_FTP, "TA_FTP", copia);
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
};

std::string Texto(const Migracion& m, const std::string& valor) { return EntreComillas(m.textoSql(valor)); }

Valor Fijo(const char* columna, std::string sql) { return Valor{columna, std::move(sql), false, {}}; }

Valor DeNumero(const char* columna, int valor) { return Fijo(columna, Numero(valor)); }

// A text setting: `sql` is the value written, `deEmpresa` what the company row held.
Valor DeTexto(const Migracion& m, const char* columna, const std::string& valor, const std::string& deEmpresa) {
    return Valor{columna, Texto(m, valor), true, deEmpresa};
}

// The settings in the order the parameters row lists them.
std::vector<Valor> ValoresAjustes(const Migracion& m, const Ajustes& a) {
    const std::string url = a.TA_URL.empty() ? std::string(migraciones::kDireccionTiempoAire) : a.TA_URL;
    return {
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

// Fills the empty settings of the existing general-parameters rows: a NULL
// takes the company's value, and an empty text the company's text when it
// holds one; a setting the row holds stays.
void LlenaParametros(const Migracion& m, const ColumnasParametros& columnas, const Ajustes& a, Copia& copia) {
    const auto llena = [&](const Valor& v) {
        if (!columnas.tiene(v.columna)) return copia.registra(v.columna, false);
        const std::string columna = v.columna;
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
    if (columnas.tiene("COD_SUCU")) {
        copia.registra("COD_SUCU",
                       m.ejecuta("UPDATE tblParametrosGenerales SET COD_SUCU=" + Texto(m, a.COD_SUCU) + ";"));
    } else {
        copia.registra("COD_SUCU", false);
    }
    for (const Valor& v : ValoresAjustes(m, a)) {
        if (std::string(v.columna) == "TA_ACT") {
            llenaFijo("TC_KEY", "UPDATE tblParametrosGenerales SET TC_KEY='' WHERE TC_KEY IS NULL;");
            llenaFijo("TC_EMPRESA", "UPDATE tblParametrosGenerales SET TC_EMPRESA='' WHERE TC_EMPRESA IS NULL;");
        }
        llena(v);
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
void InsertaParametros(const Migracion& m, const ColumnasParametros& columnas, const Ajustes& a, Copia& copia) {
    std::vector<Valor> valores = {Fijo("COD_SUCU", Texto(m, a.COD_SUCU))};
    const std::vector<Valor> ajustes = ValoresAjustes(m, a);
    for (const Valor& v : ajustes) {
        valores.push_back(v);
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
    copia.registra("COD_SUCU", hecho && columnas.tiene("COD_SUCU"));
    for (const Valor& v : ajustes) copia.registra(v.columna, hecho && columnas.tiene(v.columna));
}

// Writes the settings into the general parameters. Nothing is written while a
// setting cannot arrive (one that could not be read, one whose column the
// table lacks): a value written in its place would later count as the row's
// own, and the next run, which repeats 5.0, writes the row whole.
void EscribeParametros(const Migracion& m, const Ajustes& a, Copia& copia) {
    Consulta parametros = m.consulta("SELECT * FROM tblParametrosGenerales;");
    const ColumnasParametros columnas(parametros);
    copia.registra("COD_SUCU", columnas.tiene("COD_SUCU"));
    for (const Valor& v : ValoresAjustes(m, a)) copia.registra(v.columna, columnas.tiene(v.columna));
    if (copia.completa()) {
        if (parametros.tieneFilas()) {
            LlenaParametros(m, columnas, a, copia);
        } else {
            InsertaParametros(m, columnas, a, copia);
        }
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

void RetiraColumnasEmpresa(const Migracion& m) {
    for (const char* columna : kColumnasRetiradas) {
        m.ejecuta(std::string("ALTER TABLE tblEmpresa DROP COLUMN ") + columna + ";");
    }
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
    const Migracion m(cn, TipoBD, "ModificarEstructura50 (Sin Tovrin.mdb)", RutaLog);
    CambiaAnchos(m);

    Copia copia;
    Ajustes ajustes = LeeAjustesEmpresa(m, VerActual, copia);
    ajustes.COD_SUCU = EligeSucursal(m, ajustes.COD_SUCU);
    if (ajustes.CAMP_REDN == 0) ajustes.CAMP_REDN = 1;
    EscribeParametros(m, ajustes, copia);
    if (VerActual >= 430) CopiaTerminal(m);

    if (copia.completa()) RetiraColumnasEmpresa(m);
    LlenaCatalogos(m);
    ClasificaImpuestos(m);
    LlenaCajasYArticulos(m);
    if (!copia.completa()) {
        const platform::Error error = CopiaIncompleta(copia);
        m.anota(error);
        throw error;
    }
    m.escribeVersion(500);
}
