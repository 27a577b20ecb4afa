#include "migrations/version5/modVersion50.h"

#include <cstdint>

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

// Whether the company's settings reached the general parameters. The
// retired company columns are dropped only then: a setting that did not
// arrive would be lost with its column.
struct Copia {
    bool completa = true;
    void registra(bool hecho) {
        if (!hecho) completa = false;
    }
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
    if (guardaValor) copia.completa = false;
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
    copia.registra(empresa.abierta());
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

// Fills the empty settings of the existing general-parameters rows.
void LlenaParametros(const Migracion& m, const Ajustes& a, Copia& copia) {
    auto llena = [&](const char* columna, const std::string& valor) {
        copia.registra(m.llenaNulos("tblParametrosGenerales", columna, valor));
    };
    copia.registra(m.ejecuta("UPDATE tblParametrosGenerales SET COD_SUCU='" + m.textoSql(a.COD_SUCU) + "';"));
    llena("FACT_MOSTRA", Numero(a.FACT_MOSTRA));
    llena("FACT_POREMP", Numero(a.FACT_POREMP));
    llena("NOTA_FACTURA", Numero(a.NOTA_FACTURA));
    llena("CAMP_REDN", Numero(a.CAMP_REDN));
    llena("CAD_ACT", Numero(a.CAD_ACT));
    llena("DIAS_CAD", Numero(a.DIAS_CAD));
    llena("HORAS_CAD", Numero(a.HORAS_CAD));
    llena("LDV_CLIENTE", Numero(a.LDV_CLIENTE));
    llena("LDA", Numero(a.LDA));
    llena("LDC_TIPODOC", Numero(a.LDC_TIPODOC));
    copia.registra(m.ejecuta("UPDATE tblParametrosGenerales SET LDC_MONEDA= " + Numero(a.LDC_MONEDA) +
                             " WHERE LDC_MONEDA IS NULL;"));
    llena("LDC_SUCURSAL", Numero(a.LDC_SUCURSAL));
    llena("LDC_PRESUP", Numero(a.LDC_PRESUP));
    llena("TC_SERVICIO", Numero(a.TC_SERVICIO));
    llena("TC_IDSITIO", EntreComillas(m.textoSql(a.TC_IDSITIO)));
    m.ejecuta("UPDATE tblParametrosGenerales SET TC_KEY='' WHERE TC_KEY IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET TC_EMPRESA='' WHERE TC_EMPRESA IS NULL;");
    llena("TA_ACT", Numero(a.TA_ACT));
    llena("TA_AGR", Numero(a.TA_AGR));
    llena("TA_IMPTO", Numero(a.TA_IMPTO));
    llena("TA_GRUPO", Numero(a.TA_GRUPO));
    llena("TA_CADENA", Numero(a.TA_CADENA));
    llena("TA_TIENDA", Numero(a.TA_TIENDA));
    llena("TA_URL", EntreComillas(m.textoSql(a.TA_URL)));
    llena("TA_FTP", EntreComillas(m.textoSql(a.TA_FTP)));
    m.ejecuta("UPDATE tblParametrosGenerales SET CFD_FACT = 0 WHERE CFD_FACT IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_WEBSERVURL = '' WHERE FE_WEBSERVURL IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_EMPRESA = '' WHERE FE_EMPRESA IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_DOMINIO = '' WHERE FE_DOMINIO IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_USUARIO = '' WHERE FE_USUARIO IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_CONTRASENA ='' WHERE FE_CONTRASENA IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET FE_EMAILPV = '' WHERE FE_EMAILPV IS NULL;");
    m.ejecuta("UPDATE tblParametrosGenerales SET CONX_CXC = '', BD_CXC = '';");
}

// Inserts the general-parameters row with the settings.
void InsertaParametros(const Migracion& m, const Ajustes& a, Copia& copia) {
    const std::string valores =
        EntreComillas(m.textoSql(a.COD_SUCU)) + "," + Numero(a.FACT_MOSTRA) + "," + Numero(a.FACT_POREMP) + "," +
        Numero(a.NOTA_FACTURA) + "," + Numero(a.CAMP_REDN) + "," + Numero(a.CAD_ACT) + "," + Numero(a.DIAS_CAD) +
        "," + Numero(a.HORAS_CAD) + "," + Numero(a.LIM_RENVTA) + "," + Numero(a.MOD_FECPED) + "," +
        Numero(a.CP_RESTPRES) + "," + Numero(a.LDV_CLIENTE) + "," + Numero(a.LDA) + "," + Numero(a.LDC_TIPODOC) +
        "," + Numero(a.LDC_MONEDA) + "," + Numero(a.LDC_SUCURSAL) + "," + Numero(a.LDC_PRESUP) + "," +
        Numero(a.TC_SERVICIO) + "," + EntreComillas(m.textoSql(a.TC_IDSITIO)) + ",'',''," + Numero(a.TA_ACT) + "," +
        Numero(a.TA_AGR) + "," + Numero(a.TA_IMPTO) + "," + Numero(a.TA_GRUPO) + "," + Numero(a.TA_CADENA) + "," +
        Numero(a.TA_TIENDA) + "," + EntreComillas(m.textoSql(a.TA_URL)) + "," + EntreComillas(m.textoSql(a.TA_FTP)) +
        ",0,'','','','','','','','');";
    copia.registra(m.ejecuta(
        "INSERT INTO tblParametrosGenerales (COD_SUCU,FACT_MOSTRA,FACT_POREMP,NOTA_FACTURA,CAMP_REDN,CAD_ACT,DIAS_CAD,"
        "HORAS_CAD,LIM_RENVTA,MOD_FECPED,CP_RESTPRES,LDV_CLIENTE,LDA,LDC_TIPODOC,LDC_MONEDA,LDC_SUCURSAL,LDC_PRESUP,"
        "TC_SERVICIO,TC_IDSITIO,TC_KEY,TC_EMPRESA,TA_ACT,TA_AGR,TA_IMPTO,TA_GRUPO,TA_CADENA,TA_TIENDA,TA_URL,TA_FTP,"
        "CFD_FACT,CONX_CXC,BD_CXC,FE_WEBSERVURL,FE_EMPRESA,FE_DOMINIO,FE_USUARIO,FE_CONTRASENA,FE_EMAILPV) VALUES (" +
        valores));
}

void EscribeParametros(const Migracion& m, Ajustes a, Copia& copia) {
    if (a.TA_URL.empty()) a.TA_URL = migraciones::kDireccionTiempoAire;
    Consulta parametros = m.consulta("SELECT * FROM tblParametrosGenerales;");
    if (parametros.tieneFilas()) {
        LlenaParametros(m, a, copia);
    } else {
        InsertaParametros(m, a, copia);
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

void RetiraColumnasEmpresa(const Migracion& m, const Copia& copia) {
    if (!copia.completa) {
        m.anota(platform::Error(migraciones::kErrCopiaIncompleta,
                                "No se borraron las columnas retiradas de tblEmpresa: su configuración no llegó "
                                "completa a tblParametrosGenerales. Se conservan para la siguiente actualización.",
                                "Actualizador"));
        return;
    }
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

void ModificarEstructura50(platform::Connection& cn, short TipoBD, short VerActual, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura50 (Sin Tovrin.mdb)", RutaLog);
    CambiaAnchos(m);

    Copia copia;
    Ajustes ajustes = LeeAjustesEmpresa(m, VerActual, copia);
    ajustes.COD_SUCU = EligeSucursal(m, ajustes.COD_SUCU);
    if (ajustes.CAMP_REDN == 0) ajustes.CAMP_REDN = 1;
    EscribeParametros(m, ajustes, copia);
    if (VerActual >= 430) CopiaTerminal(m);

    RetiraColumnasEmpresa(m, copia);
    LlenaCatalogos(m);
    ClasificaImpuestos(m);
    LlenaCajasYArticulos(m);
    m.escribeVersion(500);
}
