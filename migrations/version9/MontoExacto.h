#pragma once
// Exact decimal arithmetic for money computed from stored values: sums and
// products of decimals are kept whole, and a quotient is rounded only once, to
// four decimals (the currency type), an exact half going to the even digit.
// So 12.3457 x 2.5 = 30.86425 gives 30.8642, where a double would give 30.8643.

#include <string>

#include "platform/Variant.h"

namespace migraciones {

class MontoExacto {
public:
    MontoExacto() = default;
    // The value as an exact decimal (VB's CDec): Null raises 94, a text that
    // is no number 13, more digits than the arithmetic can hold 6.
    explicit MontoExacto(const platform::Variant& valor);

    // Each raises 6 "Overflow" when the exact result does not fit.
    MontoExacto operator+(const MontoExacto& otro) const;
    MontoExacto operator-(const MontoExacto& otro) const;
    MontoExacto operator*(const MontoExacto& otro) const;

    bool esCero() const { return mantisa_ == 0; }

    // this / divisor as currency: rounded to four decimals, half to even, on
    // the exact quotient. Raises 11 "Division by zero" and 6 "Overflow" (past
    // the currency range included).
    platform::Decimal entre(const MontoExacto& divisor) const;
    // The value itself as currency (entre 1).
    platform::Decimal moneda() const;

private:
    __extension__ typedef __int128 Entero;
    MontoExacto(Entero mantisa, int escala) : mantisa_(mantisa), escala_(escala) {}
    // The value with `escala` decimals (at least its own).
    Entero escalada(int escala) const;

    Entero mantisa_ = 0;  // the value is mantisa_ x 10^-escala_
    int escala_ = 0;
};

}  // namespace migraciones
