#pragma once
// What an ADOX Catalog gives the record import: the names of the tables of the
// database a connection string names, as its Tables collection lists them.
// The catalog opens a connection of its own for the listing.

#include <string>
#include <vector>

// Every table and view of the database, in the provider's schema order: by
// kind (tables, views, ...), then by name. A Jet file lists its user tables by
// name. Raises the provider's error when the database cannot be opened or listed.
std::vector<std::string> TablasDelCatalogo(const std::string& cadenaConexion);
