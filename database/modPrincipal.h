#pragma once
// The program-wide values and the helpers the whole updater shares.

#include <string>

namespace platform {
class Connection;
}

// The program folder, stored at start-up; the catalog and the logs live there.
extern std::string RutaAplicacion;

// One value of a section of the suite's settings file "TOVRIN.INI" in the
// folder given: "(error)" when the file, the section or the key is missing.
std::string LeeValorIni(const std::string& Seccion, const std::string& Llave, const std::string& Carpeta);

// Whether the database on cn lists the central-administration users table
// tblAC_Usuarios or the branch users table tblDp_Usuarios. Errors rise.
bool ExisteTablaACUsuarios(platform::Connection& cn, short TipoBD);
bool ExisteTablaDpUsuarios(platform::Connection& cn, short TipoBD);
