// Builds the structure catalog "EstBDs.mdb" from its readable source files:
//   catalogo OUTPUT.mdb SOURCE.cat...
#include <fstream>
#include <iostream>

#include "CatalogSource.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: catalogo OUTPUT.mdb SOURCE.cat...\n";
        return 2;
    }
    try {
        catalogsource::Catalog catalog;
        // All sources feed one catalog in command-line order, so table, column and index numbers
        // follow that order.
        for (int i = 2; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            if (!in) throw std::runtime_error(std::string("cannot read ") + argv[i]);
            catalogsource::readSource(in, argv[i], catalog);
        }
        // Checked after every source is read. If any read or check throws, writeDatabase is not
        // called.
        catalogsource::checkDefaultValues(catalog);
        jetwriter::writeDatabase(argv[1], catalogsource::catalogTables(catalog));
    } catch (const std::exception& e) {
        std::cerr << "catalogo: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
