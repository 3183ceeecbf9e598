// worldgen FOLDER [SEED]: writes a world-size navigation data set into FOLDER for a benchmark run.
#include "WorldGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

// Exit codes are 2 when FOLDER is missing, 1 when writeWorld throws a std::exception, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [SEED]\n", argv[0]);
        return 2;
    }
    try {
        // SEED is parsed in base 10 by strtoull, so text that is not a number gives seed 0.
        // Without SEED the seed is 1, the same as writeWorld's default.
        const worldgen::WorldSummary summary = worldgen::writeWorld(
            argv[1], worldgen::WorldSize(), argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
        std::printf("%d waypoints, %d navaids, %d airports with %d runways, %d airways with %d segments\n",
                    summary.waypoints, summary.navaids, summary.airports, summary.runways, summary.airways,
                    summary.airwaySegments);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
