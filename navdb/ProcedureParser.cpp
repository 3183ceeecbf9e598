#include "navdb/ProcedureParser.h"

#include "navdb/NavTextLine.h"
#include "navdb/SkippedLineLog.h"
#include "util/RegularFileStream.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace Corvane {
namespace Database {

using Navigation::Approach;
using Navigation::Procedure;
using Navigation::StandardRoute;
using Navigation::Transition;
using Navigation::Waypoint;
using Navigation::WaypointRole;

namespace {

const char kAllRunways[] = "ALL";

// The header needs fields 0 to count - 1.
void requireFields(const std::vector<std::string>& header, std::size_t count) {
    if (header.size() < count)
        throw std::out_of_range("Too few fields in procedure header " + header[0] +
                                (header.size() > 1 ? " " + header[1] : std::string()));
}

int integerOf(const std::string& field) {
    return NavTextLine::parseInteger(field).value_or(0);
}

int approachKind(const std::string& letter) {
    if (letter == "C")
        return 0;
    if (letter == "I")
        return 1;
    if (letter == "D")
        return 3;
    if (letter == "N")
        return 4;
    return 2; // "G" and anything else
}

bool isHeaderKind(const std::string& field) {
    return field == "SID" || field == "STAR" || field == "APPTR" || field == "FINAL";
}

// A transition holding the legs that were given to `source`, which is left empty.
Transition takeLegs(Procedure& source, const std::string& runway) {
    Transition transition(runway, runway, false);
    transition.wpt_list_.swap(source.wpt_list_);
    return transition;
}

// Files a runway transition with its common route: from the second transition on, the route serves
// all runways. Without a common route of that name, one is made for the transition alone and stored
// through `insert`.
template <class RouteType, class Insert>
void attachRunwayTransition(const std::string& name, const Transition& transition, RouteType* existing,
                            Insert insert, const char* existsMessage) {
    if (existing) {
        if (!existing->runway_transitions_.empty()) {
            existing->runway_ = kAllRunways;
            existing->all_runways_ = true;
        }
        existing->runway_transitions_.push_back(transition);
        return;
    }
    RouteType route(name, transition.runway_, transition.allRunways());
    route.runway_transitions_.push_back(transition);
    if (!insert(route))
        throw std::runtime_error(existsMessage);
}

} // namespace

std::vector<std::string> ProcedureParser::splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

ProcedureParser::ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                                 Navigation::MagneticVariation* magneticVariation, const std::string& path)
    : leg_builder_(airport, navDatabase, magneticVariation) {
    parseFile(path);
}

ProcedureParser::~ProcedureParser() = default;

void ProcedureParser::parseFile(const std::string& path) {
    Sablek::RegularFileStream file(path);
    if (!file) {
        // A missing file is said as it always was; anything else with its reason.
        const Sablek::RegularFile& opened = file.file();
        throw std::runtime_error("Could not read " + path + (opened.missing() ? "" : ": " + opened.reason()));
    }
    // Before any byte is read (and again should it grow meanwhile): the whole file is held, and parsed
    // on the main thread.
    const auto tooLarge = [&path](std::uint64_t bytes) {
        return std::runtime_error("Could not read " + path + ": " + std::to_string(bytes) +
                                  " bytes, more than a procedure file holds (" +
                                  std::to_string(kMaxFileBytes) + ")");
    };
    if (file.file().size() > kMaxFileBytes)
        throw tooLarge(file.file().size());
    std::string content;
    char block[1 << 14];
    while (file.read(block, sizeof block) || file.gcount() > 0) {
        content.append(block, static_cast<std::size_t>(file.gcount()));
        if (content.size() > kMaxFileBytes)
            throw tooLarge(content.size());
    }
    if (file.bad())
        throw std::runtime_error("Could not read " + path);

    std::vector<std::string> lines;
    SkippedLineLog overlong(path);
    for (std::size_t start = 0; start < content.size();) {
        std::size_t end = content.find('\n', start);
        const std::size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos)
            end = content.size();
        if (end > start && content[end - 1] == '\r')
            --end;
        // No header or leg comes near this length: such a line is passed over, or fails its block.
        if (end - start > kMaxLineLength)
            overlong.report(start, "line too long");
        lines.push_back(content.substr(start, end - start));
        start = next;
    }
    overlong.reportCount();

    const auto isSeparator = [](const std::string& line) { return line.size() < 2; };
    for (std::size_t i = 0; i < lines.size();) {
        if (isSeparator(lines[i])) {
            ++i;
            continue;
        }
        const std::vector<std::string> header = splitFields(lines[i]);
        if (!isHeaderKind(header[0])) {
            ++i; // not a header: passed over
            continue;
        }
        std::size_t end = i + 1;
        while (end < lines.size() && !isSeparator(lines[end]))
            ++end;
        parseBlock(header, std::vector<std::string>(lines.begin() + static_cast<long>(i) + 1,
                                                    lines.begin() + static_cast<long>(end)));
        i = end;
    }
    attachTransitions();

    for (auto& sid : sids_)
        result_.emplace(sid.first, std::make_unique<StandardRoute<0>>(sid.second));
    for (auto& procedure : stars_and_approaches_)
        result_.emplace(procedure.first, std::move(procedure.second));
    sids_.clear();
    stars_and_approaches_.clear();
}

ProcedureMap ProcedureParser::procedures() const {
    ProcedureMap copy;
    for (const auto& procedure : result_)
        copy.emplace_hint(copy.end(), procedure.first, std::unique_ptr<Procedure>(procedure.second->clone()));
    return copy;
}

int ProcedureParser::appendLegs(Procedure& target, const std::vector<std::string>& legLines,
                                const std::string& procedureName, const std::string& via, WaypointRole role,
                                int approachFlag) {
    int opened = 0;
    for (std::size_t k = 0; k < legLines.size(); ++k) {
        const std::unique_ptr<Waypoint> leg =
            legLines[k].size() > kMaxLineLength ? nullptr : buildLeg(splitFields(legLines[k]));
        if (!leg) {
            // The leg's number within its block, on a line of its own.
            std::printf("0 returned on %s %u\n", procedureName.c_str(), static_cast<unsigned>(k));
            throw std::runtime_error("unparseable waypoint " + procedureName);
        }
        leg->via_id_ = via;
        leg->flag_ = role;
        leg->approach_flag_ = approachFlag;
        if (k == 0)
            if (const std::unique_ptr<Waypoint> opening = leg_builder_.openingFixFor(*leg)) {
                target.appendWaypoint(*opening);
                opened = 1;
            }
        target.appendWaypoint(*leg);
    }
    return opened;
}

void ProcedureParser::parseBlock(const std::vector<std::string>& header,
                                 const std::vector<std::string>& legLines) {
    const std::string& kind = header.at(0);
    if (kind == "SID") {
        parseSid(header, legLines);
    } else if (kind == "STAR") {
        parseStar(header, legLines);
    } else if (kind == "APPTR") {
        requireFields(header, 4);
        Transition transition(header[3], header[2], header[2] == kAllRunways);
        appendLegs(transition, legLines, header[1], header[1] + "." + header[3],
                   WaypointRole::ApproachTransition);
        approach_transitions_.emplace(header[1], transition);
    } else if (kind == "FINAL") {
        parseFinal(header, legLines);
    }
}

void ProcedureParser::parseSid(const std::vector<std::string>& header,
                               const std::vector<std::string>& legLines) {
    requireFields(header, 4);
    const std::string& name = header[1];
    const std::string& runway = header[2];
    const bool allRunways = runway == kAllRunways;
    switch (integerOf(header[3])) {
    case 2:
    case 5: {
        StandardRoute<0> sid(name, runway, allRunways);
        appendLegs(sid, legLines, name, name, WaypointRole::Sid);
        const auto existing = sids_.find(name);
        if (existing == sids_.end()) {
            sids_.emplace(name, sid);
            return;
        }
        // A further common route of the SID, one per runway: both become runway transitions.
        sid_runway_transitions_.emplace(name, takeLegs(sid, runway));
        StandardRoute<0>& common = existing->second;
        if (common.size() > 0)
            sid_runway_transitions_.emplace(name, takeLegs(common, common.runway_));
        common.runway_ = kAllRunways;
        common.all_runways_ = true;
        return;
    }
    case 1:
    case 4:
    case 3:
    case 6: {
        const bool enroute = integerOf(header[3]) % 3 == 0;
        Transition transition(runway, runway, allRunways);
        appendLegs(transition, legLines, name, name + "." + runway,
                   enroute ? WaypointRole::SidTransition : WaypointRole::Sid);
        (enroute ? sid_enroute_transitions_ : sid_runway_transitions_).emplace(name, transition);
        return;
    }
    default:
        return; // not a route type of departures: its legs are not read
    }
}

void ProcedureParser::parseStar(const std::vector<std::string>& header,
                                const std::vector<std::string>& legLines) {
    requireFields(header, 4);
    const std::string& name = header[1];
    const std::string& runway = header[2];
    const bool allRunways = runway == kAllRunways;
    const int routeType = integerOf(header[3]);
    switch (routeType) {
    case 2:
    case 5:
    case 8: {
        auto star = std::make_unique<StandardRoute<1>>(name, runway, allRunways);
        appendLegs(*star, legLines, name, name, WaypointRole::Star);
        stars_and_approaches_.emplace(name, std::move(star)); // a second one of the name is dropped
        return;
    }
    case 1:
    case 4:
    case 7:
    case 3:
    case 6:
    case 9: {
        const bool runwayTransition = routeType % 3 == 0;
        Transition transition(runway, runway, allRunways);
        appendLegs(transition, legLines, name, name + "." + runway,
                   runwayTransition ? WaypointRole::Star : WaypointRole::StarTransition);
        (runwayTransition ? star_runway_transitions_ : star_enroute_transitions_).emplace(name, transition);
        return;
    }
    default:
        return;
    }
}

void ProcedureParser::parseFinal(const std::vector<std::string>& header,
                                 const std::vector<std::string>& legLines) {
    requireFields(header, 5);
    std::string name = header[1];
    // Approaches of one name are told apart by a letter; past 'A' the later one is dropped below.
    if (stars_and_approaches_.count(name) != 0 && approach_name_suffix_ >= 'A') {
        name += approach_name_suffix_;
        --approach_name_suffix_;
    }
    const int kind = approachKind(header[3]);
    auto approach =
        std::make_unique<Approach>(name, header[2], header[2] == kAllRunways, kind, integerOf(header[4]));
    // The runway fix index counts the published legs: an opening fix put before them moves it on.
    approach->runway_fix_index_ +=
        appendLegs(*approach, legLines, name, name, WaypointRole::FinalApproach, kind);
    // Approach transitions come before the approach they belong to, whatever name they were filed under.
    for (const auto& transition : approach_transitions_)
        approach->enroute_transitions_.push_back(transition.second);
    approach_transitions_.clear();
    stars_and_approaches_.emplace(name, std::move(approach));
}

StandardRoute<1>* ProcedureParser::starNamed(const std::string& name) {
    const auto found = stars_and_approaches_.find(name);
    // STARs and approaches share one set of names: the procedure of the name may be an approach.
    return found == stars_and_approaches_.end() ? nullptr
                                                : dynamic_cast<StandardRoute<1>*>(found->second.get());
}

void ProcedureParser::attachTransitions() {
    for (const auto& entry : sid_runway_transitions_) {
        const std::string& name = entry.first;
        const Transition& transition = entry.second;
        const auto sid = sids_.find(name);
        attachRunwayTransition(
            name, transition, sid == sids_.end() ? nullptr : &sid->second,
            [this, &name](const StandardRoute<0>& route) { return sids_.emplace(name, route).second; },
            "SID already exists.");
    }
    for (const auto& entry : sid_enroute_transitions_) {
        const std::string& name = entry.first;
        const Transition& transition = entry.second;
        const auto sid = sids_.find(name);
        if (sid == sids_.end())
            throw std::runtime_error("No sid to add airway trans to.");
        sid->second.enroute_transitions_.push_back(transition);
    }
    for (const auto& entry : star_runway_transitions_) {
        const std::string& name = entry.first;
        const Transition& transition = entry.second;
        StandardRoute<1>* star = starNamed(name);
        if (star == nullptr && stars_and_approaches_.count(name) != 0)
            throw std::runtime_error("STAR already exists."); // the name belongs to an approach
        attachRunwayTransition(
            name, transition, star,
            [this, &name](const StandardRoute<1>& route) {
                return stars_and_approaches_.emplace(name, std::make_unique<StandardRoute<1>>(route)).second;
            },
            "STAR already exists.");
    }
    for (const auto& entry : star_enroute_transitions_) {
        const std::string& name = entry.first;
        const Transition& transition = entry.second;
        StandardRoute<1>* star = starNamed(name);
        if (!star)
            throw std::runtime_error("No star to add airway trans to.");
        star->enroute_transitions_.push_back(transition);
    }
}

} // namespace Database
} // namespace Corvane
