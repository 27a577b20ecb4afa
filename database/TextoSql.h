#pragma once
// Text helpers for values written into SQL literals.

#include <string>

// Doubles every apostrophe, so that the text stays whole between the quotes of
// an SQL literal on every engine.
std::string DuplicaApostrofos(const std::string& texto);
