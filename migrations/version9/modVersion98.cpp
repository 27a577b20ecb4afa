#include "migrations/version9/modVersion98.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "database/clsBaseDatos.h"
#include "database/TextoSql.h"
#include "migrations/Migracion.h"
#include "migrations/version9/TextosRubros.h"
#include "platform/Clock.h"
#include "platform/Connection.h"
#include "platform/Recordset.h"

using migraciones::Consulta;
using migraciones::Migracion;

namespace {

// The stored password value of the automatic-payment service user.
const char* const kPasswordAutopago = "Tq7WbZ2xLc9RvN4mYe8KpA==";

void LlenaCuentasContables(const Migracion& m) {
    for (const char* tabla : {"tblAgrProveedor", "tblCatAgrupacionArt", "tblCatAgrupacionCte", "tblCatAlmacenes",
                              "tblCatArticulos", "tblCatClientes", "tblImpuestos"}) {
        m.llenaNulos(tabla, "SUBCUENTA", "''");
    }
    m.llenaNulos("tblCatOperaciones", "GENERA_CFDI", "0");
    m.ejecuta("UPDATE tblCatOperaciones SET DES_OPER='NOTA DE VENTA CONTADO' WHERE COD_OPER=1;");
    m.ejecuta("UPDATE tblCatOperaciones SET DES_OPER='NOTA DE VENTA CRÉDITO' WHERE COD_OPER=2;");
    m.ejecuta("UPDATE tblCatOperaciones SET DES_OPER='ABONO A CLIENTE' WHERE COD_OPER=6;");
    m.llenaNulos("tblOperacionxConcep", "TIMBRADO", "0");
    m.llenaNulos("tblParametrosForm", "RUTA_POL", "''");
    m.llenaNulos("tblParametrosForm", "SINCRONIZA", "0");
    m.llenaNulos("tblParametrosForm", "DSN_CONTAB", "''");
    m.llenaNulos("tblParametrosForm", "FOLIO_LOCAL", "0");
}

// Provider 6 is inserted when missing and given its texts again when present.
void AseguraProveedorNetPay(const Migracion& m) {
    Consulta proveedor = m.consulta("SELECT COD_PROVTC FROM tblProveedoresTC WHERE COD_PROVTC=6;");
    if (proveedor.vacia()) {
        m.ejecuta(
            "INSERT INTO tblProveedoresTC (COD_PROVTC,DES_PROVTC,SITIO_PROVTC,RESP_PROVTC) VALUES "
            "(6,'NetPay®','','');");
    } else {
        m.ejecuta(
            "UPDATE tblProveedoresTC SET DES_PROVTC='NetPay®',SITIO_PROVTC='',RESP_PROVTC='' WHERE COD_PROVTC=6;");
    }
    proveedor.cierra();
}

// The headings' description at 120 characters with the empty default the
// catalog gives it: MySQL's MODIFY drops a default it does not name, and a
// run that starts at 9.7 or 9.9.x makes the table again from the catalog, so
// every road ends with the same column.
migraciones::TipoPorMotor DescripcionRubro() {
    migraciones::TipoPorMotor tipo = migraciones::TextoDeAncho(120);
    tipo.mySql = "VARCHAR(120) NOT NULL DEFAULT '';";
    return tipo;
}

}  // namespace

void ModificarEstructura98(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                           const std::string& RutaLog) {
    (void)VerDestino;
    const Migracion m(cn, TipoBD, "ModificarEstructura98", RutaLog);
    m.cambiaAnchoTexto("tblCatRubros", "DES_RUBRO", 120, DescripcionRubro());
    m.llenaNulos("tblCatRubros", "VARIABLE", "''");
    m.ejecuta("UPDATE tblCatRubros SET VARIABLE='' WHERE VARIABLE='-';");
    if (VerActual < 980) m.ejecuta("UPDATE tblCatRubros SET CUENTA_RUBRO='';");
    migraciones::EscribeTextosRubros(m, 980);
    LlenaCuentasContables(m);
    AseguraProveedorNetPay(m);
    m.ejecuta("UPDATE tblProveedoresTC SET DES_PROVTC='Banorte®' WHERE COD_PROVTC=5;");
    m.llenaNulos("tblTiposPago", "PORMAX_TIP", "0");
    m.llenaNulos("tblOfertasUni", "CANTIDAD", "0");
    m.llenaNulos("tblOfertasUni", "CANT_DISP", "0");
    m.llenaNulos("tblParametrosGenerales", "SALIDAS_PEPS", "0");
    m.insertaSiFalta("SELECT COD_USU FROM tblUsuarios WHERE COD_USU='YQAUTOPAGO';",
                     std::string("INSERT INTO tblUsuarios (COD_USU,NOM_USU,ESTATUS,TIP_USU,PASS1_USU,PASS2_USU,COM_USU,"
                                 "MAX_DES) VALUES ('YQAUTOPAGO','YQ AUTOPAGO',0,4,'") +
                         kPasswordAutopago + "','" + kPasswordAutopago + "',0,0);");
    m.escribeVersion(980);
}

void ModificarEstructura983(platform::Connection& cn, MotorBD TipoBD, short VerActual, short VerDestino,
                            const std::string& RutaLog) {
    (void)VerActual;
    (void)VerDestino;
    const std::string hora = clsBaseDatos().GeneraFecHr(1, platform::Now(), TipoBD);
    const Migracion m(cn, TipoBD, "ModificarEstructura983", RutaLog);
    m.llenaNulos("tblRenPedidos", "NUM_REN", "0");
    m.llenaNulos("tblRutas", "ABIERTA", "0");
    m.llenaNulos("tblVisitasRuta", "COD_VEND", "''");
    m.llenaNulos("tblVisitasRuta", "COD_RUTA", "''");
    m.llenaNulos("tblVisitasRuta", "HORA", hora);
    m.llenaNulos("tblCajas", "BLOQ_CAJ", "0");
    m.escribeVersion(983);
    m.registra([&] { RenumerarRenglonesPedidos(cn, TipoBD); });
}

namespace {

// One line of an order, every column as it was read.
using Renglon = std::vector<std::pair<std::string, platform::Variant>>;

// A value as an SQL literal that gives it back unchanged: NULL, a number in
// plain decimal text, a text or a date between quotes.
std::string Literal(const platform::Variant& valor, MotorBD TipoBD) {
    if (platform::isNull(valor)) return "NULL";
    if (std::holds_alternative<std::string>(valor) || std::holds_alternative<platform::DateTime>(valor)) {
        return LiteralSql(platform::CStr(valor), TipoBD);
    }
    return platform::CDec(valor).text;
}

bool EsFechaUHora(int tipo) {
    return tipo == platform::adDate || tipo == platform::adDBDate || tipo == platform::adDBTime ||
           tipo == platform::adDBTimeStamp;
}

// What the read of an order's lines selects: every column. On MySQL the driver
// gives a zero date as Null, which would go back as NULL; there the date and
// time columns are read as text, which goes back as it was.
std::string ColumnasLeidas(platform::Connection& cn, MotorBD TipoBD) {
    if (!EsMySql(TipoBD)) return "*";
    platform::Recordset vacia;
    vacia.Open("SELECT * FROM tblRenPedidos WHERE 1=0;", cn);
    std::string lista;
    bool hayFechas = false;
    for (long i = 0; i < vacia.Fields().Count(); ++i) {
        const platform::Field campo = vacia.Fields(static_cast<size_t>(i));
        std::string nombre = "`";
        for (char c : campo.Name()) nombre += c == '`' ? std::string("``") : std::string(1, c);
        nombre += "`";
        const bool fecha = EsFechaUHora(campo.Type());
        hayFechas = hayFechas || fecha;
        if (!lista.empty()) lista += ',';
        lista += fecha ? "CAST(" + nombre + " AS CHAR) AS " + nombre : nombre;
    }
    vacia.Close();
    return hayFechas ? lista : "*";
}

// The order's lines in the order they are read, every value as it is.
std::vector<Renglon> LeeRenglones(platform::Connection& cn, const std::string& columnas, const std::string& folio) {
    std::vector<Renglon> renglones;
    platform::Recordset lineas;
    lineas.Open("SELECT " + columnas + " FROM tblRenPedidos WHERE FOL_PED='" + folio + "';", cn);
    for (; !lineas.EOF(); lineas.MoveNext()) {
        Renglon& renglon = renglones.emplace_back();
        for (long i = 0; i < lineas.Fields().Count(); ++i) {
            platform::Field campo = lineas.Fields(static_cast<size_t>(i));
            renglon.emplace_back(campo.Name(), campo.Value());
        }
    }
    lineas.Close();
    return renglones;
}

// The same lines numbered from 1 in NUM_REN. The count is a 16-bit integer:
// the 32,767th line overflows before anything is changed.
std::vector<Renglon> Numerados(std::vector<Renglon> renglones) {
    std::int16_t numero = 1;
    for (Renglon& renglon : renglones) {
        for (auto& [columna, valor] : renglon) {
            if (platform::compareTextIgnoringCase(columna, "NUM_REN") == 0) valor = numero;
        }
        if (numero == INT16_MAX) throw platform::vbError(platform::vb::errOverflow);
        ++numero;
    }
    return renglones;
}

std::string Insercion(const Renglon& renglon, MotorBD TipoBD) {
    std::string columnas;
    std::string valores;
    for (const auto& [columna, valor] : renglon) {
        if (!columnas.empty()) columnas += ',';
        columnas += columna;
        if (!valores.empty()) valores += ',';
        valores += Literal(valor, TipoBD);
    }
    return "INSERT INTO tblRenPedidos (" + columnas + ") VALUES (" + valores + ");";
}

void Reemplaza(platform::Connection& cn, const std::string& folio, const std::vector<Renglon>& renglones,
               MotorBD TipoBD) {
    cn.Execute("DELETE FROM tblRenPedidos WHERE FOL_PED='" + folio + "';");
    for (const Renglon& renglon : renglones) cn.Execute(Insercion(renglon, TipoBD));
}

// After a rollback: a table without transactions (MyISAM) keeps what the
// failed rewrite did, so when the order no longer holds the lines read they
// are written back as they were.
void RestauraRenglones(platform::Connection& cn, const std::string& folio, const std::vector<Renglon>& leidos,
                       MotorBD TipoBD) {
    platform::Recordset cuenta;
    cuenta.Open("SELECT COUNT(*) AS TOT_REN FROM tblRenPedidos WHERE FOL_PED='" + folio + "';", cn);
    const bool intactos = platform::CLng(cuenta.Fields("TOT_REN").Value()) == static_cast<long>(leidos.size());
    cuenta.Close();
    if (!intactos) Reemplaza(cn, folio, leidos, TipoBD);
}

// Deletes the order's lines and inserts them again numbered; a failure undoes
// both (on a table without transactions, by writing the lines read back) and rises.
void ReescribeRenglones(platform::Connection& cn, const std::string& folio, const std::vector<Renglon>& leidos,
                        MotorBD TipoBD) {
    const std::vector<Renglon> numerados = Numerados(leidos);
    cn.BeginTrans();
    try {
        Reemplaza(cn, folio, numerados, TipoBD);
    } catch (const platform::Error& error) {
        // A session the server lost has had its transaction undone; nothing more can be sent on it.
        if (error.ConnectionLost()) throw;
        platform::silent([&] { cn.RollbackTrans(); });
        RestauraRenglones(cn, folio, leidos, TipoBD);
        throw;
    }
    cn.CommitTrans();
}

}  // namespace

void RenumerarRenglonesPedidos(platform::Connection& cn, MotorBD TipoBD) {
    const platform::DateTime hoy = platform::Now();
    const platform::DateTime inicio =
        platform::dateFromSerial(platform::dateSerial(platform::DateTime{hoy.year, hoy.month, hoy.day}) - 90);
    const std::string desde = clsBaseDatos().GeneraFecHr(0, inicio, TipoBD);
    platform::Recordset pedidos;
    pedidos.Open(
        "SELECT DISTINCT tblEncPedidos.FOL_PED FROM tblEncPedidos INNER JOIN tblRenPedidos ON "
        "tblEncPedidos.FOL_PED=tblRenPedidos.FOL_PED WHERE (tblEncPedidos.STS_PED NOT IN(2,4)) AND "
        "(FEC_PED>=" +
            desde + ") AND (NUM_REN=0) ORDER BY FOL_PED;",
        cn);
    std::optional<std::string> columnas;  // looked up at the first order
    for (; !pedidos.EOF(); pedidos.MoveNext()) {
        if (!columnas) columnas = ColumnasLeidas(cn, TipoBD);
        const std::string folio = TextoSql(platform::CStr(pedidos.Fields("FOL_PED").Value()), TipoBD);
        ReescribeRenglones(cn, folio, LeeRenglones(cn, *columnas, folio), TipoBD);
    }
    pedidos.Close();
}
