// PageAltn: the ALTN page: the first four alternate airports with their ETA and fuel, the crew's
// own alternates and up to two inhibited airports, the selection of a line and DIVERT NOW, which
// makes a route modification that flies from the active waypoint to the selected airport as its
// destination.
#pragma once

#include "cdu/pages/FMSPageBase.h"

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

    FMSPerformance* performance_;
    int selected_line_ = 0; // 1 to 4; 0 none. A line, not an airport: it follows the rebuilt list.

private:
    bool selectionValid() const;
    void writeAlternateLine(unsigned line);
};

} // namespace VorlundQ8
