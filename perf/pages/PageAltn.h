// PageAltn: the ALTN page: the first four alternate airports with their ETA and fuel, the crew's
// own alternates and up to two inhibited airports, the selection of a line and DIVERT NOW, which
// makes a route modification that flies from the active waypoint to the selected airport as its
// destination.
#pragma once

#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace VorlundQ8 {

class FMSPerformance;

class PageAltn : public FMSPageBase {
public:
    explicit PageAltn(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK1() override;
    void pressLLSK2() override;
    void pressLLSK3() override;
    void pressLLSK4() override;
    void pressLLSK5() override; // ALTN REQUEST
    void pressLLSK6() override; // WXR REQUEST
    void pressRLSK5() override; // ALTN INHIBIT
    void pressRLSK6() override; // DIVERT NOW
    // Line n (1 to 4): DELETE, an airport ident of four letters, or else the selection of the line.
    void enterAlternate(int line);

    // The line (1 to 4) the selected airport stands on now; 0 when none is selected or it is not shown.
    int selectedLine() const;

    FMSPerformance* performance_;
    // The airport the crew selected, by ident; empty for none. It follows its airport through every
    // rebuild of the list, which re-sorts it: DIVERT NOW goes where the crew chose, never to whatever
    // airport has since come to stand on the line they pressed.
    std::string selected_airport_;

private:
    bool selectionValid() const;
    void writeAlternateLine(unsigned line);
};

} // namespace VorlundQ8
