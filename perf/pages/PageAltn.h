// PageAltn: the ALTN page: the first four alternate airports with their ETA and fuel, the crew's
// own alternates and up to two inhibited airports, the selection of a line and DIVERT NOW, which
// makes a route modification that flies from the active waypoint to the selected airport as its
// destination. The list belongs to the model (perf/model/AlternateAirports.h); the page edits its idents.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace VorlundQ8 {

class AlternateAirportList;

class PageAltn : public FMSPageBase {
public:
    // Lines 1 to 4 (an airport ident of four letters, DELETE, or else the selection of the line), ALTN
    // REQUEST, WXR REQUEST, ALTN INHIBIT and DIVERT NOW.
    explicit PageAltn(PageContext& context);

    void enter() override;
    void update(bool entering) override;

    // The line (1 to 4) the selected airport stands on now; 0 when none is selected or it is not shown.
    int selectedLine() const;

private:
    AlternateAirportList& alternates() const;
    Corvane::CDU::EntryOutcome enterAlternate(unsigned line, const std::string& entry);
    Corvane::CDU::EntryOutcome eraseAlternate(unsigned line);
    Corvane::CDU::EntryOutcome enterInhibited(const std::string& entry);
    void divertNow();
    bool selectionValid() const;
    void writeAlternateLine(unsigned line);

    // The airport the crew selected, by ident; empty for none. It follows its airport through every
    // rebuild of the list, which re-sorts it: DIVERT NOW goes where the crew chose, never to whatever
    // airport has since come to stand on the line they pressed.
    std::string selected_airport_;
};

} // namespace VorlundQ8
