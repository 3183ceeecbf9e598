// Reads one airport's procedure file: blocks of SID, STAR, APPTR and FINAL headers with their leg lines,
// which become departures, arrivals and approaches with their transitions.
#pragma once

#include "navdb/NavDatabase.h"
#include "navdb/ProcedureLegBuilder.h"
#include "navdb/SkippedLineLog.h"

#include "nav/Airport.h"
#include "nav/Approach.h"
#include "nav/Navaid.h"
#include "nav/StandardRoute.h"
#include "nav/Transition.h"
#include "util/RegularFile.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // The data procedures come from numbers a procedure's legs in three digits: a block of more legs is no
    // procedure, and fails the file, rather than give a route that no frame could copy or compute.
    static constexpr unsigned kMaxLegsPerBlock = 999;
    using Clock = std::chrono::steady_clock;

    // Reads and parses the whole file. Throws on any failure: std::runtime_error with the message to
    // report ("Could not read " + path, with the reason, also for a file over kMaxFileBytes;
    // "unparseable waypoint " + procedure name, a look-up failure ...),
    // std::out_of_range for a header with too few fields. The numeric locale is "C" while it parses.
    ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                    Navigation::MagneticVariation* magneticVariation, const std::string& path);
    // Only reads the file (throwing as above); parseUntil parses it, a step at a time. The airport must
    // outlive the parser.
    struct InSteps {};
    ProcedureParser(const Navigation::Airport& airport, NavDatabase* navDatabase,
                    Navigation::MagneticVariation* magneticVariation, const std::string& path, InSteps);
    ~ProcedureParser();
    ProcedureParser(const ProcedureParser&) = delete;
    ProcedureParser& operator=(const ProcedureParser&) = delete;

    // Parses on from where the last step ended until the file is done or the deadline has passed (it is
    // looked at between lines); true once the procedures are ready. Throws as the constructor does; the
    // parser is of no further use then. The numeric locale is "C" during the step.
    bool parseUntil(Clock::time_point deadline);
    bool finished() const { return stage_ == Stage::Done; }

    // Copies of the finished procedures with their legs: the SIDs, then the STARs and approaches, each
    // in name order.
    ProcedureMap procedures() const;
    // The finished procedures as the database stores them, which the parser no longer holds: without
    // their legs, which are kept as their lines.
    StoredProcedures takeProcedures();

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
    static std::vector<std::string> splitFields(std::string_view line);

private:
    // A transition, and the lines of its legs, on its way to its procedure.
    struct StagedTransition {
        Navigation::Transition transition;
        LegLines legs;
    };
    using TransitionMultimap = std::multimap<std::string, StagedTransition>;
    // Where a block's procedure goes when its last leg has been read.
    enum class Filing {
        LegsNotRead, // a route type of no procedure: its leg lines are passed over unread
        CommonSid,
        SidRunwayTransition,
        SidEnrouteTransition,
        CommonStar,
        StarRunwayTransition,
        StarEnrouteTransition,
        ApproachTransition,
        Final,
    };
    // The block whose leg lines are being read, which may span steps.
    struct OpenBlock {
        Filing filing = Filing::LegsNotRead;
        std::string name;  // the procedure's name, in messages (an approach's as made unique)
        std::string filed; // the name it is filed under
        std::shared_ptr<Navigation::Procedure> procedure;
        LegLines legs;
        unsigned leg_lines = 0;
        int opened = 0; // 1 when an opening fix stands before the first leg
    };
    // What a step does: read blocks, then attach the four kinds of transitions to their procedures.
    enum class Stage {
        Blocks,
        SidRunwayTransitions,
        SidEnrouteTransitions,
        StarRunwayTransitions,
        StarEnrouteTransitions,
        Done
    };

    void openFile(const std::string& path);
    // Reads on into window_ (after dropping what lies before next_); false at the end of the file.
    bool readMore();
    // The next line from next_ without its line end, next_ moved past it; false at the end of the file.
    // The line is valid until the next call.
    bool nextLine(std::string_view& line);
    // Past a run of empty lines (LF or CR LF alone), a window at a time: padding costs what reading it
    // costs.
    void skipEmptyLines();
    // A line of two or more characters outside a block: a header opens one, anything else is passed over.
    void openBlock(std::string_view line);
    // The procedure or transition of a header (its fields checked), empty of legs.
    OpenBlock beginBlock(const std::vector<std::string>& header);
    // Builds the leg of a line of the block, to find whether it can be built, and keeps the line; throws
    // "unparseable waypoint " + procedure name when the line gives no leg (a line longer than any leg's
    // gives none; the file's read has logged it).
    void readLeg(OpenBlock& block, std::string_view line);
    // Files the block's procedure.
    void closeBlock(OpenBlock& block);
    void fileCommonSid(const std::string& name, std::shared_ptr<Navigation::Procedure> built,
                       LegLines&& legs);
    void fileFinal(std::shared_ptr<Navigation::Procedure> built, LegLines&& legs, int opened);
    // Reads blocks until the file is done (true) or the deadline has passed.
    bool readBlocks(Clock::time_point deadline);
    // Attaches the transitions of the stage until they are all attached (true) or the deadline has passed.
    bool attachTransitions(Clock::time_point deadline);
    void attach(const std::string& name, StagedTransition&& transition);
    // The STAR of the name; null when there is none or the name belongs to an approach.
    StoredProcedure* starNamed(const std::string& name);

    TransitionMultimap sid_runway_transitions_; // also the pieces of SID common routes split by runway
    TransitionMultimap sid_enroute_transitions_;
    TransitionMultimap star_runway_transitions_;
    TransitionMultimap star_enroute_transitions_;
    TransitionMultimap approach_transitions_; // waiting for the next FINAL block
    // The procedures as they are read, and at the end the result.
    StoredProcedures result_;
    ProcedureLegBuilder leg_builder_;
    // Appended to an approach name that is already taken; per file, from 'Y' down to 'A'.
    char approach_name_suffix_ = 'Y';

    // The file, read a window at a time so that no step reads or holds all of it.
    std::string path_;
    Sablek::RegularFile file_;
    std::uint64_t bytes_read_ = 0;
    bool end_of_file_ = false;
    std::unique_ptr<char[]> window_;
    std::size_t window_room_ = 0;
    std::size_t window_size_ = 0;
    std::uint64_t window_offset_ = 0; // of window_'s first byte in the file
    std::size_t next_ = 0;            // in window_
    std::uint64_t line_start_ = 0;    // in the file
    std::optional<OpenBlock> block_;
    // The fields of the leg line being built, borrowing the window.
    std::vector<std::string_view> leg_fields_;
    std::unique_ptr<SkippedLineLog> overlong_lines_;
    Stage stage_ = Stage::Blocks;
};

// Builds the legs of a stored procedure (StoredLegs) into it and into its transitions, as the file's read
// built them.
void appendStoredLegs(Navigation::Procedure& procedure, const StoredLegs& legs, const std::string& legText,
                      const ProcedureLegBuilder& builder);

} // namespace Database
} // namespace Corvane
