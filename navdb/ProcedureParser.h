// Reads one airport's procedure file: blocks of SID, STAR, APPTR and FINAL headers with their leg lines,
// which become departures, arrivals and approaches with their transitions.
#pragma once

#include "navdb/NavDatabase.h"
#include "navdb/ProcedureLegBuilder.h"

#include "nav/Airport.h"
#include "nav/Approach.h"
#include "nav/Navaid.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "util/NumericLocaleGuard.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Corvane {
namespace Navigation {
class MagneticVariation;
}

namespace Database {

class ProcedureParser {
public:
    // Far more than the procedures of the largest airport take; a larger file is refused unread.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    // Reads and parses the whole file. Throws on any failure: std::runtime_error with the message to
    // report ("Could not read " + path, with the reason, also for a file over kMaxFileBytes;
    // "unparseable waypoint " + procedure name, a look-up failure ...),
    // std::out_of_range for a header with too few fields. Sets the numeric locale to "C" while it lives.
    ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                    Navigation::MagneticVariation* magneticVariation, const std::string& path);
    ~ProcedureParser();
    ProcedureParser(const ProcedureParser&) = delete;
    ProcedureParser& operator=(const ProcedureParser&) = delete;

    // Clones of the finished procedures: the SIDs, then the STARs and approaches, each in name order.
    ProcedureMap procedures() const;

    // One block: the header's fields and its leg lines.
    void parseBlock(const std::vector<std::string>& header, const std::vector<std::string>& legLines);

    std::unique_ptr<Navigation::Waypoint> buildLeg(const std::vector<std::string>& fields) const {
        return leg_builder_.buildLeg(fields);
    }
    Navigation::Navaid findRecommendedNavaid(const std::string& ident) const {
        return leg_builder_.findRecommendedNavaid(ident);
    }
    Navigation::Waypoint findFix(const std::string& ident) const { return leg_builder_.findFix(ident); }

    // Splits at single commas; adjacent commas give empty fields.
    static std::vector<std::string> splitFields(const std::string& line);

private:
    using TransitionMultimap = std::multimap<std::string, Navigation::Transition>;

    void parseFile(const std::string& path);
    // Builds every leg line and appends it with the block's airway name, role and approach kind, after
    // the fix the first leg starts from when it starts from one (returns 1 then, else 0); throws
    // "unparseable waypoint " + procedure name when a line gives no leg (a line longer than any leg's
    // gives none; the file's read has logged it).
    int appendLegs(Navigation::Procedure& target, const std::vector<std::string>& legLines,
                   const std::string& procedureName, const std::string& via, Navigation::WaypointRole role,
                   int approachFlag = 0);
    void parseSid(const std::vector<std::string>& header, const std::vector<std::string>& legLines);
    void parseStar(const std::vector<std::string>& header, const std::vector<std::string>& legLines);
    void parseFinal(const std::vector<std::string>& header, const std::vector<std::string>& legLines);
    void attachTransitions();
    // The STAR of the name; null when there is none or the name belongs to an approach.
    Navigation::StandardRoute<1>* starNamed(const std::string& name);

    TransitionMultimap sid_runway_transitions_; // also the pieces of SID common routes split by runway
    TransitionMultimap sid_enroute_transitions_;
    TransitionMultimap star_runway_transitions_;
    TransitionMultimap star_enroute_transitions_;
    TransitionMultimap approach_transitions_; // waiting for the next FINAL block
    ProcedureMap result_;
    std::map<std::string, Navigation::StandardRoute<0>> sids_;
    // STARs and approaches share one set of names.
    std::map<std::string, std::unique_ptr<Navigation::Procedure>> stars_and_approaches_;
    // "C" while the parser lives, also when its constructor throws.
    Sablek::NumericLocaleGuard saved_numeric_locale_;
    ProcedureLegBuilder leg_builder_;
    // Appended to an approach name that is already taken; per file, from 'Y' down to 'A'.
    char approach_name_suffix_ = 'Y';
};

} // namespace Database
} // namespace Corvane
