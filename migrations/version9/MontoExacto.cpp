/*
 * Holds a value as an exact decimal, a 128-bit mantissa with a count of decimals, and adds,
 * subtracts and multiplies such values without rounding. Every sum and product goes through
 * helpers that raise VB's overflow error instead of wrapping. Only entre rounds: it scales the
 * operands so the integer quotient carries four decimals, rounds half to even and formats the
 * result as text for the currency conversion; moneda is entre by 1.
 */
#include "migrations/version9/MontoExacto.h"

#include <algorithm>

#include "platform/Error.h"

namespace migraciones {

namespace {

// VB's "Division by zero".
constexpr long kDivisionEntreCero = 11;

[[noreturn]] void Desborde() { throw platform::vbError(platform::vb::errOverflow); }

template <typename T>
T Multiplica(T a, T b) {
    T producto{};
    if (__builtin_mul_overflow(a, b, &producto)) Desborde();
    return producto;
}

template <typename T>
T Suma(T a, T b) {
    T suma{};
    if (__builtin_add_overflow(a, b, &suma)) Desborde();
    return suma;
}

template <typename T>
T PotenciaDeDiez(int exponente) {
    T potencia = 1;
    for (int i = 0; i < exponente; ++i) potencia = Multiplica<T>(potencia, 10);
    return potencia;
}

}  // namespace

MontoExacto::MontoExacto(const platform::Variant& valor) {
    // The canonical text of the exact decimal: "[-]digits[.digits]".
    const std::string texto = platform::CDec(valor).text;
    bool negativo = false;
    bool fraccion = false;
    for (const char c : texto) {
        if (c == '-') {
            negativo = true;
        } else if (c == '.') {
            fraccion = true;
        } else {
            // Each digit shifts the mantissa one place: "-12.34" gives 1234 with escala_ 2, and
            // the sign below turns it into -1234.
            mantisa_ = Suma<Entero>(Multiplica<Entero>(mantisa_, 10), c - '0');
            if (fraccion) ++escala_;
        }
    }
    if (negativo) mantisa_ = -mantisa_;
}

MontoExacto::Entero MontoExacto::escalada(int escala) const {
    return Multiplica(mantisa_, PotenciaDeDiez<Entero>(escala - escala_));
}

MontoExacto MontoExacto::operator+(const MontoExacto& otro) const {
    const int escala = std::max(escala_, otro.escala_);
    // Both sides are brought to the larger scale: 1.5 (15, scale 1) + 0.25 (25, scale 2) gives 150
    // + 25 = 175 at scale 2, that is 1.75.
    return {Suma(escalada(escala), otro.escalada(escala)), escala};
}

MontoExacto MontoExacto::operator-(const MontoExacto& otro) const {
    return *this + MontoExacto(Multiplica<Entero>(otro.mantisa_, -1), otro.escala_);
}

MontoExacto MontoExacto::operator*(const MontoExacto& otro) const {
    // Scales add, so nothing is lost: 123457 (scale 4) x 25 (scale 1) = 3086425 at scale 5, that
    // is 30.86425.
    return {Multiplica(mantisa_, otro.mantisa_), escala_ + otro.escala_};
}

platform::Decimal MontoExacto::entre(const MontoExacto& divisor) const {
    if (divisor.mantisa_ == 0) throw platform::Error(kDivisionEntreCero, "Division by zero");
    // this / divisor x 10^4 = (mantisa x 10^(4 + escala del divisor)) / (mantisa del divisor x 10^escala).
    Entero numerador = mantisa_;
    Entero denominador = divisor.mantisa_;
    // For 30.86425 / 1 the exponent is 4 + 0 - 5 = -1, so the denominator becomes 10 and the
    // division gives 308642 with remainder 5.
    const int exponente = 4 + divisor.escala_ - escala_;
    if (exponente >= 0) {
        numerador = Multiplica(numerador, PotenciaDeDiez<Entero>(exponente));
    } else {
        denominador = Multiplica(denominador, PotenciaDeDiez<Entero>(-exponente));
    }
    if (denominador < 0) {
        numerador = -numerador;
        denominador = -denominador;
    }
    Entero cociente = numerador / denominador;
    const Entero resto = numerador % denominador;  // the sign of the numerator
    const Entero dobleResto = Multiplica<Entero>(resto < 0 ? -resto : resto, 2);
    // Steps away from zero past the half, and on an exact half only when the quotient is odd:
    // remainder 5 of 10 leaves the even 308642, so 30.8642.
    if (dobleResto > denominador || (dobleResto == denominador && cociente % 2 != 0)) {
        cociente += numerador < 0 ? -1 : 1;
    }
    // The four-decimal quotient as text, then through the currency conversion for its range.
    const bool negativo = cociente < 0;
    std::string digitos;
    for (Entero resta = negativo ? -cociente : cociente; resta > 0; resta /= 10) {
        digitos.insert(digitos.begin(), static_cast<char>('0' + static_cast<int>(resta % 10)));
    }
    // Padding to five digits keeps one integer digit: a quotient of 42 becomes "00042" and the
    // text "0.0042"; zero gives "0.0000".
    if (digitos.size() < 5) digitos.insert(0, 5 - digitos.size(), '0');
    std::string texto = negativo ? "-" : "";
    texto.append(digitos, 0, digitos.size() - 4);
    texto += '.';
    texto.append(digitos, digitos.size() - 4, 4);
    return platform::CCur(platform::Decimal{texto});
}

platform::Decimal MontoExacto::moneda() const { return entre(MontoExacto(1, 0)); }

}  // namespace migraciones
