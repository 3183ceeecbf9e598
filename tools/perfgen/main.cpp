// perfgen OUTPUT-FOLDER: writes the ten performance table files of the plugin's Resources
// folder; exits with 1 when a consistency check fails (and then writes none).
#include "PerfGenerator.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: perfgen OUTPUT-FOLDER\n";
        return 2;
    }
    try {
        return perfgen::writeCheckedTables(argv[1], perfgen::ModelConstants(), std::cerr) ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "perfgen: " << error.what() << "\n";
        return 1;
    }
}
