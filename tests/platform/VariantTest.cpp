// VB's conversions of field values: the results a VB program gets when it
// assigns a value to a typed variable, and the errors it raises.
#include <gtest/gtest.h>

#include <functional>

#include "support/Errors.h"
#include "platform/Error.h"
#include "platform/Variant.h"

namespace {

using namespace platform;

using testsupport::errorNumber;

// Text per kind: booleans give True and False, 0.1 + 0.2 prints 0.3, large and small doubles
// switch to E+nn and E-nn, a Decimal loses its leading and trailing zeros, midnight prints only
// the date, and 1899-12-30 prints only the time.
TEST(VariantConversion, TextOfEveryKind) {
    struct Case {
        Variant value;
        std::string text;
    };
    const Case cases[] = {
        {true, "True"},
        {false, "False"},
        {std::uint8_t{255}, "255"},
        {std::int16_t{-32768}, "-32768"},
        {std::int32_t{2147483647}, "2147483647"},
        {std::int64_t{-9007199254740993}, "-9007199254740993"},
        {12.5, "12.5"},
        {0.1 + 0.2, "0.3"},
        {-0.5, "-0.5"},
        {1e20, "1E+20"},
        {123456789012345.0, "123456789012345"},
        {0.00001, "1E-05"},
        {Decimal{"-012.5000"}, "-12.5"},
        {Decimal{"0.0"}, "0"},
        {std::string("Café"), "Café"},
        {std::string(""), ""},
        {DateTime{2024, 2, 29, 0, 0, 0}, "2024-02-29"},
        {DateTime{1899, 12, 30, 7, 8, 9}, "07:08:09"},
        {DateTime{1800, 1, 1, 23, 59, 58}, "1800-01-01 23:59:58"},
    };
    for (const Case& c : cases) EXPECT_EQ(CStr(c.value), c.text);
}

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, and " 41.5 " is
// trimmed and gives 42; true converts to -1.
TEST(VariantConversion, IntegersRoundHalfToEvenAndOverflowOutsideTheirWidth) {
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(-2.5), -2);
    EXPECT_EQ(CInt(std::string(" 41.5 ")), 42);
    EXPECT_EQ(CInt(Decimal{"-32768.4"}), -32768);
    EXPECT_EQ(CInt(true), -1);
    EXPECT_EQ(CByte(std::string("255")), 255);
    EXPECT_EQ(CLng(std::string("1e3")), 1000);
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit a plain int
    // literal.
    EXPECT_EQ(CLng(std::int64_t{-2147483648LL}), -2147483647 - 1);
    EXPECT_EQ(CLngLng(Decimal{"9007199254740993"}), 9007199254740993LL);

    struct Case {
        std::function<void()> conversion;
        long error;
    };
    // 32767.5 rounds to 32768 and CByte(255.5) to 256, both just outside their width; CByte(true)
    // overflows because true is -1.
    const Case failures[] = {
        {[] { CInt(32767.5); }, 6},
        {[] { CInt(std::int32_t{40000}); }, 6},
        {[] { CByte(std::int16_t{-1}); }, 6},
        {[] { CByte(true); }, 6},
        {[] { CByte(255.5); }, 6},
        {[] { CLng(std::int64_t{2147483648LL}); }, 6},
        {[] { CLngLng(Decimal{"99999999999999999999"}); }, 6},
        {[] { CInt(Null{}); }, 94},
        {[] { CStr(Null{}); }, 94},
        {[] { CDbl(Null{}); }, 94},
        {[] { CInt(std::string("")); }, 13},
        {[] { CInt(std::string("12abc")); }, 13},
        {[] { CDbl(std::string("1,5")); }, 13},
        {[] { CInt(Bytes{1}); }, 13},
    };
    for (const Case& c : failures) EXPECT_EQ(errorNumber(c.conversion), c.error);
}

TEST(VariantConversion, TheErrorsCarryVbsTexts) {
    try {
        CInt(Null{});
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Description(), "Invalid use of Null");
    }
    try {
        CInt(1e9);
        FAIL();
    } catch (const Error& error) {
        EXPECT_EQ(error.Description(), "Overflow");
    }
}

// Currency keeps four decimals, rounding halves to even: 0.00005 gives 0, 0.00015 gives 0.0002,
// and -1.99995 gives -2 because the fifth-place half goes to the even 10000 ten-thousandths.
TEST(VariantConversion, CurrencyKeepsFourDecimalsRoundingHalfToEven) {
    EXPECT_EQ(CCur(3.413344), Decimal{"3.4133"});
    EXPECT_EQ(CCur(Decimal{"0.00005"}), Decimal{"0"});
    EXPECT_EQ(CCur(Decimal{"0.00015"}), Decimal{"0.0002"});
    EXPECT_EQ(CCur(Decimal{"-1.99995"}), Decimal{"-2"});
    EXPECT_EQ(CCur(std::string("12.50")), Decimal{"12.5"});
    // The two range ends convert exactly; one ten-thousandth above the upper end overflows with
    // error 6.
    EXPECT_EQ(CCur(Decimal{"922337203685477.5807"}), Decimal{"922337203685477.5807"});
    EXPECT_EQ(CCur(Decimal{"-922337203685477.5808"}), Decimal{"-922337203685477.5808"});
    EXPECT_EQ(errorNumber([] { CCur(Decimal{"922337203685477.5808"}); }), 6);
    // 32.0 * (10.6667 / 100) is 3.413344 as a double and comes out as 3.4133.
    EXPECT_EQ(CStr(CCur(32.0 * (10.6667 / 100))), "3.4133");
}

TEST(VariantConversion, NumbersAndDates) {
    EXPECT_DOUBLE_EQ(CDbl(std::string("-1.25")), -1.25);
    EXPECT_DOUBLE_EQ(CDbl(Decimal{"12.5"}), 12.5);
    // Serial 0 is 1899-12-30, so 1900-01-01 at noon is day 2 plus half a day, 2.5.
    EXPECT_DOUBLE_EQ(CDbl(DateTime{1900, 1, 1, 12, 0, 0}), 2.5);
    // For a negative serial the integer part counts days back and the fraction adds time forward:
    // -1.25 is 1899-12-29, then 06:00, not 1899-12-28 at 18:00.
    EXPECT_EQ(dateFromSerial(-1.25), (DateTime{1899, 12, 29, 6, 0, 0}));
    // A time that rounds up to midnight moves to the next day, before 1899-12-30 too.
    EXPECT_EQ(dateFromSerial(-1.999999999), (DateTime{1899, 12, 30, 0, 0, 0}));
    EXPECT_EQ(dateFromSerial(2.999999999), (DateTime{1900, 1, 2, 0, 0, 0}));
    EXPECT_EQ(CDate(std::string("2024-02-29 10:11:12")), (DateTime{2024, 2, 29, 10, 11, 12}));
    // Day-month-year with a four-digit year is accepted with either slash or dash; the two-digit
    // year of the next line is not a date.
    EXPECT_EQ(CDate(std::string("31/12/1999")), (DateTime{1999, 12, 31, 0, 0, 0}));
    EXPECT_EQ(CDate(std::string("31-12-1999")), (DateTime{1999, 12, 31, 0, 0, 0}));
    EXPECT_FALSE(IsDate(std::string("31-12-99")));
    EXPECT_EQ(CDate(std::string("1800/01/01")), (DateTime{1800, 1, 1, 0, 0, 0}));
    EXPECT_EQ(CDate(2.5), (DateTime{1900, 1, 1, 12, 0, 0}));
    EXPECT_TRUE(IsDate(std::string("2024-02-29")));
    // 2023 has no 29 February, so only the leap-year text is a date.
    EXPECT_FALSE(IsDate(std::string("2023-02-29")));
    EXPECT_FALSE(IsDate(std::string("*")));
    EXPECT_FALSE(IsDate(Null{}));
    EXPECT_EQ(errorNumber([] { CDate(std::string("mañana")); }), 13);
    EXPECT_TRUE(CBool(std::string("true")));
    EXPECT_FALSE(CBool(std::int32_t{0}));
    EXPECT_TRUE(CBool(Decimal{"0.5"}));
    // makeDecimal drops the sign +, leading and trailing zeros, and the sign of a zero; exponent
    // notation is refused with 13.
    EXPECT_EQ(makeDecimal("+007.250"), Decimal{"7.25"});
    EXPECT_EQ(makeDecimal("-0.000"), Decimal{"0"});
    EXPECT_EQ(errorNumber([] { makeDecimal("1e5"); }), 13);
}

}  // namespace
