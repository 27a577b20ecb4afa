#pragma once
// Reads a Jet file's user tables in a child process, so that a file that makes
// the parser crash or loop costs an error and never the program. The child
// (forked, not exec'd) parses the file with libmdb and streams the tables back
// through a pipe (JetDump.h); the parent reads the stream within a time and
// size limit, kills the child when a limit is hit, and accepts the tables only
// from a child that exited cleanly after a complete, well-formed stream.
// The fork copies only the calling thread: call it where no other thread can
// hold a lock the parser needs (the updater reads its catalog on its one thread).

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/jet/JetDatabase.h"

namespace platform::jet {

struct ReadLimits {
    std::chrono::milliseconds timeLimit{10000};
    // Stream bytes allowed per byte of file, and on top of that.
    std::size_t bytesPerFileByte = 64;
    std::size_t extraBytes = std::size_t{64} << 20;
};

// Throws the provider's "Unrecognized database format" error for a file that
// cannot be parsed within the limits; the file must exist.
JetDatabase readJetFileIsolated(const std::string& path, const ReadLimits& limits = {});

}  // namespace platform::jet
