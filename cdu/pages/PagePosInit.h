// PagePosInit: POS INIT, the first of the three position pages, where the crew gives the aligning
// IRS its initial position: copied from the last position, the GPS or a reference airport, or typed.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "nav/Airport.h"
#include "nav/Angle.h"
#include "nav/Waypoint.h"
#include "util/DataRef.h"

#include <vector>

namespace VorlundQ8 {

class PagePosInit : public FMSPageBase {
public:
    explicit PagePosInit(FMSPageManager* manager);

    void enter() override;
    void update(bool entering) override;
    void pressLLSK2() override;
    void pressLLSK3() override;
    void pressLLSK6() override;
    void pressRLSK1() override;
    void pressRLSK2() override;
    void pressRLSK4() override;
    void pressRLSK5() override;
    void pressRLSK6() override;
    void pressNextPage() override;
    void pressPrevPage() override;

    Sablek::DataRef<int> zulu_hours_;
    Sablek::DataRef<int> zulu_minutes_;
    // The position last copied or typed; latitude 0, longitude 0 while there is none.
    Corvane::Navigation::Waypoint selected_position_;
    std::vector<Corvane::Navigation::Airport> ref_airports_;

private:
    // Reads "N4730.5W12218.3"; false when the entry is no position or lies beyond a pole or the
    // date line.
    bool readTypedPosition(const std::string& text);
};

// Whole degrees and minutes as an angle; the angle's range rule refuses what lies beyond 90 or 180
// degrees (std::invalid_argument).
Corvane::Geometry::Angle<1> latitudeFromDegreesMinutes(int degrees, double minutes);
Corvane::Geometry::Angle<2> longitudeFromDegreesMinutes(int degrees, double minutes);

} // namespace VorlundQ8
