#pragma once
// Text comparison the way Jet's General sort order does it: letter case never
// matters; accents only break ties when ordering.

#include <string>
#include <string_view>

namespace platform::jet {

// The text with its letter case folded away (UTF-8 in, UTF-8 out).
std::string foldCase(std::string_view text);

bool equalIgnoringCase(std::string_view a, std::string_view b);

// <0, 0 or >0 as `a` sorts before, with or after `b`.
int compareText(std::string_view a, std::string_view b);

}  // namespace platform::jet
