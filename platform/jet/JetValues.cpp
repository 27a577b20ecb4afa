/*
 * Turns the writer's text values into the bytes Jet 4 stores, and checks names and column types.
 * storeValue dispatches on the column type to a parser (range-checked whole numbers, finite
 * doubles, yes/no words, dates) and an encoder (little-endian integers, IEEE doubles, UTF-16LE
 * text through iconv). Every rejection is a std::runtime_error whose message shows the value
 * through quoted. Names go through the same UTF-16 conversion, both for checkName's length limit
 * and for nameKey, whose folding covers only ASCII and Latin-1 capitals.
 */
#include "JetValues.h"

#include <iconv.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace jetwriter {
namespace {

constexpr std::size_t kMaxNameLength = 64;
// Any of these bytes anywhere in a name makes checkName throw.
constexpr std::string_view kCharactersNotInNames = ".!`[]";

std::runtime_error failure(const std::string& text) { return std::runtime_error(text); }

// Shows a value in a message: cut short when long, control characters written as escapes.
std::string quoted(std::string_view value) {
    constexpr std::size_t kShown = 40;
    constexpr std::string_view kHex = "0123456789abcdef";
    std::string shown = "'";
    // Starts at 40 bytes, then steps back past UTF-8 continuation bytes (10xxxxxx) so no character
    // is split: with "é" in bytes 39 and 40, value[40] is 0xA9, so cut becomes 39.
    std::size_t cut = std::min(kShown, value.size());
    while (cut > 0 && cut < value.size() && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    for (const char c : value.substr(0, cut)) {
        const auto byte = static_cast<unsigned char>(c);
        // Tab and newline get short escapes, other bytes below 0x20 become \xNN (0x1B gives
        // "\x1b"), and bytes from 0x80 up pass through as UTF-8.
        if (c == '\t') shown += "\\t";
        else if (c == '\n') shown += "\\n";
        else if (byte < 0x20) shown += std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
        else shown += c;
    }
    return shown + (cut < value.size() ? "...'" : "'");
}

// Owns one iconv descriptor, closed by the destructor, which is why copying is deleted.
class Utf8ToUtf16 {
public:
    Utf8ToUtf16() : cd_(iconv_open("UTF-16LE", "UTF-8")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw failure("cannot convert UTF-8 to UTF-16 on this system");
    }
    ~Utf8ToUtf16() { iconv_close(cd_); }
    Utf8ToUtf16(const Utf8ToUtf16&) = delete;
    Utf8ToUtf16& operator=(const Utf8ToUtf16&) = delete;

    Bytes convert(std::string_view utf8) {
        // Null buffers put the descriptor back in its initial state, so a conversion that failed
        // part-way cannot affect the next call.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // iconv takes a non-const input pointer, so the view is copied.
        std::string in(utf8);
        // The extra 4 bytes keep the buffer non-empty even for empty input.
        Bytes out(in.size() * 2 + 4);  // a UTF-8 byte never yields more than two UTF-16 bytes
        char* inPtr = in.data();
        std::size_t inLeft = in.size();
        auto* outPtr = reinterpret_cast<char*>(out.data());
        std::size_t outLeft = out.size();
        // iconv returns -1 on an invalid or truncated sequence; the buffer is sized so that
        // running out of room should not occur.
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            throw failure("text " + quoted(utf8) + " is not valid UTF-8");
        // outLeft counts the unused tail, which is dropped.
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t cd_;
};

std::uint16_t unitAt(const Bytes& utf16, std::size_t index) {
    // Low byte first: bytes 0x41 0x00 give 0x0041.
    return static_cast<std::uint16_t>(utf16[2 * index] | utf16[2 * index + 1] << 8);
}

// Adds 0x20 only to A–Z and Latin-1 0xC0–0xDE except 0xD7 (×): 0xC9 É becomes 0xE9 é. Capitals
// elsewhere stay as they are, so names differing only in their case there stay distinct.
std::uint16_t foldCase(std::uint16_t unit) {
    const bool asciiUpper = unit >= u'A' && unit <= u'Z';
    const bool latin1Upper = unit >= 0xC0 && unit <= 0xDE && unit != 0xD7;
    return asciiUpper || latin1Upper ? static_cast<std::uint16_t>(unit + 0x20) : unit;
}

template <typename Number>
Number parseWhole(std::string_view text, long long low, long long high, const char* typeText) {
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc() && end == text.data() + text.size() && number >= low && number <= high)
        return static_cast<Number>(number);
    throw failure(quoted(text) + " is not " + typeText + " (a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high) + ")");
}

double parseDouble(std::string_view text) {
    double number = 0;
    // from_chars ignores the locale, so '.' is always the decimal point; it also reads "inf" and
    // "nan", which isfinite then refuses.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        throw failure(quoted(text) + " is not a Double (a finite decimal number written with '.')");
    return number;
}

bool parseYesNo(std::string_view text) {
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    throw failure(quoted(text) + " is not a Yes/No value (1, 0, true or false)");
}

bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Callers run this only after hasDateShape has checked that these positions hold digits, so the
// from_chars result goes unchecked.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
    int number = 0;
    std::from_chars(text.data() + at, text.data() + at + count, number);
    return number;
}

// Checks only the layout (10 characters for a date, 19 with the time); field ranges are checked in
// parseDateTime.
bool hasDateShape(std::string_view text) {
    if (text.size() != 10 && text.size() != 19) return false;
    if (!isDigits(text.substr(0, 4)) || text[4] != '-' || !isDigits(text.substr(5, 2)) || text[7] != '-' ||
        !isDigits(text.substr(8, 2)))
        return false;
    return text.size() == 10 || (text[10] == ' ' && isDigits(text.substr(11, 2)) && text[13] == ':' &&
                                 isDigits(text.substr(14, 2)) && text[16] == ':' && isDigits(text.substr(17, 2)));
}

// Jet keeps a date as days since 1899-12-30 in a double. The fraction is the time of day
// counted forward from the date even before 1899-12-30: 1899-12-29 06:00 is -1.25.
double parseDateTime(std::string_view text) {
    using namespace std::chrono;
    const std::string rule = " is not a Date/Time (YYYY-MM-DD or YYYY-MM-DD HH:MM:SS, years 100 to 9999)";
    if (!hasDateShape(text)) throw failure(quoted(text) + rule);
    // The parts are built unchecked; date.ok() below refuses dates such as 2023-02-29.
    const year_month_day date{year{digitsAt(text, 0, 4)}, month{static_cast<unsigned>(digitsAt(text, 5, 2))},
                              day{static_cast<unsigned>(digitsAt(text, 8, 2))}};
    const int hours = text.size() == 19 ? digitsAt(text, 11, 2) : 0;
    const int minutes = text.size() == 19 ? digitsAt(text, 14, 2) : 0;
    const int seconds = text.size() == 19 ? digitsAt(text, 17, 2) : 0;
    // Four digits cap the year at 9999, and this refuses years below 100.
    if (!date.ok() || date.year() < year{100} || hours > 23 || minutes > 59 || seconds > 59)
        throw failure(quoted(text) + rule);
    // 1900-01-01 is 2 days after 1899-12-30.
    const double days = (sys_days{date} - sys_days{year{1899} / December / 30}).count();
    const double timeOfDay = (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
    // Subtracting on the negative side keeps the time running forward from the date; 1900-01-01
    // 12:00 is 2 + 0.5 = 2.5.
    return days < 0 ? days - timeOfDay : days + timeOfDay;
}

// Lowest byte first: 0x1234 with size 2 gives 34 12.
Bytes littleEndian(std::uint64_t value, std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

Bytes doubleBytes(double value) { return littleEndian(std::bit_cast<std::uint64_t>(value), 8); }

Bytes textBytes(const Column& column, std::string_view text) {
    Bytes utf16 = toJetText(text);
    const std::size_t characters = utf16.size() / 2;
    // Counted in UTF-16 units, so a character outside the Basic Multilingual Plane takes two of
    // the column's characters. Memo columns have no per-column limit; both kinds meet
    // kMaxMemoBytes.
    if (column.type == ColumnType::Text && characters > static_cast<std::size_t>(column.size))
        throw failure(quoted(text) + " has " + std::to_string(characters) + " characters; the column holds " +
                      std::to_string(column.size));
    if (utf16.size() > kMaxMemoBytes)
        throw failure("a memo of " + std::to_string(characters) + " characters is longer than this writer stores (" +
                      std::to_string(kMaxMemoBytes / 2) + ")");
    return utf16;
}

Bytes storedBytes(const Column& column, std::string_view text) {
    switch (column.type) {
    case ColumnType::Byte: return littleEndian(parseWhole<std::uint8_t>(text, 0, 255, "a Byte"), 1);
    case ColumnType::Integer:
        // The range is checked as signed, then the same bits are stored: -1 becomes FF FF.
        return littleEndian(static_cast<std::uint16_t>(parseWhole<std::int16_t>(text, -32768, 32767, "an Integer")), 2);
    case ColumnType::Long:
        return littleEndian(static_cast<std::uint32_t>(parseWhole<std::int32_t>(
                                text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                                "a Long Integer")),
                            4);
    case ColumnType::Double: return doubleBytes(parseDouble(text));
    case ColumnType::DateTime: return doubleBytes(parseDateTime(text));
    case ColumnType::Text:
    case ColumnType::Memo: return textBytes(column, text);
    // storeValue handles Yes/No before reaching here, so this case only ends at the throw.
    case ColumnType::YesNo: break;
    }
    throw failure("no stored bytes for this column type");
}

}  // namespace

Bytes toJetText(std::string_view utf8) {
    // One descriptor per thread, opened on the first call, because a descriptor holds conversion
    // state.
    thread_local Utf8ToUtf16 converter;
    Bytes utf16 = converter.convert(utf8);
    // The NUL check runs on UTF-16 units, after conversion has already refused invalid UTF-8.
    for (std::size_t i = 0; i < utf16.size() / 2; ++i)
        if (unitAt(utf16, i) == 0) throw failure("text " + quoted(utf8) + " holds the NUL character");
    if (!utf16.empty() && unitAt(utf16, 0) == 0xFEFF)
        throw failure("text " + quoted(utf8) + " begins with U+FEFF (a byte order mark)");
    return utf16;
}

void checkName(std::string_view name) {
    if (name.empty()) throw failure("a name cannot be empty");
    // Converting first makes invalid UTF-8 or NUL fail before the length check, and the length
    // counts UTF-16 units.
    const Bytes utf16 = toJetText(name);
    if (utf16.size() / 2 > kMaxNameLength)
        throw failure("name " + quoted(name) + " is longer than " + std::to_string(kMaxNameLength) + " characters");
    if (name.front() == ' ') throw failure("name " + quoted(name) + " begins with a space");
    // Bytes from 0x80 up are never below 0x20 and never in the refused list, so only ASCII control
    // characters and those five marks are refused.
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) throw failure("name " + quoted(name) + " holds a control character");
        if (kCharactersNotInNames.find(c) != std::string_view::npos)
            throw failure("name " + quoted(name) + " holds '" + c + "', which Jet names cannot hold");
    }
}

std::u16string nameKey(std::string_view name) {
    const Bytes utf16 = toJetText(name);
    std::u16string key;
    // Keys compare as UTF-16 after foldCase, so "Name" and "NAME" share a key and "É" and "é" do
    // too.
    for (std::size_t i = 0; i < utf16.size() / 2; ++i) key += static_cast<char16_t>(foldCase(unitAt(utf16, i)));
    return key;
}

bool isFixedLength(ColumnType type) { return type != ColumnType::Text && type != ColumnType::Memo; }

std::size_t fixedLength(ColumnType type) {
    switch (type) {
    case ColumnType::Byte: return 1;
    case ColumnType::Integer: return 2;
    case ColumnType::Long: return 4;
    case ColumnType::Double:
    case ColumnType::DateTime: return 8;
    // Text, Memo and Yes/No take no bytes in the fixed area.
    default: return 0;
    }
}

TypeCode typeCode(ColumnType type) {
    switch (type) {
    case ColumnType::Byte: return kByteCode;
    case ColumnType::Integer: return kIntegerCode;
    case ColumnType::Long: return kLongCode;
    case ColumnType::Double: return kDoubleCode;
    case ColumnType::Text: return kTextCode;
    case ColumnType::Memo: return kMemoCode;
    case ColumnType::YesNo: return kBoolCode;
    case ColumnType::DateTime: return kDateTimeCode;
    }
    // Reached only for a value outside the enumerators, such as an integer cast to ColumnType.
    throw failure("unknown column type " + std::to_string(static_cast<int>(type)));
}

std::string typeName(const Column& column) {
    switch (column.type) {
    case ColumnType::Byte: return "Byte";
    case ColumnType::Integer: return "Integer";
    case ColumnType::Long: return "Long";
    case ColumnType::Double: return "Double";
    case ColumnType::Text: return "Text(" + std::to_string(column.size) + ")";
    case ColumnType::Memo: return "Memo";
    case ColumnType::YesNo: return "YesNo";
    case ColumnType::DateTime: return "DateTime";
    }
    return "unknown type " + std::to_string(static_cast<int>(column.type));
}

void checkColumnType(const Column& column) {
    // Called only to throw on an unknown type; its result is discarded.
    typeCode(column.type);
    if (column.type == ColumnType::Text && (column.size < 1 || column.size > 255))
        throw failure("a Text column holds 1 to 255 characters, not " + std::to_string(column.size));
}

StoredValue storeValue(const Column& column, const Value& value) {
    // NULL counts as No, invalid text throws, and the answer travels only in present.
    if (column.type == ColumnType::YesNo) return {value && parseYesNo(*value), {}};
    if (!value) return {false, {}};
    return {true, storedBytes(column, *value)};
}

}  // namespace jetwriter
