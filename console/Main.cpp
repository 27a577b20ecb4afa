/*
 * Reads the /proc/self/exe link and keeps the executable's parent folder.
 */
#include "console/Main.h"

#include <filesystem>

#include "database/modPrincipal.h"

void EstableceRutaAplicacion() {
    RutaAplicacion = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}
