/*
 * Turns version codes into the texts the operator sees, and reads a database's VER values into a
 * three-digit code. LeeNumeroInicial parses the number a text begins with, keeping its digits
 * apart from the place of its decimal point. Val converts that parsed form with strtod.
 * EnteroRedondeado rounds it half to even on the digit string itself, so VersionDeFilas can cut a
 * VER of any length to three digits without floating-point loss.
 */
#include "console/CodigoVersion.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string mid(const std::string& text, size_t start, size_t length = std::string::npos) {
    // A start past the end gives an empty text instead of letting substr throw.
    return start < text.size() ? text.substr(start, length) : std::string();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number a text begins with, as its digits and the place of the decimal point.
struct NumeroInicial {
    bool negativo = false;
    std::string digitos;   // every digit, the point left out
    long long punto = 0;   // how many of them come before the point (may exceed their count)
    std::string texto;     // the number as strtod reads it
};

NumeroInicial LeeNumeroInicial(std::string_view texto) {
    NumeroInicial numero;
    size_t i = 0;
    while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t')) ++i;
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) numero.negativo = texto[i++] == '-';
    for (; i < texto.size() && isDigit(texto[i]); ++i) numero.digitos += texto[i];
    // The point is counted before the fraction digits are appended: "12.5" gives digitos "125" and
    // punto 2.
    numero.punto = static_cast<long long>(numero.digitos.size());
    if (i < texto.size() && texto[i] == '.') {
        for (++i; i < texto.size() && isDigit(texto[i]); ++i) numero.digitos += texto[i];
    }
    // With no digits at all ("abc", ".", "-") the result has empty digitos, which Val reads as 0.
    if (numero.digitos.empty()) return {};
    std::string exponente;
    if (i < texto.size() && (texto[i] == 'e' || texto[i] == 'E')) {
        size_t j = i + 1;
        if (j < texto.size() && (texto[j] == '+' || texto[j] == '-')) exponente += texto[j++];
        // At most six exponent characters, sign included, are kept so punto cannot overflow; an
        // exponent with no digits ("1e", "1e+") moves nothing.
        for (; j < texto.size() && isDigit(texto[j]) && exponente.size() < 6; ++j) exponente += texto[j];
        if (!exponente.empty() && isDigit(exponente.back())) numero.punto += std::atoll(exponente.c_str());
    }
    // The number is rebuilt in one normal form for strtod: "12.5e1" gives digitos "125", punto 3,
    // texto "0.125e3".
    numero.texto = std::string(numero.negativo ? "-" : "") + "0." + numero.digitos + "e" + std::to_string(numero.punto);
    return numero;
}

// The number rounded half to even, as VB rounds, in decimal digits: exact at any length.
std::string EnteroRedondeado(const NumeroInicial& numero) {
    // A point beyond any digit a version could need only adds zeros; a few hundred show the first three.
    long long punto = std::clamp(numero.punto, 0LL, 400LL);
    std::string digitos = numero.digitos;
    // A point past the last digit pads with zeros: digitos "12" with punto 4 gives "1200".
    if (static_cast<long long>(digitos.size()) < punto) digitos.append(static_cast<size_t>(punto) - digitos.size(), '0');
    std::string entero = digitos.substr(0, static_cast<size_t>(punto));
    // A negative point puts that many zeros before the digits: "5e-3" has punto -2, so fraccion is
    // "005" and nothing rounds up.
    std::string fraccion = numero.punto < 0 ? std::string(static_cast<size_t>(-numero.punto), '0') + digitos
                                            : digitos.substr(static_cast<size_t>(punto));
    bool sube = false;
    // Half to even: "2.5" stays 2, "3.5" becomes 4, and "2.51" becomes 3 because the rest is not
    // zero.
    if (!fraccion.empty() && fraccion[0] >= '5') {
        bool restoCero = fraccion.find_first_not_of('0', 1) == std::string::npos;
        bool impar = !entero.empty() && (entero.back() - '0') % 2 == 1;
        sube = fraccion[0] > '5' || !restoCero || impar;
    }
    if (sube) {
        size_t i = entero.size();
        while (i > 0 && entero[i - 1] == '9') entero[--i] = '0';
        if (i == 0) entero.insert(entero.begin(), '1');
        else ++entero[i - 1];
    }
    // Leading zeros are stripped; an empty or all-zero integer gives "0", and a negative zero
    // loses its sign.
    size_t primero = entero.find_first_not_of('0');
    entero = primero == std::string::npos ? "0" : entero.substr(primero);
    return (numero.negativo && entero != "0" ? "-" : "") + entero;
}

}  // namespace

std::string TextoVersion(long long codigo) {
    std::string text = std::to_string(codigo);
    // The third part is the whole rest of the text: 993 gives "9.9.3", 1000 gives "1.0.00".
    return mid(text, 0, 1) + "." + mid(text, 1, 1) + "." + mid(text, 2);
}

std::string TextoVersionTresDigitos(long long codigo) {
    std::string text = std::to_string(codigo);
    return mid(text, 0, 1) + "." + mid(text, 1, 1) + "." + mid(text, 2, 1);
}

short CodigoDeVer(const platform::Variant& ver) { return platform::CInt(platform::CStr(ver).substr(0, 3)); }

short VersionDeFilas(const std::vector<platform::Variant>& vers) {
    if (vers.empty()) return 0;
    // The first row's code is taken without comparison; a later row replaces it only when its full
    // Val is above that code, then it is rounded and cut to three digits, e.g. "1005" gives 100.
    short version = CodigoDeVer(vers.front());
    for (const platform::Variant& ver : vers) {
        std::string texto = platform::CStr(ver);
        if (Val(texto) > version) {
            version = platform::CInt(EnteroRedondeado(LeeNumeroInicial(texto)).substr(0, 3));
        }
    }
    return version;
}

double Val(std::string_view texto) {
    NumeroInicial numero = LeeNumeroInicial(texto);
    // A text with no digits gives 0 without calling strtod.
    return numero.digitos.empty() ? 0 : std::strtod(numero.texto.c_str(), nullptr);
}
