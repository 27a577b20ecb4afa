#pragma once
// Parses a Jet file with libmdb and writes its user tables as a table stream.
// libmdb trusts the file it reads, so this runs only inside the disposable
// process that the isolated reader starts.

#include <string>

#include "platform/jet/JetDump.h"

namespace platform::jet {

// False when libmdb cannot open or parse the file, or the stream cannot be written.
bool dumpJetFile(const std::string& path, DumpWriter& out);

}  // namespace platform::jet
