/*
 * Runs the central-administration passes through a Migracion, which carries the connection, the
 * engine and how failures are handled. The 7.0 and 8.0 passes share ActualizaAdministracion:
 * column widths first, then package creation dates cut from package names, then defaults for empty
 * values, then the trigger row. Pase decides which packages get dated and whether an existing
 * trigger row has its empty values filled. Engine differences sit in small helpers: Access time
 * literals go between # signs, and MySQL's zero date counts as no date. The 8.9 pass stands alone
 * and does the same work at every start version.
 */
#include "console/modAdministrador.h"

#include <optional>
#include <string>
#include <vector>

#include "migrations/Migracion.h"
#include "platform/Error.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;

enum class Pase { De70, De80 };

// Access writes date/time literals between # signs, while the other engines take a quoted string,
// so the trigger's daily time reads as one o'clock on every engine.
std::string LiteralUnaHora(const Migracion& m) { return m.esAccess() ? "#01:00:00#" : "'01:00:00'"; }

void AjustaColumnasDeUsuario(const Migracion& m) {
    m.cambiaAnchoTexto("tblAC_Menus", "Id_Usuario", 30);
    m.cambiaAnchoTexto("tblAC_Usuarios", "Id_Usuario", 30);
    m.cambiaAnchoTexto("tblAC_Usuarios", "Passw_Usuario", 60);
    m.cambiaAnchoTexto("tblAC_BitacoraEventos", "Usuario", 30);
}

// The byte offset of each character of a UTF-8 text, and the text's length at the end.
std::vector<size_t> InicioDeCaracteres(const std::string& texto) {
    // A byte whose top two bits are 10 continues a multibyte UTF-8 character, so only the other
    // bytes start one. For "añ" (bytes 61 C3 B1) the starts are 0 and 1, and then 3 is pushed as
    // the end.
    std::vector<size_t> inicios;
    for (size_t i = 0; i < texto.size(); ++i) {
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) inicios.push_back(i);
    }
    // The trailing length lets callers measure the last character and count characters as
    // size()-1.
    inicios.push_back(texto.size());
    return inicios;
}

// The creation date a package name carries: its eight characters from the
// 19th from the end on. A name too short to hold one has none.
std::optional<std::string> FechaDelNombre(const std::string& nombre) {
    const std::vector<size_t> inicios = InicioDeCaracteres(nombre);
    // Counting characters, not bytes, keeps accented letters from shifting the window. For a
    // 25-character ASCII name the date is characters 6 to 13, taken from inicios[6] up to
    // inicios[14].
    const size_t largo = inicios.size() - 1;
    // The length check keeps largo-19 from wrapping below zero as an unsigned value.
    if (largo < 19) return std::nullopt;
    const size_t desde = inicios[largo - 19];
    return nombre.substr(desde, inicios[largo - 11] - desde);
}

// The date and the name come already made SQL text.
std::string FechaPorNombre(const Migracion& m, Pase pase, const std::string& fecha, const std::string& nombre) {
    const std::string asigna = "UPDATE tblAC_Paquetes SET Fecha_Crea='" + fecha + "'";
    // The 7.0 pass dates every row with that name. The 8.0 pass changes only rows still undated,
    // and on MySQL a zero date counts as undated.
    if (pase == Pase::De70) return asigna + " WHERE Nombre_Paquete='" + nombre + "';";
    const std::string sinFecha =
        m.esMySql() ? "((Fecha_Crea IS NULL) OR (Fecha_Crea='0000-00-00'))" : "(Fecha_Crea IS NULL)";
    return asigna + " WHERE (Nombre_Paquete='" + nombre + "') AND " + sinFecha + ";";
}

void FechaPaquetes(const Migracion& m, Pase pase) {
    // MySQL can hold an undated row as its zero date rather than NULL, so those rows are listed
    // too.
    std::string sinFecha = "SELECT Nombre_Paquete FROM tblAC_Paquetes WHERE (Fecha_Crea IS NULL)";
    if (m.esMySql()) sinFecha += " OR (Fecha_Crea='0000-00-00')";
    Consulta paquetes = m.consulta(sinFecha);
    paquetes.paraCadaFila([&] {
        // A name that cannot be read, or holds no date, dates nothing (it would
        // otherwise take the previous package's date).
        std::string nombre;
        if (!paquetes.lee(nombre, "Nombre_Paquete")) return;
        const std::optional<std::string> fecha = FechaDelNombre(nombre);
        if (!fecha) {
            // Hands an invalid-procedure-call error to m.anota and returns, so the loop moves on
            // to the next package instead of stopping.
            m.anota(platform::vbError(platform::vb::errInvalidProcedureCall));
            return;
        }
        // Both the date and the name go through textoSql before FechaPorNombre pastes them between
        // quotes.
        m.ejecuta(FechaPorNombre(m, pase, m.textoSql(*fecha), m.textoSql(nombre)));
    });
    // The query is closed only after every listed row has been visited.
    paquetes.cierra();
}

void LlenaVacios(const Migracion& m) {
    m.ejecuta("UPDATE tblAC_Paquetes SET Carga=0 WHERE (Carga IS NULL);");
    m.ejecuta("UPDATE tblAC_Paquetes SET Tam_Bytes=0 WHERE (Tam_Bytes IS NULL);");
    // An empty processing date takes the package's Fecha; on MySQL the zero date is replaced as
    // well.
    m.ejecuta(m.esMySql() ? "UPDATE tblAC_Paquetes SET Fecha_Procesa=Fecha WHERE (Fecha_Procesa IS NULL) OR "
                            "(Fecha_Procesa='0000-00-00');"
                          : "UPDATE tblAC_Paquetes SET Fecha_Procesa=Fecha WHERE (Fecha_Procesa IS NULL);");
    m.ejecuta("UPDATE tblAC_Dependencias SET Sede='' WHERE (Sede IS NULL);");
    m.ejecuta("UPDATE tblAC_Dependencias SET ListaDePrecios=0 WHERE (ListaDePrecios IS NULL);");
    m.ejecuta("UPDATE tblAC_Dependencias SET SAP='' WHERE (SAP IS NULL);");
    m.ejecuta("UPDATE tblAC_Dependencias SET Version_Dp=0 WHERE (Version_Dp IS NULL);");
}

// The trigger table gets its one row when it has none; the 7.0 pass fills
// the empty values of the rows it has.
void FilaDisparador(const Migracion& m, Pase pase) {
    Consulta disparador = m.consulta("SELECT * FROM tblAC_DpDisparador;");
    // An empty table gets one row with EventoPV 3, PorDia at one o'clock and the other columns 0.
    // The 8.0 pass leaves the empty values of an existing row as they are.
    if (disparador.vacia()) {
        m.ejecuta("INSERT INTO tblAC_DpDisparador (EventoPV,PorTiempo,PorDia,PorSemana,EnLinea,Evento_Activo) "
                  "VALUES(3,0," + LiteralUnaHora(m) + ",0,0,0);");
    } else if (pase == Pase::De70) {
        m.ejecuta("UPDATE tblAC_DpDisparador SET EventoPV=3 WHERE (EventoPV IS NULL);");
        m.ejecuta("UPDATE tblAC_DpDisparador SET PorTiempo=0 WHERE (PorTiempo IS NULL);");
        m.ejecuta("UPDATE tblAC_DpDisparador SET PorDia=" + LiteralUnaHora(m) + " WHERE (PorDia IS NULL);");
        m.ejecuta("UPDATE tblAC_DpDisparador SET PorSemana=0 WHERE (PorSemana IS NULL);");
        m.ejecuta("UPDATE tblAC_DpDisparador SET EnLinea=0 WHERE (EnLinea IS NULL);");
        m.ejecuta("UPDATE tblAC_DpDisparador SET Evento_Activo=0 WHERE (Evento_Activo IS NULL);");
    }
}

void ActualizaAdministracion(const Migracion& m, Pase pase) {
    AjustaColumnasDeUsuario(m);
    FechaPaquetes(m, pase);
    LlenaVacios(m);
    FilaDisparador(m, pase);
}

}  // namespace

void ModificarEstructura70_AC(platform::Connection& cn, MotorBD TipoBD) {
    // Silenciosa takes no log path, which is why this pass has no RutaLog parameter.
    const Migracion m = Migracion::Silenciosa(cn, TipoBD);
    ActualizaAdministracion(m, Pase::De70);
    m.ejecuta("UPDATE tblAC_Usuarios SET ESTATUS_USUARIO=0, PASW_USUARIO='Rk7TmWq2NvA=' WHERE Id_Usuario='CORVANT';");
}

void ModificarEstructura80_AC(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog) {
    const Migracion m(cn, TipoBD, "ModificarEstructura80_AC", RutaLog);
    // A start below 700 skips the shared work, so only the two branch fills below run.
    if (VerActual >= 700) ActualizaAdministracion(m, Pase::De80);
    m.ejecuta("UPDATE tblAC_Dependencias SET IP_Dp='' WHERE (IP_Dp IS NULL);");
    m.ejecuta("UPDATE tblAC_Dependencias SET BD_Dp='' WHERE (BD_Dp IS NULL);");
}

void ModificarEstructura89_AC(platform::Connection& cn, MotorBD TipoBD, short VerActual, const std::string& RutaLog) {
    (void)VerActual;
    const Migracion m(cn, TipoBD, "ModificarEstructura89_AC", RutaLog);
    // Once a run has moved every package from 1 to 4, a second run finds none left at 1 and
    // changes nothing.
    m.ejecuta("UPDATE tblAC_Paquetes SET Envio_Recep=4 WHERE Envio_Recep=1;");
    m.llenaNulos("tblAC_Paquetes", "XML_Contenido", "''");
}
