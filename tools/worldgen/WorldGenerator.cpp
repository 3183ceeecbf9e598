/*
 * Writes a generated navigation data set into a folder: airways, waypoints, navaids, airports with
 * runways, and a cycle file. One seeded generator drives all of it. Points cluster in weighted
 * regions of heavy traffic, with a thin spread elsewhere, and airways are chains of great-circle
 * legs. The order of the files matters. Airway fixes are collected first and become the first
 * waypoints, and every draw advances the shared state, so moving or adding a call changes all
 * later output. The summary counts what was written.
 */
#include "WorldGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace worldgen {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEarthRadiusNm = 10800.0 / kPi;

// splitmix64: the same numbers on every platform and library, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // Advances the state before mixing and returns the mixed value. The state itself is never
        // mixed.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits and scales them into [0, 1), so 1.0 is never returned.
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Both ends are inclusive. For example, integer(4, 16) draws from 13 values. It expects high
    // >= low.
    int integer(int low, int high) {
        return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // Box-Muller, one value per call.
    double gaussian() {
        // Clamped away from zero so that the log stays finite. Each call consumes two uniform
        // draws.
        const double u = std::max(uniform(), 1e-300);
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * uniform());
    }
    std::string letters(int count) {
        std::string text(static_cast<std::size_t>(count), 'A');
        // One draw per letter, each mapped into 'A' to 'Z'.
        for (char& c : text)
            c = static_cast<char>('A' + next() % 26);
        return text;
    }

private:
    std::uint64_t state_;
};

struct Point {
    double latitude;
    double longitude;
};

// Regions of heavy traffic: centre, spread in degrees, share of all points.
struct Region {
    double latitude, longitude, latitudeSpread, longitudeSpread, share;
};
// The shares add up to 0.79, so about 21% of points fall outside every region.
const Region kRegions[] = {
    {50.0, 8.0, 6.0, 10.0, 0.20}, // central Europe, the densest
    {53.0, -2.0, 3.0, 3.0, 0.05},   {39.0, -80.0, 6.0, 8.0, 0.14},  {40.0, -118.0, 6.0, 6.0, 0.07},
    {38.0, -95.0, 6.0, 10.0, 0.08}, {34.0, 118.0, 8.0, 12.0, 0.10}, {36.0, 138.0, 3.0, 4.0, 0.04},
    {22.0, 78.0, 6.0, 6.0, 0.04},   {-20.0, -47.0, 6.0, 6.0, 0.04}, {-33.0, 148.0, 4.0, 6.0, 0.03},
};

// Loops so that any number of whole turns is removed.
double wrapLongitude(double longitude) {
    while (longitude > 180.0)
        longitude -= 360.0;
    while (longitude < -180.0)
        longitude += 360.0;
    return longitude;
}

// Keeps latitudes within ±89 degrees.
double clampLatitude(double latitude) {
    return std::max(-89.0, std::min(89.0, latitude));
}

Point randomPoint(Random& random) {
    double pick = random.uniform();
    for (const Region& region : kRegions) {
        if (pick < region.share)
            return {clampLatitude(region.latitude + region.latitudeSpread * random.gaussian()),
                    wrapLongitude(region.longitude + region.longitudeSpread * random.gaussian())};
        pick -= region.share;
    }
    // The rest of the world, thinly, up to high latitudes and across the antimeridian.
    return {std::asin(random.uniform(-0.87, 0.97)) * 180.0 / kPi, random.uniform(-180.0, 180.0)};
}

// Haversine distance. With a radius of 10800/π, the circumference is 21600 nm, so one minute of
// arc is one nautical mile.
double distanceNm(const Point& a, const Point& b) {
    const double p1 = a.latitude * kPi / 180.0, p2 = b.latitude * kPi / 180.0;
    const double dl = (a.longitude - b.longitude) * kPi / 180.0;
    const double h =
        std::pow(std::sin((p1 - p2) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    return 2.0 * kEarthRadiusNm * std::asin(std::sqrt(h));
}

// Great-circle destination from a start point, true course and distance in nautical miles. The
// result is clamped and wrapped like randomPoint's.
Point destination(const Point& start, double courseDegrees, double distance) {
    const double d = distance / kEarthRadiusNm;
    const double p1 = start.latitude * kPi / 180.0, l1 = start.longitude * kPi / 180.0;
    const double c = courseDegrees * kPi / 180.0;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(c));
    const double l2 =
        l1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    return {clampLatitude(p2 * 180.0 / kPi), wrapLongitude(l2 * 180.0 / kPi)};
}

class Output {
public:
    // Uses 1 MiB of full buffering for the large line-by-line output.
    Output(const std::string& path) : file_(std::fopen(path.c_str(), "wb")), path_(path) {
        if (!file_)
            throw std::runtime_error("cannot write " + path);
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 20);
    }
    // Closes the file only if close() was not reached, for example after an exception. Write
    // errors are then not reported.
    ~Output() {
        if (file_)
            std::fclose(file_);
    }
    // With no arguments, the format is written through fputs, so a '%' in it prints as it stands.
    // Every call ends the line.
    template <class... Args> void line(const char* format, Args... args) {
        if constexpr (sizeof...(Args) == 0)
            std::fputs(format, file_);
        else
            std::fprintf(file_, format, args...);
        std::fputc('\n', file_);
    }
    void close() {
        // Read before fclose, because the stream cannot be queried afterwards. `file_` is set to
        // null on both paths so that the destructor does not close it again.
        const bool failed = std::ferror(file_) != 0;
        if (std::fclose(file_) != 0 || failed) {
            file_ = nullptr;
            throw std::runtime_error("cannot write " + path_);
        }
        file_ = nullptr;
    }

private:
    std::FILE* file_;
    std::string path_;
};

struct Fix {
    std::string ident;
    Point position;
};

} // namespace

WorldSummary writeWorld(const std::string& folder, const WorldSize& size, std::uint64_t seed) {
    Random random(seed);
    WorldSummary summary;
    summary.densestLatitude = kRegions[0].latitude;
    summary.densestLongitude = kRegions[0].longitude;
    // Appends '/' unless the folder is empty or already ends with one.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";

    // Airways first: their fixes are waypoints too. A third of them start at a fix of an earlier
    // airway, so that airways cross.
    std::vector<Fix> fixes;
    fixes.reserve(static_cast<std::size_t>(size.waypoints));
    Output airways(base + "ATS.txt");
    std::vector<Fix> chain;
    while (summary.airwaySegments < size.airwaySegments) {
        // Caps the last airway so that the total equals size.airwaySegments exactly. With 3
        // segments still needed and 10 drawn, it gets 3.
        const int segments = std::min(random.integer(4, 16), size.airwaySegments - summary.airwaySegments);
        chain.clear();
        // Crossing needs an earlier fix, and it copies that fix's ident and position.
        const bool crossing = !fixes.empty() && random.uniform() < 0.33;
        if (crossing)
            chain.push_back(fixes[random.next() % fixes.size()]);
        else
            chain.push_back({random.letters(5), randomPoint(random)});
        // The course drifts by up to 25 degrees per leg, and legs are 15 to 70 nm long.
        double course = random.uniform(0.0, 360.0);
        for (int i = 0; i < segments; ++i) {
            course += random.uniform(-25.0, 25.0);
            chain.push_back(
                {random.letters(5), destination(chain.back().position, course, random.uniform(15.0, 70.0))});
        }
        const char* const prefixes[] = {"UL", "UN", "J", "V", "A", "B", "G", "R", "W", "Y"};
        char name[16];
        // Names are drawn independently, so two airways can share a name, just as random idents
        // can repeat.
        std::snprintf(name, sizeof name, "%s%d", prefixes[random.next() % 10], random.integer(1, 999));
        // A header line with the segment count, followed by one line per segment.
        airways.line("A,%s,%d", name, segments);
        for (int i = 0; i < segments; ++i) {
            const Fix& from = chain[static_cast<std::size_t>(i)];
            const Fix& to = chain[static_cast<std::size_t>(i) + 1];
            airways.line("S,%s,%.6f,%.6f,%s,%.6f,%.6f,0,0,%.1f", from.ident.c_str(), from.position.latitude,
                         from.position.longitude, to.ident.c_str(), to.position.latitude,
                         to.position.longitude, distanceNm(from.position, to.position));
        }
        // A crossing airway's first fix is a waypoint already.
        fixes.insert(fixes.end(), chain.begin() + (crossing ? 1 : 0), chain.end());
        ++summary.airways;
        summary.airwaySegments += segments;
    }
    airways.close();

    Output waypoints(base + "Waypoints.txt");
    const char* const regions[] = {"ED", "LF", "EG", "K1", "K2", "K6", "ZB", "RJ", "VI", "SB", "YM"};
    for (int i = 0; i < size.waypoints; ++i) {
        // The first waypoints are the airway fixes in order, and fresh random points follow. If
        // size.waypoints is smaller, the later fixes are not written. The region code is drawn
        // independently of the position.
        const Fix fix = i < static_cast<int>(fixes.size()) ? fixes[static_cast<std::size_t>(i)]
                                                           : Fix{random.letters(5), randomPoint(random)};
        waypoints.line("%s,%.6f,%.6f,%s", fix.ident.c_str(), fix.position.latitude, fix.position.longitude,
                       regions[random.next() % 11]);
        // The sample is the fix at the middle index.
        if (i == size.waypoints / 2)
            summary.sampleWaypoint = fix.ident;
        ++summary.waypoints;
    }
    waypoints.close();

    Output navaids(base + "Navaids.txt");
    for (int i = 0; i < size.navaids; ++i) {
        const Point where = randomPoint(random);
        const double kind = random.uniform();
        const char* region = regions[random.next() % 11];
        // `kind` chooses the record: below 0.2 one format, 0.2 to 0.3 the localizer format, and
        // the rest a shared format whose flag field is 0 in the 0.3 to 0.4 band.
        if (kind < 0.2) {
            navaids.line("%s,%s NDB,%d.0,0,0,%d,%.6f,%.6f,%d,%s,0", random.letters(2).c_str(),
                         random.letters(6).c_str(), random.integer(190, 1750), random.integer(25, 75),
                         where.latitude, where.longitude, random.integer(0, 3000), region);
        } else if (kind < 0.3) {
            // Localizers sit on odd tenths from 108.10 to 111.95 MHz.
            navaids.line("I%s,%s ILS,%d.%d%d,0,1,18,%.6f,%.6f,%d,%s,0", random.letters(3).c_str(),
                         random.letters(6).c_str(), random.integer(108, 111), 2 * random.integer(0, 4) + 1,
                         random.integer(0, 1) * 5, where.latitude, where.longitude, random.integer(0, 3000),
                         region);
        } else {
            const bool dmeOnly = kind < 0.4;
            // The last field is 1 with a chance of one in twenty, with the bool promoted to int
            // for %d.
            navaids.line("%s,%s,%d.%d0,%d,1,%d,%.6f,%.6f,%d,%s,%d", random.letters(3).c_str(),
                         random.letters(7).c_str(), random.integer(108, 117), 2 * random.integer(0, 4),
                         dmeOnly ? 0 : 1, random.integer(25, 200), where.latitude, where.longitude,
                         random.integer(0, 6000), region, random.integer(0, 19) == 0);
        }
        ++summary.navaids;
    }
    navaids.close();

    Output airports(base + "Airports.txt");
    for (int i = 0; i < size.airports; ++i) {
        const Point where = randomPoint(random);
        const int elevation = random.integer(0, 8000);
        // One runway three times in four, otherwise two.
        const int runwayCount = random.uniform() < 0.75 ? 1 : 2;
        std::vector<int> lengths;
        for (int r = 0; r < runwayCount; ++r)
            lengths.push_back(random.integer(2000, 13000));
        // The longest runway length goes on the airport line.
        const int longest = *std::max_element(lengths.begin(), lengths.end());
        airports.line("A,%s,%s,%.6f,%.6f,%d,%d,%d,%d", random.letters(4).c_str(), random.letters(8).c_str(),
                      where.latitude, where.longitude, elevation, 5000 + 1000 * random.integer(0, 13),
                      50 + 10 * random.integer(0, 13), longest);
        for (int r = 0; r < runwayCount; ++r) {
            const int heading = random.integer(1, 18) * 10;
            // Half the length in nautical miles: 10000 ft is 3048 m, or about 1.646 nm, so half is
            // about 0.823 nm.
            const double halfNm = lengths[static_cast<std::size_t>(r)] * 0.3048 / 1852.0 / 2.0;
            // The runway centre lies within 0.5 nm of the airport point, in a random direction.
            const Point centre = destination(where, random.uniform(0.0, 360.0), random.uniform(0.0, 0.5));
            for (int end = 0; end < 2; ++end) {
                // Headings run 10 to 180 and the opposite end adds 180. The ident is direction/10
                // printed with two digits, so 90 gives "09" and 270 gives "27".
                const int direction = end == 0 ? heading : heading + 180;
                // Each threshold lies half a runway length from the centre, opposite to that end's
                // direction.
                const Point threshold = destination(centre, direction + 180.0, halfNm);
                const bool ils = random.uniform() < 0.4;
                airports.line("R,%02d,%d,%d,%d,%d,%s,%d,%.6f,%.6f,%d,3.00,50,%d,0", direction / 10, direction,
                              lengths[static_cast<std::size_t>(r)], random.integer(75, 200), ils ? 1 : 0,
                              ils ? "110.30" : "0.00", direction, threshold.latitude, threshold.longitude,
                              elevation, random.integer(0, 3));
                ++summary.runways;
            }
        }
        ++summary.airports;
    }
    airports.close();

    // Fixed text that does not depend on the seed or the sizes.
    Output cycle(base + "cycle_info.txt");
    cycle.line("AIRAC cycle    : 2612");
    cycle.line("Version        : 1");
    cycle.line("Valid (from/to): 26/NOV/2026-23/DEC/2026");
    cycle.close();
    return summary;
}

} // namespace worldgen
