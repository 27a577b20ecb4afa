#pragma once
// A value as the data layer hands it out: the kinds an ADO field value can take.
// Null is distinct from the empty text.

#include <cstdint>
#include <string>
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
