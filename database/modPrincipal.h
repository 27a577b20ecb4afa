#pragma once
// The program-wide values and the helpers the whole updater shares.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/MotorBD.h"

namespace platform {
class Connection;
class Operator;
}  // namespace platform

// The program folder, stored at start-up; the catalog and the logs live there.
extern std::string RutaAplicacion;

// The connection string that clsBaseDatos::AbrirConexion opens with and
// CadenaDeConexion returns. Nothing in the updater assigns it: it stays empty.
extern std::string CadenaConexionCompartida;

// The error box: "Ocurrió un error:" and the description on the next line,
// titled "Error " and the number, with the exclamation icon and an OK button.
void MuestraError(platform::Operator& pantalla, long Numero, const std::string& Descripcion);

// One value of a section of the suite's settings file "TOVRIN.INI" in the
// folder given: "(error)" when the file, the section or the key is missing.
std::string LeeValorIni(const std::string& Seccion, const std::string& Llave, const std::string& Carpeta);

// Whether the listing that `sql` returns (SHOW TABLES, sp_tables, a column or
// index listing) holds `nombre` in its field `campo`, by position or by name,
// letter case aside. Errors rise to the caller.
bool ListadoContiene(platform::Connection& cn, const std::string& sql, size_t campo, const std::string& nombre);
bool ListadoContiene(platform::Connection& cn, const std::string& sql, std::string_view campo,
                     const std::string& nombre);

// Every name of the listing's field `campo` (by position or by name), in the
// listing's order, NULLs left out. Errors rise to the caller.
std::vector<std::string> NombresEnListado(platform::Connection& cn, const std::string& sql, size_t campo);
std::vector<std::string> NombresEnListado(platform::Connection& cn, const std::string& sql, std::string_view campo);

// The first of the names that equals `nombre` letter case aside, as it is spelled there.
std::optional<std::string> NombreEntre(const std::vector<std::string>& nombres, const std::string& nombre);

// The name as the listing spells it, when it holds `nombre` letter case aside.
std::optional<std::string> NombreEnListado(platform::Connection& cn, const std::string& sql, size_t campo,
                                           const std::string& nombre);

// Whether the database on cn lists the table, letter case aside. Errors rise.
bool ExisteTabla(platform::Connection& cn, MotorBD TipoBD, const std::string& tabla);

// Whether the database on cn lists the central-administration users table
// tblAC_Usuarios or the branch users table tblDp_Usuarios. Errors rise.
bool ExisteTablaACUsuarios(platform::Connection& cn, MotorBD TipoBD);
bool ExisteTablaDpUsuarios(platform::Connection& cn, MotorBD TipoBD);
