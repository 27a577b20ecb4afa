/*
 * Runs after the 5.1 structure step and fills its data: NULLs in the new package and print-area
 * columns become 0, a NULL invoice legend gets its text, and two airtime amount rows move from
 * COD_EMPRESA 1 to 0. It then sets REST_PTOS=1 on every article whose COD1_ART equals a trimmed
 * CLAVE_TA, gives the "Áreas de Surtido" option to templates and users, and writes version 510.
 * Every statement goes through one Migracion, which carries the handler name and the log path.
 */
#include "migrations/version5/modVersion51.h"

#include "migrations/Migracion.h"

namespace {

using migraciones::Consulta;
using migraciones::Migracion;
using migraciones::OpcionMenu;

// One definition serves both the template rows and the user rows, so the two always name the same
// option.
const OpcionMenu kAreasSurtido{178, "mnuTabAreaSurt", "Áreas de Surtido", 160, 10};

void LlenaValores(const Migracion& m) {
    m.ejecuta("UPDATE tblEncPaquetes SET REC_MODIF=0 WHERE REC_MODIF IS NULL;");
    // Only MODIF_OPC is tested; in a row where it is NULL, all three flags are set to 0.
    m.ejecuta("UPDATE tblRenPaquetes SET MODIF_OPC=0,MODIF_INT=0,MODIF_LISTA=0 WHERE MODIF_OPC IS NULL;");
    m.ejecuta("UPDATE tblAreasImpresion SET TIPO=0 WHERE TIPO IS NULL;");
    m.ejecuta(
        "UPDATE tblParametrosGenerales SET FE_MENSAJE='Este documento es una impresión de un Comprobante Fiscal "
        "Digital, con Año y Número de Autorización del contribuyente: [XXXXX] y ha sido generado mediante el servicio "
        "de Facturación Electrónica ATEB-COFIDI, autorizado por el SAT mediante Oficio Número 66745, publicado en el "
        "sitio web del SAT el 2010-05-12T14:00:00' WHERE FE_MENSAJE IS NULL;");
    // Only rows still under COD_EMPRESA 1 move. A rerun finds none and changes nothing.
    m.ejecuta("UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=1) AND (CLAVE_TA='M040');");
    m.ejecuta("UPDATE tblMontosTA SET COD_EMPRESA=0 WHERE (COD_EMPRESA=1) AND (CLAVE_TA='M050');");
}

// Trims blanks at both ends, as VB's Trim does.
std::string SinBlancos(const std::string& texto) {
    // Only spaces count as blanks, not tabs. For example, "  AB " gives inicio 2 and last 3, so
    // substr(2, 2) is "AB".
    const size_t inicio = texto.find_first_not_of(' ');
    // An empty or all-blank text yields "".
    if (inicio == std::string::npos) return {};
    return texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
}

// Every article whose code is an airtime amount key earns no points.
void MarcaArticulosTiempoAire(const Migracion& m) {
    Consulta montos = m.consulta("SELECT CLAVE_TA FROM tblMontosTA ORDER BY COD_EMPRESA;");
    montos.paraCadaFila([&] {
        std::string clave;
        // A row whose key cannot be read is skipped. A key listed twice just repeats the same
        // update.
        if (montos.lee(clave, "CLAVE_TA")) {
            // The key is trimmed before the match, so an article whose code has padding matches.
            // The key is passed through textoSql before it goes into the quoted literal.
            m.ejecuta("UPDATE tblCatArticulos SET REST_PTOS=1 WHERE COD1_ART='" + m.textoSql(SinBlancos(clave)) +
                      "';");
        }
    });
    montos.cierra();
}

}  // namespace

void ActualizaCamposVersion51(platform::Connection& cn, std::string RutaImagenes, MotorBD TipoBD,
                              platform::Operator& lblMensaje, const std::string& RutaLog) {
    (void)RutaImagenes;
    (void)lblMensaje;
    const Migracion m(cn, TipoBD, "ActualizaCamposVersion51", RutaLog);
    LlenaValores(m);
    MarcaArticulosTiempoAire(m);
    // Template rows are added for profiles 0 through 3.
    m.agregaPlantilla(kAreasSurtido, {0, 1, 2, 3});
    // Users with TIP_USU below 2 also get the option directly.
    m.agregaUsuarios("SELECT COD_USU FROM tblUsuarios WHERE TIP_USU<2;", kAreasSurtido);
    m.escribeVersion(510);
}
