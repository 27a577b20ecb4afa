/*
 * Case-insensitive equality and accent-aware ordering of UTF-8 text through glib. All-ASCII text
 * takes a byte-wise path; other text goes through Unicode case folding. compareText orders first
 * by folded text with combining marks removed, then by the folded text itself, so accents only
 * break ties.
 */
#include "platform/jet/JetText.h"

#include <glib.h>

#include <memory>

namespace platform::jet {

namespace {

struct GFreeDeleter {
    // Lets GString own the buffers that g_utf8_normalize and g_utf8_casefold allocate, releasing
    // them with g_free.
    void operator()(gchar* text) const { g_free(text); }
};
using GString = std::unique_ptr<gchar, GFreeDeleter>;

// Bytes from 0x80 up only occur in multi-byte UTF-8 sequences, so all-lower bytes mean one byte
// per character and byte-wise lowering is enough.
bool isAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// Case-folded, decomposed, and with the accents dropped: the primary sort key.
std::string baseLetters(std::string_view text) {
    std::string folded = foldCase(text);
    if (isAscii(folded)) return folded;
    GString decomposed(g_utf8_normalize(folded.data(), static_cast<gssize>(folded.size()), G_NORMALIZE_NFD));
    // g_utf8_normalize gives NULL on invalid UTF-8, which then keeps its accents.
    if (!decomposed) return folded;
    std::string base;
    for (const gchar* p = decomposed.get(); *p != '\0'; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        // NFD splits "é" into "e" plus a combining mark, so dropping marks gives "é" and "e" the
        // same base.
        if (g_unichar_ismark(c)) continue;
        char utf8[6];
        base.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
    }
    return base;
}

int sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

std::string foldCase(std::string_view text) {
    if (isAscii(text)) {
        std::string folded(text);
        for (char& c : folded) c = g_ascii_tolower(c);
        return folded;
    }
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    GString folded(g_utf8_casefold(text.data(), static_cast<gssize>(text.size())));
    return folded ? std::string(folded.get()) : std::string(text);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (g_ascii_tolower(a[i]) != g_ascii_tolower(b[i])) return false;
        }
        return true;
    }
    return foldCase(a) == foldCase(b);
}

int compareText(std::string_view a, std::string_view b) {
    // "Éa" against "eb": bases "ea" and "eb" decide. "é" against "e": equal bases, so the folded
    // bytes put "e" (0x65) before "é" (0xC3…).
    if (int byBase = sign(baseLetters(a).compare(baseLetters(b)))) return byBase;
    return sign(foldCase(a).compare(foldCase(b)));
}

}  // namespace platform::jet
