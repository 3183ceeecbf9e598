#include "navdb/ProcedureParser.h"

#include "navdb/NavTextLine.h"
#include "util/NumericLocaleGuard.h"
#include "util/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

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
// The clock is looked at after this many lines: a line outside a block costs a few nanoseconds.
constexpr unsigned kLinesBetweenClockReadings = 64;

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

bool isHeaderKind(std::string_view field) {
    return field == "SID" || field == "STAR" || field == "APPTR" || field == "FINAL";
}

// A line of fewer than two characters separates blocks.
bool isSeparator(std::string_view line) {
    return line.size() < 2;
}

// Splits at single commas into `fields`, which borrow the line's text.
void splitInto(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    for (;;) {
        const std::size_t comma = line.find(',');
        fields.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return;
        line.remove_prefix(comma + 1);
    }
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
void attachRunwayTransition(const std::string& name, Transition&& transition, RouteType* existing,
                            Insert insert, const char* existsMessage) {
    if (existing) {
        if (!existing->runway_transitions_.empty()) {
            existing->runway_ = kAllRunways;
            existing->all_runways_ = true;
        }
        existing->runway_transitions_.push_back(std::move(transition));
        return;
    }
    RouteType route(name, transition.runway_, transition.allRunways());
    route.runway_transitions_.push_back(std::move(transition));
    if (!insert(std::move(route)))
        throw std::runtime_error(existsMessage);
}

} // namespace

std::vector<std::string> ProcedureParser::splitFields(std::string_view line) {
    std::vector<std::string_view> views;
    splitInto(line, views);
    return std::vector<std::string>(views.begin(), views.end());
}

ProcedureParser::ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                                 Navigation::MagneticVariation* magneticVariation, const std::string& path,
                                 InSteps)
    : leg_builder_(airport, navDatabase, magneticVariation) {
    readFile(path);
}

ProcedureParser::ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                                 Navigation::MagneticVariation* magneticVariation, const std::string& path)
    : ProcedureParser(airport, navDatabase, magneticVariation, path, InSteps{}) {
    parseUntil(Clock::time_point::max());
}

ProcedureParser::~ProcedureParser() = default;

void ProcedureParser::readFile(const std::string& path) {
    Sablek::RegularFile file(path);
    if (!file.isOpen())
        // A missing file is said as it always was; anything else with its reason.
        throw std::runtime_error("Could not read " + path + (file.missing() ? "" : ": " + file.reason()));
    // Before any byte is read (and again should it grow meanwhile): the whole file is held while it is
    // parsed.
    const auto tooLarge = [&path](std::uint64_t bytes) {
        return std::runtime_error("Could not read " + path + ": " + std::to_string(bytes) +
                                  " bytes, more than a procedure file holds (" +
                                  std::to_string(kMaxFileBytes) + ")");
    };
    if (file.size() > kMaxFileBytes)
        throw tooLarge(file.size());
    // One byte more than the file had shows that it has grown.
    content_.resize(static_cast<std::size_t>(file.size()) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == content_.size()) {
            if (used > kMaxFileBytes)
                throw tooLarge(used);
            content_.resize(std::min(2 * used, kMaxFileBytes + 1));
        }
        const ssize_t got = ::read(file.descriptor(), &content_[used], content_.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error("Could not read " + path);
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    content_.resize(used);
    overlong_lines_ = std::make_unique<SkippedLineLog>(path);
}

bool ProcedureParser::nextLine(std::string_view& line) {
    if (next_ >= content_.size())
        return false;
    const char* begin = content_.data() + next_;
    const std::size_t left = content_.size() - next_;
    const void* newline = std::memchr(begin, '\n', left);
    std::size_t length = newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin) : left;
    line_start_ = next_;
    next_ += newline ? length + 1 : length;
    if (length > 0 && begin[length - 1] == '\r')
        --length;
    line = std::string_view(begin, length);
    return true;
}

void ProcedureParser::skipEmptyLines() {
    const char* at = content_.data() + next_;
    const char* end = content_.data() + content_.size();
    for (;;) {
        if (at < end && *at == '\n')
            ++at;
        else if (end - at >= 2 && at[0] == '\r' && at[1] == '\n')
            at += 2;
        else
            break;
    }
    next_ = static_cast<std::size_t>(at - content_.data());
}

bool ProcedureParser::parseUntil(Clock::time_point deadline) {
    if (finished_)
        return true;
    const Sablek::NumericLocaleGuard cLocale;
    unsigned linesToClock = kLinesBetweenClockReadings;
    std::string_view line;
    for (;;) {
        if (--linesToClock == 0) {
            linesToClock = kLinesBetweenClockReadings;
            if (Clock::now() >= deadline)
                return false;
        }
        if (!block_)
            skipEmptyLines();
        if (!nextLine(line))
            break;
        // No header or leg comes near this length: such a line is passed over, or fails its block.
        if (line.size() > kMaxLineLength)
            overlong_lines_->report(line_start_, "line too long");
        if (isSeparator(line)) {
            if (block_) {
                closeBlock(*block_);
                block_.reset();
            }
        } else if (block_) {
            readLeg(*block_, line);
        } else {
            openBlock(line);
        }
    }
    if (block_) {
        closeBlock(*block_);
        block_.reset();
    }
    overlong_lines_->reportCount();
    attachTransitions();

    for (auto& sid : sids_)
        result_.emplace_hint(result_.end(), sid.first,
                             std::make_shared<StandardRoute<0>>(std::move(sid.second)));
    for (auto& procedure : stars_and_approaches_)
        result_.emplace(procedure.first, std::move(procedure.second));
    sids_.clear();
    stars_and_approaches_.clear();
    std::string().swap(content_);
    finished_ = true;
    return true;
}

ProcedureMap ProcedureParser::procedures() const {
    ProcedureMap copy;
    for (const auto& procedure : result_)
        copy.emplace_hint(copy.end(), procedure.first, std::unique_ptr<Procedure>(procedure.second->clone()));
    return copy;
}

ProcedureMap ProcedureParser::takeProcedures() {
    return std::move(result_);
}

void ProcedureParser::openBlock(std::string_view line) {
    if (!isHeaderKind(line.substr(0, line.find(','))))
        return; // not a header: passed over
    block_ = beginBlock(splitFields(line));
}

void ProcedureParser::parseBlock(const std::vector<std::string>& header,
                                 const std::vector<std::string>& legLines) {
    if (!isHeaderKind(header.at(0)))
        return;
    OpenBlock block = beginBlock(header);
    for (const std::string& line : legLines)
        readLeg(block, line);
    closeBlock(block);
}

ProcedureParser::OpenBlock ProcedureParser::beginBlock(const std::vector<std::string>& header) {
    const std::string& kind = header[0];
    OpenBlock block;
    if (kind == "FINAL") {
        requireFields(header, 5);
        std::string name = header[1];
        // Approaches of one name are told apart by a letter; past 'A' the later one is dropped.
        if (stars_and_approaches_.count(name) != 0 && approach_name_suffix_ >= 'A') {
            name += approach_name_suffix_;
            --approach_name_suffix_;
        }
        const int approachKindCode = approachKind(header[3]);
        block.filing = Filing::Final;
        block.procedure = std::make_unique<Approach>(name, header[2], header[2] == kAllRunways,
                                                     approachKindCode, integerOf(header[4]));
        block.name = block.filed = block.via = name;
        block.role = WaypointRole::FinalApproach;
        block.approach_flag = approachKindCode;
        return block;
    }
    requireFields(header, 4);
    const std::string& name = header[1];
    const std::string& runway = header[2];
    const bool allRunways = runway == kAllRunways;
    block.name = block.filed = name;
    if (kind == "APPTR") {
        block.filing = Filing::ApproachTransition;
        block.procedure = std::make_unique<Transition>(header[3], runway, allRunways);
        block.via = name + "." + header[3];
        block.role = WaypointRole::ApproachTransition;
        return block;
    }
    const bool sid = kind == "SID";
    const int routeType = integerOf(header[3]);
    switch (routeType) {
    case 2:
    case 5:
    case 8:
        if (sid && routeType == 8)
            break;
        block.filing = sid ? Filing::CommonSid : Filing::CommonStar;
        if (sid)
            block.procedure = std::make_unique<StandardRoute<0>>(name, runway, allRunways);
        else
            block.procedure = std::make_unique<StandardRoute<1>>(name, runway, allRunways);
        block.via = name;
        block.role = sid ? WaypointRole::Sid : WaypointRole::Star;
        return block;
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
    case 9: {
        if (sid && (routeType == 7 || routeType == 9))
            break;
        // SIDs: 1 and 4 runway transitions, 3 and 6 en-route; STARs: 3, 6 and 9 runway, 1, 4 and 7 en-route.
        const bool runwayTransition = (routeType % 3 == 0) != sid;
        if (sid)
            block.filing = runwayTransition ? Filing::SidRunwayTransition : Filing::SidEnrouteTransition;
        else
            block.filing = runwayTransition ? Filing::StarRunwayTransition : Filing::StarEnrouteTransition;
        block.procedure = std::make_unique<Transition>(runway, runway, allRunways);
        block.via = name + "." + runway;
        if (sid)
            block.role = runwayTransition ? WaypointRole::Sid : WaypointRole::SidTransition;
        else
            block.role = runwayTransition ? WaypointRole::Star : WaypointRole::StarTransition;
        return block;
    }
    default:
        break;
    }
    block.filing = Filing::LegsNotRead; // not a route type of its kind: its legs are not read
    return block;
}

void ProcedureParser::readLeg(OpenBlock& block, std::string_view line) {
    if (block.filing == Filing::LegsNotRead)
        return;
    const unsigned k = block.leg_lines++;
    std::unique_ptr<Waypoint> leg;
    if (line.size() <= kMaxLineLength) {
        splitInto(line, leg_fields_);
        leg = leg_builder_.buildLeg(leg_fields_);
    }
    if (!leg) {
        // The leg's number within its block, on a line of its own.
        std::printf("0 returned on %s %u\n", block.name.c_str(), k);
        throw std::runtime_error("unparseable waypoint " + block.name);
    }
    leg->via_id_ = block.via;
    leg->flag_ = block.role;
    leg->approach_flag_ = block.approach_flag;
    if (k == 0)
        if (std::unique_ptr<Waypoint> opening = leg_builder_.openingFixFor(*leg)) {
            block.legs.push_back(std::move(opening));
            block.opened = 1;
        }
    block.legs.push_back(std::move(leg));
}

void ProcedureParser::closeBlock(OpenBlock& block) {
    if (block.filing == Filing::LegsNotRead)
        return;
    block.procedure->appendWaypoints(std::move(block.legs));
    const auto transition = [&block]() { return std::move(static_cast<Transition&>(*block.procedure)); };
    switch (block.filing) {
    case Filing::CommonSid:
        fileCommonSid(block.filed, std::move(block.procedure));
        break;
    case Filing::SidRunwayTransition:
        sid_runway_transitions_.emplace(block.filed, transition());
        break;
    case Filing::SidEnrouteTransition:
        sid_enroute_transitions_.emplace(block.filed, transition());
        break;
    case Filing::CommonStar:
        // A second one of the name is dropped.
        stars_and_approaches_.emplace(block.filed, std::move(block.procedure));
        break;
    case Filing::StarRunwayTransition:
        star_runway_transitions_.emplace(block.filed, transition());
        break;
    case Filing::StarEnrouteTransition:
        star_enroute_transitions_.emplace(block.filed, transition());
        break;
    case Filing::ApproachTransition:
        approach_transitions_.emplace(block.filed, transition());
        break;
    case Filing::Final:
        fileFinal(std::move(block.procedure), block.opened);
        break;
    case Filing::LegsNotRead:
        break;
    }
}

void ProcedureParser::fileCommonSid(const std::string& name, std::unique_ptr<Procedure> built) {
    auto& sid = static_cast<StandardRoute<0>&>(*built);
    const auto existing = sids_.find(name);
    if (existing == sids_.end()) {
        sids_.emplace(name, std::move(sid));
        return;
    }
    // A further common route of the SID, one per runway: both become runway transitions.
    sid_runway_transitions_.emplace(name, takeLegs(sid, sid.runway_));
    StandardRoute<0>& common = existing->second;
    if (common.size() > 0)
        sid_runway_transitions_.emplace(name, takeLegs(common, common.runway_));
    common.runway_ = kAllRunways;
    common.all_runways_ = true;
}

void ProcedureParser::fileFinal(std::unique_ptr<Procedure> built, int opened) {
    auto& approach = static_cast<Approach&>(*built);
    // The runway fix index counts the published legs: an opening fix put before them moves it on.
    approach.runway_fix_index_ += opened;
    // Approach transitions come before the approach they belong to, whatever name they were filed under.
    for (auto& transition : approach_transitions_)
        approach.enroute_transitions_.push_back(std::move(transition.second));
    approach_transitions_.clear();
    const std::string name = approach.name_;
    stars_and_approaches_.emplace(name, std::move(built));
}

StandardRoute<1>* ProcedureParser::starNamed(const std::string& name) {
    const auto found = stars_and_approaches_.find(name);
    // STARs and approaches share one set of names: the procedure of the name may be an approach.
    return found == stars_and_approaches_.end() ? nullptr
                                                : dynamic_cast<StandardRoute<1>*>(found->second.get());
}

void ProcedureParser::attachTransitions() {
    for (auto& entry : sid_runway_transitions_) {
        const std::string& name = entry.first;
        const auto sid = sids_.find(name);
        attachRunwayTransition(
            name, std::move(entry.second), sid == sids_.end() ? nullptr : &sid->second,
            [this, &name](StandardRoute<0>&& route) { return sids_.emplace(name, std::move(route)).second; },
            "SID already exists.");
    }
    for (auto& entry : sid_enroute_transitions_) {
        const auto sid = sids_.find(entry.first);
        if (sid == sids_.end())
            throw std::runtime_error("No sid to add airway trans to.");
        sid->second.enroute_transitions_.push_back(std::move(entry.second));
    }
    for (auto& entry : star_runway_transitions_) {
        const std::string& name = entry.first;
        StandardRoute<1>* star = starNamed(name);
        if (star == nullptr && stars_and_approaches_.count(name) != 0)
            throw std::runtime_error("STAR already exists."); // the name belongs to an approach
        attachRunwayTransition(
            name, std::move(entry.second), star,
            [this, &name](StandardRoute<1>&& route) {
                return stars_and_approaches_
                    .emplace(name, std::make_unique<StandardRoute<1>>(std::move(route)))
                    .second;
            },
            "STAR already exists.");
    }
    for (auto& entry : star_enroute_transitions_) {
        StandardRoute<1>* star = starNamed(entry.first);
        if (!star)
            throw std::runtime_error("No star to add airway trans to.");
        star->enroute_transitions_.push_back(std::move(entry.second));
    }
    sid_runway_transitions_.clear();
    sid_enroute_transitions_.clear();
    star_runway_transitions_.clear();
    star_enroute_transitions_.clear();
}

} // namespace Database
} // namespace Corvane
