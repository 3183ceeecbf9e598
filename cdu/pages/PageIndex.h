// PageIndex: the INIT/REF INDEX page, prompts to the initialisation and reference pages.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class PageIndex : public FMSPageBase {
public:
    explicit PageIndex(FMSPageManager* manager);

    void enter() override;
    void pressLLSK1() override;
    void pressLLSK2() override;
    void pressLLSK3() override;
    void pressLLSK4() override;
    void pressLLSK5() override;
    void pressLLSK6() override;
    void pressRLSK1() override;
    void pressRLSK2() override;
};

} // namespace VorlundQ8
