// Version codes as the operator sees them, and the version a database's
// tblVersion rows give.

#include <gmock/gmock.h>

#include "console/CodigoVersion.h"
#include "platform/Error.h"

using platform::Variant;

namespace {

TEST(CodigoVersion, ShowsTheDigitsJoinedByDots) {
    EXPECT_EQ(TextoVersion(993), "9.9.3");
    EXPECT_EQ(TextoVersion(605), "6.0.5");
    EXPECT_EQ(TextoVersion(0), "0..");
    EXPECT_EQ(TextoVersion(8631), "8.6.31");
    EXPECT_EQ(TextoVersionTresDigitos(860), "8.6.0");
    EXPECT_EQ(TextoVersionTresDigitos(8631), "8.6.3");
}

struct CasoVersion {
    std::vector<Variant> vers;  // highest first, as the query sorts them
    short esperada;
};

TEST(CodigoVersion, TheHighestVersionCutToThreeDigits) {
    const CasoVersion casos[] = {
        {{Variant{std::int32_t{860}}}, 860},
        {{Variant{std::string("8631")}, Variant{std::string("860")}}, 863},
        {{Variant{std::int32_t{860}}, Variant{std::string("8631")}}, 863},  // a later row above the first
        {{Variant{std::int64_t{993}}, Variant{std::int64_t{500}}}, 993},
        {{Variant{std::string("993 rev")}}, 993},
        {{}, 0},
        // Numbers that a 16-bit integer cannot hold are read as their first three digits.
        {{Variant{std::int32_t{40000}}}, 400},
        {{Variant{std::int64_t{99312345678LL}}}, 993},
        {{Variant{std::string("860")}, Variant{std::string("99999999999999999999")}}, 999},
        {{Variant{std::int64_t{99999999999999999LL}}}, 999},  // no digit lost to floating point
        // Rounded half to even before the cut, as VB rounds.
        {{Variant{std::string("860")}, Variant{std::string("999.5")}}, 100},
        {{Variant{std::string("860")}, Variant{std::string("998.5")}}, 998},
        {{Variant{std::string("860")}, Variant{std::string("8.7e2")}}, 870},
    };
    for (const CasoVersion& caso : casos) {
        EXPECT_EQ(VersionDeFilas(caso.vers), caso.esperada) << "rows: " << caso.vers.size();
    }
}

TEST(CodigoVersion, AValueThatIsNoNumberIsAFailedRead) {
    auto numero = [](const std::vector<Variant>& vers) {
        try {
            VersionDeFilas(vers);
        } catch (const platform::Error& error) {
            return error.Number();
        }
        return 0L;
    };
    EXPECT_EQ(numero({Variant{platform::Null{}}}), platform::vb::errInvalidUseOfNull);
    EXPECT_EQ(numero({Variant{std::string("abc")}}), platform::vb::errTypeMismatch);
    EXPECT_EQ(numero({Variant{std::int32_t{860}}, Variant{platform::Null{}}}), platform::vb::errInvalidUseOfNull);
}

TEST(CodigoVersion, ValReadsTheLeadingNumber) {
    EXPECT_EQ(Val("  12abc"), 12);
    EXPECT_EQ(Val("-3.5x"), -3.5);
    EXPECT_EQ(Val("abc"), 0);
    EXPECT_EQ(Val(""), 0);
    EXPECT_EQ(Val("1e3"), 1000);
    EXPECT_EQ(Val("8631"), 8631);
    EXPECT_EQ(Val("7e"), 7);
}

}  // namespace
