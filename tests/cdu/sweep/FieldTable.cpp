/*
 * Builds a table, once, of what each line key on each page does: a prompt, nothing, or an entry
 * field with sample texts and how the screen should read them back. It then answers a sweep test's
 * questions about that table. Rows are written as chains on the Row builder, which converts to
 * Field when added. buildTable collects them in order, and fieldTable keeps the result in a
 * static. fieldFor finds a page, sub page and key's field, and fieldNow turns that field and an
 * Observation of the screen into what the key should do right now; entriesFor lists the texts to
 * try and whether each must be taken or refused.
 */
#include "FieldTable.h"

#include "ScreenRules.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace sweeptest {

namespace {

using VorlundQ8::PageId;
using Readback = std::function<std::vector<std::string>(const std::string&)>;

// One row of the table, written as a sentence: entry(PERF INIT, L1, "gross weight").valid(...)...
class Row {
public:
    // Every row starts with its page, key, use and description; the other Field members keep their
    // defaults until a chained call sets them.
    Row(PageId page, Key key, KeyUse use, const std::string& takes) {
        field_.page = page;
        field_.key = key;
        field_.use = use;
        field_.takes = takes;
    }
    // Ties the row to one sub page. fieldFor prefers an exact sub page match over a row with none
    // set, so a sub page row overrides a general row for the same page and key.
    Row& onSubPage(int subPage) {
        field_.subPage = subPage;
        return *this;
    }
    Row& ident() {
        field_.kind = TextKind::Ident;
        return *this;
    }
    // Marks free text with a longest length. entriesFor then tries a text three characters longer
    // and expects it refused.
    Row& anyText(std::size_t longest) {
        field_.kind = TextKind::AnyText;
        field_.longest = longest;
        return *this;
    }
    // Expected to be taken. It is also the base for the derived bad entries: a letter for a digit,
    // too many digits, a leading minus and a trailing .5.
    Row& valid(const std::string& text) {
        field_.valid = text;
        return *this;
    }
    // Both limits are expected to be taken; an empty string here is skipped by entriesFor rather
    // than tried.
    Row& range(const std::string& smallest, const std::string& largest) {
        field_.smallest = smallest;
        field_.largest = largest;
        return *this;
    }
    // Texts just outside the range, expected to be refused.
    Row& beyond(const std::string& below, const std::string& above) {
        field_.belowSmallest = below;
        field_.aboveLargest = above;
        return *this;
    }
    // Lets the field take a fraction, so entriesFor does not try the valid text with ".5" appended
    // as a refusal.
    Row& decimals() {
        field_.decimals = true;
        return *this;
    }
    // Lets the field take a sign, so entriesFor does not try the valid text with a leading "-" as
    // a refusal.
    Row& signs() {
        field_.sign = true;
        return *this;
    }
    // Maps the typed text to the texts the screen should show once it is accepted.
    Row& reads(Readback readback) {
        field_.readback = std::move(readback);
        return *this;
    }
    // Decides from the current screen whether the field takes entries now; without one, fieldNow
    // treats an entry field as always taking them.
    Row& when(std::function<Acceptance(const Observation&)> acceptance) {
        field_.acceptance = std::move(acceptance);
        return *this;
    }
    // Adds a try of the row's own, expected refused; entriesFor places these right after the empty
    // and DELETE tries.
    Row& alsoRefuses(const std::string& kind, const std::string& text) {
        field_.ownEntries.push_back({kind, text, Expect::Refuse});
        return *this;
    }
    // Copies the built field out, so add(...) can take a Row chain directly.
    operator Field() const { return field_; }

private:
    Field field_;
};

// The three ways a row starts: an entry field with what it takes, a prompt with what it does, or a
// key that does nothing.
Row entry(PageId page, Key key, const std::string& takes) {
    return Row(page, key, KeyUse::Entry, takes);
}
Row prompt(PageId page, Key key, const std::string& does) {
    return Row(page, key, KeyUse::Prompt, does);
}
Row nothing(PageId page, Key key) {
    return Row(page, key, KeyUse::Nothing, "nothing");
}

// Formats one number and drops the leading spaces a field width adds, e.g. "%5.1f" of 5.0 prints "
// 5.0" and returns "5.0".
std::string printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    std::string shown = text;
    return shown.substr(shown.find_first_not_of(' '));
}

// How lines show what was typed.
std::vector<std::string> asTyped(const std::string& entry) {
    return {entry};
}
// One decimal: "220" reads as "220.0" and "5" as "5.0".
std::vector<std::string> tonnes(const std::string& entry) {
    return {printed("%5.1f", std::atof(entry.c_str()))};
}
// Rounded to a whole number: "1500" stays "1500" and "15.6" would read "16".
std::vector<std::string> wholeNumber(const std::string& entry) {
    return {printed("%.0f", std::atof(entry.c_str()))};
}
// Fixed decimals: withDecimals(2) shows "2" as "2.00", and withDecimals(1) shows "350" as "350.0".
Readback withDecimals(int decimals) {
    return [decimals](const std::string& entry) {
        const std::string format = "%." + std::to_string(decimals) + "f";
        return std::vector<std::string>{printed(format.c_str(), std::atof(entry.c_str()))};
    };
}
// Zero-padded to three digits: "45" reads "045", "0" reads "000" and "359" stays "359".
Readback threeDigits() {
    return [](const std::string& entry) {
        char text[16];
        std::snprintf(text, sizeof text, "%03d", std::atoi(entry.c_str()));
        return std::vector<std::string>{text};
    };
}
// A cruise altitude as PERF INIT reads it: FL350, 350 (hundreds of feet), 9500 or 35000 (feet); shown as a
// flight level above the transition altitude of the sample airports (18000 ft).
std::vector<std::string> cruiseAltitude(const std::string& entry) {
    // feet depends on the form: "FL350" and "350" both give 35000. "9505" gives 9500, because the
    // integer division drops the last digit before scaling back by ten.
    double feet;
    if (entry.rfind("FL", 0) == 0)
        feet = std::atoi(entry.c_str() + 2) * 100.0;
    else if (entry.size() == 3)
        feet = std::atoi(entry.c_str()) * 100.0;
    else
        feet = std::atoi(entry.c_str()) / 10 * 10.0;
    // Above 18000 ft a flight level is shown: 35000 gives "FL350", while FL010 (1000 ft) reads
    // "1000".
    if (feet > 18000.0)
        return {printed("FL%03.0f", feet / 100.0)};
    return {printed("%.0f", feet)};
}
// "speed/altitude": both shown, the altitude as a flight level above the transition altitude.
std::vector<std::string> speedAndAltitude(const std::string& entry) {
    // Splits at the slash: "250/10000" reads as "250/" and "10000", while "399/45000" reads as
    // "399/" and "FL450".
    const std::size_t slash = entry.find('/');
    const int feet = std::atoi(entry.c_str() + slash + 1);
    return {entry.substr(0, slash) + "/",
            feet > 18000 ? printed("FL%03.0f", feet / 100.0) : entry.substr(slash + 1)};
}
// What a figure shows in a field that drops the fraction.
std::vector<std::string> truncatedNumber(const std::string& entry) {
    // The cast truncates toward zero: "27.9" reads "27" and "20.1" reads "20".
    return {std::to_string(static_cast<int>(std::atof(entry.c_str())))};
}

// What the screen shows before the key.
const std::string& lineOfKey(const Observation& seen, Key key) {
    // Rows are indexed at twice the line number that lineOf gives for the key.
    return seen.rows[2 * lineOf(key)];
}
std::string sideOf(const std::string& row, Key key) {
    // Left keys see the first 12 columns; right keys see everything from column 12 on.
    return isLeftKey(key) ? row.substr(0, 12) : row.substr(12);
}
// Also true for an empty text, which has no non-space character.
bool blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}
Acceptance takesOnlyWhen(bool now) {
    return now ? Acceptance::Takes : Acceptance::Refuses;
}
// The VNAV pages take their speeds, restrictions and TRANS ALT with or without predictions (and show them
// with predictions only), a speed restriction only below a cruise altitude.
Acceptance belowCruiseAltitude(const Observation& seen) {
    // rfind at position 0 is a prefix test. While the performance entries start with "CRZ ALT -1,"
    // the restriction is refused; otherwise it is taken.
    return takesOnlyWhen(seen.performanceEntries.rfind("CRZ ALT -1,", 0) != 0);
}
// In cruise VNAV climbs to a higher cruise altitude but descends to no lower one: airborne (in cruise)
// a cruise altitude below the aircraft is refused, one above taken.
Acceptance cruiseAltitudeTaken(const Observation& seen) {
    // Airborne, the result depends on the altitude typed, so either outcome is accepted; on the
    // ground it must be taken.
    return seen.airborne ? Acceptance::Either : Acceptance::Takes;
}
// RTE page 1: an origin shown instead of the four boxes.
bool routeHasOrigin(const Observation& seen) {
    // Only the first character of row 2 is tested: anything but '\x1d' counts as an origin being
    // shown.
    return seen.rows[2][0] != '\x1d';
}
// A leg line of LEGS (or FPLN HOLD) that shows a waypoint, in the legs view, takes a waypoint or a
// constraint; an empty line may take a waypoint at the end of the route. In the RTE DATA view the left
// keys do nothing (an exception by name) and the right ones show the wind forecast.
std::function<Acceptance(const Observation&)> legLine(Key key, bool constraint) {
    // The RTE DATA view ("DATA" in the title row) refuses everything before any other test.
    // Otherwise the left half of the key's line decides, even for a right key, so a constraint is
    // taken only beside a shown waypoint. An empty line allows either outcome for a waypoint.
    return [key, constraint](const Observation& seen) {
        if (seen.rows[0].find("DATA") != std::string::npos)
            return Acceptance::Refuses;
        if (!blank(lineOfKey(seen, key).substr(0, 12)))
            return Acceptance::Takes;
        return constraint ? Acceptance::Refuses : Acceptance::Either;
    };
}
// The entry line of RTE page 2 and later ("-----" on both sides).
std::function<Acceptance(const Observation&)> entryLine(Key key) {
    // Takes only on a line whose row shows "-----"; every other line on later RTE pages refuses.
    return [key](const Observation& seen) {
        return takesOnlyWhen(lineOfKey(seen, key).find("-----") != std::string::npos);
    };
}

// Order matters to fieldFor: among rows for the same page and key, the first that names the sub
// page exactly wins, and among rows for every sub page the last one wins.
std::vector<Field> buildTable() {
    std::vector<Field> table;
    const auto add = [&table](const Field& field) { table.push_back(field); };

    // MCDU MENU, IDENT, INIT/REF INDEX: prompts only.
    add(prompt(PageId::Menu, Key::L1, "IDENT"));
    add(prompt(PageId::Ident, Key::L6, "INDEX"));
    add(prompt(PageId::Ident, Key::R6, "POS INIT"));
    for (Key key : {Key::L1, Key::L2, Key::L3, Key::L4, Key::L5, Key::L6, Key::R1, Key::R2})
        add(prompt(PageId::InitRefIndex, key, "a page of the index"));

    // POS INIT (1/3).
    add(entry(PageId::PosInit, Key::L2, "a reference airport").ident().valid("KBFI").reads(asTyped));
    // No gate is in the database, so a gate ident is expected to be refused whatever the screen
    // shows.
    add(entry(PageId::PosInit, Key::L3, "a gate (none in the database)").ident().when([](const Observation&) {
        return Acceptance::Refuses;
    }));
    add(prompt(PageId::PosInit, Key::L6, "INDEX"));
    add(prompt(PageId::PosInit, Key::R1, "LAST POS into the scratchpad"));
    add(prompt(PageId::PosInit, Key::R2, "the reference airport's position into the scratchpad"));
    add(prompt(PageId::PosInit, Key::R4, "GPS POS into the scratchpad"));
    // Taken only while the right half of row 10 shows something.
    add(entry(PageId::PosInit, Key::R5, "SET INERTIAL POS while the IRS waits for it")
            .valid("N4726.6W12218.0")
            .decimals()
            .when([](const Observation& seen) { return takesOnlyWhen(!blank(seen.rows[10].substr(12))); }));
    add(prompt(PageId::PosInit, Key::R6, "RTE"));

    // POS REF 2/3 and 3/3.
    add(entry(PageId::PosRef, Key::L5, "an RNP in NM")
            .onSubPage(0)
            .valid("2.00")
            .range("0.01", "99.90")
            .beyond("0.009", "100")
            .decimals()
            .reads(withDecimals(2)));
    // Page 3 takes the RNP too, without showing it.
    add(entry(PageId::PosRef, Key::L5, "an RNP in NM")
            .onSubPage(1)
            .valid("2.00")
            .range("0.01", "99.90")
            .beyond("0.009", "100")
            .decimals());
    add(prompt(PageId::PosRef, Key::L6, "INDEX"));
    add(prompt(PageId::PosRef, Key::R1, "ARM").onSubPage(0));
    for (Key key : {Key::R2, Key::R3, Key::R4})
        add(prompt(PageId::PosRef, key, "UPDATE NOW").onSubPage(0));
    add(prompt(PageId::PosRef, Key::R5, "GPS NAV ON/OFF").onSubPage(1));
    add(prompt(PageId::PosRef, Key::R6, "BRG/DIST or LAT/LON"));

    // RTE page 1.
    add(entry(PageId::Route, Key::L1, "an origin airport").ident().valid("KBFI").reads(asTyped));
    // The origin runway is taken only once RTE page 1 shows an origin; the destination on R1 below
    // has the same condition.
    add(entry(PageId::Route, Key::L2, "a runway of the origin")
            .ident()
            .valid("16C")
            .reads(asTyped)
            .when([](const Observation& seen) { return takesOnlyWhen(routeHasOrigin(seen)); }));
    add(prompt(PageId::Route, Key::L3, "ROUTE REQUEST"));
    // A route name is taken only while row 8 starts with "<SAVE".
    add(entry(PageId::Route, Key::L4, "a file name to save the route as")
            .anyText(10)
            .valid("SWEEP")
            .when([](const Observation& seen) { return takesOnlyWhen(seen.rows[8].find("<SAVE") == 0); }));
    add(prompt(PageId::Route, Key::L5, "PRINT"));
    add(prompt(PageId::Route, Key::L6, "the other route, or ERASE"));
    add(entry(PageId::Route, Key::R1, "a destination airport")
            .ident()
            .valid("KBFI")
            .reads(asTyped)
            .when([](const Observation& seen) { return takesOnlyWhen(routeHasOrigin(seen)); }));
    add(entry(PageId::Route, Key::R2, "a flight number").anyText(10).valid("UA123").reads(asTyped));
    add(entry(PageId::Route, Key::R3, "a company route").ident().valid("KPDXKOLM").reads(asTyped));
    add(prompt(PageId::Route, Key::R4, "RTE COPY"));
    add(prompt(PageId::Route, Key::R5, "ALTN"));
    add(prompt(PageId::Route, Key::R6, "ACTIVATE or PERF INIT"));

    // RTE page 2 and later: airways on the left, waypoints on the right, on the entry line.
    for (Key key : {Key::L1, Key::L2, Key::L3, Key::L4, Key::L5})
        add(entry(PageId::RouteLater, key, "an airway from the route's last waypoint")
                .ident()
                .when(entryLine(key)));
    for (Key key : {Key::R1, Key::R2, Key::R3, Key::R4, Key::R5})
        add(entry(PageId::RouteLater, key, "a waypoint before the destination")
                .ident()
                .valid("VASHN")
                .reads(asTyped)
                .when(entryLine(key)));
    add(prompt(PageId::RouteLater, Key::L6, "the other route, or ERASE"));
    add(prompt(PageId::RouteLater, Key::R6, "ACTIVATE or PERF INIT"));

    // DEP/ARR INDEX.
    for (Key key : {Key::L1, Key::L3, Key::R1, Key::R2, Key::R3, Key::R4})
        add(prompt(PageId::DepArrIndex, key, "DEPARTURES or ARRIVALS"));

    // DEPARTURES and ARRIVALS: selections.
    for (PageId page : {PageId::Departures, PageId::Arrivals}) {
        // L6 and R6 get their own descriptions; every other key in lineKeys is a selection.
        for (Key key : lineKeys)
            add(prompt(page, key,
                       key == Key::L6   ? "ERASE or INDEX"
                       : key == Key::R6 ? "ROUTE"
                                        : "a selection"));
    }

    // SELECT DESIRED WPT.
    for (Key key : {Key::L1, Key::L2, Key::L3, Key::L4, Key::L5, Key::L6})
        add(prompt(PageId::SelectDesiredWaypoint, key, "a candidate"));

    // RTE LEGS and FPLN HOLD: waypoints on the left, constraints on the right.
    for (PageId page : {PageId::Legs, PageId::FplnHold}) {
        for (Key key : {Key::L1, Key::L2, Key::L3, Key::L4, Key::L5})
            add(entry(page, key, "a waypoint on that line")
                    .ident()
                    .valid("VASHN")
                    .reads(asTyped)
                    .when(legLine(key, false)));
        // R1 on the first page is the active waypoint's, which takes no constraint.
        add(nothing(page, Key::R1).onSubPage(0));
        // On sub page 0, fieldFor returns the nothing row above for R1, because it is an exact
        // match. On other sub pages it can fall back to this row, which sets no sub page.
        for (Key key : {Key::R1, Key::R2, Key::R3, Key::R4, Key::R5})
            add(entry(page, key, "a speed/altitude constraint")
                    .valid("250/10000")
                    .range("100/1000", "399/45000")
                    .beyond("99/10000", "250/45100")
                    .reads(speedAndAltitude)
                    .when(legLine(key, true)));
    }
    add(prompt(PageId::Legs, Key::L6, "the other route, ERASE or LEGS"));
    add(prompt(PageId::Legs, Key::R6, "RTE DATA, ACTIVATE, STEP or WIND DATA"));
    add(prompt(PageId::FplnHold, Key::L6, "HOLD AT the copied waypoint"));
    add(prompt(PageId::FplnHold, Key::R6, "a hold at the present position"));

    // NAV RADIO.
    for (Key key : {Key::L1, Key::R1})
        add(entry(PageId::NavRadio, key, "a VOR frequency in MHz or a station ident")
                .valid("112.30")
                .range("108.00", "117.95")
                .beyond("107.95", "118.00")
                .decimals()
                .reads(withDecimals(2)));
    // A course is taken only while the row 4 columns on the key's side show something: columns 0
    // to 2 for a left key, or 9 to 11 of the right half for a right key.
    for (Key key : {Key::L2, Key::R2})
        add(entry(PageId::NavRadio, key, "a course while the receiver is tuned by hand")
                .valid("45")
                .range("0", "359")
                .beyond("-1", "360")
                .reads(threeDigits())
                .when([key](const Observation& seen) {
                    return takesOnlyWhen(!blank(sideOf(seen.rows[4], key).substr(isLeftKey(key) ? 0 : 9, 3)));
                }));
    // withDecimals(1) reads the kHz entry "350" as "350.0".
    for (Key key : {Key::L3, Key::R3})
        add(entry(PageId::NavRadio, key, "an ADF frequency in kHz or an NDB ident")
                .valid("350")
                .range("190", "1749")
                .beyond("189", "1750")
                .reads(withDecimals(1)));
    add(entry(PageId::NavRadio, Key::L4, "an ILS frequency/course")
            .valid("110.30/162")
            .decimals()
            .reads(asTyped));
    for (Key key : {Key::L6, Key::R6})
        add(entry(PageId::NavRadio, key, "a preselected frequency or ident")
                .anyText(6)
                .valid("SEA")
                .reads(asTyped));

    // PERF INIT.
    // A gross weight no lighter than the fuel on board, 40 t in every state.
    add(entry(PageId::PerfInit, Key::L1, "a gross weight in tonnes")
            .valid("220.0")
            .range("41.0", "999.8")
            .beyond("39.9", "999.9")
            .decimals()
            .reads(tonnes));
    add(entry(PageId::PerfInit, Key::L3, "a zero-fuel weight in tonnes")
            .valid("180.0")
            .range("0", "959.8")
            .beyond("-0.1", "999.9")
            .decimals()
            .reads(tonnes));
    add(entry(PageId::PerfInit, Key::L4, "reserves in tonnes")
            .valid("5.0")
            .range("0", "99.8")
            .beyond("-0.1", "99.9")
            .decimals()
            .reads(tonnes));
    add(prompt(PageId::PerfInit, Key::L5, "REQUEST"));
    add(prompt(PageId::PerfInit, Key::L6, "INDEX"));
    // No beyond texts are set, so only FL010 and FL450 are tried at the edges; they read as "1000"
    // and "FL450".
    add(entry(PageId::PerfInit, Key::R1, "a cruise altitude")
            .valid("350")
            .range("FL010", "FL450")
            .reads(cruiseAltitude)
            .when(cruiseAltitudeTaken));
    // decimals() is not set, so "100.5" is also tried and expected refused.
    add(entry(PageId::PerfInit, Key::R2, "a cost index")
            .valid("100")
            .range("1", "9999")
            .beyond("0", "10000")
            .reads(wholeNumber));
    add(prompt(PageId::PerfInit, Key::R6, "THRUST LIM"));

    // HOLD.
    add(entry(PageId::Hold, Key::L3, "an inbound course/turn")
            .valid("270/L")
            .reads([](const std::string&) { return std::vector<std::string>{"270/L TURN"}; })
            .alsoRefuses("a course without its turn", "270"));
    add(entry(PageId::Hold, Key::L4, "a leg time in minutes").valid("1.5").decimals().reads(asTyped));
    add(entry(PageId::Hold, Key::L5, "a leg distance in NM").valid("10").decimals().reads(asTyped));
    add(prompt(PageId::Hold, Key::L6, "NEXT HOLD or ERASE"));
    add(entry(PageId::Hold, Key::R5, "a speed limit in knots").valid("220").reads(asTyped));
    add(prompt(PageId::Hold, Key::R6, "EXIT HOLD"));

    // THRUST LIM.
    add(entry(PageId::ThrustLimit, Key::L1, "an assumed temperature on the ground")
            .valid("40")
            .range("30", "64")
            .beyond("-50", "65")
            .signs()
            .reads(wholeNumber)
            .when([](const Observation& seen) { return takesOnlyWhen(!seen.airborne); }));
    for (Key key : {Key::L2, Key::L3, Key::L4, Key::R2, Key::R3, Key::R4})
        add(prompt(PageId::ThrustLimit, key, "a thrust rating"));
    add(prompt(PageId::ThrustLimit, Key::L6, "INDEX"));
    add(prompt(PageId::ThrustLimit, Key::R6, "TAKEOFF"));

    // TAKEOFF REF 1/2 and 2/2.
    add(entry(PageId::Takeoff, Key::L1, "take-off flaps 5, 15 or 20")
            .onSubPage(0)
            .valid("15")
            .range("5", "20")
            .beyond("4", "21")
            .reads(wholeNumber));
    add(entry(PageId::Takeoff, Key::L3, "a take-off CG in % MAC")
            .onSubPage(0)
            .valid("25")
            .range("20.1", "27.9")
            .beyond("20", "28")
            .decimals()
            .reads(truncatedNumber));
    add(prompt(PageId::Takeoff, Key::L5, "the CG from the fuel").onSubPage(0));
    for (Key key : {Key::R1, Key::R2, Key::R3})
        add(entry(PageId::Takeoff, key, "a take-off speed in knots on the ground")
                .onSubPage(0)
                .valid("150")
                .range("81", "298")
                .beyond("80", "299")
                .reads(wholeNumber)
                .when([](const Observation& seen) { return takesOnlyWhen(!seen.airborne); }));
    add(entry(PageId::Takeoff, Key::R4, "a take-off gross weight in tonnes")
            .onSubPage(0)
            .valid("220.0")
            .range("0", "999.8")
            .beyond("-0.1", "999.9")
            .decimals()
            .reads(tonnes));
    add(prompt(PageId::Takeoff, Key::R5, "REF SPDS ON/OFF").onSubPage(0));
    // This is a separate field from sub page 0's CG on the same key, taken only while there is an
    // active route.
    add(entry(PageId::Takeoff, Key::L3, "a runway wind direction/speed")
            .onSubPage(1)
            .valid("270/10")
            .range("0/1", "360/99")
            .beyond("361/10", "270/100")
            .reads([](const std::string& entry) {
                char text[16];
                // The direction is taken modulo 360 and the speed padded to two places. "270/10"
                // reads "270/10", "360/99" reads "000/99" and "0/1" reads "000/ 1".
                std::snprintf(text, sizeof text, "%03d/%2d", std::atoi(entry.c_str()) % 360,
                              std::atoi(entry.c_str() + entry.find('/') + 1));
                return std::vector<std::string>{text};
            })
            .when([](const Observation& seen) { return takesOnlyWhen(seen.activeRoute); }));
    add(entry(PageId::Takeoff, Key::L4, "a head- or tailwind component")
            .onSubPage(1)
            .valid("H10")
            .range("T19", "H44")
            .beyond("T20", "H45")
            .reads(asTyped));
    add(entry(PageId::Takeoff, Key::L5, "a runway slope U or D in %")
            .onSubPage(1)
            .valid("U1.0")
            .range("D2.0", "U2.0")
            .beyond("D2.1", "U2.1")
            .decimals()
            .reads([](const std::string& entry) {
                // A leading U becomes "+" and any other first letter "-": "U1.0" reads "+1.0" and
                // "D2.0" reads "-2.0".
                return std::vector<std::string>{(entry[0] == 'U' ? "+" : "-") + entry.substr(1)};
            }));
    for (Key key : {Key::R2, Key::R3})
        add(entry(PageId::Takeoff, key, "a height in feet")
                .onSubPage(1)
                .valid("1500")
                .range("1", "9998")
                .beyond("0", "9999")
                .reads(wholeNumber));
    add(prompt(PageId::Takeoff, Key::L6, "INDEX"));
    add(prompt(PageId::Takeoff, Key::R6, "THRUST LIM"));

    // APPROACH REF.
    add(entry(PageId::Approach, Key::L1, "a landing gross weight in tonnes")
            .valid("200.0")
            .range("140", "300")
            .beyond("139.9", "300.1")
            .decimals()
            .reads(tonnes));
    for (Key key : {Key::R1, Key::R2, Key::R3})
        add(prompt(PageId::Approach, key, "the flap and its VREF into the scratchpad"));
    add(entry(PageId::Approach, Key::R4, "a landing flap/speed")
            .valid("30/145")
            .range("20/91", "30/299")
            .beyond("30/90", "30/300")
            .reads(asTyped));
    add(prompt(PageId::Approach, Key::L6, "INDEX"));
    add(prompt(PageId::Approach, Key::R6, "THRUST LIM"));

    // ALTN: a line selects its airport whatever is typed, unless it is a four-letter ident (an
    // alternate of the crew's own, listed at the next refresh).
    for (Key key : {Key::L1, Key::L2, Key::L3, Key::L4})
        add(prompt(PageId::Alternate, key, "a selection or an alternate of the crew's"));
    add(prompt(PageId::Alternate, Key::L5, "ALTN REQUEST"));
    add(prompt(PageId::Alternate, Key::L6, "WXR REQUEST"));
    add(entry(PageId::Alternate, Key::R5, "an airport to inhibit").ident().valid("KBFI").reads(asTyped));
    add(prompt(PageId::Alternate, Key::R6, "DIVERT NOW"));

    // FIX INFO: radials and distances from the fix, and a predicted crossing.
    add(entry(PageId::FixInfo, Key::L1, "a fix").ident().valid("SEA").reads(asTyped));
    // Uses the same test of row 2's first character as routeHasOrigin.
    for (Key key : {Key::L2, Key::L3, Key::L4})
        add(entry(PageId::FixInfo, key, "a radial or /distance from the fix")
                .valid("90")
                .range("0", "359")
                .beyond("-1", "360")
                .reads(threeDigits())
                .when([](const Observation& seen) { return takesOnlyWhen(seen.rows[2][0] != '\x1d'); }));
    add(prompt(PageId::FixInfo, Key::L5, "ABEAM"));
    add(prompt(PageId::FixInfo, Key::L6, "ERASE FIX"));
    add(entry(PageId::FixInfo, Key::R6, "a predicted altitude or time of crossing").valid("FL120"));

    // REF NAV DATA.
    add(entry(PageId::RefNavData, Key::L1, "an ident to show").ident().valid("SEA").reads(asTyped));
    for (Key key : {Key::L4, Key::R4, Key::L5, Key::R5})
        add(entry(PageId::RefNavData, key, "a navaid to inhibit").ident().valid("SEA").reads(asTyped));
    add(prompt(PageId::RefNavData, Key::L6, "INDEX"));
    add(prompt(PageId::RefNavData, Key::R6, "VOR/DME NAV ON/OFF"));

    // ROUTE REQUEST.
    for (Key key : {Key::L1, Key::L2, Key::L3, Key::L4, Key::L5, Key::L6})
        add(prompt(PageId::RouteRequest, key, "a company route"));

    // CLB, CRZ, DES.
    for (PageId page : {PageId::Climb, PageId::Cruise})
        add(entry(page, Key::L1, "a cruise altitude")
                .valid("350")
                .range("FL010", "FL450")
                .reads(cruiseAltitude)
                .when(cruiseAltitudeTaken));
    for (PageId page : {PageId::Climb, PageId::Cruise, PageId::Descent})
        add(entry(page, Key::L2, "a speed in knots or /Mach")
                .valid("300")
                .range("100", "399")
                .beyond("99", "400")
                .reads(wholeNumber));
    for (PageId page : {PageId::Climb, PageId::Descent})
        add(entry(page, Key::L4, "a speed/altitude restriction")
                .valid("240/8000")
                .range("100/1", "350/16000")
                .beyond("99/8000", "351/8000")
                .reads(speedAndAltitude)
                .when(belowCruiseAltitude));
    add(prompt(PageId::Climb, Key::L5, "ECON or LRC"));
    add(entry(PageId::Climb, Key::R3, "a transition altitude in feet")
            .valid("18000")
            .range("1", "44999")
            .beyond("0", "45000")
            .reads(wholeNumber));
    add(prompt(PageId::Climb, Key::R4, "MAX ANGLE"));
    add(prompt(PageId::Climb, Key::R6, "CLB DIR"));
    add(prompt(PageId::Cruise, Key::R6, "ECON or LRC"));
    add(prompt(PageId::Descent, Key::L5, "PAUSE AT T/D"));
    add(entry(PageId::Descent, Key::R3, "a transition level in hundreds of feet")
            .valid("180")
            .range("1", "449")
            .beyond("0", "450"));
    add(prompt(PageId::Descent, Key::R5, "FORECAST"));
    add(prompt(PageId::Descent, Key::R6, "DES NOW or DES DIR"));

    // PROGRESS, POS REPORT, WIND FORECAST.
    add(prompt(PageId::Progress, Key::L6, "POS REPORT"));
    add(prompt(PageId::Progress, Key::R6, "POS REF"));
    add(prompt(PageId::PosReport, Key::L6, "PROGRESS"));
    add(prompt(PageId::WindForecast, Key::L6, "DES"));
    add(prompt(PageId::WindForecast, Key::R6, "RTE DATA"));
    return table;
}

// Digits of an entry turned into a letter (the last one): 35X for 350.
std::string lettersForDigits(const std::string& text) {
    // Walks back from the end and changes only the last digit: "250/10000" becomes "250/1000X". A
    // text with no digit gives "", which entriesFor skips.
    std::string changed = text;
    for (std::size_t at = changed.size(); at-- > 0;)
        if (std::isdigit(static_cast<unsigned char>(changed[at]))) {
            changed[at] = 'X';
            return changed;
        }
    return "";
}

// Four more digits in the entry's first number: 3500000 for 350.
std::string tooManyDigits(const std::string& text) {
    // Skips to the first run of digits and appends four zeros after it: "250/10000" becomes
    // "2500000/10000" and "H10" becomes "H100000".
    std::size_t at = 0;
    while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    // An empty text, or one with no digit, leaves at on a non-digit or at zero, so the result is
    // "".
    if (at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1])))
        return "";
    return text.substr(0, at) + "0000" + text.substr(at);
}

} // namespace

const std::vector<Field>& fieldTable() {
    // Built on the first call only; the static keeps the vector, so references into it stay valid
    // for the rest of the program.
    static const std::vector<Field> table = buildTable();
    return table;
}

const Field& fieldFor(PageId page, int subPage, Key key) {
    static const Field none;
    static std::map<std::tuple<PageId, int, Key>, Field> nothingFields;
    const Field* everySubPage = nullptr;
    // A linear scan over the table; an exact sub page match returns at once, so the first such row
    // in table order wins.
    for (const Field& field : fieldTable()) {
        if (field.page != page || field.key != key)
            continue;
        if (field.subPage == subPage)
            return field;
        // A row with a negative sub page applies to every sub page; a later such row replaces an
        // earlier one.
        if (field.subPage < 0)
            everySubPage = &field;
    }
    if (everySubPage != nullptr)
        return *everySubPage;
    // With no matching row, a nothing field is made for this exact page, sub page and key. It is
    // kept in the static map, whose elements keep their addresses, so the reference outlives the
    // call; it is reassigned on every such call.
    Field& nothingHere = nothingFields[{page, subPage, key}];
    nothingHere = nothing(page, key).onSubPage(subPage);
    return nothingHere;
}

FieldNow fieldNow(const Field& field, const Observation& shown) {
    if (field.use == KeyUse::Nothing)
        return FieldNow::NoAction;
    if (field.use == KeyUse::Prompt)
        return FieldNow::Prompt;
    // An entry field without an acceptance function counts as taking entries. Refuses maps to
    // TakesNothing and Either to MayTake.
    switch (field.acceptance ? field.acceptance(shown) : Acceptance::Takes) {
    case Acceptance::Takes:
        return FieldNow::Takes;
    case Acceptance::Refuses:
        return FieldNow::TakesNothing;
    case Acceptance::Either:
        return FieldNow::MayTake;
    }
    // Reached only for a value outside the three named Acceptance cases.
    return FieldNow::MayTake;
}

std::string fieldNowName(FieldNow now) {
    static const char* const names[] = {"no action", "a prompt", "takes entries", "takes none now",
                                        "may take entries"};
    // Indexed by the enumerator's value, so this array's order must follow the declaration order
    // of FieldNow.
    return names[static_cast<int>(now)];
}

std::vector<TriedEntry> entriesFor(const Field& field) {
    // Every field is tried with an empty scratchpad and with DELETE, and either outcome is
    // accepted.
    std::vector<TriedEntry> entries = {{entryKind::empty, "", Expect::Either},
                                       {entryKind::del, "DELETE", Expect::Either}};
    if (field.use != KeyUse::Entry) {
        // Prompts and keys with no action get one arbitrary text, again with either outcome, and
        // nothing more.
        entries.push_back({entryKind::text, "ABC", Expect::Either});
        return entries;
    }
    // The row's own entries come before the generated ones.
    entries.insert(entries.end(), field.ownEntries.begin(), field.ownEntries.end());
    const auto add = [&entries](const char* kind, const std::string& text, Expect expect) {
        // Skipping empty texts lets a row leave valid, range or beyond unset without producing
        // empty tries.
        if (!text.empty())
            entries.push_back({kind, text, expect});
    };
    const bool anyText = field.kind == TextKind::AnyText;
    add(entryKind::valid, field.valid, Expect::Take);
    add(entryKind::smallest, field.smallest, Expect::Take);
    add(entryKind::largest, field.largest, Expect::Take);
    add(entryKind::belowSmallest, field.belowSmallest, Expect::Refuse);
    add(entryKind::aboveLargest, field.aboveLargest, Expect::Refuse);
    if (anyText) {
        add(entryKind::loneSlash, "/", Expect::Either);
        // Three characters past the longest text: longest 10 gives 13 W's.
        add(entryKind::longerThanLine, std::string(field.longest + 3, 'W'), Expect::Refuse);
        return entries;
    }
    if (field.kind == TextKind::Number) {
        // For the valid text "350" this tries "35X" and "3500000", both expected refused.
        add(entryKind::lettersForDigits, lettersForDigits(field.valid), Expect::Refuse);
        add(entryKind::tooManyDigits, tooManyDigits(field.valid), Expect::Refuse);
    } else {
        // Every kind that is neither Number nor AnyText is instead tried with a five-digit text,
        // expected refused.
        add(entryKind::digitsForIdent, "12345", Expect::Refuse);
    }
    add(entryKind::loneSlash, "/", Expect::Refuse);
    // With valid "100" and no signs() this tries "-100". A row with no valid text gets neither
    // this nor the decimal try.
    if (!field.sign && !field.valid.empty())
        add(entryKind::signWhereNone, "-" + field.valid, Expect::Refuse);
    // Take-off flaps "15" becomes "15.5", refused because that row does not call decimals().
    if (!field.decimals && !field.valid.empty())
        add(entryKind::decimalWhereNone, field.valid + ".5", Expect::Refuse);
    add(entryKind::sevenCharacters, "ABCDEFGH", Expect::Refuse);
    return entries;
}

} // namespace sweeptest
