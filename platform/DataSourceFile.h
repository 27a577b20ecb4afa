#pragma once
// A data source's keywords as its odbc.ini holds them now, read as the driver
// manager (unixODBC) reads them. The driver manager and the driver keep what
// they once read of a data source for the life of the process; these are
// read afresh on each call.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::odbc {

// The section from the user's file when that defines it, else from the
// system's; each key once, its first line, "Driver" among them; nothing when
// neither file defines it. As unixODBC reads a file:
// - a line is read 999 bytes at a time: the rest of a longer line is a line
//   of its own (a heading, a comment or a key as its text makes it);
// - before the first heading only blank lines and comments ('#' or ';' after
//   any blanks) may come, and that heading must start in the first column;
//   any other line there makes the whole file count as defining nothing;
// - after it, a line whose text starts with '[' is a heading, blanks before
//   it or not; its name runs to the first ']' or, without one, to the end;
// - the first section of a name counts, names compared without regard to case;
// - a line without '=' is a key with an empty value.
using Keywords = std::vector<std::pair<std::string, std::string>>;
std::optional<Keywords> dataSourceKeywords(const std::string& name);

}  // namespace platform::odbc
