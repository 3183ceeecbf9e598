/*
 * Shows the reference data of one database entry found by ident, edits the radios' two navaid
 * inhibit lists and toggles the IRS's VOR/DME NAV flag. An ident matching several entries is sent
 * to SELECT DESIRED WPT with one of the page's raw-pointer slots; the choice lands there and the
 * next update moves it out, so enter, the selection page and update must run in that order.
 * selection_pending_ is the flag that keeps enter from discarding the shown entry while a choice
 * is still on its way. The page owns whatever sits in the slots and deletes it on replacement or
 * destruction.
 */
#include "cdu/pages/PageNavData.h"

#include "cdu/ScreenCell.h"
#include "core/systems/FMCRadios.h"
#include "core/systems/IRSSystem.h"
#include "nav/Airport.h"
#include "nav/MagneticVariation.h"
#include "nav/Navaid.h"
#include "nav/Runway.h"
#include "navdb/NavDatabase.h"

#include <cmath>
#include <cstdio>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Navaid;
using Corvane::Navigation::Waypoint;

namespace {

constexpr size_t latitudeLength = 8;
constexpr size_t longitudeLength = 9;

// Output longer than 63 characters is cut by snprintf, never overrun.
template <class... Values> std::string format(const char* pattern, Values... values) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

// Metres to centimetres, then to inches (2.54 cm each, hence 100/254), then to feet, truncated:
// 1000 m gives 39370.08 in, 3280.8 ft, shown as 3280.
int feetFromMetres(double metres) {
    return static_cast<int>(metres * 100.0 * 100.0 / 254.0 / 12.0);
}

} // namespace

PageNavData::PageNavData(PageContext& context) : FMSPageBase(context) {
    // takingEmpty lets an empty entry reach enterIdent, which then looks up the empty ident.
    declareField(PageField::entryAt(1, Side::Left, "IDENT", [this](const std::string& ident) {
                     return enterIdent(ident);
                 }).takingEmpty());
    // The inhibit lists: two entries each, NAVAID INHIBIT on line 4, VOR ONLY INHIBIT on line 5.
    for (const bool vorOnly : {false, true})
        for (const Side side : {Side::Left, Side::Right}) {
            // The left field of each list edits entry 1, the right field entry 2; DELETE passes
            // this number to removeInhibitedNavaid.
            const int entry = side == Side::Left ? 1 : 2;
            declareField(PageField::entryAt(vorOnly ? 5 : 4, side,
                                            vorOnly ? "VOR ONLY INHIBIT" : "NAVAID INHIBIT",
                                            [this, vorOnly](const std::string& ident) {
                                                return enterInhibit(vorOnly, ident);
                                            })
                             .takingEmpty()
                             .erasing([this, vorOnly, entry] {
                                 radios()->removeInhibitedNavaid(vorOnly, entry);
                                 return EntryOutcome::Taken;
                             }));
        }
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    // The flag lives on the IRS, not on the page, so update rereads it each pass.
    declareField(PageField::promptAt(6, Side::Right, "VOR/DME NAV",
                                     [this] { irs()->vor_dme_nav_ = !irs()->vor_dme_nav_; }));
}

// The slots are raw pointers the page owns; a choice never taken by update is freed here.
PageNavData::~PageNavData() {
    delete selected_waypoint_;
    delete navaid_inhibit_choice_;
    delete vor_inhibit_choice_;
}

void PageNavData::enter() {
    // Coming back from SELECT DESIRED WPT the old entry is kept until update swaps in the choice;
    // any other entry to the page starts blank.
    if (!selection_pending_)
        shown_waypoint_.reset();
    writeTitle("REF NAV DATA", Align::Centre, Colour::White, TextSize::Large);
    writeLabel(1, Align::Left, "IDENT", true, Colour::White, TextSize::Small);
    writeLabel(4, Align::Centre, "NAVAID INHIBIT", false, Colour::White, TextSize::Small);
    writeLabel(5, Align::Centre, "VOR ONLY INHIBIT", false, Colour::White, TextSize::Small);
    for (unsigned line : {4u, 5u}) {
        writeLine(line, Align::Left, "----", Colour::White, TextSize::Large);
        writeLine(line, Align::Right, "----", Colour::White, TextSize::Large);
    }
    writeLabel(6, Align::Left, "----------------", false, Colour::White, TextSize::Small);
    writeLabel(6, Align::Right, "VOR/DME NAV", false, Colour::White, TextSize::Small);
    writePromptTexts();
}

void PageNavData::update(bool) {
    takeInhibitChoice(navaid_inhibit_choice_, false);
    takeInhibitChoice(vor_inhibit_choice_, true);
    if (selection_pending_) {
        shown_waypoint_.reset(selected_waypoint_);
        selected_waypoint_ = nullptr;
        selection_pending_ = false;
    }
    if (shown_waypoint_)
        writeShownEntry();
    else
        writeLine(1, Align::Left, "------", Colour::White, TextSize::Large);
    const bool vorDmeNav = irs()->vor_dme_nav_;
    // An ident replaced by a shorter one or by dashes leaves nothing behind.
    screen().clearRow(8);
    screen().clearRow(10);
    writeInhibitLine(4, false);
    if (vorDmeNav) {
        writeInhibitLine(5, true);
    } else {
        writeLine(5, Align::Left, "ALL ", Colour::White, TextSize::Large);
        writeLine(5, Align::Right, " ALL", Colour::White, TextSize::Large);
    }
    writeVorDmeSwitch(vorDmeNav);
}

void PageNavData::takeInhibitChoice(Waypoint*& choice, bool vorOnly) {
    if (choice == nullptr)
        return;
    // The slot is nulled before inhibit runs, so the choice is freed exactly once whether it is
    // added or refused.
    const std::unique_ptr<Waypoint> taken(choice);
    choice = nullptr;
    inhibit(*taken, vorOnly);
}

void PageNavData::writeShownEntry() {
    const Waypoint& entry = *shown_waypoint_;
    writeLabel(2, Align::Left, "LATITUDE", true, Colour::White, TextSize::Small);
    writeLabel(2, Align::Right, "LONGITUDE", false, Colour::White, TextSize::Small);
    writeLabel(3, Align::Left, "MAGVAR", true, Colour::White, TextSize::Small);
    writeLine(1, Align::Left, entry.id() + "   ", Colour::White, TextSize::Large);
    if (entry.asNavaid() != nullptr)
        writeNavaid();
    const std::string position = entry.positionText();
    writeLine(2, Align::Left, position.substr(0, latitudeLength), Colour::White, TextSize::Large);
    // The longitude part starts where the latitude part ends.
    writeLine(2, Align::Right, position.substr(latitudeLength, longitudeLength), Colour::White,
              TextSize::Large);
    if (const Corvane::Navigation::Runway* runway = entry.asRunway()) {
        writeLabel(3, Align::Left, "LENGTH", true, Colour::White, TextSize::Small);
        writeLine(3, Align::Left, format("%5d", feetFromMetres(runway->length_m_.get())), Colour::White,
                  TextSize::Large);
        writeLine(3, Align::Left, "FT", Colour::White, TextSize::Small, 5);
        writeLabel(3, Align::Right, "ELEVATION", false, Colour::White, TextSize::Small);
        writeLine(3, Align::Right, format("%5d", static_cast<int>(runway->threshold_elevation_ft_.get())),
                  Colour::White, TextSize::Large, 2);
        writeLine(3, Align::Right, "FT", Colour::White, TextSize::Small, 0);
    } else {
        writeMagneticVariation();
    }
    if (const Corvane::Navigation::Airport* airport = entry.asAirport()) {
        writeLabel(3, Align::Right, "ELEVATION", false, Colour::White, TextSize::Small);
        writeLine(3, Align::Right, format("%5d FT", static_cast<int>(airport->elevation_ft_.get())),
                  Colour::White, TextSize::Large);
    }
}

void PageNavData::writeNavaid() {
    const Navaid& navaid = *shown_waypoint_->asNavaid();
    writeLabel(1, Align::Right, "FREQ", false, Colour::White, TextSize::Small);
    if (navaid.ndb_flag_) {
        writeLine(1, Align::Right, format("%5.1f", navaid.frequency_ / 1000.0), Colour::White,
                  TextSize::Large);
        writeLabel(3, Align::Right, std::string(9, ' '), false, Colour::White, TextSize::Small);
        writeLine(3, Align::Right, std::string(7, ' '), Colour::White, TextSize::Large);
    } else if (navaid.vor_flag_ || navaid.loc_flag_ || navaid.dme_flag_) {
        writeLine(1, Align::Right, format("%5.2f", navaid.frequency_ / 1000.0), Colour::White,
                  TextSize::Large);
        writeLabel(3, Align::Right, "ELEVATION", false, Colour::White, TextSize::Small);
        writeLine(3, Align::Right, format("%5d FT", static_cast<int>(navaid.elevation_.get())), Colour::White,
                  TextSize::Large);
    }
}

// Positive west. Where the model gives no variation the page shows dashes, never a number made of
// an undefined value.
void PageNavData::writeMagneticVariation() {
    const double degrees =
        systems().magneticVariation->variationAt(*shown_waypoint_) * Corvane::Geometry::kDegreesPerRadian;
    // The model's radians become degrees, truncated: -2.7 degrees shows E2, 3.4 shows W3, and 0
    // shows E0 since only a positive value is west.
    const std::string text = std::isfinite(degrees) ? format("%c%d", degrees > 0.0 ? 'W' : 'E',
                                                             static_cast<int>(std::fabs(degrees)))
                                                    : std::string("---");
    writeLine(3, Align::Left, text, Colour::White, TextSize::Large);
}

void PageNavData::writeInhibitLine(unsigned line, bool vorOnly) {
    const FMCRadios& radios = *FMSPageBase::radios();
    const Navaid* first = radios.firstInhibitedNavaid(vorOnly);
    const Navaid* second = radios.secondInhibitedNavaid(vorOnly);
    // The spaces pad the ident away from the centre so a shorter ident replacing a longer one is
    // not left abutting.
    writeLine(line, Align::Left, first != nullptr ? first->id() + " " : "----", Colour::White,
              TextSize::Large);
    writeLine(line, Align::Right, second != nullptr ? " " + second->id() : "----", Colour::White,
              TextSize::Large);
}

void PageNavData::writeVorDmeSwitch(bool on) {
    writeLine(6, Align::Right, "ON", on ? Colour::Green : Colour::White,
              on ? TextSize::Large : TextSize::Small, 1);
    writeLine(6, Align::Right, "<>", Colour::White, TextSize::Small, 3);
    writeLine(6, Align::Right, "OFF", on ? Colour::White : Colour::Green,
              on ? TextSize::Small : TextSize::Large, 5);
}

void PageNavData::inhibit(const Waypoint& entry, bool vorOnly) {
    if (const Navaid* navaid = entry.asNavaid())
        radios()->addInhibitedNavaid(vorOnly, *navaid);
    else
        screen().postMessage("INVALID ENTRY");
}

void PageNavData::selectAmongCandidates(Waypoint** slot) {
    screen().setScratchpad("");
    // The request carries no route, so SELECT DESIRED WPT only writes its choice to the slot and
    // returns.
    context().requestWaypointSelection({this, nullptr, 0, slot});
    showPage(PageId::SelectDesiredWaypoint);
}

EntryOutcome PageNavData::enterIdent(const std::string& ident) {
    // A new ident cancels any choice still pending from an earlier selection.
    delete selected_waypoint_;
    selected_waypoint_ = nullptr;
    shown_waypoint_.reset();
    selection_pending_ = false;
    // Lines 1 to 3 with their labels: each kind of entry has labels of its own.
    for (unsigned row = 1; row <= 6; ++row)
        screen().clearRow(row);
    // The clearing loop above also erased this label, so it is written again.
    writeLabel(1, Align::Left, "IDENT", true, Colour::White, TextSize::Small);
    auto& candidates = context().selectionCandidates();
    // The candidates live in the shared context; stale ones from another page's lookup are dropped
    // first.
    candidates.clear();
    navDatabase()->findAll(ident, candidates);
    if (candidates.empty()) {
        screen().postMessage("NOT IN DATABASE");
        // Answered rather than Taken for a miss, unlike the inhibit fields, which return Taken
        // even when nothing is found.
        return EntryOutcome::Answered;
    }
    if (candidates.size() == 1) {
        // A clone is kept because the candidates list is reused and cleared by later lookups.
        shown_waypoint_.reset(candidates.front().clone());
        return EntryOutcome::Taken;
    }
    selection_pending_ = true;
    selectAmongCandidates(&selected_waypoint_);
    return EntryOutcome::Answered;
}

EntryOutcome PageNavData::enterInhibit(bool vorOnly, const std::string& ident) {
    // Both slots are emptied, since a new entry on either list supersedes a selection pending on
    // the other.
    delete navaid_inhibit_choice_;
    navaid_inhibit_choice_ = nullptr;
    delete vor_inhibit_choice_;
    vor_inhibit_choice_ = nullptr;
    auto& candidates = context().selectionCandidates();
    candidates.clear();
    navDatabase()->findAll(ident, candidates);
    if (candidates.size() > 1) {
        selectAmongCandidates(vorOnly ? &vor_inhibit_choice_ : &navaid_inhibit_choice_);
        return EntryOutcome::Answered;
    }
    if (candidates.empty())
        screen().postMessage("NOT IN DATABASE");
    else
        inhibit(candidates.front(), vorOnly);
    // Reached on a miss too, after NOT IN DATABASE is posted.
    return EntryOutcome::Taken;
}

} // namespace VorlundQ8
