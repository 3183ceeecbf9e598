// PagePosInit: POS INIT, the first of the three position pages, where the crew gives the aligning
// IRS its initial position: copied from the last position, the GPS or a reference airport, or typed.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"
#include "nav/Airport.h"
#include "nav/Angle.h"
#include "nav/Waypoint.h"
#include "util/DataRef.h"

#include <vector>

namespace VorlundQ8 {

class PagePosInit : public FMSPageBase {
public:
    explicit PagePosInit(PageContext& context);

    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;

    // The position last copied or typed; latitude 0, longitude 0 while there is none.
    const Corvane::Navigation::Waypoint& selectedPosition() const { return selected_position_; }
    // None copied or typed yet: SET INERTIAL POS reads the scratchpad again.
    void forgetSelectedPosition();

private:
    // REF AIRPORT: the one airport of the ident, else NOT IN DATABASE and the prompt again.
    Corvane::CDU::EntryOutcome enterReferenceAirport(const std::string& ident);
    // A position into the scratchpad, kept for SET INERTIAL POS.
    void copyPosition(const Corvane::Navigation::Waypoint& position);
    // While the IRS waits for it: the position copied (whatever is typed), else the one typed; nothing in
    // other states.
    Corvane::CDU::EntryOutcome setInertialPosition(const std::string& typed);
    // Reads "N4730.5W12218.3"; false when the entry is no position or lies beyond a pole or the
    // date line.
    bool readTypedPosition(const std::string& text);

    Sablek::DataRef<int> zulu_hours_;
    Sablek::DataRef<int> zulu_minutes_;
    Corvane::Navigation::Waypoint selected_position_;
    std::vector<Corvane::Navigation::Airport> ref_airports_;
};

} // namespace VorlundQ8
