#include "database/modPrincipal.h"

#include "platform/ProfileFile.h"

std::string RutaAplicacion;

namespace {

// The suite writes folders with backslashes; here they are path separators.
std::string nativeFolder(std::string folder) {
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    return folder;
}

std::string trimBlanks(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string LeeValorIni(const std::string& Seccion, const std::string& Llave, const std::string& Carpeta) {
    const std::string archivo = nativeFolder(Carpeta) + "/TOVRIN.INI";
    return trimBlanks(platform::GetPrivateProfileString(Seccion, Llave, "(error)", 255, archivo));
}
