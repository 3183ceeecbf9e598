// A deterministic world-size navigation data set for benchmarks: the four navigation text files and
// cycle_info.txt, dense over a few regions of heavy traffic and sparse elsewhere.
#pragma once

#include <cstdint>
#include <string>

namespace worldgen {

struct WorldSize {
    int waypoints = 250000;
    int navaids = 12000;
    int airports = 30000; // with about 2.5 runway lines each
    int airwaySegments = 100000;
};

struct WorldSummary {
    int waypoints = 0;
    int navaids = 0;
    int airports = 0;
    int runways = 0;
    int airways = 0;
    int airwaySegments = 0;
    // Centre of the densest region, where look-ups by position cost most.
    double densestLatitude = 0.0;
    double densestLongitude = 0.0;
    // A waypoint ident that occurs in the file, for look-ups by ident.
    std::string sampleWaypoint;
};

// Writes Waypoints.txt, Navaids.txt, Airports.txt, ATS.txt and cycle_info.txt into the folder (which
// must exist). The same size and seed always give the same bytes.
WorldSummary writeWorld(const std::string& folder, const WorldSize& size = WorldSize(),
                        std::uint64_t seed = 1);

} // namespace worldgen
