// PageMenu: the MCDU MENU page, shown at power-up, by the MENU key and for an unknown page id.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class PageMenu : public FMSPageBase {
public:
    explicit PageMenu(FMSPageManager* manager);

    void enter() override;
    void pressLLSK1() override;
};

} // namespace VorlundQ8
