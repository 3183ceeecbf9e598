// PageIndex: the INIT/REF INDEX page, prompts to the initialisation and reference pages.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class PageIndex : public FMSPageBase {
public:
    explicit PageIndex(PageContext& context);

    void enter() override;
};

} // namespace VorlundQ8
