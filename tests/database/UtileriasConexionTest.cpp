// The connection utilities and property accessors of clsBaseDatos, and the
// error box of modPrincipal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/clsBaseDatos.h"
#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "support/Errors.h"
#include "support/RecordingBackend.h"
#include "support/ScriptedOperator.h"
#include "support/TestServer.h"

namespace {

using testsupport::ScriptedOperator;

// Sets the shared connection string for one test and empties it again after.
class CadenaCompartida {
public:
    // The destructor empties the global string again, so a test that never sets it, like the
    // failing open below, finds it empty whatever ran before.
    explicit CadenaCompartida(const std::string& cadena) { CadenaConexionCompartida = cadena; }
    ~CadenaCompartida() { CadenaConexionCompartida.clear(); }
};

// Keeps the style of each mouse-pointer change the operator recorded, in call order, and drops
// every other kind of call, so a test can compare the whole sequence of pointer changes.
std::vector<int> Punteros(const ScriptedOperator& operador) {
    std::vector<int> punteros;
    for (const auto& llamada : operador.calls()) {
        if (llamada.kind == ScriptedOperator::Call::Pointer) punteros.push_back(llamada.style);
    }
    return punteros;
}

TEST(AccessDirectorioArchivo, SplitsTheDataSourceIntoFolderAndFile) {
    struct Caso {
        const char* cadena;
        const char* carpeta;
        const char* archivo;
    };
    const Caso casos[] = {
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Datos\\Negocio.mdb;User Id=Admin;Password=", "C:\\Datos\\",
         "Negocio.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Negocio.mdb;User Id=Admin;Password=", "", "Negocio.mdb"},
        // A folder named like the file: the folder is what stands before the name's first occurrence.
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Negocio.mdb\\Negocio.mdb;", "C:\\", "Negocio.mdb"},
        // Without "Data Source=" the text starts at the string's twelfth character.
        {"Provider=X;Archivo=C:\\a\\b.mdb;", "Archivo=C:\\a\\", "b.mdb"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Datos\\;", "", ""},
    };
    // Each case gets a fresh object, so a case whose data source yields nothing cannot pass by
    // keeping the folder or file of the case before it.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.cadena);
        clsBaseDatos bd;
        bd.AccessDirectorioArchivo(caso.cadena);
        EXPECT_EQ(bd.AccessDirDatos(), caso.carpeta);
        EXPECT_EQ(bd.AccessNomArchivo(), caso.archivo);
    }
}

TEST(AccessDirectorioArchivo, ADataSourceWithoutASemicolonAfterItFailsAndChangesNothing) {
    clsBaseDatos bd;
    // Known values are set first so the check after the failing call can show that neither field
    // was touched.
    bd.AccessDirDatos("C:\\Antes\\");
    bd.AccessNomArchivo("Antes.mdb");
    // The data source runs to the end of the string with no semicolon after it, and the call must
    // raise invalid procedure call.
    EXPECT_EQ(testsupport::errorNumber(
                  [&] { bd.AccessDirectorioArchivo("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Datos\\N.mdb"); }),
              platform::vb::errInvalidProcedureCall);
    EXPECT_EQ(bd.AccessDirDatos(), "C:\\Antes\\");
    EXPECT_EQ(bd.AccessNomArchivo(), "Antes.mdb");
}

TEST(PropiedadesDeTexto, KeepWhatTheyAreGivenAndStartEmpty) {
    clsBaseDatos bd;
    EXPECT_EQ(bd.RutaEstructura(), "");
    EXPECT_EQ(bd.AccessDirDatos(), "");
    EXPECT_EQ(bd.AccessNomArchivo(), "");
    EXPECT_EQ(bd.CadenaDeConexion(), "");
    bd.RutaEstructura("C:\\Estructura");
    EXPECT_EQ(bd.RutaEstructura(), "C:\\Estructura");
    // The string is set only after the object exists and is still seen, so the connection string
    // is read from the shared global, not kept per object.
    CadenaCompartida cadena("DSN=ventas");
    EXPECT_EQ(bd.CadenaDeConexion(), "DSN=ventas");
}

TEST(AbrirConexion, OpensANewServerCursorConnectionOnTheSharedString) {
    testsupport::ScratchDatabase db;
    CadenaCompartida cadena(db.connectionString());
    ScriptedOperator pantalla;
    clsBaseDatos bd;
    // A live connection is passed in and its address kept, to show that AbrirConexion puts a new
    // connection in its place rather than reusing the one it got.
    auto cnx = std::make_unique<platform::Connection>();
    platform::Connection* anterior = cnx.get();
    EXPECT_EQ(bd.AbrirConexion(cnx, pantalla), "");
    ASSERT_NE(cnx, nullptr);
    EXPECT_NE(cnx.get(), anterior);
    EXPECT_EQ(cnx->State(), platform::adStateOpen);
    EXPECT_EQ(cnx->CursorLocation, platform::adUseServer);
    EXPECT_EQ(cnx->ConnectionString, db.connectionString());
    // The hourglass is shown while the connection opens, and the default pointer comes back after
    // it.
    EXPECT_EQ(Punteros(pantalla), (std::vector<int>{platform::vbHourglass, platform::vbDefault}));
    EXPECT_TRUE(pantalla.boxes().empty());
}

TEST(AbrirConexion, AFailingOpenIsShownAndGoesNoFurther) {
    // Nothing assigns the shared string: it is empty, and the driver manager refuses it.
    ScriptedOperator pantalla;
    pantalla.answerNextBox(platform::vbOK, "Ocurrió un error:\r\n");
    clsBaseDatos bd;
    // The pointer starts empty. After the failed open it holds a connection that stayed closed,
    // and the method still returns an empty string, reporting the failure only through the box.
    std::unique_ptr<platform::Connection> cnx;
    EXPECT_EQ(bd.AbrirConexion(cnx, pantalla), "");
    ASSERT_NE(cnx, nullptr);
    EXPECT_EQ(cnx->State(), platform::adStateClosed);
    const auto caja = pantalla.boxes().at(0);
    EXPECT_EQ(caja.style, platform::vbExclamation);
    EXPECT_THAT(caja.title, testing::StartsWith("Error -"));
    EXPECT_THAT(caja.text, testing::HasSubstr("Data source name not found"));
    // The pointer is restored on the failing path as well.
    EXPECT_EQ(Punteros(pantalla), (std::vector<int>{platform::vbHourglass, platform::vbDefault}));
}

TEST(CerrarConexion, ClosesAnOpenConnectionAndReleasesEveryOne) {
    testsupport::ScratchDatabase db;
    clsBaseDatos bd;
    auto abierta = std::make_unique<platform::Connection>();
    abierta->Open(db.connectionString());
    // Closing an open connection returns an empty string and resets the caller's pointer to null.
    EXPECT_EQ(bd.CerrarConexion(abierta), "");
    EXPECT_EQ(abierta, nullptr);

    auto cerrada = std::make_unique<platform::Connection>();
    EXPECT_EQ(bd.CerrarConexion(cerrada), "");
    EXPECT_EQ(cerrada, nullptr);

    // A null pointer is accepted and also returns an empty string.
    std::unique_ptr<platform::Connection> ninguna;
    EXPECT_EQ(bd.CerrarConexion(ninguna), "");
}

TEST(ColeccionErrores, OneBoxPerProviderErrorInOrder) {
    testsupport::RecordingServer servidor;
    servidor.fail("SELECT * FROM tblNada;",
                  platform::Error::fromDiagnostics({{"42S02", 208, "Invalid object name 'tblNada'."},
                                                    {"01000", 0, "Statement(s) could not be prepared."}},
                                                   "Microsoft OLE DB Provider for SQL Server"));
    platform::Connection cn;
    cn.Open("Provider=SQLOLEDB.1; Data Source=servidor\\");
    ScriptedOperator pantalla;
    clsBaseDatos bd;
    // The connection has not failed yet, so its error collection is empty and no box is shown.
    bd.ColeccionErrores(cn, pantalla);
    EXPECT_TRUE(pantalla.boxes().empty());

    // The scripted failure raises a nonzero error and fills the connection's collection with the
    // two diagnostics, in the order given.
    EXPECT_NE(testsupport::errorNumber([&] { cn.Execute("SELECT * FROM tblNada;"); }), 0);
    // One OK answer is queued for each box expected.
    pantalla.answerNextBox(platform::vbOK);
    pantalla.answerNextBox(platform::vbOK);
    EXPECT_EQ(bd.ColeccionErrores(cn, pantalla), "");
    const auto cajas = pantalla.boxes();
    ASSERT_EQ(cajas.size(), 2u);
    // Each box's text is the heading with the error's number, then the description, source, SQL
    // state and native error, each on its own line with three leading blanks and ending in a
    // carriage return.
    EXPECT_EQ(cajas[0].text, "Error #" + std::to_string(cn.Errors()[0].Number()) +
                                 "\r   Invalid object name 'tblNada'.\r"
                                 "   (Source: Microsoft OLE DB Provider for SQL Server)\r"
                                 "   (SQL State: 42S02)\r   (NativeError: 208)\r");
    EXPECT_THAT(cajas[1].text, testing::HasSubstr("   (SQL State: 01000)\r   (NativeError: 0)\r"));
    EXPECT_EQ(cajas[0].title, "Error");
    EXPECT_EQ(cajas[0].style, platform::vbExclamation);
    // The collection is kept.
    EXPECT_EQ(cn.Errors().size(), 2u);
}

TEST(MuestraError, NamesTheNumberInTheTitleAndTheDescriptionBelowItsHeading) {
    ScriptedOperator pantalla;
    pantalla.answerNextBox(platform::vbOK);
    // The number goes in the title after "Error ", and the text is the Spanish heading, a CR LF
    // pair, then the description unchanged.
    MuestraError(pantalla, -2147467259, "Falla de prueba");
    const auto caja = pantalla.boxes().at(0);
    EXPECT_EQ(caja.text, "Ocurrió un error:\r\nFalla de prueba");
    EXPECT_EQ(caja.title, "Error -2147467259");
    EXPECT_EQ(caja.style, platform::vbExclamation);
}

}  // namespace
