// PageNavData: REF NAV DATA, the reference data of one database entry (waypoint, navaid, airport or
// runway) that the crew identifies, and the radios' two inhibit lists (NAVAID INHIBIT and VOR ONLY
// INHIBIT) with the IRS's VOR/DME NAV switch. An ident of several entries goes through SELECT
// DESIRED WPT, which leaves its choice in one of the page's slots for the next update.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"

#include <memory>
#include <string>

namespace Corvane::Navigation {
class Waypoint;
}

namespace VorlundQ8 {

class PageNavData : public FMSPageBase {
public:
    explicit PageNavData(PageContext& context);
    ~PageNavData() override;

    void enter() override;
    void update(bool entering) override;

private:
    // IDENT: the one entry of the ident, else SELECT DESIRED WPT among several, else NOT IN DATABASE.
    Corvane::CDU::EntryOutcome enterIdent(const std::string& ident);

    std::unique_ptr<Corvane::Navigation::Waypoint> shown_waypoint_;
    // Owned; SELECT DESIRED WPT writes its choice through the request's output slot.
    Corvane::Navigation::Waypoint* selected_waypoint_ = nullptr;
    Corvane::Navigation::Waypoint* navaid_inhibit_choice_ = nullptr;
    Corvane::Navigation::Waypoint* vor_inhibit_choice_ = nullptr;
    bool selection_pending_ = false;

    void takeInhibitChoice(Corvane::Navigation::Waypoint*& choice, bool vorOnly);
    void writeShownEntry();
    void writeNavaid();
    void writeMagneticVariation();
    void writeInhibitLine(unsigned line, bool vorOnly);
    void writeVorDmeSwitch(bool on);
    // A navaid is appended to the list; anything else is refused.
    void inhibit(const Corvane::Navigation::Waypoint& entry, bool vorOnly);
    // An ident typed (DELETE removes the list's entry `entry`, 1 or 2).
    Corvane::CDU::EntryOutcome enterInhibit(bool vorOnly, const std::string& ident);
    // SELECT DESIRED WPT among the manager's candidates, its choice to the slot.
    void selectAmongCandidates(Corvane::Navigation::Waypoint** slot);
};

} // namespace VorlundQ8
