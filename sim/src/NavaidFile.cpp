// The simulator's navaid table filled from a navigation data folder's Navaids.txt, so that the
// simulator and the plugin know the same stations. Each line becomes the entries the simulator would
// hold for it: an NDB, a VOR, an ILS localizer or a stand-alone DME, and a DME entry beside a VOR or
// an ILS that has one. The folder's Airports.txt gives each localizer its runway's course and adds the
// runway's glide slope, and gives the simulator's terrain its airports.
#include "Geodesy.h"
#include "State.h"
#include "standin/TextFile.h"

#include <cmath>
#include <functional>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace standin {
namespace {

using detail::Airport;

constexpr size_t longestLine = 1024;
// The world's navigation data takes a few megabytes a file.
constexpr size_t largestFileBytes = 64u << 20;
constexpr int fieldCount = 11;
constexpr double metresPerFoot = 0.3048;
constexpr double feetPerNm = 1852.0 / 0.3048;
// A localizer and its runway: the runway's threshold lies within this distance of the antenna.
constexpr double localizerOfRunwayNm = 5.0;
// The glide path the data does not give: 3 degrees over the threshold at 50 ft.
constexpr double standardGlidePathDegrees = 3.0;
constexpr double standardThresholdCrossingFt = 50.0;
constexpr float glideSlopeRangeNm = 10.0f;

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::optional<double> number(const std::string& text) {
    std::istringstream in(trimmed(text));
    in.imbue(std::locale::classic());
    double value = 0;
    if (!(in >> value) || !in.eof() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Localizers sit on odd tenths from 108.10 to 111.95 MHz.
bool isLocalizerChannel(int frequency10kHz) {
    return frequency10kHz >= 10800 && frequency10kHz <= 11195 && (frequency10kHz / 10) % 2 == 1;
}

std::vector<NavaidRecord> recordsOf(const std::string& line) {
    const std::vector<std::string> f = splitFields(line);
    if (f.size() < fieldCount)
        return {};
    const auto frequency = number(f[2]), vor = number(f[3]), dme = number(f[4]), range = number(f[5]),
               latitude = number(f[6]), longitude = number(f[7]), elevation = number(f[8]);
    if (!frequency || !vor || !dme || !range || !latitude || !longitude || !elevation ||
        std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180 || *frequency <= 0)
        return {};
    NavaidRecord record{0,
                        static_cast<float>(*latitude),
                        static_cast<float>(*longitude),
                        static_cast<float>(*elevation * metresPerFoot),
                        0,
                        0.0f,
                        trimmed(f[0]),
                        trimmed(f[1]),
                        trimmed(f[9]),
                        static_cast<float>(*range)};
    // The file gives NDBs in kHz and the others in MHz, as the navigation database reads them.
    if (*frequency > 190) {
        record.type = xplm_Nav_NDB;
        record.frequency = static_cast<int>(std::lround(*frequency));
        return {record};
    }
    record.frequency = static_cast<int>(std::lround(*frequency * 100.0));
    std::vector<NavaidRecord> records;
    if (isLocalizerChannel(record.frequency)) {
        record.type = xplm_Nav_ILS;
        record.heading = unknownCourse; // until its runway gives it
    } else if (*vor == 1)
        record.type = xplm_Nav_VOR;
    else if (*dme == 1)
        record.type = xplm_Nav_DME;
    else
        return {};
    records.push_back(record);
    if (*dme == 1 && record.type != xplm_Nav_DME) {
        record.type = xplm_Nav_DME;
        record.heading = 0.0f;
        records.push_back(record);
    }
    return records;
}

// A runway line of Airports.txt: R, ident, heading, length, width, ILS, ILS frequency (MHz), ILS course,
// threshold latitude and longitude, elevation (ft), glide path (degrees), threshold crossing height (ft).
struct Runway {
    double headingDegrees, ilsCourseDegrees;
    int ilsFrequency; // 10 kHz units
    double latitude, longitude, elevationFt, glidePathDegrees, thresholdCrossingFt;
};

std::optional<Runway> runwayOf(const std::vector<std::string>& f) {
    if (f.size() < 14 || trimmed(f[0]) != "R")
        return std::nullopt;
    const auto heading = number(f[2]), ils = number(f[5]), frequency = number(f[6]), course = number(f[7]),
               latitude = number(f[8]), longitude = number(f[9]), elevation = number(f[10]),
               glidePath = number(f[11]), crossing = number(f[12]);
    if (!heading || !ils || *ils != 1 || !frequency || !course || !latitude || !longitude || !elevation ||
        std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    return Runway{*heading,
                  *course,
                  static_cast<int>(std::lround(*frequency * 100.0)),
                  *latitude,
                  *longitude,
                  *elevation,
                  glidePath && *glidePath > 0 && *glidePath < 10 ? *glidePath : standardGlidePathDegrees,
                  crossing && *crossing > 0 ? *crossing : standardThresholdCrossingFt};
}

std::optional<Airport> airportOf(const std::vector<std::string>& f) {
    if (f.size() < 6 || trimmed(f[0]) != "A")
        return std::nullopt;
    const auto latitude = number(f[3]), longitude = number(f[4]), elevation = number(f[5]);
    if (!latitude || !longitude || !elevation || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    return Airport{*latitude, *longitude, *elevation};
}

// The localizer of the runway: its front course is the runway's, from the threshold to the antenna
// beyond the far end, turned by what the data's ILS course differs from the runway's heading (an
// offset localizer); the glide slope stands beside the runway where the path, crossing the threshold
// at its height, meets the ground.
void fitToRunway(NavaidRecord& localizer, const Runway& runway, std::vector<NavaidRecord>& glideSlopes) {
    if (detail::distanceNm(runway.latitude, runway.longitude, localizer.latitude, localizer.longitude) < 0.1)
        return; // the antenna on the threshold tells no direction
    const double offset = std::remainder(runway.ilsCourseDegrees - runway.headingDegrees, 360.0);
    const double course =
        detail::courseDegrees(runway.latitude, runway.longitude, localizer.latitude, localizer.longitude) +
        offset;
    localizer.heading = static_cast<float>(course - 360.0 * std::floor(course / 360.0));
    const double pathOriginNm = runway.thresholdCrossingFt /
                                std::tan(runway.glidePathDegrees * detail::kRadiansPerDegree) / feetPerNm;
    const auto [latitude, longitude] =
        detail::destination(runway.latitude, runway.longitude, localizer.heading, pathOriginNm);
    NavaidRecord glideSlope = localizer;
    glideSlope.type = xplm_Nav_GlideSlope;
    glideSlope.latitude = static_cast<float>(latitude);
    glideSlope.longitude = static_cast<float>(longitude);
    glideSlope.height = static_cast<float>(runway.elevationFt * metresPerFoot);
    glideSlope.rangeNm = glideSlopeRangeNm;
    glideSlope.glidePathDegrees = static_cast<float>(runway.glidePathDegrees);
    glideSlopes.push_back(glideSlope);
}

// Each localizer takes the nearest runway with an ILS on its frequency; one without keeps no course.
std::vector<NavaidRecord> fitToRunways(std::vector<NavaidRecord>& localizers,
                                       const std::vector<Runway>& runways) {
    std::vector<NavaidRecord> glideSlopes;
    for (NavaidRecord& localizer : localizers) {
        if (localizer.type != xplm_Nav_ILS && localizer.type != xplm_Nav_Localizer)
            continue;
        const Runway* best = nullptr;
        double bestDistance = localizerOfRunwayNm;
        for (const Runway& runway : runways) {
            const double d = detail::distanceNm(runway.latitude, runway.longitude, localizer.latitude,
                                                localizer.longitude);
            if (runway.ilsFrequency == localizer.frequency && d < bestDistance) {
                best = &runway;
                bestDistance = d;
            }
        }
        if (best)
            fitToRunway(localizer, *best, glideSlopes);
    }
    return glideSlopes;
}

// Each line of the text, without its end, but those longer than any record.
void forEachLine(const std::string& text, const std::function<void(const std::string&)>& take) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start <= longestLine)
            take(text.substr(start, end - start));
        start = end + 1;
    }
}

// Airports.txt beside the navaids file: its airports and its runways with an ILS.
void readAirports(const std::string& navaidsFile, std::vector<Airport>& airports,
                  std::vector<Runway>& runways) {
    const std::size_t slash = navaidsFile.find_last_of('/');
    std::string text;
    std::string problem;
    if (!readTextFile((slash == std::string::npos ? std::string() : navaidsFile.substr(0, slash + 1)) +
                          "Airports.txt",
                      largestFileBytes, text, problem))
        return;
    forEachLine(text, [&](const std::string& line) {
        const std::vector<std::string> fields = splitFields(line);
        if (const std::optional<Airport> airport = airportOf(fields))
            airports.push_back(*airport);
        else if (const std::optional<Runway> runway = runwayOf(fields))
            runways.push_back(*runway);
    });
}

} // namespace

int loadNavaids(const std::string& navaidsFile, std::string* problem) {
    std::string text;
    std::string why;
    if (!readTextFile(navaidsFile, largestFileBytes, text, why)) {
        if (problem)
            *problem = why;
        return -1;
    }
    std::vector<NavaidRecord> records;
    forEachLine(text, [&records](const std::string& line) {
        for (const NavaidRecord& record : recordsOf(line))
            records.push_back(record);
    });
    std::vector<Runway> runways;
    readAirports(navaidsFile, detail::state().airports, runways);
    const std::vector<NavaidRecord> glideSlopes = fitToRunways(records, runways);
    records.insert(records.end(), glideSlopes.begin(), glideSlopes.end());
    for (const NavaidRecord& record : records)
        addNavaid(record);
    return static_cast<int>(records.size());
}

} // namespace standin
