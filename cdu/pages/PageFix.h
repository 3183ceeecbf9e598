// PageFix: the FIX INFO pages.
#pragma once

namespace VorlundQ8 {

class FMSPageManager;

class PageFix {
public:
    explicit PageFix(FMSPageManager* manager);
    // Forgets both pages' fixes, radials, distances and crossings.
    void clear();

    FMSPageManager* manager_;
};

} // namespace VorlundQ8
