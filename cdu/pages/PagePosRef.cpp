/*
 * Drives POS REF, pages 2 and 3 of the position pages, held in one object. sub_page_ picks the
 * page, and update draws either the inertial, GPS and radio positions with RNP and ANP, or the GPS
 * NAV page. The UPDATE and NOW keys are bound to sub-page 0 and GPS NAV to sub-page 1, while RNP
 * and BRG/DIST work on both. UPDATE ARM sets update_armed_, which shows the NOW> prompts; a NOW
 * key hands its source to the IRS and disarms. brg_dist_ switches every position between
 * latitude/longitude and bearing/distance from the IRS position.
 */
#include "cdu/pages/PagePosRef.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/EntryFormats.h"
#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "core/systems/RadioUpdateKind.h"
#include "nav/FlightPlans.h"
#include "nav/LatLonPair.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Navigation::LatLonPair;

namespace {

// The range an entered RNP must lie in, in NM; both ends are accepted.
constexpr double lowestRnpNm = 0.01;
constexpr double highestRnpNm = 99.9;
// Wide enough for the longest text each place shows, so that a shorter one leaves nothing behind.
constexpr size_t positionWidth = 17;
// As long as "FMC (INERTIAL)", the longest source label.
constexpr size_t sourceLabelWidth = 14;
// Two three-letter idents and the slash, as in "ABC/DEF".
constexpr size_t stationsWidth = 7;

template <class... Values> std::string format(const char* pattern, Values... values) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Pads with blanks on the right; a longer text is kept whole.
std::string padRight(std::string text, size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string padLeft(const std::string& text, size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string anpText(float anpNm) {
    // 0.05 gives "ACTUAL 0.05NM".
    return format("ACTUAL %4.2fNM", anpNm);
}

// A source that gives no position: its ANP and position in dashes, in the places their figures take.
constexpr const char* noAnpText = "ACTUAL -.--NM";
constexpr const char* noPositionText = "---\260--.-----\260--.-";
constexpr const char* noBearingDistanceText = "---\260/--.-NM";

// The RNP: the whole entry one finite number.
bool readRnp(const std::string& text, double& rnp) {
    const std::optional<double> number = wholeNumber(text);
    // rnp is 0 when the text is no number; the return value says which case it was.
    rnp = number.value_or(0.0);
    return number.has_value();
}

} // namespace

std::string bearingDistanceText(const LatLonPair& from, const LatLonPair& to) {
    double course = from.courseTo(to).degrees();
    double distance = from.distanceTo(to).get();
    // A zero, negative or non-finite distance, or a non-finite course, prints both as 0.
    if (!std::isfinite(distance) || distance <= 0.0 || !std::isfinite(course))
        course = distance = 0.0;
    // The course is truncated to whole degrees, mod 360: 359.7 shows 359 and 360.0 shows 0. Course
    // 45.6 with distance 12.34 prints 045, the character 28, then /12.3NM.
    return format("%03d%c/%2.1fNM", static_cast<int>(course) % 360, 28, distance);
}

PagePosRef::PagePosRef(PageContext& context) : FMSPageBase(context) {
    // RNP on both pages; its entry reads the empty scratchpad too, and refuses it.
    declareField(PageField::entryAt(5, Side::Left, "RNP/ACTUAL",
                                    [this](const std::string& text) { return enterRnp(text); })
                     .takingEmpty()
                     .erasing([this] {
                         // -1 means no RNP entered; update then shows the route's default RNP.
                         irs()->rnp_ = -1.0f;
                         return EntryOutcome::Taken;
                     }));
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    // The UPDATE keys are page 2's, and NOW only once armed; GPS NAV is page 3's.
    declareField(
        PageField::promptAt(1, Side::Right, "UPDATE ARM", [this] { update_armed_ = true; }).onSubPage(0));
    const struct {
        unsigned line;
        const char* name;
        PositionSource source;
    } updates[] = {{2, "IRS NOW", PositionSource::Inertial},
                   {3, "GPS NOW", PositionSource::Gps},
                   {4, "RADIO NOW", PositionSource::Radio}};
    for (const auto& update : updates)
        declareField(
            PageField::promptAt(update.line, Side::Right, update.name, [this, source = update.source] {
                // Whether the page and arming allow an update is checked in selectPositionUpdate.
                selectPositionUpdate(source);
            }).onSubPage(0));
    declareField(PageField::promptAt(5, Side::Right, "GPS NAV", [this] {
                     irs()->gps_nav_ = !irs()->gps_nav_;
                 }).onSubPage(1));
    declareField(PageField::promptAt(6, Side::Right, "BRG/DIST", [this] {
        brg_dist_ = !brg_dist_;
        // The rows that hold position texts are cleared, since the two forms differ in width.
        for (unsigned row : {2u, 4u, 6u, 8u})
            screen().clearRow(row);
    }));
}

void PagePosRef::enter() {
    writeTitle("POS REF", Align::Centre, Colour::White, TextSize::Large);
    writeLabel(6, Align::Left, "------------------------", false, Colour::White, TextSize::Small);
}

void PagePosRef::update(bool) {
    // Sub-page 0 is page 2 of 3, sub-page 1 is page 3.
    writePageNumber(sub_page_ + 2, 3, Colour::White, TextSize::Small);
    if (sub_page_ == 0)
        updatePositionsPage();
    else
        updateGpsNavPage();
    writeLine(6, Align::Left, "<INDEX", Colour::White, TextSize::Large);
    writeLine(6, Align::Right, brg_dist_ ? " LAT/LON>" : "BRG/DIST>", Colour::White, TextSize::Large);
}

std::string PagePosRef::positionText(const LatLonPair& position) const {
    if (!brg_dist_)
        return position.text();
    // Padded to 17 so that the bearing/distance form covers a latitude/longitude shown there
    // before.
    return padRight(bearingDistanceText(*irs()->position(), position), positionWidth);
}

void PagePosRef::updatePositionsPage() {
    const IRSSystem& irs = *FMSPageBase::irs();
    const FMCRadios& radios = *FMSPageBase::radios();
    // GPS NAV wins over a radio update; inertial is shown when neither applies.
    const char* source = irs.gps_nav_            ? "FMC (GPS)"
                         : irs.isRadioUpdating() ? "FMC (RADIO)"
                                                 : "FMC (INERTIAL)";
    writeLabel(1, Align::Left, padRight(source, sourceLabelWidth), true, Colour::White, TextSize::Small);
    writeLabel(1, Align::Right, "UPDATE", false, Colour::White, TextSize::Small);
    writeLine(1, Align::Left, irs.position()->text(), Colour::White, TextSize::Large);
    writeLine(1, Align::Right, update_armed_ ? "ARMED" : " ARM>", Colour::White, TextSize::Large);

    // Without a radio update the radio position is only where the last one left it: no figure, no NOW>.
    const bool radio = irs.isRadioUpdating();
    const struct {
        const char* label;
        float anpNm;
        const LatLonPair& position;
        bool known;
    } sources[] = {{"INERTIAL", irs.inertialAnp(), irs.inertial_position_, true},
                   {"GPS", irs.gpsAnp(), irs.gps_position_, true},
                   {"RADIO", irs.radioAnp(), irs.radio_position_, radio}};
    unsigned line = 2;
    for (const auto& s : sources) {
        writeLabel(line, Align::Left, s.label, true, Colour::White, TextSize::Small);
        writeLabel(line, Align::Right, s.known ? anpText(s.anpNm) : noAnpText, false, Colour::White,
                   TextSize::Small);
        // A radio position without a radio update shows dashes in whichever form is active.
        const std::string position = s.known     ? positionText(s.position)
                                     : brg_dist_ ? padRight(noBearingDistanceText, positionWidth)
                                                 : noPositionText;
        writeLine(line, Align::Left, position, Colour::White, TextSize::Large);
        // NOW> shows only when armed and the source has a figure; four blanks cover it otherwise.
        writeLine(line, Align::Right, update_armed_ && s.known ? "NOW>" : "    ", Colour::White,
                  TextSize::Large);
        ++line;
    }

    writeLabel(5, Align::Left, "RNP/ACTUAL", true, Colour::White, TextSize::Small);
    const RadioUpdateKind kind = radioUpdateKindOf(radios.radioUpdateQuality());
    const char* updateKind = kind == RadioUpdateKind::None     ? "       "
                             : kind == RadioUpdateKind::VorDme ? "VOR/DME"
                                                               : "DME/DME";
    writeLabel(5, Align::Right, updateKind, false, Colour::White, TextSize::Small);
    // The ANP follows the RNP, which takes five characters from 10 NM on; a blank after it covers what
    // a longer RNP left.
    const bool entered = irs.rnp_ > -0.1f;
    const std::string rnp =
        format("%4.2f", entered ? irs.rnp_ : IRSSystem::defaultRnp(plans().activeRouteOrNull()));
    writeLine(5, Align::Left, rnp, Colour::White, entered ? TextSize::Large : TextSize::Small);
    // The ANP starts right after the RNP text: "0.30" puts it at column 4, "12.50" at column 5.
    writeLine(5, Align::Left, format("/%4.2fNM ", irs.actualNavigationPerformance()), Colour::White,
              TextSize::Small, static_cast<unsigned char>(rnp.size()));
    const std::string stations =
        radios.nav1ReceivedIdent().substr(0, 3) + "/" + radios.nav2ReceivedIdent().substr(0, 3);
    writeLine(5, Align::Right, padLeft(stations, stationsWidth), Colour::White, TextSize::Large);
}

void PagePosRef::updateGpsNavPage() {
    const IRSSystem& irs = *FMSPageBase::irs();
    const LatLonPair& selected = *irs.position();
    const struct {
        const char* label;
        const LatLonPair& position;
    } lines[] = {{"GPS L", irs.gps_position_},
                 {"GPS R", irs.gps_position_},
                 {"FMC L (PRI)", selected},
                 {"FMC R", selected}};
    unsigned line = 1;
    for (const auto& l : lines) {
        writeLabel(line, Align::Left, l.label, true, Colour::White, TextSize::Small);
        writeLine(line, Align::Left, positionText(l.position), Colour::White, TextSize::Large);
        ++line;
    }
    writeLabel(5, Align::Right, "GPS NAV", false, Colour::White, TextSize::Small);
    const bool on = irs.gps_nav_;
    // ON and OFF are drawn piece by piece on one line; the active word is large and green, the
    // other small and white.
    writeLine(5, Align::Right, ">", Colour::White, TextSize::Large, 0);
    writeLine(5, Align::Right, "ON", on ? Colour::Green : Colour::White,
              on ? TextSize::Large : TextSize::Small, 1);
    writeLine(5, Align::Right, "<>", Colour::White, TextSize::Small, 3);
    writeLine(5, Align::Right, "OFF", on ? Colour::White : Colour::Green,
              on ? TextSize::Small : TextSize::Large, 5);
}

// The RNP is taken on either sub-page; page 2 shows it.
EntryOutcome PagePosRef::enterRnp(const std::string& text) {
    IRSSystem& irs = *FMSPageBase::irs();
    double rnp = 0.0;
    // A non-number reads as 0 and falls below the lowest RNP, so it is Invalid too.
    if (!readRnp(text, rnp) || rnp < lowestRnpNm || rnp > highestRnpNm)
        return EntryOutcome::Invalid;
    irs.rnp_ = static_cast<float>(rnp);
    screen().setScratchpad("");
    // The entry is kept but flagged when it is looser than the route's default or tighter than the
    // current ANP, e.g. 0.5 entered while the ANP is 0.8.
    if (IRSSystem::defaultRnp(plans().activeRouteOrNull()) < irs.rnp_ ||
        irs.actualNavigationPerformance() > irs.rnp_)
        screen().postMessage("VERIFY RNP ENTRY");
    // Answered, because the scratchpad and the message were handled here.
    return EntryOutcome::Answered;
}

// The UPDATE keys are page 2's, and NOW only once armed; elsewhere they do nothing.
void PagePosRef::selectPositionUpdate(PositionSource source) {
    if (sub_page_ != 0 || !update_armed_)
        return;
    if (source == PositionSource::Radio && !irs()->isRadioUpdating())
        return; // no NOW> shown: the key does nothing and the update stays armed
    irs()->selectPositionUpdate(source);
    // Each update disarms, so another one needs UPDATE ARM again.
    update_armed_ = false;
}

void PagePosRef::pressNextPage() {
    // From page 3 NEXT goes on to POS INIT; from page 2 it goes to page 3.
    if (sub_page_ == 1) {
        gotoPosInitPage();
        return;
    }
    sub_page_ = 1;
    gotoPosRefPage();
}

void PagePosRef::pressPrevPage() {
    // From page 2 PREV goes back to POS INIT; from page 3 it goes to page 2.
    if (sub_page_ == 0) {
        gotoPosInitPage();
        return;
    }
    sub_page_ = 0;
    gotoPosRefPage();
}

} // namespace VorlundQ8
