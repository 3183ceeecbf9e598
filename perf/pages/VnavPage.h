// VnavPage: what the three VNAV pages (CLB, CRZ, DES) share: the cruise-altitude, speed and
// speed-restriction entries, the title with its speed mode, and the speed, transition, restriction
// and next-constraint lines that CLB and DES both show.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace VorlundQ8 {

class FMSPerformance;

class VnavPage : public FMSPageBase {
public:
    explicit VnavPage(PageContext& context);

protected:
    // The fields the pages share, on their lines: CRZ ALT, as PERF INIT takes it; the speed (a CAS, or a
    // slash and a Mach number, or DELETE for the econ speed); SPD RESTR (speed/altitude, or DELETE).
    void declareCruiseAltitude(unsigned line);
    void declareSpeed(unsigned line);
    void declareSpeedRestriction(unsigned line);
    // The selected speed in force.
    void selectSpeed(int speedKt);

    // Row 0 cleared, the title centred and the page number of 3.
    void writeVnavTitle(const std::string& title, int pageNumber);
    // "M.840 " or "320 KTS " of the selected speed, as it was typed.
    std::string selectedSpeedMode() const;
    static std::string machText(double mach, bool typed = false);
    // Line 1 left: FL350 or 8000, blank without a cruise altitude.
    void writeCruiseAltitude();

    // The two conditions that colour the CLB and DES lines at the pilot's altitude: the flap- or
    // limit-held speed stands above the VNAV target (A), and the aircraft is at or below the speed
    // transition (B).
    struct SpeedConditions {
        bool heldBelowTarget = false;
        bool belowTransition = false;
    };
    SpeedConditions speedConditions(double targetSpeedKt) const;
    // ECON SPD: the CAS and the Mach, the selected one or the governing econ one in magenta.
    void writeEconSpeedLine(bool machGoverned, double econSpeedKt, float econMach,
                            const SpeedConditions& conditions);
    // SPD TRANS and SPD RESTR, in FL form above `transitionFt`.
    void writeTransitionAndRestriction(double transitionFt, const SpeedConditions& conditions);
    // Label and line 1 right: the first waypoint from the active one up to `lastIndex` with a
    // speed or altitude restriction.
    void writeNextConstraint(std::uint32_t lastIndex, const SpeedConditions& conditions);

    FMSPerformance* const performance_;

private:
    Corvane::CDU::EntryOutcome enterSpeed(const std::string& entry);
    Corvane::CDU::EntryOutcome enterSpeedRestriction(const std::string& entry);
};

} // namespace VorlundQ8
