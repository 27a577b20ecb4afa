#pragma once
// A value as the data layer hands it out: the kinds an ADO field value can take.
// Null is distinct from the empty text.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

struct Null {
    bool operator==(const Null&) const = default;
};

// An exact decimal (DECIMAL/NUMERIC columns, currency) kept as its decimal
// text with a point ("-12.50"), so no digit is lost on the way through.
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

using Variant = std::variant<Null, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t, double, Decimal,
                             std::string, DateTime, Bytes>;

inline bool isNull(const Variant& v) { return std::holds_alternative<Null>(v); }

// VB's conversions of a value, as a VB program applies them when it assigns a
// field's value to a typed variable. Failures raise platform::Error with VB's
// numbers: Null gives 94 "Invalid use of Null", a value out of the target's
// range 6 "Overflow", a text that is no number (or no date) 13 "Type mismatch".
// Numbers round half to even, as VB does; True counts as -1. Texts are read
// and written with a decimal point whatever the locale, and dates as
// "YYYY-MM-DD", "HH:MM:SS" or both, so they go into SQL text unchanged.
// Dates are also read day first, as the suite's Mexican locale writes them
// ("24/07/2024", "24-07-2024").
std::string CStr(const Variant& v);
std::uint8_t CByte(const Variant& v);
std::int16_t CInt(const Variant& v);
std::int32_t CLng(const Variant& v);
std::int64_t CLngLng(const Variant& v);
double CDbl(const Variant& v);
bool CBool(const Variant& v);
// An exact decimal of the value, nothing rounded.
Decimal CDec(const Variant& v);
// Currency: rounded to four decimals, within +-922337203685477.5807.
Decimal CCur(const Variant& v);
DateTime CDate(const Variant& v);
// True when CDate would succeed.
bool IsDate(const Variant& v);
// VB's Len: the characters of a UTF-8 text, as a server counts a column's width.
size_t Len(std::string_view utf8);

// An exact decimal from its text ("-012.50" gives "-12.5"): the canonical form
// has no leading zeros, no trailing fractional zeros and no "-0".
// Raises 13 "Type mismatch" when the text is not a plain decimal number.
Decimal makeDecimal(std::string_view text);

// The day number VB gives a date (days since 1899-12-30, the time as the fraction).
double dateSerial(const DateTime& d);
DateTime dateFromSerial(double serial);

// ADO's DataTypeEnum codes, as Field::Type reports them.
enum AdoType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

}  // namespace platform
