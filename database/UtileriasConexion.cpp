// The small members of clsBaseDatos around a connection: opening one on the
// shared connection string, closing one, showing its provider errors, and the
// data-source split of an Access connection string.
#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Operator.h"

// Assigning the new object destroys whatever the caller's pointer owned before, open or not.
std::string clsBaseDatos::AbrirConexion(std::unique_ptr<platform::Connection>& cnxConexion,
                                        platform::Operator& pantalla) {
    pantalla.SetMousePointer(platform::vbHourglass);
    cnxConexion = std::make_unique<platform::Connection>();
    cnxConexion->CursorLocation = platform::adUseServer;
    try {
        // User and password are passed empty, so any credentials come from the connection string
        // alone.
        cnxConexion->Open(CadenaConexionCompartida, "", "");
    } catch (const platform::Error& error) {
        // The error is shown, not rethrown, and the pointer is reset below either way; the caller
        // tests the connection's State to learn whether it opened.
        MuestraError(pantalla, error.Number(), error.Description());
    }
    pantalla.SetMousePointer(platform::vbDefault);
    return {};
}

std::string clsBaseDatos::CerrarConexion(std::unique_ptr<platform::Connection>& cnxConexion) {
    // A null pointer or a connection that is not open is only released, never closed.
    if (cnxConexion && cnxConexion->State() == platform::adStateOpen) cnxConexion->Close();
    cnxConexion.reset();
    return {};
}

std::string clsBaseDatos::ColeccionErrores(const platform::Connection& cnxCadena, platform::Operator& pantalla) {
    const char cr = '\r';
    for (const platform::Error& error : cnxCadena.Errors()) {
        // Only carriage returns separate the lines, with each detail indented three spaces. Error
        // 5 gives "Error #5", then the description, Source, SQL State and NativeError, each on its
        // own line.
        const std::string texto = "Error #" + std::to_string(error.Number()) + cr + "   " + error.Description() + cr +
                                  "   (Source: " + error.Source() + ")" + cr + "   (SQL State: " + error.SQLState() +
                                  ")" + cr + "   (NativeError: " + std::to_string(error.NativeError()) + ")" + cr;
        pantalla.MsgBox(texto, platform::vbExclamation, "Error");
    }
    return {};
}

std::string clsBaseDatos::CadenaDeConexion() const { return CadenaConexionCompartida; }

void clsBaseDatos::AccessDirectorioArchivo(const std::string& CadenaDeConexion) {
    const std::string clave = "Data Source=";
    const size_t encontrada = CadenaDeConexion.find(clave);
    // Without the key the text starts at the string's twelfth character.
    const size_t inicio = encontrada == std::string::npos ? clave.size() - 1 : encontrada + clave.size();
    std::string origen = inicio < CadenaDeConexion.size() ? CadenaDeConexion.substr(inicio) : std::string();
    // Example: "Provider=P;Data Source=C:\Datos\app.mdb;Mode=1" leaves origen as
    // "C:\Datos\app.mdb" after the cut at the first ";". AccessNomArchivo then becomes "app.mdb"
    // and AccessDirDatos "C:\Datos\".
    const size_t puntoYComa = origen.find(';');
    // The throw comes before either member is assigned, so both keep their earlier values.
    if (puntoYComa == std::string::npos) throw platform::vbError(platform::vb::errInvalidProcedureCall);
    origen.resize(puntoYComa);

    const size_t diagonal = origen.rfind('\\');
    // A source without a backslash is taken whole as the file name and leaves the folder empty.
    const std::string archivo = diagonal == std::string::npos ? origen : origen.substr(diagonal + 1);
    accessNomArchivo_ = archivo;
    accessDirDatos_ = origen.substr(0, origen.find(archivo));
}
