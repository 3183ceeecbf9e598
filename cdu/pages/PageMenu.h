// PageMenu: the MCDU MENU page, shown at power-up, by the MENU key and for an unknown page id.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class PageMenu : public FMSPageBase {
public:
    explicit PageMenu(PageContext& context);

    void enter() override;
};

} // namespace VorlundQ8
