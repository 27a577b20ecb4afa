/*
 * Connection string text is parsed into ordered key/value pairs with case-insensitive keys, and
 * the pairs can be written back as ODBC text. Parser walks the text with one position, skipping
 * blanks and stray ';' separators, then reads a key up to '=' and a bare, quoted or braced value.
 * Each pair goes through set, so a repeated key replaces the value but keeps its first spelling
 * and place. Failures go through malformed, which carries only a position or a key.
 */
#include "platform/ConnectionString.h"

#include <algorithm>

#include "platform/Error.h"

namespace platform {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

[[noreturn]] void malformed(const std::string& why) {
    // The standard ADO error supplies the number, description and source; only the reason is
    // appended.
    Error standard = adoError(ado::errBadInitString, "Microsoft OLE DB Service Components");
    throw Error(standard.Number(), standard.Description() + " (" + why + ")", standard.Source());
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    ConnectionString run() {
        ConnectionString result;
        // The comma operator runs skipBlanks before each test, and a bare ';' step skips empty
        // segments such as ";;".
        while (skipBlanks(), pos_ < text_.size()) {
            if (text_[pos_] == ';') {
                ++pos_;
                continue;
            }
            std::string key = readKey();
            std::string value = readValue(key);
            result.set(std::move(key), std::move(value));
        }
        return result;
    }

private:
    void skipBlanks() {
        while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    }

    std::string place() const { return "at character " + std::to_string(pos_ + 1); }

    std::string readKey() {
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != '=' && text_[pos_] != ';') ++pos_;
        std::string key(trimmed(text_.substr(start, pos_ - start)));
        if (pos_ >= text_.size() || text_[pos_] != '=') {
            malformed("a keyword without '=' before character " + std::to_string(pos_ + 1));
        }
        // This catches text such as "=1", where nothing comes before the '='.
        if (key.empty()) malformed("a value without a keyword " + place());
        ++pos_;  // '='
        return key;
    }

    std::string readValue(const std::string& key) {
        skipBlanks();
        // "Key=;" and a key with '=' at the end of the text both give an empty value.
        if (pos_ >= text_.size() || text_[pos_] == ';') return {};
        char first = text_[pos_];
        std::string value;
        if (first == '\'' || first == '"') {
            value = readEnclosed(key, first);
        } else if (first == '{') {
            value = readEnclosed(key, '}');
        } else {
            // A bare value runs to the next ';' and is trimmed; it may hold '=' or quote
            // characters inside it.
            size_t start = pos_;
            while (pos_ < text_.size() && text_[pos_] != ';') ++pos_;
            return std::string(trimmed(text_.substr(start, pos_ - start)));
        }
        skipBlanks();
        // After a closing quote, only blanks may come before the ';' or the end, so "Pwd='a'b"
        // fails.
        if (pos_ < text_.size() && text_[pos_] != ';') {
            malformed("unexpected text after the quoted value of '" + key + "' " + place());
        }
        return value;
    }

    // A value between an opening character and `close`; a doubled close
    // character stands for one.
    std::string readEnclosed(const std::string& key, char close) {
        // This skips the opener; for '{' the close is '}', and a quote closes on the same quote.
        ++pos_;
        std::string value;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c != close) {
                value += c;
            } else if (pos_ < text_.size() && text_[pos_] == close) {
                value += close;
                ++pos_;
            } else {
                return value;
            }
        }
        malformed("the value of '" + key + "' has no closing " + std::string(1, close));
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// Values holding ; { } = or blanks at either end are braced, because a bare value would be split
// there or trimmed.
bool needsBraces(const std::string& value) {
    return value.find_first_of(";{}=") != std::string::npos ||
           (!value.empty() && (isBlank(value.front()) || isBlank(value.back())));
}

}  // namespace

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Only ASCII letters fold; other bytes must match exactly, and the four-iterator
        // std::equal makes strings of different lengths unequal.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

ConnectionString ConnectionString::parse(std::string_view text) { return Parser(text).run(); }

std::optional<std::string> ConnectionString::get(std::string_view key) const {
    for (const auto& [k, v] : pairs_) {
        if (equalsIgnoringCase(k, key)) return v;
    }
    return std::nullopt;
}

std::optional<std::string> ConnectionString::getAny(std::initializer_list<std::string_view> keys) const {
    for (std::string_view key : keys) {
        // The order of the keys given decides the result, not their order in the string.
        if (auto value = get(key)) return value;
    }
    return std::nullopt;
}

void ConnectionString::set(std::string key, std::string value) {
    for (auto& [k, v] : pairs_) {
        if (equalsIgnoringCase(k, key)) {
            // The value is replaced in place; the key keeps its first spelling and position.
            v = std::move(value);
            return;
        }
    }
    pairs_.emplace_back(std::move(key), std::move(value));
}

void ConnectionString::remove(std::string_view key) {
    std::erase_if(pairs_, [&](const auto& pair) { return equalsIgnoringCase(pair.first, key); });
}

std::string ConnectionString::toOdbc() const {
    std::string text;
    for (const auto& [key, value] : pairs_) {
        text += key + "=";
        if (needsBraces(value)) {
            text += "{";
            // Inside braces only '}' is doubled, so "a}b" is written as {a}}b}.
            for (char c : value) text += c == '}' ? std::string("}}") : std::string(1, c);
            text += "}";
        } else {
            text += value;
        }
        text += ";";
    }
    return text;
}

}  // namespace platform
