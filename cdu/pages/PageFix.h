// PageFix: the FIX INFO pages.
#pragma once

#include "cdu/pages/FMSPageBase.h"

namespace VorlundQ8 {

class PageFix : public FMSPageBase {
public:
    explicit PageFix(FMSPageManager* manager);

    void enter() override;
    // Forgets both pages' fixes, radials, distances and crossings.
    void clear();
};

} // namespace VorlundQ8
