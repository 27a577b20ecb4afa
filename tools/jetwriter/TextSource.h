#pragma once
// The readable text form of Jet tables, from which the build writes .mdb files:
//
//   # a comment; blank lines are ignored
//   table tblTablas
//   column NUMERO Integer
//   column NOMBRE Text(50)
//   column BD Byte
//   row 1<TAB>tblVersion<TAB>0
//
// A table's column lines come before its row lines. A column line ends with its type: Byte,
// Integer, Long, Double, Text(n) with n from 1 to 255, Memo, YesNo or DateTime; the name is what
// stands between the keyword and the type. After "row" and one space or tab come the values,
// separated by tabs, one per column: \N alone is NULL, \t \n \r and \\ stand for a tab, a line feed,
// a carriage return and a backslash, and an empty field is the empty text. Values are written as
// writeDatabase takes them (JetWriter.h). Lines may end in CR LF.

#include <istream>
#include <vector>

#include "platform/jet/JetWriter.h"

namespace jetwriter {

// Throws std::runtime_error starting with "line N: " at the first line that is not well formed
// or holds a value that does not fit its column.
std::vector<Table> readTextSource(std::istream& in);

}  // namespace jetwriter
