// PagePosRef: POS REF, pages 2 and 3 of the position pages. Page 2 shows the present position and
// the inertial, GPS and radio positions with their ANP, takes an RNP entry and arms and performs a
// position update; page 3 shows the GPS and FMC positions and switches GPS NAV. Both show bearing
// and distance from the present position in place of positions on request.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace Corvane::Navigation {
class LatLonPair;
}

namespace VorlundQ8 {

enum class PositionSource : int;

class PagePosRef : public FMSPageBase {
public:
    explicit PagePosRef(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override { return sub_page_; }
    // POS INIT's NEXT PAGE asks for page 2 of 3 (sub-page 0), its PREV PAGE for page 3 (sub-page 1).
    void prepare(const PageRequest& request) override {
        if (request.subPage == 0 || request.subPage == 1)
            sub_page_ = request.subPage;
    }

    // UPDATE ARM was pressed, and no update made since.
    bool updateArmed() const { return update_armed_; }

private:
    // RNP: 0.01 to 99.99 NM, DELETE the default again.
    Corvane::CDU::EntryOutcome enterRnp(const std::string& text);
    void updatePositionsPage();
    void updateGpsNavPage();
    // A position, or its bearing and distance from the present position.
    std::string positionText(const Corvane::Navigation::LatLonPair& position) const;
    void selectPositionUpdate(PositionSource source);

    int sub_page_ = 0; // 0: page 2 of 3; 1: page 3 of 3
    bool brg_dist_ = false;
    bool update_armed_ = false;
};

// "123°/5.2NM", the degree as the CDU font's glyph 28: true course in whole degrees and distance.
// A position on top of the other (or one that gives no course) shows 000 and 0.0.
std::string bearingDistanceText(const Corvane::Navigation::LatLonPair& from,
                                const Corvane::Navigation::LatLonPair& to);

} // namespace VorlundQ8
