// PageWptSel: SELECT DESIRED WPT. When an entered ident names several database entries, the page
// that took it fills the context's request and shows this page; it lists the candidates nearest
// the aircraft first (six at most), and a left key, whatever the scratchpad holds, inserts the chosen
// one into the request's route and/or hands a copy back, then shows the requesting page again.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class PageWptSel : public FMSPageBase {
public:
    explicit PageWptSel(PageContext& context);

    void enter() override;
    // Sorts the candidates by distance on every frame, so that a key picks what its line shows.
    void update(bool entering) override;
};

} // namespace VorlundQ8
