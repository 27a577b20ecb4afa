#pragma once
// Version codes: three digits, the version without its dots (993 is 9.9.3,
// 605 is 6.0). A database's tblVersion.VER is read as text and cut to its
// first three characters.

#include <string>
#include <string_view>
#include <vector>

#include "platform/Variant.h"

// As the operator sees a code: first character, ".", second, ".", the rest
// (993 "9.9.3", 0 "0..").
std::string TextoVersion(long long codigo);

// The first three characters of a code's decimal text joined by dots, as the
// error titles and the companion step's texts show them (8600 "8.6.0").
std::string TextoVersionTresDigitos(long long codigo);

// The code of a VER value: the integer of the first three characters of its
// text. Raises VB's conversion errors (94 for Null, 13 for text that is no number).
short CodigoDeVer(const platform::Variant& ver);

// The version of a database from its VER values, highest first as the query
// sorts them: the first row's code, then each row whose number is above the
// version so far replaces it, cut again to three digits. The arithmetic is
// wide, so a VER of any size gives its first three digits. Empty: 0.
short VersionDeFilas(const std::vector<platform::Variant>& vers);

// The number a text begins with (VB's Val): blanks skipped, an optional sign,
// digits with an optional decimal point and exponent; 0 when there is none.
double Val(std::string_view texto);
