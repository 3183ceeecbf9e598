/*
 * Opens the navigation database over the shipped sample navdata, with its index caches in a
 * temporary folder, and builds every index. The constructor then fills the fix, airway and airport
 * lists by looking up every ident named in the text files. Procedures are fetched per airport on
 * their first request and kept in maps, so the references returned stay valid while the world
 * lives.
 */
#include "SampleWorld.h"
#include "tests/kit/ShippedFiles.h"

#include <fstream>

namespace routeedits {

namespace {

const std::string kNavdata = std::string(ORLAVEX_SOURCE_DIR) + "/resources/navdata/";

// The first field of each line of a navigation file that starts with `prefix` (after it).
std::vector<std::string> firstFields(const std::string& file, const std::string& prefix) {
    // A missing file gives a failed stream, so the loop never runs and the list is empty.
    std::ifstream in(kNavdata + file);
    std::vector<std::string> fields;
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 is a starts-with test, and an empty prefix matches every line.
        if (line.rfind(prefix, 0) != 0)
            continue;
        const std::string rest = line.substr(prefix.size());
        // Up to the first comma, or the whole rest without one: for "A,UN1,2" and prefix "A," this
        // gives "UN1".
        fields.push_back(rest.substr(0, rest.find(',')));
    }
    return fields;
}

} // namespace

SampleWorld::SampleWorld() : model_(testkit::shippedMagneticModel()) {
    testkit::CaptureStreams quiet; // no caches yet
    database_ = std::make_unique<Corvane::Database::NavDatabase>(kNavdata, cache_.path() + "/", &model_);
    database_->buildAllIndexes();
    // The empty prefix takes every line's first field, which is its ident.
    for (const char* file : {"Waypoints.txt", "Navaids.txt"})
        for (const std::string& ident : firstFields(file, ""))
            database_->findAll(ident, fixes_);
    for (const std::string& name : firstFields("ATS.txt", "A,"))
        database_->findAirways(name, airways_);
    for (const std::string& ident : firstFields("Airports.txt", "A,"))
        database_->findAirports(ident, airports_);
}

std::vector<const Corvane::Navigation::Airway*>
SampleWorld::airwaysThrough(const Corvane::Navigation::Waypoint& waypoint) const {
    std::vector<const Corvane::Navigation::Airway*> through;
    // The pointers are into airways_, which only the constructor fills, so they do not move
    // afterwards.
    for (const Corvane::Navigation::Airway& airway : airways_)
        if (airway.contains(waypoint))
            through.push_back(&airway);
    return through;
}

const Corvane::Navigation::Airport* SampleWorld::airportNamed(const std::string& ident) const {
    for (const Corvane::Navigation::Airport& airport : airports_)
        if (airport.id() == ident)
            return &airport;
    return nullptr;
}

namespace {

// The airport's list from the database, read on the first request.
template <class List, class Read>
const List& readOnce(std::map<std::string, List>& lists, const std::string& airport, Read read) {
    auto known = lists.find(airport);
    if (known == lists.end()) {
        // The entry goes in before the read, so an airport with no procedures still gets its empty
        // list and the database is asked only once.
        known = lists.emplace(airport, List()).first;
        read(airport, known->second);
    }
    return known->second;
}

} // namespace

const std::vector<Corvane::Navigation::StandardRoute<0>>& SampleWorld::sids(const std::string& airport) {
    return readOnce(sids_, airport,
                    [this](const std::string& ident, auto& list) { database_->getSids(ident, list); });
}

const std::vector<Corvane::Navigation::StandardRoute<1>>& SampleWorld::stars(const std::string& airport) {
    return readOnce(stars_, airport,
                    [this](const std::string& ident, auto& list) { database_->getStars(ident, list); });
}

const std::vector<Corvane::Navigation::Approach>& SampleWorld::approaches(const std::string& airport) {
    return readOnce(approaches_, airport,
                    [this](const std::string& ident, auto& list) { database_->getApproaches(ident, list); });
}

} // namespace routeedits
