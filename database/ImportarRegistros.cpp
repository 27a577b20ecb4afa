// The record import: every "tbl" table of a source database copied row by row
// into the destination, with its progress kept in "YQTMP.MDB" so that a
// second call carries on where the first stopped.
#include <fstream>
#include <string>
#include <vector>

#include "database/BaseProgreso.h"
#include "database/CatalogoAdox.h"
#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Operator.h"
#include "platform/Recordset.h"
#include "platform/RunLog.h"

namespace {

const char* const kCrLf = "\r\n";
constexpr long kErrorEnComando = -2147217900;  // 0x80040E14

// Only these numeric types turn a null or empty value into a bare 0. Every other type gets ''.
bool EsNumerico(int tipo) {
    switch (tipo) {
        case platform::adSmallInt:
        case platform::adInteger:
        case platform::adSingle:
        case platform::adDouble:
        case platform::adCurrency:
        case platform::adDecimal:
        case platform::adTinyInt:
        case platform::adBigInt:
        case platform::adNumeric: return true;
        default: return false;
    }
}

// A date-time column (adDBTimeStamp) is written as a date and time literal:
// written bare, its value would break every insert of the table.
bool EsFecha(int tipo) {
    return tipo == platform::adDate || tipo == platform::adDBDate || tipo == platform::adDBTime ||
           tipo == platform::adDBTimeStamp;
}

bool EsTexto(int tipo) {
    return tipo == platform::adChar || tipo == platform::adVarChar || tipo == platform::adLongVarChar ||
           tipo == platform::adVarWChar || tipo == platform::adLongVarWChar;
}

// This is a substring test on the field name, so any date column whose name contains HORA or
// HR_GENERA is written as a time only. A column named HORA_SALIDA is one example.
bool EsHora(const std::string& campo) {
    return campo.find("HORA") != std::string::npos || campo.find("HR_GENERA") != std::string::npos;
}

// An insert error of these tables is skipped without asking.
bool SeOmiteSinPreguntar(long numero, const std::string& tabla) {
    // A skipped error is still written to the error log as omitted.
    return numero == kErrorEnComando && (tabla == "tblConceptoIE" || tabla == "tblFolios");
}

// Every backslash in the path is turned into a forward slash, so the log sits in RutaAplicacion
// under YQError.log.
std::string ArchivoErrores() {
    std::string archivo = RutaAplicacion + "\\YQError.log";
    for (char& c : archivo) {
        if (c == '\\') c = '/';
    }
    return archivo;
}

}  // namespace

// One instance serves one run. Corre opens both connections and must come before any copy. The
// connections live as long as the object.
class clsBaseDatos::Importacion {
public:
    Importacion(clsBaseDatos& baseDatos, platform::Operator& lblMensaje)
        : baseDatos_(baseDatos), lblMensaje_(lblMensaje) {}

    // Table names are first gathered into an in-memory, client-side recordset, so the catalog read
    // is finished before any row is copied. rfind with position 0 is a case-sensitive prefix test,
    // so only names starting with lowercase "tbl" are kept.
    void Corre(const std::string& cnxStringOrigen, const std::string& cnxStringDestino) {
        platform::Recordset tablas;
        tablas.CursorLocation = platform::adUseClient;
        tablas.Fields().Append("NOM_TABLA", platform::adVarWChar, 50);
        tablas.Open();
        BaseProgreso progreso;
        origen_.Open(cnxStringOrigen, "", "");
        destino_.Open(cnxStringDestino, "", "");
        for (const std::string& nombre : TablasDelCatalogo(cnxStringOrigen)) {
            if (nombre.rfind("tbl", 0) != 0) continue;
            tablas.AddNew();
            tablas.Fields("NOM_TABLA").SetValue(nombre);
            tablas.Update();
        }
        // MoveFirst is only called when the list has rows. With no tables, the while loop does not
        // run.
        if (!(tablas.BOF() && tablas.EOF())) tablas.MoveFirst();
        while (!tablas.EOF()) {
            // An abort ends the whole import at once. The tables after this one are not touched,
            // and no progress is noted for this one.
            if (!CopiaTabla(progreso, platform::CStr(tablas.Fields("NOM_TABLA").Value()))) return;
            tablas.MoveNext();
        }
    }

private:
    enum class Desenlace { Insertada, Omitida, Abortada };

    // False when the operator aborted.
    bool CopiaTabla(BaseProgreso& progreso, const std::string& tabla) {
        // The name is shown even for tables that the progress base already marks as copied.
        lblMensaje_.SetProgress(tabla);
        // Tables already recorded in BaseProgreso are passed over. This is what lets a second call
        // resume after the last finished table.
        if (progreso.Copiada(tabla)) return true;
        // The destination table is emptied first, so a table left half-copied by an aborted run
        // starts again from nothing. tblMenus keeps its rows, and the source rows are added to
        // them.
        if (tabla != "tblMenus") platform::silent(destino_, "DELETE FROM " + tabla);
        platform::Recordset filas;
        filas.Open("SELECT * FROM " + tabla + ";", origen_, platform::adOpenForwardOnly, platform::adLockReadOnly);
        // The column list is built once, from the first row's field names. An empty table issues
        // no INSERT but is still marked as copied.
        const std::string campos = filas.EOF() ? std::string() : ListaCampos(filas);
        std::int32_t registro = 0;
        while (!filas.EOF()) {
            const std::string valores = ListaValores(filas);
            // Returning here skips AnotaCopiada, so an aborted table is copied again in full on
            // the next call.
            if (Inserta(tabla, campos, valores) == Desenlace::Abortada) return false;
            filas.MoveNext();
            ++registro;
            lblMensaje_.SetProgress("<" + tabla + "> # de Registro:" + std::to_string(registro));
            lblMensaje_.DoEvents();
        }
        filas.Close();
        // A table is marked only after every row has been handled, omitted rows included.
        progreso.AnotaCopiada(tabla);
        return true;
    }

    // Names are joined with commas in field order. This is the same order ListaValores uses, so
    // columns and values pair by position.
    static std::string ListaCampos(platform::Recordset& filas) {
        std::string campos;
        for (long i = 0; i < filas.Fields().Count(); ++i) {
            if (i > 0) campos += ",";
            campos += filas.Fields(static_cast<size_t>(i)).Name();
        }
        return campos;
    }

    std::string ListaValores(platform::Recordset& filas) const {
        std::string valores;
        for (long i = 0; i < filas.Fields().Count(); ++i) {
            if (i > 0) valores += ",";
            valores += Literal(filas.Fields(static_cast<size_t>(i)));
        }
        return valores;
    }

    // The value as a MySQL literal.
    std::string Literal(const platform::Field& campo) const {
        const platform::Variant valor = campo.Value();
        const int tipo = campo.Type();
        // A null in an adInteger field becomes 0, and a null in a text field becomes ''. An empty
        // value in a date column also becomes ''.
        if (platform::isNull(valor) || platform::CStr(valor).empty()) return EsNumerico(tipo) ? "0" : "''";
        // Timestamps are built in FechaYHora so that the time part comes from the value.
        // GeneraFecHr's code 2 would use the clock's time instead.
        if (tipo == platform::adDBTimeStamp) return FechaYHora(platform::CDate(valor));
        if (EsFecha(tipo)) {
            // Code 1 gives a quoted HH:MM:SS, and code 0 gives a quoted YYYY-MM-DD.
            return baseDatos_.GeneraFecHr(EsHora(campo.Name()) ? 1 : 0, platform::CDate(valor), MotorBD::MySql);
        }
        if (EsTexto(tipo)) {
            // This copy is needed because ConvierteComillas rewrites its argument in place.
            std::string texto = platform::CStr(valor);
            // Appended piece by piece: GCC 12 wrongly reports -Wrestrict on `"literal" + std::string` once inlined.
            std::string literal = "'";
            literal += baseDatos_.ConvierteComillas(texto, MotorBD::MySql);
            literal += '\'';
            return literal;
        }
        // True is written as -1, false as 0.
        if (tipo == platform::adBoolean) return platform::CBool(valor) ? "-1" : "0";
        // Numeric types and any type not handled above are written bare, as CStr renders them.
        return platform::CStr(valor);
    }

    // 'YYYY-MM-DD HH:MM:SS': the date literal with the time of the value, not of the clock.
    std::string FechaYHora(const platform::DateTime& valor) const {
        const std::string fecha = baseDatos_.GeneraFecHr(0, valor, MotorBD::MySql);
        const std::string hora = baseDatos_.GeneraFecHr(1, valor, MotorBD::MySql);
        // The date literal loses its closing quote, and the time literal loses its opening quote.
        // The two are joined by a space, which yields one quoted date-time literal.
        return fecha.substr(0, fecha.size() - 1) + " " + hora.substr(1);
    }

    // Inserts one row; a failure asks the operator (or is skipped at once for
    // the tables that expect it) and Retry sends the same statement again.
    Desenlace Inserta(const std::string& tabla, const std::string& campos, const std::string& valores) {
        // The statement is built once, so a Retry resends exactly the same text.
        const std::string sql = "INSERT INTO " + tabla + " (" + campos + ") VALUES (" + valores + ");";
        for (;;) {
            try {
                destino_.Execute(sql, long{platform::adCmdText} + long{platform::adExecuteNoRecords});
                return Desenlace::Insertada;
            } catch (const platform::Error& error) {
                if (error.ConnectionLost()) throw;  // no answer could bring the row in
                // hayError_ stays true while the operator is asked. It is cleared only after the
                // log is written, so it stays true if AnotaError throws.
                baseDatos_.hayError_ = true;
                const int respuesta = SeOmiteSinPreguntar(error.Number(), tabla)
                                          ? platform::vbIgnore
                                          : Pregunta(error, tabla, campos, valores);
                // An abort returns without writing anything to the log.
                if (respuesta == platform::vbAbort) return Desenlace::Abortada;
                const bool reintenta = respuesta == platform::vbRetry;
                // A retried error is logged with a trailing "Reintentar" line before the statement
                // is sent again.
                AnotaError(error, tabla, campos, valores, reintenta);
                baseDatos_.hayError_ = false;
                // Ignore, or any answer other than Abort or Retry, drops the row and moves on to
                // the next one.
                if (!reintenta) return Desenlace::Omitida;
            }
        }
    }

    int Pregunta(const platform::Error& error, const std::string& tabla, const std::string& campos,
                 const std::string& valores) {
        // The box title is the error number. The body repeats the table, the columns and the
        // values that failed.
        return lblMensaje_.MsgBox(error.Description() + kCrLf + kCrLf + "AGREGAR A" + kCrLf + "TABLA : " + tabla +
                                      kCrLf + "CAMPOS : " + campos + kCrLf + "VALORES : " + valores,
                                  platform::vbCritical + platform::vbAbortRetryIgnore, std::to_string(error.Number()));
    }

    static void AnotaError(const platform::Error& error, const std::string& tabla, const std::string& campos,
                           const std::string& valores, bool reintenta) {
        // The file is opened in binary append mode, so kCrLf is written as is and earlier entries
        // are kept.
        std::ofstream archivo(ArchivoErrores(), std::ios::binary | std::ios::app);
        archivo << kCrLf << (reintenta ? "Error :" : "Error Omitido :") << kCrLf << error.Description() << kCrLf
                << "AGREGAR A" << kCrLf << "TABLA : " << tabla << kCrLf << "CAMPOS :" << campos << kCrLf
                << "VALORES :" << valores << kCrLf;
        if (reintenta) archivo << "Reintentar" << kCrLf;
        // The stream state is checked after all the writes, and any failed write raises
        // errPathFileAccess.
        if (!archivo) throw platform::vbError(platform::vb::errPathFileAccess);
    }

    clsBaseDatos& baseDatos_;
    platform::Operator& lblMensaje_;
    platform::Connection origen_;
    platform::Connection destino_;
};

// hayError_ is reset before each run. Exceptions that Inserta rethrows, such as a lost connection,
// leave this method unhandled.
void clsBaseDatos::ImportarRegistros(const std::string& cnxStringOrigen, const std::string& cnxStringDestino,
                                     platform::Operator& lblMensaje) {
    hayError_ = false;
    Importacion(*this, lblMensaje).Corre(cnxStringOrigen, cnxStringDestino);
}

// Quotes are replaced, not escaped: ' becomes a two-byte acute accent and " a three-byte closing
// quote. The scan resumes after the inserted bytes, so a replacement is never rescanned.
// Backslashes are then doubled in place by ConvierteBackSlash. Its return value is unused, and the
// result is read from Texto.
std::string clsBaseDatos::ConvierteComillas(std::string& Texto, MotorBD TipoBD) const {
    const auto reemplaza = [&](char buscado, const std::string& por) {
        for (size_t i = Texto.find(buscado); i != std::string::npos; i = Texto.find(buscado, i + por.size())) {
            Texto.replace(i, 1, por);
        }
    };
    reemplaza('\'', "\xC2\xB4");      // acute accent
    reemplaza('"', "\xE2\x80\x9D");   // right double quotation mark
    if (Texto.find('\\') != std::string::npos) ConvierteBackSlash(Texto, TipoBD);
    return Texto;
}
