#pragma once
// The connection string of a SQL Server database, built from the window's
// boxes:
//   "Provider=SQLOLEDB.1; Password=<password>; Persist Security Info=True;
//    User ID=<user>; Initial Catalog=<database>; Data Source=<server>\<instance>"
// The password is taken as typed; the other values without blanks at either
// end. A value that the connection-string syntax would read otherwise (one
// holding ';', a quote or a brace, or beginning or ending with a blank) is
// written between double quotes with its own double quotes doubled, so that
// what the operator typed can never add or change a keyword.

#include <string>

std::string CadenaConexionSqlServer(const std::string& password, const std::string& usuario,
                                    const std::string& baseDatos, const std::string& servidor,
                                    const std::string& instancia);

// Where a connection string goes, in the words that follow "la base de datos"
// in the operator's boxes: 'del origen de datos "Ventas"' for a data source,
// '"Ventas" del servidor "equipo\instancia"' for SQL Server. Never the user
// or the password.
std::string DescribeOrigen(const std::string& CadenaConexion);

// One value as a connection string holds it (see above).
std::string ValorCadenaConexion(const std::string& valor);

// VB's Trim: without the blanks at either end.
std::string Trim(const std::string& texto);
