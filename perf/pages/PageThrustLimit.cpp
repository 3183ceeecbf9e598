/*
 * Draws the THRUST LIM page and applies the rating keys to the performance model. The page has a
 * ground layout and an air layout, chosen by the simulator's on-ground dataref. enter samples that
 * flag, and update clears the rows whenever the flag changes before drawing the matching layout.
 * Key actions run through runGuarded, which turns an invalid_argument from the model into the
 * UNABLE THRUST LIM message. A take-off rating chosen on the ground also arms its climb rating and
 * proposes new take-off speeds in the shared proposal that TAKEOFF REF shows.
 */
#include "perf/pages/PageThrustLimit.h"

#include "cdu/pages/EntryFormats.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"
#include "perf/pages/TakeoffSpeedProposal.h"

#include <stdexcept>

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Mode = ThrustLimitModes::Mode;

namespace {

// The column at which the <SEL>, <ARM> and <ACT> marks are written on both sides.
constexpr unsigned char markColumn = 6;
// Assumed temperatures from -49 to 64 °C are accepted, inclusive.
constexpr int lowestAssumedC = -49;
constexpr int highestAssumedC = 64;
// Five blanks, the width of a mark, used to wipe it.
constexpr const char* blanks5 = "     ";

// The label of a mode's N1 in the air, by mode number 1 to 12.
const char* const airLabels[13] = {"",          "    TO N1", "  TO 1 N1", "  TO 2 N1", "  D-TO N1",
                                   "D-TO 1 N1", "D-TO 2 N1", "   CLB N1", " CLB 1 N1", " CLB 2 N1",
                                   "   CON N1", "   CRZ N1", "    GA N1"};

// Modes outside Takeoff to GoAround, Invalid among them, get nine blanks. Each label is nine
// characters wide, so it fully replaces the previous one.
const char* airLabel(Mode mode) {
    const int number = static_cast<int>(mode);
    return number >= static_cast<int>(Mode::Takeoff) && number <= static_cast<int>(Mode::GoAround)
               ? airLabels[number]
               : "         ";
}

// The line (2 to 4) whose mark shows a mode, or 0.
unsigned takeoffLine(Mode mode) {
    // A plain rating and its derated form share a line; climb and air modes give 0, which means no
    // mark.
    switch (mode) {
    case Mode::Takeoff:
    case Mode::DeratedTakeoff:
        return 2;
    case Mode::Takeoff1:
    case Mode::DeratedTakeoff1:
        return 3;
    case Mode::Takeoff2:
    case Mode::DeratedTakeoff2:
        return 4;
    default:
        return 0;
    }
}

// The same scheme for the armed climb rating on the right keys.
unsigned climbLine(Mode mode) {
    switch (mode) {
    case Mode::Climb:
        return 2;
    case Mode::Climb1:
        return 3;
    case Mode::Climb2:
        return 4;
    default:
        return 0;
    }
}

} // namespace

PageThrustLimit::PageThrustLimit(PageContext& context)
    : FMSPageBase(context), performance_(performance()), on_ground_("sim/flightmodel/failures/onground_any") {
    // The assumed temperature is a take-off's: in the air the line is gone and the key does nothing. Its
    // entry reads the empty scratchpad too, and refuses it.
    declareField(PageField::entryAt(1, Side::Left, "SEL", [this](const std::string& entry) {
                     // Answered is the default, so in the air, or after a throw that runGuarded
                     // reports, the key changes nothing.
                     EntryOutcome outcome = EntryOutcome::Answered;
                     runGuarded([&] {
                         if (onGround())
                             outcome = selectAssumedTemperature(entry);
                     });
                     return outcome;
                 }).takingEmpty());
    // The left keys: a take-off rating on the ground, a rating in the air; the right ones a climb rating.
    const struct {
        unsigned line;
        const char* name;
        // Each line pairs a left key with a right key. The lambdas capture the row by value, so
        // they stay valid after the array is gone.
        Mode ground, armed, air;
    } ratings[] = {{2, "TO/GA", Mode::Takeoff, Mode::Climb, Mode::GoAround},
                   {3, "TO 1/CON", Mode::Takeoff1, Mode::Climb1, Mode::MaxContinuous},
                   {4, "TO 2/CRZ", Mode::Takeoff2, Mode::Climb2, Mode::Cruise}};
    for (const auto& rating : ratings) {
        declareField(PageField::promptAt(rating.line, Side::Left, rating.name, [this, rating] {
            selectRating(rating.ground, rating.armed, rating.air);
        }));
        declareField(PageField::promptAt(rating.line, Side::Right, std::string(rating.name) + " CLB",
                                         [this, rating] { selectClimbRating(rating.armed); }));
    }
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    declareField(promptFor(6, Side::Right, "TAKEOFF>", PageId::Takeoff));
}

bool PageThrustLimit::onGround() const {
    // The stored value is used, not a fresh read, so the layout always matches the state that
    // update last cleared the rows for.
    return on_ground_.last_value_ != 0;
}

void PageThrustLimit::enter() {
    writeTitle("THRUST LIM", Align::Centre, White, Large);
    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    writeLine(6, Align::Left, "<INDEX", White, Large);
    writeLine(6, Align::Right, "TAKEOFF>", White, Large);
    // Storing the flag on entry keeps the first update from seeing a change and clearing what was
    // just drawn.
    on_ground_.last_value_ = on_ground_.get();
}

void PageThrustLimit::update(bool) {
    // The two layouts use different text, so the rows are cleared before the redraw. The new flag
    // is stored so that the clearing happens once per change.
    if (on_ground_.changed()) {
        for (unsigned row = 1; row <= 10; ++row)
            screen().clearRow(row);
        on_ground_.last_value_ = on_ground_.get();
    }
    if (onGround())
        writeGroundLayout();
    else
        writeAirLayout();
}

void PageThrustLimit::writeGroundLayout() {
    const FMSPerformance& performance = *performance_;
    writeLabel(1, Align::Left, "SEL", true, White, Small);
    writeLabel(1, Align::Centre, "OAT", false, White, Small);
    // Three columns leave room for a sign. For example, -10 shows as "-10".
    if (performance.hasAssumedTemperature()) {
        writeLine(1, Align::Left, formatText("%3d", truncated(performance.assumedTemperatureC())), White,
                  Large);
        writeLine(1, Align::Left, degreesCelsius(), White, Small, 3);
    } else {
        writeLine(1, Align::Left, "--   ", White, Large);
    }
    writeLine(1, Align::Centre, formatText("%2d", truncated(performance.leadingEdgeTemperatureC())), White,
              Large);
    writeLine(1, Align::Left, degreesCelsius(), White, Small, 14);
    writeLine(2, Align::Left, "<TO", White, Large);
    writeLabel(3, Align::Left, "TO 1", true, White, Small);
    writeLine(3, Align::Left, "<-5%", White, Large);
    writeLabel(4, Align::Left, "TO 2", true, White, Small);
    writeLine(4, Align::Left, "<-15%", White, Large);
    writeGroundN1();

    if (const unsigned selected = takeoffLine(performance.thrustLimitMode()))
        for (unsigned line = 2; line <= 4; ++line)
            writeLine(line, Align::Left, line == selected ? "<SEL>" : blanks5, White, Large, markColumn);
    const char* climbPrompts[3] = {"CLB>", "CLB 1>", "CLB 2>"};
    for (unsigned line = 2; line <= 4; ++line)
        writeLine(line, Align::Right, climbPrompts[line - 2], White, Large);
    if (const unsigned armed = climbLine(performance.armedThrustLimitMode()))
        for (unsigned line = 2; line <= 4; ++line)
            writeLine(line, Align::Right, line == armed ? "<ARM>" : blanks5, White, Large, markColumn);
}

void PageThrustLimit::writeGroundN1() {
    const FMSPerformance& performance = *performance_;
    const Mode mode = performance.thrustLimitMode();
    const bool reduced = performance.hasAssumedTemperature();
    // The label of a rating selected before must not stand over another figure.
    if (takeoffLine(mode) == 0)
        writeLabel(1, Align::Right, "         ", false, White, Small);
    // With no valid mode, the N1 is looked up directly in the tables. A set assumed temperature
    // selects the reduced-thrust table.
    if (mode == Mode::Invalid) {
        const double pressureAltitude = performance.pressureAltitudeFt();
        const double outside = performance.leadingEdgeTemperatureC();
        // Outside the take-off table the N1 is shown as dashes.
        std::string n1 = " --.-%";
        // If the lookup throws invalid_argument, the dashes set above stay in place.
        try {
            n1 = formatText("%5.1f%%",
                            reduced ? performance.assumedTemperatureN1(pressureAltitude, outside,
                                                                       performance.assumedTemperatureC())
                                    : performance.takeoffN1(pressureAltitude, outside));
        } catch (const std::invalid_argument&) {
        }
        writeLine(1, Align::Right, n1, White, Large);
        return;
    }
    const char* label = nullptr;
    // The label names the selected rating, prefixed with D- when an assumed temperature is set.
    switch (takeoffLine(mode)) {
    case 2:
        label = reduced ? "  D-TO N1" : "    TO N1";
        break;
    case 3:
        label = reduced ? "D-TO 1 N1" : "  TO 1 N1";
        break;
    case 4:
        label = reduced ? "D-TO 2 N1" : "  TO 2 N1";
        break;
    default:
        // A mode that is neither Invalid nor a take-off rating shows no N1 on the ground; its
        // label was already blanked above.
        writeLine(1, Align::Right, "      ", White, Large);
        return;
    }
    writeLabel(1, Align::Right, label, false, White, Small);
    writeLine(1, Align::Right, formatText("%5.1f%%", performance.thrustLimitN1Pct()), White, Large);
}

void PageThrustLimit::writeAirLayout() {
    const FMSPerformance& performance = *performance_;
    // Both sides' marks are wiped first, so that only the active mode's <ACT> remains.
    for (unsigned line = 2; line <= 4; ++line) {
        writeLine(line, Align::Left, blanks5, White, Large, markColumn);
        writeLine(line, Align::Right, blanks5, White, Large, markColumn);
    }
    const Mode mode = performance.thrustLimitMode();
    writeLabel(1, Align::Right, airLabel(mode), false, White, Small);
    // Climb modes are marked on the right keys, and GA, CON and CRZ on the left keys, matching the
    // air column of the constructor's rating table. Take-off modes get no mark.
    switch (mode) {
    case Mode::Climb:
        writeLine(2, Align::Right, "<ACT>", White, Large, markColumn);
        break;
    case Mode::Climb1:
        writeLine(3, Align::Right, "<ACT>", White, Large, markColumn);
        break;
    case Mode::Climb2:
        writeLine(4, Align::Right, "<ACT>", White, Large, markColumn);
        break;
    case Mode::GoAround:
        writeLine(2, Align::Left, "<ACT>", White, Large, markColumn);
        break;
    case Mode::MaxContinuous:
        writeLine(3, Align::Left, "<ACT>", White, Large, markColumn);
        break;
    case Mode::Cruise:
        writeLine(4, Align::Left, "<ACT>", White, Large, markColumn);
        break;
    default:
        break;
    }
    writeLine(1, Align::Right, formatText("%5.1f%%", performance.thrustLimitN1Pct()), White, Large);
    const char* airPrompts[3] = {"<GA", "<CON", "<CRZ"};
    const char* climbPrompts[3] = {"CLB>", "CLB 1>", "CLB 2>"};
    for (unsigned line = 2; line <= 4; ++line) {
        writeLine(line, Align::Left, airPrompts[line - 2], White, Large);
        writeLine(line, Align::Right, climbPrompts[line - 2], White, Large);
    }
}

// Only invalid_argument is caught; any other exception propagates to the caller.
void PageThrustLimit::runGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::invalid_argument&) {
        screen().postMessage("UNABLE THRUST LIM");
    }
}

// propose runs last, after both the selected mode and the armed mode are on the model it is given.
void PageThrustLimit::selectTakeoffRating(Mode mode, Mode armedMode) {
    performance_->setThrustLimitMode(mode);
    performance_->armThrustLimitMode(armedMode);
    context().takeoffSpeedProposal().propose(*performance_, screen());
}

EntryOutcome PageThrustLimit::selectAssumedTemperature(const std::string& entry) {
    FMSPerformance& performance = *performance_;
    // The current mode is set again after the temperature is cleared. This call is not caught
    // here, so a throw from it reaches runGuarded in the SEL field and posts the UNABLE message.
    if (entry == "DELETE") {
        performance.setAssumedTemperature(-999);
        screen().setScratchpad("");
        performance.setThrustLimitMode(performance.thrustLimitMode());
        return EntryOutcome::Answered;
    }
    int temperature = 0;
    // An entry that fails to parse is refused and stays in the scratchpad. An out-of-range number
    // clears the scratchpad first.
    if (!scanEntry(entry, "%9d", &temperature))
        return EntryOutcome::Invalid;
    if (temperature < lowestAssumedC || temperature > highestAssumedC) {
        screen().setScratchpad("");
        return EntryOutcome::Invalid;
    }
    // An assumed temperature only reduces thrust: one not above the outside air is none.
    if (!(temperature > performance.leadingEdgeTemperatureC()))
        return EntryOutcome::Invalid;
    screen().setScratchpad("");
    performance.setAssumedTemperature(temperature);
    // Here a rejected mode returns Invalid instead of posting the UNABLE message.
    try {
        performance.setThrustLimitMode(performance.thrustLimitMode());
    } catch (const std::invalid_argument&) {
        return EntryOutcome::Invalid;
    }
    return EntryOutcome::Answered;
}

// The left keys: a take-off rating with the climb rating it arms on the ground, a rating in the air.
void PageThrustLimit::selectRating(Mode groundMode, Mode armedMode, Mode airMode) {
    // The choice between the ground mode and the air mode is made on the stored flag, inside
    // runGuarded, so a model rejection shows as UNABLE THRUST LIM.
    runGuarded([&] {
        if (onGround())
            selectTakeoffRating(groundMode, armedMode);
        else
            performance_->setThrustLimitMode(airMode);
    });
}

// The right keys: a climb rating, armed on the ground and selected in the air.
void PageThrustLimit::selectClimbRating(Mode mode) {
    runGuarded([&] {
        if (onGround())
            performance_->armThrustLimitMode(mode);
        else
            performance_->setThrustLimitMode(mode);
    });
}

} // namespace VorlundQ8
