#include "migrations/version9/modVersion98.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

using migraciones::ProgresoCorrida;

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

// A column of a table: its name and ADO type.
struct Columna {
    std::string nombre;
    int tipo;
};

// A table's columns as an empty query of it gives them.
std::vector<Columna> Columnas(platform::Connection& cn, const std::string& tabla) {
    platform::Recordset vacia;
    vacia.Open("SELECT * FROM " + tabla + " WHERE 1=0;", cn);
    std::vector<Columna> columnas;
    for (long i = 0; i < vacia.Fields().Count(); ++i) {
        const platform::Field campo = vacia.Fields(static_cast<size_t>(i));
        columnas.push_back({campo.Name(), campo.Type()});
    }
    vacia.Close();
    return columnas;
}

// What the read of an order's lines selects: every column. On MySQL the driver
// gives a zero date as Null, which would go back as NULL; there the date and
// time columns are read as text, which goes back as it was.
std::string ColumnasLeidas(platform::Connection& cn, MotorBD TipoBD) {
    if (!EsMySql(TipoBD)) return "*";
    std::string lista;
    bool hayFechas = false;
    for (const Columna& columna : Columnas(cn, "tblRenPedidos")) {
        std::string nombre = "`";
        for (char c : columna.nombre) nombre += c == '`' ? std::string("``") : std::string(1, c);
        nombre += "`";
        const bool fecha = EsFechaUHora(columna.tipo);
        hayFechas = hayFechas || fecha;
        if (!lista.empty()) lista += ',';
        lista += fecha ? "CAST(" + nombre + " AS CHAR) AS " + nombre : nombre;
    }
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

std::string Insercion(const std::string& tabla, const Renglon& renglon, MotorBD TipoBD) {
    std::string columnas;
    std::string valores;
    for (const auto& [columna, valor] : renglon) {
        if (!columnas.empty()) columnas += ',';
        columnas += columna;
        if (!valores.empty()) valores += ',';
        valores += Literal(valor, TipoBD);
    }
    return "INSERT INTO " + tabla + " (" + columnas + ") VALUES (" + valores + ");";
}

// After a failed rewrite and its rollback: a table without transactions
// (MyISAM) keeps what the rewrite did, so when the order no longer holds the
// lines read they are written back as they were.
void RestauraRenglones(platform::Connection& cn, const std::string& folio, const std::vector<Renglon>& leidos,
                       MotorBD TipoBD) {
    platform::Recordset cuenta;
    cuenta.Open("SELECT COUNT(*) AS TOT_REN FROM tblRenPedidos WHERE FOL_PED='" + folio + "';", cn);
    const bool intactos = platform::CLng(cuenta.Fields("TOT_REN").Value()) == static_cast<long>(leidos.size());
    cuenta.Close();
    if (intactos) return;
    cn.Execute("DELETE FROM tblRenPedidos WHERE FOL_PED='" + folio + "';");
    for (const Renglon& renglon : leidos) cn.Execute(Insercion("tblRenPedidos", renglon, TipoBD));
}

// The table where the numbered lines of an order wait while the order is
// rewritten, so that they never live only in the program's memory: a table of
// the renumbering's own, made with the columns of tblRenPedidos when the first
// order needs it and dropped once every order is done. Within a run two
// records (ProgresoCorrida) say what a stop left: "renglones" while the table
// may be there, and "renglones <folio>" from the moment the table holds every
// numbered line of that order until the order has them back, so that the next
// run finishes that order from the table and drops it. Outside a run nothing
// is recorded.
class Resguardo {
public:
    Resguardo(platform::Connection& cn, MotorBD TipoBD)
        : cn_(cn), TipoBD_(TipoBD), progreso_(ProgresoCorrida::actual()) {}

    // What a stopped run left under way: the order it was rewriting gets its
    // numbered lines back from the table, and the table is dropped.
    void completaDetenido() {
        if (!progreso_ || !progreso_->enCurso(kBloqueTabla)) return;
        for (const std::string& bloque : progreso_->enCursoDesde(BloqueOrden(""))) {
            poneDeVuelta(bloque.substr(BloqueOrden("").size()));
        }
        if (migraciones::Migracion::Silenciosa(cn_, TipoBD_).tieneTabla(kTabla)) {
            cn_.Execute(migraciones::BorraTablaSql(TipoBD_, kTabla));
        }
        progreso_->limpia(cn_, TipoBD_, kBloqueTabla);
    }

    // The order's lines numbered from 1 in the order read: kept in the table,
    // then deleted from the order and put back from the table in one
    // transaction. A refused statement leaves the order as it was read and rises.
    void reescribe(const std::string& folio, const std::vector<Renglon>& leidos) {
        const std::vector<Renglon> numerados = Numerados(leidos);
        if (!hecha_) crea();
        for (const Renglon& renglon : numerados) cn_.Execute(Insercion(kTabla, renglon, TipoBD_));
        marca(BloqueOrden(folio));
        try {
            poneDeVuelta(folio);
        } catch (const platform::Error& error) {
            // A session the server lost has had its transaction undone; nothing more can be sent on it.
            if (error.ConnectionLost()) throw;
            RestauraRenglones(cn_, TextoSql(folio, TipoBD_), leidos, TipoBD_);
            limpia(BloqueOrden(folio));
            throw;
        }
    }

    // Drops the table this call made, unless an order still waits in it.
    void suelta() {
        if (!hecha_ || pendiente_) return;
        cn_.Execute(migraciones::BorraTablaSql(TipoBD_, kTabla));
        hecha_ = false;
        limpia(std::string(kBloqueTabla));
    }

private:
    static constexpr const char* kTabla = "tblActualizacionRenPedidos";
    static constexpr std::string_view kBloqueTabla = "renglones";
    static std::string BloqueOrden(const std::string& folio) { return std::string(kBloqueTabla) + " " + folio; }

    void crea() {
        marca(std::string(kBloqueTabla));
        cn_.Execute(migraciones::CopiaTablaSql(TipoBD_, kTabla, "*", "tblRenPedidos", "1=0"));
        hecha_ = true;
    }

    // DELETE FROM tblRenPedidos and INSERT ... SELECT from the table, in line
    // order, all or none; then the order's record is cleared.
    void poneDeVuelta(const std::string& folio) {
        pendiente_ = folio;
        if (columnas_.empty()) {
            for (const Columna& columna : Columnas(cn_, kTabla)) {
                columnas_ += (columnas_.empty() ? "" : ",") + columna.nombre;
            }
        }
        const std::string donde = " WHERE FOL_PED='" + TextoSql(folio, TipoBD_) + "'";
        migraciones::TodoONada(cn_, [](auto&& fin) { fin(); return true; }, [&] {
            cn_.Execute("DELETE FROM tblRenPedidos" + donde + ";");
            cn_.Execute("INSERT INTO tblRenPedidos (" + columnas_ + ") SELECT " + columnas_ + " FROM " + kTabla +
                        donde + " ORDER BY NUM_REN;");
            return true;
        });
        limpia(BloqueOrden(folio));
    }

    void marca(const std::string& bloque) {
        if (progreso_) progreso_->marca(cn_, TipoBD_, bloque);
    }
    void limpia(const std::string& bloque) {
        if (progreso_) progreso_->limpia(cn_, TipoBD_, bloque);
        if (pendiente_ && bloque == BloqueOrden(*pendiente_)) pendiente_.reset();
    }

    platform::Connection& cn_;
    MotorBD TipoBD_;
    ProgresoCorrida* progreso_;
    bool hecha_ = false;  // made by this call and not dropped yet
    std::optional<std::string> pendiente_;  // the order whose lines wait in the table
    std::string columnas_;  // the table's columns, read when first put back
};

}  // namespace

void RenumerarRenglonesPedidos(platform::Connection& cn, MotorBD TipoBD) {
    Resguardo resguardo(cn, TipoBD);
    resguardo.completaDetenido();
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
    try {
        for (; !pedidos.EOF(); pedidos.MoveNext()) {
            if (!columnas) columnas = ColumnasLeidas(cn, TipoBD);
            const std::string folio = platform::CStr(pedidos.Fields("FOL_PED").Value());
            resguardo.reescribe(folio, LeeRenglones(cn, *columnas, TextoSql(folio, TipoBD)));
        }
    } catch (const platform::Error& error) {
        // The failure that ends the renumbering is the one reported.
        if (!error.ConnectionLost()) platform::silent([&] { resguardo.suelta(); });
        throw;
    }
    pedidos.Close();
    resguardo.suelta();
}
