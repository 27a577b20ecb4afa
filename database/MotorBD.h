#pragma once
// The database engine a run works on (TipoBD), by the code the suite gives it.

#include <iosfwd>

enum class MotorBD : short { Access = 2, SqlServer = 3, MySql = 4 };

// MySQL reads a backslash in a literal as an escape and has its own names
// (LENGTH, SHOW TABLES): every engine-specific form asks this one question.
constexpr bool EsMySql(MotorBD motor) { return motor == MotorBD::MySql; }

// The engine's name ("Access", "SqlServer", "MySql"), for traces and messages.
std::ostream& operator<<(std::ostream& salida, MotorBD motor);
