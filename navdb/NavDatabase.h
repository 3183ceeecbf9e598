// The navigation database: the four navigation text files behind their indexes and caches, the AIRAC
// cycle, and the look-ups by ident, cell and airway.
#pragma once

#include "nav/Airport.h"
#include "nav/Airway.h"
#include "nav/Approach.h"
#include "nav/LatLonPair.h"
#include "nav/Navaid.h"
#include "nav/Runway.h"
#include "nav/Waypoint.h"
#include "navdb/AIRAC.h"
#include "navdb/CycleDate.h"
#include "util/RegularFileStream.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {
class MagneticVariation;
}

namespace Database {

class NavDatabase;
class ProcedureParser;

// Procedures by name (byte-wise order); equal names keep the order of insertion, a SID before a STAR or
// approach of its name.
using ProcedureMap = std::multimap<std::string, std::shared_ptr<const Navigation::Procedure>>;

// The legs of a stored procedure or transition, kept as the leg lines of its block of the procedure file
// (some 60 bytes a leg, where a leg's object takes 500 and more), with what every leg of the block gets.
struct LegLines {
    std::uint32_t offset = 0; // in the airport's leg text
    std::uint32_t length = 0;
    std::string via;
    Navigation::WaypointRole role = Navigation::WaypointRole::Plain;
    int approach_flag = 0;
};

// The leg lines of a stored SID, STAR or approach, and of each of its transitions in their lists' order.
struct StoredLegs {
    LegLines own;
    std::vector<LegLines> runway_transitions;
    std::vector<LegLines> enroute_transitions;
};

// A procedure as stored: without its legs, which are built from their lines when it is handed out.
// Stored procedures are shared with the pages that list them and never changed.
struct StoredProcedure {
    std::shared_ptr<Navigation::Procedure> procedure;
    StoredLegs legs;
};

// An airport's procedures as stored, by name.
struct StoredProcedures {
    std::map<std::string, StoredProcedure> sids;
    // STARs and approaches share one set of names.
    std::map<std::string, StoredProcedure> stars_and_approaches;
    // The leg lines of the file's blocks, one after another, each ended by a line feed.
    std::string leg_text;
};

// Where the read of an airport's procedure file stands.
enum class ProcedureLoad { Reading, Loaded, Failed };

// Look-ups by position (see PositionLookups.h) read the containers' cells directly.
int airportsWithinRadius(NavDatabase& database, const Navigation::LatLonPair& position, double radiusNm,
                         std::vector<Navigation::Airport>& list);
// The same with only the airports that `keep` accepts: the others are never copied.
int airportsWithinRadius(NavDatabase& database, const Navigation::LatLonPair& position, double radiusNm,
                         const std::function<bool(const Navigation::Airport&)>& keep,
                         std::vector<Navigation::Airport>& list);
// The same, giving the database's own records, which stay valid until its next look-up: a caller that
// sorts or sifts them copies only those it keeps.
int airportsWithinRadius(NavDatabase& database, const Navigation::LatLonPair& position, double radiusNm,
                         const std::function<bool(const Navigation::Airport&)>& keep,
                         std::vector<const Navigation::Airport*>& list);
int navaidsWithinRadius(NavDatabase& database, const Navigation::LatLonPair& position, double radiusNm,
                        std::vector<Navigation::Navaid>& list);
// The same, giving the database's own records, valid until its next look-up.
int navaidsWithinRadius(NavDatabase& database, const Navigation::LatLonPair& position, double radiusNm,
                        std::vector<const Navigation::Navaid*>& list);
int waypointsWithinRadius(NavDatabase& database, const Navigation::LatLonPair& position, double radiusNm,
                          std::vector<Navigation::Waypoint>& list);

class NavDatabase {
public:
    // Folders end with a slash. Throws std::runtime_error "No navdata" when a navigation text file is
    // missing. Reads the four caches (when there are none yet, says so once) and cycle_info.txt.
    NavDatabase(const std::string& navdataDir, const std::string& cacheDir,
                Navigation::MagneticVariation* magneticVariation);
    // Writes the caches of the indexes that were built from their files.
    ~NavDatabase();
    NavDatabase(const NavDatabase&) = delete;
    NavDatabase& operator=(const NavDatabase&) = delete;

    // Each appends to the list (earlier contents stay) and returns the number appended.
    int findWaypoints(const std::string& ident, std::vector<Navigation::Waypoint>& list);
    int findWaypointsInCell(int latitude, int longitude, std::vector<Navigation::Waypoint>& list);
    int findNavaids(const std::string& ident, std::vector<Navigation::Navaid>& list);
    int findNavaidsInCell(int latitude, int longitude, std::vector<Navigation::Navaid>& list);
    int findAirports(const std::string& ident, std::vector<Navigation::Airport>& list);
    int findAirportsInCell(int latitude, int longitude, std::vector<Navigation::Airport>& list);
    int findAirways(const std::string& name, std::vector<Navigation::Airway>& list);

    // Every fix the ident can name, cloned: waypoints, navaids, airports, then a runway named by an
    // airport ident followed by a runway ident.
    int findAll(const std::string& ident, boost::ptr_vector<Navigation::Waypoint>& list);
    // A runway named by a four-character airport ident followed by the runway ident (16L).
    bool findRunway(const std::string& text, std::vector<Navigation::Runway>& list);
    // Navaids within the radius whose frequency (MHz x 1000) is the one given, in cell order.
    int findNavaidsOnFrequency(const Navigation::LatLonPair& position, double radiusNm, int frequency,
                               std::vector<Navigation::Navaid>& list);

    bool airwaysIntersect(const Navigation::Airway& a, const Navigation::Airway& b) const;
    // The first fix of a, in a's order, that b also has. Throws std::runtime_error "No intersection found".
    Navigation::Waypoint findAirwayIntersection(const Navigation::Airway& a,
                                                const Navigation::Airway& b) const;

    std::string getCycle() const { return cycle_; }
    CycleDate getValidFrom() const { return valid_from_; }
    CycleDate getValidTo() const { return valid_to_; }

    // Indexes every container that has no index yet: waypoints, navaids, airports, airways.
    void buildAllIndexes();

    // Reads on, at most `entryBudget` index entries and a few dozen cells a call, the airports and navaids
    // of the cells that look-ups by position within the radius of the position will read
    // (PositionLookups.h), which then find them read. False once every one is, until the cells asked
    // for change.
    bool readAhead(const Navigation::LatLonPair& position, double radiusNm, int entryBudget);

    // Reads cache_dir_ + name into the container; a missing or broken cache, or one whose checksum line
    // does not vouch for it, leaves it to be indexed, with one line on the standard error stream.
    template <class T> void readCache(detail::AIRAC<T>& container, const std::string& name);
    // Writes the container's index and its checksum line to cache_dir_ + name (through a temporary
    // file) when it was built from the file, not taken from that cache.
    template <class T> void writeCache(const detail::AIRAC<T>& container, const std::string& name);

private:
    friend int airportsWithinRadius(NavDatabase&, const Navigation::LatLonPair&, double,
                                    std::vector<Navigation::Airport>&);
    friend int airportsWithinRadius(NavDatabase&, const Navigation::LatLonPair&, double,
                                    const std::function<bool(const Navigation::Airport&)>&,
                                    std::vector<Navigation::Airport>&);
    friend int airportsWithinRadius(NavDatabase&, const Navigation::LatLonPair&, double,
                                    const std::function<bool(const Navigation::Airport&)>&,
                                    std::vector<const Navigation::Airport*>&);
    friend int navaidsWithinRadius(NavDatabase&, const Navigation::LatLonPair&, double,
                                   std::vector<Navigation::Navaid>&);
    friend int navaidsWithinRadius(NavDatabase&, const Navigation::LatLonPair&, double,
                                   std::vector<const Navigation::Navaid*>&);
    friend int waypointsWithinRadius(NavDatabase&, const Navigation::LatLonPair&, double,
                                     std::vector<Navigation::Waypoint>&);
    void readCycleInfo();

    std::string cycle_;
    CycleDate valid_from_;
    CycleDate valid_to_;
    std::string navdata_dir_;
    std::string cache_dir_;
    Sablek::RegularFileStream cycle_info_stream_;
    detail::AIRAC<Navigation::Waypoint> waypoints_;
    detail::AIRAC<Navigation::Navaid> navaids_;
    detail::AIRAC<Navigation::Airport> airports_;
    detail::AIRAC<Navigation::Airway> airways_;
    Navigation::MagneticVariation* magnetic_variation_;
    // Where readAhead stands: the window of cells it reads (first and last row, then the columns), the
    // position and radius it was made for, and the next of its cells to read.
    std::vector<int> read_ahead_window_;
    double read_ahead_latitude_ = 0.0;  // radians
    double read_ahead_longitude_ = 0.0; // radians
    double read_ahead_radius_nm_ = 0.0;
    std::size_t read_ahead_next_cell_ = 0;

    // --- Procedures of the per-airport procedure files (NavDatabaseProcedures.cpp) ---
public:
    // Reads the airport's procedure file into procedures_; false after a reported failure.
    bool loadProcedures(const std::string& airportIdent);
    // The same a step at a time, for a page that must not hold its frame for a large file: reads on until
    // the deadline has passed and says where the read stands (Loaded at once for an airport read before).
    // One read goes on at a time: a read for another airport starts that one afresh.
    ProcedureLoad loadProceduresInSteps(const std::string& airportIdent,
                                        std::chrono::steady_clock::time_point deadline);
    // The stored procedures of class T (a SID, STAR or approach class) of an airport whose file has been
    // read, or with a runway ident those valid for that runway, appended to the list in name order
    // without copying them; nothing for an airport not read yet (nothing is read here). Returns the
    // number appended. They carry no legs: withLegs gives a copy of one with its legs.
    template <class T>
    int shareProcedures(const std::string& airportIdent, const std::string& runwayIdent,
                        std::vector<std::shared_ptr<const T>>& list) const;
    // A copy of a stored procedure (shared by shareProcedures) with its legs and its transitions' legs,
    // built from their lines as the file's read built them; a procedure that is not stored is copied as it
    // is. Throws std::runtime_error when a leg cannot be built again (the navigation data changed).
    template <class T> T withLegs(const T& stored);
    // Each appends copies to the list (earlier contents stay) and returns the number appended; the
    // airport's file is read on the first of them.
    int getSids(const std::string& airportIdent, std::vector<Navigation::StandardRoute<0>>& list);
    int getSidsForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                         std::vector<Navigation::StandardRoute<0>>& list);
    int getStars(const std::string& airportIdent, std::vector<Navigation::StandardRoute<1>>& list);
    int getStarsForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                          std::vector<Navigation::StandardRoute<1>>& list);
    int getApproaches(const std::string& airportIdent, std::vector<Navigation::Approach>& list);
    int getApproachesForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                               std::vector<Navigation::Approach>& list);

private:
    // Size and modification time of a procedure file that failed, so that it is read (and reported)
    // again only once it has changed.
    struct ProcedureFileStamp {
        bool exists = false;
        std::uintmax_t size = 0;
        timespec modified{};
        bool operator==(const ProcedureFileStamp& other) const {
            return exists == other.exists && size == other.size && modified.tv_sec == other.modified.tv_sec &&
                   modified.tv_nsec == other.modified.tv_nsec;
        }
    };
    static ProcedureFileStamp procedureFileStamp(const std::string& path);
    // Copies with their legs of the airport's procedures of class T (for the runway, unless it is empty),
    // the file read first when it has not been; returns the number appended.
    template <class T>
    int appendWithLegs(const std::string& airportIdent, const std::string& runwayIdent, std::vector<T>& list);
    // Reads on in the airport's file (starting the read when none goes on for it) until the deadline.
    ProcedureLoad readProcedures(const std::string& airportIdent,
                                 std::chrono::steady_clock::time_point deadline);

    // A read that goes on over several steps: the parser reads the airport it was given.
    struct ProcedureRead {
        std::string ident;
        Navigation::Airport airport;
        ProcedureFileStamp stamp;
        std::unique_ptr<ProcedureParser> parser;
    };
    // An airport's stored procedures, and the airport their legs are built for.
    struct AirportProcedures {
        Navigation::Airport airport;
        StoredProcedures stored;
    };

    std::map<std::string, AirportProcedures> procedures_;
    std::unique_ptr<ProcedureRead> procedure_read_;
    std::map<std::string, ProcedureFileStamp> failed_procedure_files_;
    // Idents of no single airport or of no usable file name, already reported.
    std::set<std::string> unusable_procedure_idents_;
};

} // namespace Database
} // namespace Corvane
