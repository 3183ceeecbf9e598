/*
 * Puts the four navigation data files (waypoints, navaids, airports, airways) and the optional
 * cycle information behind one object. The constructor gives each data file's path to its
 * detail::AIRAC container, tries every container's cache when at least one cache exists, and then
 * reads the cycle name and validity. The destructor writes back each index that was built from its
 * text file. The find methods pass straight through to the containers' ident and cell lookups,
 * while findAll, findRunway, findNavaidsOnFrequency and the airway methods combine them.
 */
#include "navdb/NavDatabase.h"

#include "navdb/CacheFile.h"
#include "navdb/NavTextLine.h"
#include "navdb/ProcedureParser.h"
#include "util/ReplaceFile.h"

#include <boost/archive/archive_exception.hpp>

#include <algorithm>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace Corvane {
namespace Database {

using Navigation::Airport;
using Navigation::Airway;
using Navigation::Navaid;
using Navigation::Runway;
using Navigation::Waypoint;

namespace {

const char kWaypointsFile[] = "Waypoints.txt";
const char kNavaidsFile[] = "Navaids.txt";
const char kAirportsFile[] = "Airports.txt";
const char kAirwaysFile[] = "ATS.txt";
const char kCycleInfoFile[] = "cycle_info.txt";
const char kWaypointsCache[] = "wpcache";
const char kNavaidsCache[] = "navaidcache";
const char kAirportsCache[] = "aptcache";
const char kAirwaysCache[] = "atscache";

std::string withSlash(const std::string& folder) {
    // A folder that already ends in a slash gets no second one, and an empty folder stays empty,
    // which leaves the file names relative to the working directory.
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// day/month/year; missing parts stay 0 or empty.
CycleDate parseCycleDate(const std::string& text) {
    CycleDate date;
    // Without a slash only the day is set. With one slash, everything after it is the month, as
    // written and untrimmed, and the year stays 0. A part that is not a number gives 0.
    const std::size_t firstSlash = text.find('/');
    date.day = NavTextLine::parseInteger(text.substr(0, firstSlash)).value_or(0);
    if (firstSlash == std::string::npos)
        return date;
    const std::size_t secondSlash = text.find('/', firstSlash + 1);
    // The length secondSlash - firstSlash - 1 takes just the characters between the two slashes.
    date.month = text.substr(firstSlash + 1, secondSlash == std::string::npos ? std::string::npos
                                                                              : secondSlash - firstSlash - 1);
    if (secondSlash != std::string::npos)
        date.year = NavTextLine::parseInteger(text.substr(secondSlash + 1)).value_or(0);
    return date;
}

} // namespace

NavDatabase::NavDatabase(const std::string& navdataDir, const std::string& cacheDir,
                         Navigation::MagneticVariation* magneticVariation)
    : navdata_dir_(withSlash(navdataDir)), cache_dir_(withSlash(cacheDir)),
      cycle_info_stream_(navdata_dir_ + kCycleInfoFile), waypoints_(navdata_dir_ + kWaypointsFile),
      navaids_(navdata_dir_ + kNavaidsFile), airports_(navdata_dir_ + kAirportsFile),
      airways_(navdata_dir_ + kAirwaysFile), magnetic_variation_(magneticVariation) {
    // Without any cache this is a first start: one line says so, rather than one for each cache.
    const char* const caches[] = {kWaypointsCache, kNavaidsCache, kAirportsCache, kAirwaysCache};
    // F_OK tests only that a cache exists. Once any one does, all four are read, and each one that
    // is missing or unreadable reports its own line.
    if (std::none_of(std::begin(caches), std::end(caches),
                     [this](const char* name) { return ::access((cache_dir_ + name).c_str(), F_OK) == 0; })) {
        std::cerr << "No index caches yet: the indexes are built from the navigation data files" << std::endl;
    } else {
        // By now every container is constructed and knows its text file's size, which bounds how
        // large its cache may be.
        readCache(waypoints_, kWaypointsCache);
        readCache(navaids_, kNavaidsCache);
        readCache(airports_, kAirportsCache);
        readCache(airways_, kAirwaysCache);
    }
    readCycleInfo();
}

NavDatabase::~NavDatabase() {
    // Nothing may leave a destructor: writeCache reports its own failures.
    try {
        writeCache(waypoints_, kWaypointsCache);
        writeCache(navaids_, kNavaidsCache);
        writeCache(airports_, kAirportsCache);
        writeCache(airways_, kAirwaysCache);
    } catch (const std::exception& error) {
        std::cerr << "Cannot write cache files: " << error.what() << std::endl;
    } catch (...) {
    }
}

void NavDatabase::readCycleInfo() {
    // The file is optional: only one that is there and cannot be read is worth a line.
    const Sablek::RegularFile& file = cycle_info_stream_.file();
    // A missing file is silent; any other failure to open prints the file's reason.
    if (!file.isOpen()) {
        if (!file.missing())
            std::cerr << "Cannot read " << file.failure() << std::endl;
        return;
    }
    char buffer[256];
    while (cycle_info_stream_.getline(buffer, sizeof buffer)) {
        const std::string line(buffer);
        const std::size_t colon = line.find(':');
        // The key is the trimmed text before the first colon. A line without a colon is skipped,
        // even though its whole text would make a nonempty key.
        const std::string key(trimWhiteSpace(std::string_view(line).substr(0, colon)));
        if (key.empty() || colon == std::string::npos)
            continue;
        const std::string rest = line.substr(colon + 1);
        if (key == "AIRAC cycle") {
            cycle_ = std::string(trimWhiteSpace(rest));
        } else if (key == "Valid (from/to)") {
            const std::size_t hyphen = rest.find('-');
            valid_from_ = parseCycleDate(rest.substr(0, hyphen));
            if (hyphen != std::string::npos)
                valid_to_ = parseCycleDate(rest.substr(hyphen + 1));
            // Any lines after the validity are never read, including an AIRAC cycle line.
            return; // nothing after the validity is read
        }
    }
}

template <class T> void NavDatabase::readCache(detail::AIRAC<T>& container, const std::string& name) {
    CacheFile file;
    // A cache larger than CacheFile::largestFor allows for this text file's size is refused before
    // any of it is read.
    const CacheFile::Read read = file.read(cache_dir_ + name, container.fileSize());
    if (read == CacheFile::Read::TooLarge) {
        std::cerr << "Invalid cache file " << name << ": " << file.failure() << ", more than an index of "
                  << container.filePath() << " can take" << std::endl;
        return;
    }
    // Missing prints no reason. In every early return here the container is left as it was,
    // without a cached index.
    if (read != CacheFile::Read::Whole) {
        std::cerr << "Cannot read cache file " << name;
        if (read == CacheFile::Read::Failed)
            std::cerr << ": " << file.failure();
        std::cerr << std::endl;
        return;
    }
    std::string problem;
    const std::optional<std::string_view> archiveText = file.checkedArchive(problem);
    if (!archiveText) {
        std::cerr << "Invalid cache file " << name << ": " << problem << std::endl;
        return;
    }
    // Only archive exceptions are caught here; any other exception from reading the header or
    // loading leaves the constructor.
    try {
        IndexArchiveReader archive(*archiveText);
        container.load(archive);
    } catch (const boost::archive::archive_exception& error) {
        std::cerr << "Invalid cache file " << name << ": " << error.what() << std::endl;
        // load may throw part way with some of the index already filled, so clearIndex drops that
        // part rather than keep a partial index.
        container.clearIndex();
    }
}

template <class T> void NavDatabase::writeCache(const detail::AIRAC<T>& container, const std::string& name) {
    // An index from a file that could not be opened is not the file's index; one that a cache gave
    // is in that cache already.
    if (!container.indexComplete() || container.indexFromCache())
        return;
    std::string text;
    // The checksum covers the archive and its closing line end, so finish must come before
    // appendChecksum. checkedArchive later removes just the checksum line and hands back both.
    IndexArchiveWriter archive(text);
    container.save(archive);
    archive.finish();
    CacheFile::appendChecksum(text);
    // Through a temporary file, so a failed write leaves the previous cache.
    try {
        Sablek::replaceFile(cache_dir_ + name, text);
    } catch (const std::exception& error) {
        std::cerr << "Cannot write cache file " << name << ": " << error.what() << std::endl;
    }
}

// The templates are defined only in this file; these explicit instantiations provide each of them
// for the four element types.
template void NavDatabase::readCache(detail::AIRAC<Waypoint>&, const std::string&);
template void NavDatabase::readCache(detail::AIRAC<Navaid>&, const std::string&);
template void NavDatabase::readCache(detail::AIRAC<Airport>&, const std::string&);
template void NavDatabase::readCache(detail::AIRAC<Airway>&, const std::string&);
template void NavDatabase::writeCache(const detail::AIRAC<Waypoint>&, const std::string&);
template void NavDatabase::writeCache(const detail::AIRAC<Navaid>&, const std::string&);
template void NavDatabase::writeCache(const detail::AIRAC<Airport>&, const std::string&);
template void NavDatabase::writeCache(const detail::AIRAC<Airway>&, const std::string&);

// Builds only the indexes whose indexBuilt() is false, so calling this again rebuilds nothing
// already built.
void NavDatabase::buildAllIndexes() {
    if (!waypoints_.indexBuilt())
        waypoints_.buildIndex();
    if (!navaids_.indexBuilt())
        navaids_.buildIndex();
    if (!airports_.indexBuilt())
        airports_.buildIndex();
    if (!airways_.indexBuilt())
        airways_.buildIndex();
}

// Each find method hands its list to the container's lookup and returns that lookup's count.
int NavDatabase::findWaypoints(const std::string& ident, std::vector<Waypoint>& list) {
    return waypoints_.findByIdent(ident, list);
}
int NavDatabase::findWaypointsInCell(int latitude, int longitude, std::vector<Waypoint>& list) {
    return waypoints_.findInCell(latitude, longitude, list);
}
int NavDatabase::findNavaids(const std::string& ident, std::vector<Navaid>& list) {
    return navaids_.findByIdent(ident, list);
}
int NavDatabase::findNavaidsInCell(int latitude, int longitude, std::vector<Navaid>& list) {
    return navaids_.findInCell(latitude, longitude, list);
}
int NavDatabase::findAirports(const std::string& ident, std::vector<Airport>& list) {
    return airports_.findByIdent(ident, list);
}
int NavDatabase::findAirportsInCell(int latitude, int longitude, std::vector<Airport>& list) {
    return airports_.findInCell(latitude, longitude, list);
}
int NavDatabase::findAirways(const std::string& name, std::vector<Airway>& list) {
    return airways_.findByIdent(name, list);
}

// Gathers every kind of match for one ident as clones in one pointer vector. The order is
// waypoints, navaids, airports, then at most one runway, and the count returned is the number of
// items appended.
int NavDatabase::findAll(const std::string& ident, boost::ptr_vector<Waypoint>& list) {
    std::vector<Waypoint> waypoints;
    std::vector<Navaid> navaids;
    std::vector<Airport> airports;
    std::vector<Runway> runways;
    waypoints_.findByIdent(ident, waypoints);
    navaids_.findByIdent(ident, navaids);
    airports_.findByIdent(ident, airports);
    const bool runway = findRunway(ident, runways);
    for (const Waypoint& waypoint : waypoints)
        list.push_back(waypoint.clone());
    for (const Navaid& navaid : navaids)
        list.push_back(navaid.clone());
    for (const Airport& airport : airports)
        list.push_back(airport.clone());
    // runways was empty before findRunway, so back() is the one runway it added.
    if (runway)
        list.push_back(runways.back().clone());
    return static_cast<int>(waypoints.size() + navaids.size() + airports.size()) + (runway ? 1 : 0);
}

bool NavDatabase::findRunway(const std::string& text, std::vector<Runway>& list) {
    std::vector<Airport> airports;
    // The first four characters must match exactly one airport; none or several give no runway.
    if (airports_.findByIdent(text.substr(0, 4), airports) != 1)
        return false;
    // For "ABCD09L" the airport ident is "ABCD" and the runway ident "09L". A text of four
    // characters or fewer looks up the empty runway ident.
    const std::string runwayIdent = text.size() > 4 ? text.substr(4, 3) : std::string();
    const auto runway = airports.front().runway_map_.find(runwayIdent);
    if (runway == airports.front().runway_map_.end())
        return false;
    list.push_back(runway->second);
    return true;
}

int NavDatabase::findNavaidsOnFrequency(const Navigation::LatLonPair& position, double radiusNm,
                                        int frequency, std::vector<Navaid>& list) {
    std::vector<Navaid> nearby;
    // Collects every navaid within the radius, then keeps only those whose frequency equals
    // `frequency` exactly; matches are appended to list and counted.
    navaidsWithinRadius(*this, position, radiusNm, nearby);
    int count = 0;
    for (const Navaid& navaid : nearby) {
        if (navaid.frequency_ == frequency) {
            list.push_back(navaid);
            ++count;
        }
    }
    return count;
}

bool NavDatabase::airwaysIntersect(const Airway& a, const Airway& b) const {
    // Compares every waypoint of a with every waypoint of b using Waypoint's ==, stopping at the
    // first equal pair.
    for (const Waypoint& first : a.wpt_list_)
        for (const Waypoint& second : b.wpt_list_)
            if (first == second)
                return true;
    return false;
}

// Returns the first waypoint of a, in a's order, that b also holds. With none shared it throws,
// which airwaysIntersect can tell beforehand.
Waypoint NavDatabase::findAirwayIntersection(const Airway& a, const Airway& b) const {
    for (const Waypoint& first : a.wpt_list_)
        for (const Waypoint& second : b.wpt_list_)
            if (first == second)
                return Waypoint(first); // a plain waypoint, whatever the element is
    throw std::runtime_error("No intersection found");
}

} // namespace Database
} // namespace Corvane
