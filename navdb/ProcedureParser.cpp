#include "navdb/ProcedureParser.h"

#include "navdb/NavTextLine.h"
#include "util/NumericLocaleGuard.h"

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
// The clock is looked at after this many lines or transitions: a line outside a block costs a few
// nanoseconds.
constexpr unsigned kWorkBetweenClockReadings = 64;
// The file is read this much at a time.
constexpr std::size_t kWindowBytes = 64u << 10;
// Leg text that takes less than half the room kept for it is copied into room of its size, when the copy
// is this small; a larger copy would touch that much fresh memory in one step.
constexpr std::size_t kLargestLegTextCopy = 256u << 10;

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

// Field 0 of the line is a header kind: looked at without searching the rest of the line for a comma.
bool opensWithHeaderKind(std::string_view line) {
    // Most lines that are no header are told by their first letter.
    if (line.empty() || (line[0] != 'S' && line[0] != 'A' && line[0] != 'F'))
        return false;
    for (std::string_view kind : {"SID", "STAR", "APPTR", "FINAL"})
        if (line.substr(0, kind.size()) == kind && (line.size() == kind.size() || line[kind.size()] == ','))
            return true;
    return false;
}

// A line of fewer than two characters separates blocks.
bool isSeparator(std::string_view line) {
    return line.size() < 2;
}

// Files a runway transition with its common route: from the second transition on, the route serves
// all runways. Without a common route of that name, one is made for the transition alone.
template <class RouteType>
void attachRunwayTransition(std::map<std::string, StoredProcedure>& procedures, const std::string& name,
                            StoredProcedure* existing, Transition&& transition, LegLines&& legs,
                            const char* existsMessage) {
    if (existing) {
        auto& route = static_cast<RouteType&>(*existing->procedure);
        if (!route.runway_transitions_.empty()) {
            route.runway_ = kAllRunways;
            route.all_runways_ = true;
        }
        route.runway_transitions_.push_back(std::move(transition));
        existing->legs.runway_transitions.push_back(std::move(legs));
        return;
    }
    auto route = std::make_shared<RouteType>(name, transition.runway_, transition.allRunways());
    route->runway_transitions_.push_back(std::move(transition));
    StoredProcedure stored{std::move(route), StoredLegs{}};
    stored.legs.runway_transitions.push_back(std::move(legs));
    if (!procedures.emplace(name, std::move(stored)).second)
        throw std::runtime_error(existsMessage);
}

} // namespace

std::vector<std::string> ProcedureParser::splitFields(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        const std::size_t comma = line.find(',');
        fields.emplace_back(line.substr(0, comma));
        if (comma == std::string_view::npos)
            return fields;
        line.remove_prefix(comma + 1);
    }
}

ProcedureParser::ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                                 Navigation::MagneticVariation* magneticVariation, const std::string& path,
                                 InSteps)
    : leg_builder_(airport, navDatabase, magneticVariation) {
    openFile(path);
}

ProcedureParser::ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                                 Navigation::MagneticVariation* magneticVariation, const std::string& path)
    : ProcedureParser(airport, navDatabase, magneticVariation, path, InSteps{}) {
    parseUntil(Clock::time_point::max());
}

ProcedureParser::~ProcedureParser() = default;

namespace {

std::runtime_error tooLarge(const std::string& path, std::uint64_t bytes) {
    return std::runtime_error("Could not read " + path + ": " + std::to_string(bytes) +
                              " bytes, more than a procedure file holds (" +
                              std::to_string(ProcedureParser::kMaxFileBytes) + ")");
}

} // namespace

void ProcedureParser::openFile(const std::string& path) {
    path_ = path;
    file_ = Sablek::RegularFile(path);
    if (!file_.isOpen())
        // A missing file is said as it always was; anything else with its reason.
        throw std::runtime_error("Could not read " + path + (file_.missing() ? "" : ": " + file_.reason()));
    // Before any byte is read (and again should it grow meanwhile).
    if (file_.size() > kMaxFileBytes)
        throw tooLarge(path, file_.size());
    // The legs' lines take less than the file: room for them all, whose memory is taken up only as they
    // are written, a step at a time.
    result_.leg_text.reserve(static_cast<std::size_t>(file_.size()));
    overlong_lines_ = std::make_unique<SkippedLineLog>(path);
}

bool ProcedureParser::readMore() {
    if (end_of_file_)
        return false;
    // What is left of the window moves to its start; a line longer than the window makes it grow.
    const std::size_t kept = window_size_ - next_;
    if (window_room_ - kept < kWindowBytes) {
        const std::size_t room = std::max(2 * window_room_, kept + kWindowBytes);
        std::unique_ptr<char[]> grown(new char[room]);
        if (kept > 0) // before the first read there is no window yet
            std::memcpy(grown.get(), window_.get() + next_, kept);
        window_ = std::move(grown);
        window_room_ = room;
    } else {
        std::memmove(window_.get(), window_.get() + next_, kept);
    }
    window_offset_ += next_;
    next_ = 0;
    window_size_ = kept;
    ssize_t got;
    do
        got = ::read(file_.descriptor(), window_.get() + kept, kWindowBytes);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw std::runtime_error("Could not read " + path_);
    window_size_ += static_cast<std::size_t>(got);
    bytes_read_ += static_cast<std::uint64_t>(got);
    if (bytes_read_ > kMaxFileBytes)
        throw tooLarge(path_, bytes_read_);
    if (got == 0) {
        end_of_file_ = true;
        file_.close();
    }
    return got > 0;
}

bool ProcedureParser::nextLine(std::string_view& line) {
    std::size_t searched = next_;
    const void* newline = nullptr;
    for (;;) {
        if (searched < window_size_)
            newline = std::memchr(window_.get() + searched, '\n', window_size_ - searched);
        if (newline != nullptr)
            break;
        // A line that goes on past the window: read on.
        searched = window_size_ - next_;
        if (!readMore()) {
            if (next_ >= window_size_)
                return false;
            break;
        }
    }
    const char* begin = window_.get() + next_;
    std::size_t length = newline != nullptr
                             ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin)
                             : window_size_ - next_;
    line_start_ = window_offset_ + next_;
    next_ += newline != nullptr ? length + 1 : length;
    if (length > 0 && begin[length - 1] == '\r')
        --length;
    line = std::string_view(begin, length);
    return true;
}

void ProcedureParser::skipEmptyLines() {
    // Eight line feeds, or four CR LF pairs, as one word.
    std::uint64_t lineFeeds = 0;
    std::uint64_t crLfs = 0;
    std::memset(&lineFeeds, '\n', sizeof lineFeeds);
    const char pairs[8] = {'\r', '\n', '\r', '\n', '\r', '\n', '\r', '\n'};
    std::memcpy(&crLfs, pairs, sizeof crLfs);
    for (;;) {
        const char* at = window_.get() + next_;
        const char* end = window_.get() + window_size_;
        for (;;) {
            std::uint64_t word = 0;
            if (end - at >= 8 && (std::memcpy(&word, at, sizeof word), word == lineFeeds || word == crLfs))
                at += 8;
            else if (at < end && *at == '\n')
                ++at;
            else if (end - at >= 2 && at[0] == '\r' && at[1] == '\n')
                at += 2;
            else
                break;
        }
        next_ = static_cast<std::size_t>(at - window_.get());
        // Up to the window's end (or a CR at it): the run may go on in the next window.
        if (end - at > 1 || (end - at == 1 && *at != '\r') || !readMore())
            return;
    }
}

bool ProcedureParser::parseUntil(Clock::time_point deadline) {
    if (stage_ == Stage::Done)
        return true;
    const Sablek::NumericLocaleGuard cLocale;
    if (stage_ == Stage::Blocks) {
        if (!readBlocks(deadline))
            return false;
        overlong_lines_->reportCount();
        window_.reset();
        window_room_ = window_size_ = next_ = 0;
        const std::string& text = result_.leg_text;
        if (text.size() < text.capacity() / 2 && text.size() <= kLargestLegTextCopy)
            result_.leg_text.shrink_to_fit();
        stage_ = Stage::SidRunwayTransitions;
    }
    if (!attachTransitions(deadline))
        return false;
    stage_ = Stage::Done;
    return true;
}

bool ProcedureParser::readBlocks(Clock::time_point deadline) {
    unsigned workToClock = kWorkBetweenClockReadings;
    std::string_view line;
    for (;;) {
        if (--workToClock == 0) {
            workToClock = kWorkBetweenClockReadings;
            if (Clock::now() >= deadline)
                return false;
        }
        if (!block_ && next_ < window_size_ && (window_[next_] == '\n' || window_[next_] == '\r')) {
            const std::uint64_t at = window_offset_ + next_;
            skipEmptyLines();
            if (window_offset_ + next_ != at)
                continue;
        }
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
    return true;
}

ProcedureMap ProcedureParser::procedures() const {
    ProcedureLegBuilder builder = leg_builder_;
    builder.keepNoticesToItself();
    ProcedureMap copy;
    for (const auto* kind : {&result_.sids, &result_.stars_and_approaches})
        for (const auto& entry : *kind) {
            std::unique_ptr<Procedure> procedure(entry.second.procedure->clone());
            appendStoredLegs(*procedure, entry.second.legs, result_.leg_text, builder);
            copy.emplace(entry.first, std::move(procedure));
        }
    return copy;
}

StoredProcedures ProcedureParser::takeProcedures() {
    return std::move(result_);
}

void appendStoredLegs(Procedure& procedure, const StoredLegs& legs, const std::string& legText,
                      const ProcedureLegBuilder& builder) {
    procedure.appendWaypoints(builder.legsOf(legText, legs.own));
    const auto appendToTransitions = [&](std::vector<Transition>* transitions,
                                         const std::vector<LegLines>& stored) {
        if (transitions == nullptr)
            return;
        const std::size_t count = std::min(transitions->size(), stored.size());
        for (std::size_t i = 0; i < count; ++i)
            (*transitions)[i].appendWaypoints(builder.legsOf(legText, stored[i]));
    };
    appendToTransitions(procedure.runwayTransitionList(), legs.runway_transitions);
    appendToTransitions(procedure.enrouteTransitionList(), legs.enroute_transitions);
}

void ProcedureParser::openBlock(std::string_view line) {
    if (!opensWithHeaderKind(line))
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
        if (result_.stars_and_approaches.count(name) != 0 && approach_name_suffix_ >= 'A') {
            name += approach_name_suffix_;
            --approach_name_suffix_;
        }
        const int approachKindCode = approachKind(header[3]);
        block.filing = Filing::Final;
        block.procedure = std::make_shared<Approach>(name, header[2], header[2] == kAllRunways,
                                                     approachKindCode, integerOf(header[4]));
        block.name = block.filed = block.legs.via = name;
        block.legs.role = WaypointRole::FinalApproach;
        block.legs.approach_flag = approachKindCode;
        return block;
    }
    requireFields(header, 4);
    const std::string& name = header[1];
    const std::string& runway = header[2];
    const bool allRunways = runway == kAllRunways;
    block.name = block.filed = name;
    if (kind == "APPTR") {
        block.filing = Filing::ApproachTransition;
        block.procedure = std::make_shared<Transition>(header[3], runway, allRunways);
        block.legs.via = name + "." + header[3];
        block.legs.role = WaypointRole::ApproachTransition;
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
            block.procedure = std::make_shared<StandardRoute<0>>(name, runway, allRunways);
        else
            block.procedure = std::make_shared<StandardRoute<1>>(name, runway, allRunways);
        block.legs.via = name;
        block.legs.role = sid ? WaypointRole::Sid : WaypointRole::Star;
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
        block.procedure = std::make_shared<Transition>(runway, runway, allRunways);
        block.legs.via = name + "." + runway;
        if (sid)
            block.legs.role = runwayTransition ? WaypointRole::Sid : WaypointRole::SidTransition;
        else
            block.legs.role = runwayTransition ? WaypointRole::Star : WaypointRole::StarTransition;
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
    if (block.leg_lines >= kMaxLegsPerBlock)
        throw std::runtime_error("Procedure " + block.name + " has more than " +
                                 std::to_string(kMaxLegsPerBlock) + " legs");
    const unsigned k = block.leg_lines++;
    // Built only to know that it can be: the stored procedure keeps the line, and its legs are built
    // again when it is handed out.
    const std::unique_ptr<Waypoint> leg = leg_builder_.blockLeg(line, block.legs, leg_fields_);
    if (!leg) {
        // The leg's number within its block, on a line of its own.
        std::printf("0 returned on %s %u\n", block.name.c_str(), k);
        throw std::runtime_error("unparseable waypoint " + block.name);
    }
    std::string& text = result_.leg_text;
    if (k == 0) {
        block.legs.offset = static_cast<std::uint32_t>(text.size());
        block.opened = leg_builder_.openingFixFor(*leg) ? 1 : 0;
    }
    text.append(line);
    text += '\n';
    block.legs.length = static_cast<std::uint32_t>(text.size() - block.legs.offset);
}

void ProcedureParser::closeBlock(OpenBlock& block) {
    if (block.filing == Filing::LegsNotRead)
        return;
    const auto transition = [&block]() {
        return StagedTransition{std::move(static_cast<Transition&>(*block.procedure)), std::move(block.legs)};
    };
    switch (block.filing) {
    case Filing::CommonSid:
        fileCommonSid(block.filed, std::move(block.procedure), std::move(block.legs));
        break;
    case Filing::SidRunwayTransition:
        sid_runway_transitions_.emplace(block.filed, transition());
        break;
    case Filing::SidEnrouteTransition:
        sid_enroute_transitions_.emplace(block.filed, transition());
        break;
    case Filing::CommonStar:
        // A second one of the name is dropped.
        result_.stars_and_approaches.emplace(
            block.filed,
            StoredProcedure{std::move(block.procedure), StoredLegs{std::move(block.legs), {}, {}}});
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
        fileFinal(std::move(block.procedure), std::move(block.legs), block.opened);
        break;
    case Filing::LegsNotRead:
        break;
    }
}

void ProcedureParser::fileCommonSid(const std::string& name, std::shared_ptr<Procedure> built,
                                    LegLines&& legs) {
    const auto existing = result_.sids.find(name);
    if (existing == result_.sids.end()) {
        result_.sids.emplace(name, StoredProcedure{std::move(built), StoredLegs{std::move(legs), {}, {}}});
        return;
    }
    // A further common route of the SID, one per runway: both become runway transitions.
    const std::string runway = built->runway_;
    sid_runway_transitions_.emplace(name,
                                    StagedTransition{Transition(runway, runway, false), std::move(legs)});
    Procedure& common = *existing->second.procedure;
    LegLines& commonLegs = existing->second.legs.own;
    if (commonLegs.length > 0) {
        sid_runway_transitions_.emplace(
            name, StagedTransition{Transition(common.runway_, common.runway_, false), std::move(commonLegs)});
        commonLegs = LegLines();
    }
    common.runway_ = kAllRunways;
    common.all_runways_ = true;
}

void ProcedureParser::fileFinal(std::shared_ptr<Procedure> built, LegLines&& legs, int opened) {
    auto& approach = static_cast<Approach&>(*built);
    // The runway fix index counts the published legs: an opening fix put before them moves it on.
    approach.runway_fix_index_ += opened;
    StoredProcedure stored{nullptr, StoredLegs{std::move(legs), {}, {}}};
    // Approach transitions come before the approach they belong to, whatever name they were filed under.
    for (auto& entry : approach_transitions_) {
        approach.enroute_transitions_.push_back(std::move(entry.second.transition));
        stored.legs.enroute_transitions.push_back(std::move(entry.second.legs));
    }
    approach_transitions_.clear();
    const std::string name = approach.name_;
    stored.procedure = std::move(built);
    result_.stars_and_approaches.emplace(name, std::move(stored));
}

StoredProcedure* ProcedureParser::starNamed(const std::string& name) {
    const auto found = result_.stars_and_approaches.find(name);
    // STARs and approaches share one set of names: the procedure of the name may be an approach.
    return found == result_.stars_and_approaches.end() || !found->second.procedure->isArrival()
               ? nullptr
               : &found->second;
}

void ProcedureParser::attach(const std::string& name, StagedTransition&& staged) {
    switch (stage_) {
    case Stage::SidRunwayTransitions: {
        const auto sid = result_.sids.find(name);
        attachRunwayTransition<StandardRoute<0>>(
            result_.sids, name, sid == result_.sids.end() ? nullptr : &sid->second,
            std::move(staged.transition), std::move(staged.legs), "SID already exists.");
        return;
    }
    case Stage::SidEnrouteTransitions: {
        const auto sid = result_.sids.find(name);
        if (sid == result_.sids.end())
            throw std::runtime_error("No sid to add airway trans to.");
        static_cast<StandardRoute<0>&>(*sid->second.procedure)
            .enroute_transitions_.push_back(std::move(staged.transition));
        sid->second.legs.enroute_transitions.push_back(std::move(staged.legs));
        return;
    }
    case Stage::StarRunwayTransitions: {
        StoredProcedure* star = starNamed(name);
        if (star == nullptr && result_.stars_and_approaches.count(name) != 0)
            throw std::runtime_error("STAR already exists."); // the name belongs to an approach
        attachRunwayTransition<StandardRoute<1>>(result_.stars_and_approaches, name, star,
                                                 std::move(staged.transition), std::move(staged.legs),
                                                 "STAR already exists.");
        return;
    }
    case Stage::StarEnrouteTransitions: {
        StoredProcedure* star = starNamed(name);
        if (!star)
            throw std::runtime_error("No star to add airway trans to.");
        static_cast<StandardRoute<1>&>(*star->procedure)
            .enroute_transitions_.push_back(std::move(staged.transition));
        star->legs.enroute_transitions.push_back(std::move(staged.legs));
        return;
    }
    default:
        return;
    }
}

bool ProcedureParser::attachTransitions(Clock::time_point deadline) {
    unsigned workToClock = kWorkBetweenClockReadings;
    for (; stage_ != Stage::Done; stage_ = static_cast<Stage>(static_cast<int>(stage_) + 1)) {
        TransitionMultimap* transitions = nullptr;
        switch (stage_) {
        case Stage::SidRunwayTransitions:
            transitions = &sid_runway_transitions_;
            break;
        case Stage::SidEnrouteTransitions:
            transitions = &sid_enroute_transitions_;
            break;
        case Stage::StarRunwayTransitions:
            transitions = &star_runway_transitions_;
            break;
        default:
            transitions = &star_enroute_transitions_;
            break;
        }
        // In name order, then in the order filed; each attached is taken off its list.
        while (!transitions->empty()) {
            if (--workToClock == 0) {
                workToClock = kWorkBetweenClockReadings;
                if (Clock::now() >= deadline)
                    return false;
            }
            const auto first = transitions->begin();
            attach(first->first, std::move(first->second));
            transitions->erase(first);
        }
    }
    return true;
}

} // namespace Database
} // namespace Corvane
