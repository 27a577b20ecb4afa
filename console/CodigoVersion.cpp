#include "console/CodigoVersion.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string mid(const std::string& text, size_t start, size_t length = std::string::npos) {
    return start < text.size() ? text.substr(start, length) : std::string();
}

// The decimal text of an integral double, every digit of it.
std::string textoEntero(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string TextoVersion(long long codigo) {
    std::string text = std::to_string(codigo);
    return mid(text, 0, 1) + "." + mid(text, 1, 1) + "." + mid(text, 2);
}

std::string TextoVersionTresDigitos(long long codigo) {
    std::string text = std::to_string(codigo);
    return mid(text, 0, 1) + "." + mid(text, 1, 1) + "." + mid(text, 2, 1);
}

short CodigoDeVer(const platform::Variant& ver) { return platform::CInt(platform::CStr(ver).substr(0, 3)); }

short VersionDeFilas(const std::vector<platform::Variant>& vers) {
    if (vers.empty()) return 0;
    short version = CodigoDeVer(vers.front());
    for (const platform::Variant& ver : vers) {
        double numero = Val(platform::CStr(ver));
        // Rounded half to even, as VB rounds, and cut to its first three digits.
        if (numero > version) version = platform::CInt(textoEntero(std::nearbyint(numero)).substr(0, 3));
    }
    return version;
}

double Val(std::string_view texto) {
    size_t i = 0;
    while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t')) ++i;
    std::string number;
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) number += texto[i++];
    size_t digits = 0;
    while (i < texto.size() && isDigit(texto[i])) number += texto[i++], ++digits;
    if (i < texto.size() && texto[i] == '.') {
        number += texto[i++];
        while (i < texto.size() && isDigit(texto[i])) number += texto[i++], ++digits;
    }
    if (digits == 0) return 0;
    if (i < texto.size() && (texto[i] == 'e' || texto[i] == 'E')) {
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < texto.size() && (texto[j] == '+' || texto[j] == '-')) exponent += texto[j++];
        if (j < texto.size() && isDigit(texto[j])) {
            while (j < texto.size() && isDigit(texto[j])) exponent += texto[j++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}
