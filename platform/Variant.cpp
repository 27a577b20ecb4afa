/*
 * Implements VB-style conversions between Variant kinds. Integer, currency and decimal conversions
 * go through DecimalParts, an exact digit-string form that is rounded half-to-even and
 * range-checked, so no binary rounding enters them. Doubles are read and written with
 * std::from_chars and std::to_chars. Dates are kept as civil fields and turned to and from serial
 * days counted from 1899-12-30; text dates are read year-first or day-first. Failures raise VB
 * errors through vbError: invalid use of Null, type mismatch or overflow.
 */
#include "platform/Variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/Error.h"

namespace platform {
namespace {

[[noreturn]] void raise(long vbNumber) { throw vbError(vbNumber); }

// Only spaces and tabs are trimmed.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// An empty string counts as digits, which lets parseDecimal accept "5." and ".5".
bool isDigits(std::string_view s) {
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// ---- exact decimals ------------------------------------------------------

struct DecimalParts {
    bool negative = false;
    std::string intDigits;   // no leading zeros; empty means 0
    std::string fracDigits;  // no trailing zeros
};

// Reads "[+-]digits[.digits]" (at least one digit somewhere).
std::optional<DecimalParts> parseDecimal(std::string_view s) {
    // "-007.500" gives negative, integer digits "7" and fraction digits "5".
    DecimalParts parts;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        parts.negative = s.front() == '-';
        s.remove_prefix(1);
    }
    size_t point = s.find('.');
    std::string_view whole = s.substr(0, point);
    std::string_view frac = point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
    // A sign alone, a lone "." or empty text has no digit and is rejected.
    if (whole.empty() && frac.empty()) return std::nullopt;
    // Any other character fails, including an exponent or a second point: in "1.2.3" the fraction
    // "2.3" is not all digits.
    if (!isDigits(whole) || !isDigits(frac)) return std::nullopt;
    while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
    while (!frac.empty() && frac.back() == '0') frac.remove_suffix(1);
    parts.intDigits = whole;
    parts.fracDigits = frac;
    // Zero is never negative, so "-0.00" and "0" come out the same.
    if (parts.intDigits.empty() && parts.fracDigits.empty()) parts.negative = false;
    return parts;
}

// An empty integer part is written as "0", so {negative, "", "25"} gives "-0.25".
std::string decimalText(const DecimalParts& parts) {
    std::string text = parts.negative ? "-" : "";
    text += parts.intDigits.empty() ? "0" : parts.intDigits;
    if (!parts.fracDigits.empty()) text += "." + parts.fracDigits;
    return text;
}

// Adds one unit in the last place of a digit string.
void incrementDigits(std::string& digits) {
    // The carry runs leftward, and an all-nines string grows: "999" becomes "1000".
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Rounds to `scale` fractional digits, an exact half going to the even digit.
DecimalParts roundHalfEven(DecimalParts parts, size_t scale) {
    if (parts.fracDigits.size() <= scale) return parts;
    // kept holds the integer digits followed by the first scale fraction digits, as one digit
    // string.
    std::string kept = parts.intDigits + parts.fracDigits.substr(0, scale);
    std::string_view rest = std::string_view(parts.fracDigits).substr(scale);
    // Rounding goes up when the first dropped digit is above 5, or is 5 followed by any nonzero
    // digit. With scale 0, 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3.
    bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string_view::npos);
    bool half = rest[0] == '5' && !above;
    // With a zero integer part and scale 0, kept is empty and counts as even, so 0.5 rounds to 0.
    int lastDigit = kept.empty() ? 0 : kept.back() - '0';
    if (above || (half && lastDigit % 2 == 1)) incrementDigits(kept);
    // The length is taken after incrementing, because a carry can add a leading digit.
    size_t intLength = kept.size() - scale;
    DecimalParts rounded;
    rounded.negative = parts.negative;
    rounded.intDigits = kept.substr(0, intLength);
    rounded.fracDigits = kept.substr(intLength);
    // Re-parsing strips leading and trailing zeros and clears a negative zero. The appended "0"
    // ensures a digit, so the dereference holds: -0.4 gives "-.0", which becomes 0.
    return *parseDecimal((rounded.negative ? "-" : "") + rounded.intDigits + "." + rounded.fracDigits + "0");
}

// Without a precision, to_chars writes the shortest digits that round-trip, in fixed notation; a
// non-finite value raises overflow first.
std::string shortestFixed(double d) {
    if (!std::isfinite(d)) raise(vb::errOverflow);
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// A leading '+' is removed because from_chars rejects it, and the whole text must be consumed.
// Exponent forms are accepted, so "1E3" gives 1000.
std::optional<double> parseDouble(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    double value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

// A value as an exact decimal, for the integer and currency conversions.
DecimalParts numericParts(const Variant& v) {
    struct Visitor {
        DecimalParts operator()(const Null&) const { raise(vb::errInvalidUseOfNull); }
        // True counts as -1, as in VB.
        DecimalParts operator()(bool b) const { return *parseDecimal(b ? "-1" : "0"); }
        DecimalParts operator()(std::uint8_t n) const { return *parseDecimal(std::to_string(n)); }
        DecimalParts operator()(std::int16_t n) const { return *parseDecimal(std::to_string(n)); }
        DecimalParts operator()(std::int32_t n) const { return *parseDecimal(std::to_string(n)); }
        DecimalParts operator()(std::int64_t n) const { return *parseDecimal(std::to_string(n)); }
        DecimalParts operator()(double d) const { return *parseDecimal(shortestFixed(d)); }
        DecimalParts operator()(const Decimal& d) const {
            auto parts = parseDecimal(d.text);
            if (!parts) raise(vb::errTypeMismatch);
            return *parts;
        }
        DecimalParts operator()(const std::string& s) const {
            if (auto parts = parseDecimal(trimmed(s))) return *parts;
            // Text that is not a plain decimal is tried as a double, so "1.5E2" still converts,
            // through 150.
            if (auto d = parseDouble(s)) return (*this)(*d);
            raise(vb::errTypeMismatch);
        }
        // A date converts through its serial, so CLng of a date gives its day count, rounded.
        DecimalParts operator()(const DateTime& d) const { return (*this)(dateSerial(d)); }
        DecimalParts operator()(const Bytes&) const { raise(vb::errTypeMismatch); }
    };
    return std::visit(Visitor{}, v);
}

std::int64_t roundedInteger(const Variant& v, std::int64_t low, std::int64_t high) {
    DecimalParts parts = roundHalfEven(numericParts(v), 0);
    // More than 18 integer digits raises overflow before the range check, which keeps from_chars
    // within int64.
    if (parts.intDigits.size() > 18) raise(vb::errOverflow);
    std::int64_t magnitude = 0;
    if (!parts.intDigits.empty()) {
        std::from_chars(parts.intDigits.data(), parts.intDigits.data() + parts.intDigits.size(), magnitude);
    }
    std::int64_t value = parts.negative ? -magnitude : magnitude;
    if (value < low || value > high) raise(vb::errOverflow);
    return value;
}

// ---- dates ----------------------------------------------------------------

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are shifted to start in March, so the leap day falls at the end of the year, and days
    // are counted in 400-year eras of 146097 days. The final constant puts 1970-01-01 at day 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// This is the inverse of daysFromCivil, through the same March-based eras.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// Serial day 0 is 1899-12-30, so 1900-01-01 is serial 2.
const std::int64_t kSerialEpoch = daysFromCivil(1899, 12, 30);

// A round trip through day counts rejects impossible days: 2023-02-29 comes back as 2023-03-01 and
// fails. Years must lie in 100..9999.
bool validDate(int y, int m, int d) {
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    int yy, mm, dd;
    civilFromDays(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)), yy, mm, dd);
    return mm == m && dd == d;
}

bool validTime(int h, int mi, int s) { return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60; }

// At most four digits are allowed, so the value fits in int.
std::optional<int> number(std::string_view s) {
    if (s.empty() || s.size() > 4 || !isDigits(s)) return std::nullopt;
    int n = 0;
    std::from_chars(s.data(), s.data() + s.size(), n);
    return n;
}

// Empty pieces are kept: "a::b" gives three pieces, and "" gives one empty piece.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == separator) {
            pieces.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

// "HH:MM" and "HH:MM:SS" are accepted; missing seconds become 0.
bool parseTimeText(std::string_view s, DateTime& out) {
    auto pieces = split(s, ':');
    if (pieces.size() < 2 || pieces.size() > 3) return false;
    auto h = number(pieces[0]), mi = number(pieces[1]);
    auto sec = pieces.size() == 3 ? number(pieces[2]) : std::optional<int>(0);
    if (!h || !mi || !sec || !validTime(*h, *mi, *sec)) return false;
    out.hour = *h;
    out.minute = *mi;
    out.second = *sec;
    return true;
}

// "YYYY-MM-DD", "YYYY/MM/DD", or day first as the Mexican locale writes it: "DD/MM/YYYY", "DD-MM-YYYY".
bool parseDateText(std::string_view s, DateTime& out) {
    // A '-' anywhere selects it as the separator, so text with mixed separators splits into the
    // wrong count and fails.
    char separator = s.find('-') != std::string_view::npos ? '-' : '/';
    auto pieces = split(s, separator);
    if (pieces.size() != 3) return false;
    // Only the year's length is checked. "2024-1-5" is accepted, while a two-digit year in either
    // place is rejected.
    bool yearFirst = pieces[0].size() == 4;
    if (!yearFirst && pieces[2].size() != 4) return false;
    auto y = number(yearFirst ? pieces[0] : pieces[2]), m = number(pieces[1]),
         d = number(yearFirst ? pieces[2] : pieces[0]);
    if (!y || !m || !d || !validDate(*y, *m, *d)) return false;
    out.year = *y;
    out.month = *m;
    out.day = *d;
    return true;
}

// Only the first blank separates date from time. Text without a blank is a time when it holds ':'
// and a date otherwise.
std::optional<DateTime> parseDateTimeText(std::string_view s) {
    s = trimmed(s);
    DateTime result;
    size_t blank = s.find(' ');
    if (blank == std::string_view::npos) {
        if (s.find(':') != std::string_view::npos) return parseTimeText(s, result) ? std::optional(result) : std::nullopt;
        return parseDateText(s, result) ? std::optional(result) : std::nullopt;
    }
    if (!parseDateText(s.substr(0, blank), result) || !parseTimeText(trimmed(s.substr(blank + 1)), result)) {
        return std::nullopt;
    }
    return result;
}

std::string twoDigits(int n) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", n);
    return buffer;
}

std::string dateTimeText(const DateTime& d) {
    // Midnight is written as the date alone, and serial day 0 with a time as the time alone. Day 0
    // at midnight gives "1899-12-30".
    bool hasTime = d.hour != 0 || d.minute != 0 || d.second != 0;
    bool hasDate = !(d.year == 1899 && d.month == 12 && d.day == 30);
    std::string date = std::to_string(d.year) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
    std::string time = twoDigits(d.hour) + ":" + twoDigits(d.minute) + ":" + twoDigits(d.second);
    if (!hasTime) return date;
    if (!hasDate) return time;
    return date + " " + time;
}

std::string doubleText(double d) {
    if (!std::isfinite(d)) raise(vb::errOverflow);
    char buffer[64];
    // Fifteen significant digits in general format: 0.1+0.2 gives "0.3", and 1e20 gives "1E+20"
    // once upper-cased.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

}  // namespace

// "007.50" gives "7.5".
Decimal makeDecimal(std::string_view text) {
    auto parts = parseDecimal(text);
    if (!parts) raise(vb::errTypeMismatch);
    return Decimal{decimalText(*parts)};
}

double dateSerial(const DateTime& d) {
    double days = static_cast<double>(daysFromCivil(d.year, static_cast<unsigned>(d.month),
                                                    static_cast<unsigned>(d.day)) -
                                      kSerialEpoch);
    double time = (d.hour * 3600.0 + d.minute * 60.0 + d.second) / 86400.0;
    // A negative serial carries its time as a fraction taken away: 1899-12-29 12:00 gives -1 - 0.5
    // = -1.5.
    return days < 0 ? days - time : days + time;
}

DateTime dateFromSerial(double serial) {
    // A non-finite serial or one outside the accepted range raises overflow.
    if (!std::isfinite(serial) || serial < -657434.0 || serial >= 2958466.0) raise(vb::errOverflow);
    double wholeDays = std::trunc(serial);
    // The time fraction is rounded to the nearest second; the sign is ignored, matching how
    // dateSerial stores it.
    auto seconds = static_cast<long>(std::llround(std::fabs(serial - wholeDays) * 86400.0));
    if (seconds >= 86400) {
        // The time of day rounds up to midnight: the next calendar day, which
        // is one day later whatever the serial's sign (a negative serial
        // counts its time forward from its date).
        seconds -= 86400;
        wholeDays += 1;
    }
    DateTime d;
    civilFromDays(static_cast<std::int64_t>(wholeDays) + kSerialEpoch, d.year, d.month, d.day);
    d.hour = static_cast<int>(seconds / 3600);
    d.minute = static_cast<int>(seconds / 60 % 60);
    d.second = static_cast<int>(seconds % 60);
    return d;
}

size_t Len(std::string_view utf8) {
    // Bytes that are not UTF-8 continuation bytes are counted, so "año" has length 3.
    return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string CStr(const Variant& v) {
    struct Visitor {
        std::string operator()(const Null&) const { raise(vb::errInvalidUseOfNull); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(std::uint8_t n) const { return std::to_string(n); }
        std::string operator()(std::int16_t n) const { return std::to_string(n); }
        std::string operator()(std::int32_t n) const { return std::to_string(n); }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const { return doubleText(d); }
        // Decimal text is put in canonical form, so "1.50" prints as "1.5".
        std::string operator()(const Decimal& d) const { return makeDecimal(d.text).text; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const DateTime& d) const { return dateTimeText(d); }
        std::string operator()(const Bytes& b) const { return std::string(b.begin(), b.end()); }
    };
    return std::visit(Visitor{}, v);
}

// All integer conversions round half-to-even before the range check: CInt("2.5") gives 2,
// CInt(3.5) gives 4, and CByte(256) overflows.
std::uint8_t CByte(const Variant& v) { return static_cast<std::uint8_t>(roundedInteger(v, 0, 255)); }

std::int16_t CInt(const Variant& v) { return static_cast<std::int16_t>(roundedInteger(v, -32768, 32767)); }

std::int32_t CLng(const Variant& v) {
    return static_cast<std::int32_t>(roundedInteger(v, std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max()));
}

std::int64_t CLngLng(const Variant& v) {
    // The lower bound is one above the int64 minimum.
    return roundedInteger(v, std::numeric_limits<std::int64_t>::min() + 1, std::numeric_limits<std::int64_t>::max());
}

double CDbl(const Variant& v) {
    struct Visitor {
        double operator()(const Null&) const { raise(vb::errInvalidUseOfNull); }
        double operator()(bool b) const { return b ? -1.0 : 0.0; }
        double operator()(std::uint8_t n) const { return n; }
        double operator()(std::int16_t n) const { return n; }
        double operator()(std::int32_t n) const { return n; }
        double operator()(std::int64_t n) const { return static_cast<double>(n); }
        double operator()(double d) const { return d; }
        double operator()(const Decimal& d) const {
            // makeDecimal raises a type mismatch on malformed text, and its canonical form always
            // parses.
            auto value = parseDouble(makeDecimal(d.text).text);
            return *value;
        }
        double operator()(const std::string& s) const {
            auto value = parseDouble(s);
            if (!value) raise(vb::errTypeMismatch);
            return *value;
        }
        double operator()(const DateTime& d) const { return dateSerial(d); }
        double operator()(const Bytes&) const { raise(vb::errTypeMismatch); }
    };
    return std::visit(Visitor{}, v);
}

// "true" or "false" in any case and with surrounding blanks is accepted; anything else is true
// when its numeric value is nonzero. "0.0" gives false, non-numeric text a type mismatch and Null
// invalid use of Null.
bool CBool(const Variant& v) {
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* s = std::get_if<std::string>(&v)) {
        std::string lower;
        for (char c : trimmed(*s)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (lower == "true") return true;
        if (lower == "false") return false;
    }
    DecimalParts parts = numericParts(v);
    return !parts.intDigits.empty() || !parts.fracDigits.empty();
}

Decimal CCur(const Variant& v) {
    // The value is rounded to four places, then checked as a count of ten-thousandths against the
    // int64 range.
    DecimalParts parts = roundHalfEven(numericParts(v), 4);
    // Rounding leaves at most four fraction digits, so the padding is never negative: 0.05 becomes
    // "0500".
    std::string scaled = parts.intDigits + parts.fracDigits + std::string(4 - parts.fracDigits.size(), '0');
    const std::string limit = parts.negative ? "9223372036854775808" : "9223372036854775807";
    while (scaled.size() > 1 && scaled.front() == '0') scaled.erase(scaled.begin());
    if (scaled.size() > limit.size() || (scaled.size() == limit.size() && scaled > limit)) raise(vb::errOverflow);
    return Decimal{decimalText(parts)};
}

// CDec neither rounds nor range-checks.
Decimal CDec(const Variant& v) { return Decimal{decimalText(numericParts(v))}; }

DateTime CDate(const Variant& v) {
    if (isNull(v)) raise(vb::errInvalidUseOfNull);
    if (const auto* d = std::get_if<DateTime>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto parsed = parseDateTimeText(*s)) return *parsed;
        // Text that is neither a date nor a number is a type mismatch; numeric text such as
        // "45000" is read as a serial.
        if (!parseDouble(*s)) raise(vb::errTypeMismatch);
    }
    if (std::holds_alternative<Bytes>(v)) raise(vb::errTypeMismatch);
    return dateFromSerial(CDbl(v));
}

// Numbers are not dates here, though CDate accepts them.
bool IsDate(const Variant& v) {
    if (std::holds_alternative<DateTime>(v)) return true;
    if (const auto* s = std::get_if<std::string>(&v)) return parseDateTimeText(*s).has_value();
    return false;
}

}  // namespace platform
