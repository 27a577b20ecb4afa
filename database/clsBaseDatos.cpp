#include "database/clsBaseDatos.h"

#include "database/modPrincipal.h"
#include "platform/Connection.h"
#include "platform/Error.h"
#include "platform/Recordset.h"

clsBaseDatos::clsBaseDatos() { ManejadorDatos(0); }

clsBaseDatos::~clsBaseDatos() = default;

void clsBaseDatos::ManejadorDatos(long vNewValue) {
    if (vNewValue < INT16_MIN || vNewValue > INT16_MAX) throw platform::vbError(platform::vb::errOverflow);
    manejadorDatos_ = static_cast<std::int16_t>(vNewValue);
}

std::string clsBaseDatos::CadenaEstBDs() {
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + RutaAplicacion +
           "\\EstBDs.mdb;Persist Security Info=False;Jet OLEDB:Database Password=";
}

void clsBaseDatos::AbreEstBDs(platform::Connection& catalogo) {
    catalogo.CursorLocation = platform::adUseClient;
    catalogo.ConnectionString = CadenaEstBDs();
    catalogo.Open();
}
