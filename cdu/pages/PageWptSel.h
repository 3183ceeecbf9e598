// PageWptSel: SELECT DESIRED WPT. When an entered ident names several database entries, the page
// that took it fills the page manager's request and shows this page; it lists the candidates nearest
// the aircraft first (six at most), and a left key inserts the chosen one into the request's route
// and/or hands a copy back, then shows the requesting page again.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class PageWptSel : public FMSPageBase {
public:
    explicit PageWptSel(FMSPageManager* manager);

    void enter() override;
    // Sorts the candidates by distance on every frame, so that a key picks what its line shows.
    void update(bool entering) override;
    void pressLLSK1() override;
    void pressLLSK2() override;
    void pressLLSK3() override;
    void pressLLSK4() override;
    void pressLLSK5() override;
    void pressLLSK6() override;

    // The crew's choice of the candidate on a line (see FMSPageManager::chooseSelectionCandidate).
    void select(int line);
};

} // namespace VorlundQ8
