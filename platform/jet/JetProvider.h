#pragma once
// The stand-in for the Jet 4.0 OLE DB provider: opens a Jet (.mdb) file read-only
// and answers the catalog queries the updater sends to it.

#include <memory>
#include <string>

#include "platform/ConnectionBackend.h"

namespace platform::jet {

// dataSource is the connection string's "Data Source" value as written
// ("C:\folder\EstBDs.mdb" style backslashes are read as path separators).
// Throws platform::Error when the file is missing or not a Jet database.
std::unique_ptr<ConnectionBackend> openJetProvider(const std::string& dataSource);

}  // namespace platform::jet
