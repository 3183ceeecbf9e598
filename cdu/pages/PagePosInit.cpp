/*
 * Drives POS INIT. update shows the IRS position, the GPS position, the UTC time and the chosen
 * reference airport. The prompts copy one of these positions into selected_position_ and the
 * scratchpad. SET INERTIAL POS then hands selected_position_ to the IRS, first reading a typed
 * position when nothing was copied, and it only acts while the IRS is aligning. selected_position_
 * and ref_airports_ are filled by the keys and read by update; NEXT and PREV lead to the two
 * sub-pages of POS REF.
 */
#include "cdu/pages/PagePosInit.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/EntryFormats.h"
#include "core/systems/IRSSystem.h"
#include "navdb/NavDatabase.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Waypoint;

namespace {

// Screen character codes for the entry box and the degree sign, from which the two prompts are
// built.
constexpr char box = 29;
constexpr char degree = 28;
const std::string positionPrompt = {box, box, box, degree, box, box, '.', box, box,
                                    box, box, box, degree, box, box, '.', box};
const std::string airportPrompt(4, box);

// Every text on this page is white, so only the colour is fixed here.
void writeWhite(FMSPageBase& page, unsigned line, Align align, const std::string& text, TextSize size,
                unsigned char column = 0) {
    page.writeLine(line, align, text, Colour::White, size, column);
}

} // namespace

// The zulu datarefs are only read. selected_position_ starts as the same placeholder that
// forgetSelectedPosition restores.
PagePosInit::PagePosInit(PageContext& context)
    : FMSPageBase(context),
      zulu_hours_("sim/cockpit2/clock_timer/zulu_time_hours", Sablek::DataRefCore::ReadOnly),
      zulu_minutes_("sim/cockpit2/clock_timer/zulu_time_minutes", Sablek::DataRefCore::ReadOnly),
      selected_position_("", Corvane::Geometry::Angle<1>(0.0), Corvane::Geometry::Angle<2>(0.0), "", "") {
    declareField(PageField::entryAt(2, Side::Left, "REF AIRPORT", [this](const std::string& ident) {
                     return enterReferenceAirport(ident);
                 }).takingEmpty());
    // No gate is in the database: whatever is typed, an empty scratchpad too.
    declareField(PageField::entryAt(3, Side::Left, "GATE", [this](const std::string&) {
                     screen().postMessage("NOT IN DATABASE");
                     return EntryOutcome::Answered;
                 }).takingEmpty());
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    declareField(PageField::promptAt(1, Side::Right, "LAST POS",
                                     [this] { copyPosition(createWaypoint(*irs()->position(), "PPOS")); }));
    declareField(PageField::promptAt(2, Side::Right, "REF AIRPORT POS", [this] {
        // With no match or several matches the key does nothing.
        if (ref_airports_.size() == 1)
            copyPosition(ref_airports_.front());
    }));
    declareField(PageField::promptAt(4, Side::Right, "GPS POS",
                                     [this] { copyPosition(createWaypoint(irs()->gps_position_, "GNSS")); }));
    // takingEmpty lets an empty scratchpad reach the key, so a copied position can be set without
    // typing.
    declareField(PageField::entryAt(5, Side::Right, "SET INERTIAL POS", [this](const std::string& typed) {
                     return setInertialPosition(typed);
                 }).takingEmpty());
    declareField(promptFor(6, Side::Right, "ROUTE>", PageId::Route));
}

void PagePosInit::enter() {
    writeTitle("POS INIT", Align::Centre, Colour::White, TextSize::Large);
    writePageNumber(1, 3, Colour::White, TextSize::Small);
    const struct {
        unsigned line;
        Align align;
        const char* text;
    } labels[] = {{1, Align::Right, "LAST POS"},
                  {2, Align::Left, "REF AIRPORT"},
                  {3, Align::Left, "GATE"},
                  {4, Align::Left, "UTC"},
                  {4, Align::Right, "GPS POS"},
                  {5, Align::Right, "SET INERTIAL POS"},
                  {6, Align::Left, "------------------------"}};
    for (const auto& label : labels)
        writeLabel(label.line, label.align, label.text, false, Colour::White, TextSize::Small);
    writePromptTexts();
}

void PagePosInit::update(bool) {
    // Idents differ in length.
    if (ref_airports_.size() == 1) {
        rewriteLine(2, ref_airports_.front().id(), ref_airports_.front().positionText(), Colour::White,
                    TextSize::Large);
        writeWhite(*this, 3, Align::Left, "-----", TextSize::Large);
    } else {
        rewriteLine(2, airportPrompt, "", Colour::White, TextSize::Large);
    }
    const IRSSystem& irs = *FMSPageBase::irs();
    writeWhite(*this, 1, Align::Right, irs.position()->text(), TextSize::Large);
    writeWhite(*this, 4, Align::Right, irs.gps_position_.text(), TextSize::Large);
    if (irs.state() == IrsState::Aligning)
        writeWhite(*this, 5, Align::Right, positionPrompt, TextSize::Large);
    else if (irs.state() == IrsState::PositionEntered)
        writeWhite(*this, 5, Align::Right, selected_position_.positionText(), TextSize::Large);
    else
        screen().clearRow(10);
    char utc[16];
    // Hours and minutes, two digits each: 9 and 5 give "0905", followed by a small Z at column 4.
    std::snprintf(utc, sizeof utc, "%02d%02d", zulu_hours_.get(), zulu_minutes_.get());
    writeWhite(*this, 4, Align::Left, utc, TextSize::Large);
    writeWhite(*this, 4, Align::Left, "Z", TextSize::Small, 4);
}

void PagePosInit::forgetSelectedPosition() {
    selected_position_ =
        Waypoint("", Corvane::Geometry::Angle<1>(0.0), Corvane::Geometry::Angle<2>(0.0), "", "");
}

Corvane::CDU::EntryOutcome PagePosInit::enterReferenceAirport(const std::string& ident) {
    // Cleared first, so a failed search leaves nothing of the previous airport.
    ref_airports_.clear();
    navDatabase()->findAirports(ident, ref_airports_);
    // Several matches are refused like none. The list keeps them, but update and REF AIRPORT POS
    // use it only when it holds exactly one.
    if (ref_airports_.size() == 1)
        return EntryOutcome::Taken;
    // The airport shown before goes with its position and gate line; the prompt comes back.
    screen().clearRow(4);
    screen().clearRow(6);
    screen().postMessage("NOT IN DATABASE");
    return EntryOutcome::Answered;
}

void PagePosInit::copyPosition(const Waypoint& position) {
    selected_position_ = position;
    screen().setScratchpad(selected_position_.positionText());
}

EntryOutcome PagePosInit::setInertialPosition(const std::string& typed) {
    IRSSystem& irs = *FMSPageBase::irs();
    // The position is set while the IRS waits for it; in other states the key does nothing.
    if (irs.state() != IrsState::Aligning)
        return EntryOutcome::Answered;
    // A copied position is used whatever was typed; the typed text is read only when nothing was
    // copied, and if it is unreadable the result is Invalid and nothing is set.
    if (selected_position_.position().isPlaceholder() && !readTypedPosition(typed))
        return EntryOutcome::Invalid;
    // selected_position_ stays as it is after the IRS takes it.
    irs.setInertialPosition(selected_position_);
    return EntryOutcome::Taken;
}

bool PagePosInit::readTypedPosition(const std::string& text) {
    const std::optional<LatLonEntry> entry = readLatLon(text, false);
    // The hemisphere letter gives the sign: a signed number of degrees or minutes, or minutes of a
    // whole degree or more, would put the position somewhere else than the letters say.
    const std::optional<std::pair<double, double>> degrees = entry ? entry->degrees() : std::nullopt;
    if (!degrees)
        return false;
    try {
        // The typed text becomes the waypoint's ident; selected_position_ changes only when both
        // angles are accepted.
        selected_position_ = Waypoint(text, Corvane::Geometry::latitudeFromDegrees(degrees->first),
                                      Corvane::Geometry::longitudeFromDegrees(degrees->second), "", "");
    } catch (const std::invalid_argument&) {
        return false; // beyond a pole or the date line
    }
    return true;
}

void PagePosInit::pressNextPage() {
    // NEXT goes to POS REF's first sub-page, page 2 of 3; PREV below wraps round to its second,
    // page 3.
    context().showPage({PageId::PosRef, 0});
}

void PagePosInit::pressPrevPage() {
    context().showPage({PageId::PosRef, 1});
}

} // namespace VorlundQ8
