#pragma once
// Text helpers for values written into SQL literals.

#include <string>

#include "database/MotorBD.h"

// A text read from the database, a settings file or the operator, ready to go
// between the quotes of an SQL literal and arrive unchanged: apostrophes
// doubled on every engine and, on MySQL, backslashes doubled too, since that server reads a
// backslash as the start of an escape.
std::string TextoSql(const std::string& texto, MotorBD TipoBD);

// The same between its quotes: the whole SQL literal of the text.
std::string LiteralSql(const std::string& texto, MotorBD TipoBD);
