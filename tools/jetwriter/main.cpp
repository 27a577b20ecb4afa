// jetwriter OUT.mdb SOURCE...: writes the tables of the text sources (TextSource.h) into one
// Jet 4 database.
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/jet/JetWriter.h"
#include "TextSource.h"

namespace {

std::vector<jetwriter::Table> readSources(int count, char** paths) {
    std::vector<jetwriter::Table> tables;
    for (int i = 0; i < count; ++i) {
        std::ifstream in(paths[i], std::ios::binary);
        if (!in) throw std::runtime_error(std::string(paths[i]) + ": cannot be opened");
        try {
            for (jetwriter::Table& table : jetwriter::readTextSource(in)) tables.push_back(std::move(table));
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(std::string(paths[i]) + ": " + error.what());
        }
        // getline also stops on a read failure; bad() tells that apart from a normal end of file.
        if (in.bad()) throw std::runtime_error(std::string(paths[i]) + ": cannot be read");
    }
    return tables;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: jetwriter OUT.mdb SOURCE...\n";
        return 2;
    }
    try {
        // The output is written only after every source has been parsed; any error leaves
        // writeDatabase uncalled.
        jetwriter::writeDatabase(argv[1], readSources(argc - 2, argv + 2));
    } catch (const std::exception& error) {
        std::cerr << "jetwriter: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
