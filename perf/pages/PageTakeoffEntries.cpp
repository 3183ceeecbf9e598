// The keys of the TAKEOFF REF page.
#include "perf/pages/PageTakeoff.h"

#include "cdu/pages/EntryFormats.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/TakeoffSpeedProposal.h"

#include <cmath>

namespace VorlundQ8 {

using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;

namespace {

// CG entries must lie strictly between 20 and 28, so 20.0 and 28.0 themselves are refused.
constexpr float lowestCgPct = 20.0f; // both ends excluded
constexpr float highestCgPct = 28.0f;
// Typed V-speeds are accepted from 81 to 298 kt inclusive.
constexpr int lowestSpeedKt = 81;
constexpr int highestSpeedKt = 298;
// Weights are in tonnes and must be below this. The lower bound of -0.01 used with it lets 0
// through.
constexpr double largestWeightT = 999.9;
// The signed runway-wind form accepts -17 to 44 kt, because both bounds are strict. The H form
// accepts 0 to 44 kt, and the T form accepts 0 to 19 kt.
constexpr float largestHeadwindKt = 45.0f;
constexpr float largestTailwindKt = 17.5f;
constexpr float largestTypedTailwindKt = 20.0f;
// The slope must be below this value, so 2.0 is accepted.
constexpr float largestSlopePct = 2.1f;
// Clearance heights are accepted from 1 to 9998 ft.
constexpr int highestClearanceHeightFt = 9998;
// A wind entry beyond these is no wind; the line shows the speed in two digits.
constexpr int largestWindDirectionDeg = 360;
constexpr int largestWindSpeedKt = 99;
constexpr double pi = 3.14159265358979323846;

// The CG the fuel on board gives (percent MAC).
float cgFromFuel(float fuelKg) {
    // Below 81000 kg the CG rises from 26. For example, 40500 kg gives 26.5. From 81000 kg it
    // falls from 27 to 21: 121500 kg gives 27 - 40500 × 6 / 81000 = 24. At 162000 kg and above it
    // stays at 21. The CG FROM FUEL prompt passes the result to setCg without enterCg's bounds.
    if (fuelKg < 81000)
        return fuelKg / 81000 + 26;
    if (fuelKg < 162000)
        return 27 - (fuelKg - 81000) * 6 / 81000;
    return 21;
}

} // namespace

// The message of the runway wind and slope entries, as the aircraft's software has always spelt it.
EntryOutcome PageTakeoff::rejectRunwayEntry() {
    // Every refusal in enterRunwayWind and enterSlope comes through here, so those two entries
    // never return Invalid.
    screen().postMessage("INAVLID ENTRY");
    return EntryOutcome::Answered;
}

// Each entry field takes the empty scratchpad and is bound to a sub-page: 0 is the first and 1 is
// the second.
void PageTakeoff::declareFields() {
    // Every entry reads the empty scratchpad too: each refuses it, or gives it a meaning of its own.
    const auto entryField = [this](unsigned line, Side side, const char* name, int subPage,
                                   PageField::Entry entry) {
        declareField(PageField::entryAt(line, side, name, std::move(entry)).takingEmpty().onSubPage(subPage));
    };
    entryField(1, Side::Left, "FLAPS", 0, [this](const std::string& entry) { return enterFlaps(entry); });
    entryField(3, Side::Left, "CG", 0, [this](const std::string& entry) { return enterCg(entry); });
    // The prompt goes through setCg, so the trim and the trim limits follow a CG taken from the
    // fuel, just as they follow a typed one.
    declareField(PageField::promptAt(5, Side::Left, "CG FROM FUEL", [this] {
                     setCg(cgFromFuel(performance_->fuelWeightKg()));
                 }).onSubPage(0));
    // The proposal is read when the key is pressed, so the key selects the latest proposed speed.
    entryField(1, Side::Right, "V1", 0, [this](const std::string& entry) {
        return selectSpeed(entry, proposal().v1Kt, TakeoffSpeed::V1);
    });
    entryField(2, Side::Right, "VR", 0, [this](const std::string& entry) {
        return selectSpeed(entry, proposal().vrKt, TakeoffSpeed::VR);
    });
    entryField(3, Side::Right, "V2", 0, [this](const std::string& entry) {
        return selectSpeed(entry, proposal().v2Kt, TakeoffSpeed::V2);
    });
    entryField(4, Side::Right, "TOGW", 0,
               [this](const std::string& entry) { return enterTakeoffWeight(entry); });
    // This only switches the display of the proposed speeds beside the selected ones.
    declareField(PageField::promptAt(5, Side::Right, "REF SPDS", [this] {
                     ref_speeds_on_ = !ref_speeds_on_;
                 }).onSubPage(0));
    entryField(3, Side::Left, "WIND", 1, [this](const std::string& entry) { return enterWind(entry); });
    entryField(4, Side::Left, "RWY WIND", 1,
               [this](const std::string& entry) { return enterRunwayWind(entry); });
    entryField(5, Side::Left, "SLOPE", 1, [this](const std::string& entry) { return enterSlope(entry); });
    entryField(2, Side::Right, "ACCEL HT", 1,
               [this](const std::string& entry) { return enterClearanceHeight(entry, true); });
    entryField(3, Side::Right, "THR REDUCTION", 1,
               [this](const std::string& entry) { return enterClearanceHeight(entry, false); });
    // These two prompts have no sub-page, so they work on both sub-pages.
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    declareField(promptFor(6, Side::Right, "THRUST LIM>", PageId::ThrustLimit));
}

EntryOutcome PageTakeoff::enterFlaps(const std::string& entry) {
    int flap = 0;
    // Only 5, 15 or 20 are accepted; %9d bounds the number of digits read.
    if (!scanEntry(entry, "%9d", &flap) || (flap != 5 && flap != 15 && flap != 20))
        return EntryOutcome::Invalid;
    performance_->setTakeoffFlap(flap);
    proposeSpeeds();
    return EntryOutcome::Taken;
}

void PageTakeoff::setCg(float cgPct) {
    performance_->setTakeoffCg(cgPct);
    // The trim falls by a quarter per percent of CG. For example, 21% gives 7.25, 25% gives 6.25
    // and 27% gives 5.75. The result also becomes the performance model's trim limits.
    stab_trim_ = 7.25f - (cgPct - 21) * 0.25f;
    performance_->setStabTrimLimits(stab_trim_);
}

// DELETE forgets the CG and, unlike the other entries, leaves DELETE in the scratchpad.
EntryOutcome PageTakeoff::enterCg(const std::string& entry) {
    if (entry == "DELETE") {
        // Only the CG is forgotten. stab_trim_ and the trim limits keep the values from the last
        // CG.
        performance_->setTakeoffCg(-1);
        return EntryOutcome::Answered;
    }
    float cg = 0;
    // The range test is written as a negation, so a NaN scanned from the entry is refused as well.
    if (!scanEntry(entry, "%f", &cg) || !(cg > lowestCgPct && cg < highestCgPct))
        return EntryOutcome::Invalid;
    setCg(cg);
    return EntryOutcome::Taken;
}

// Take-off speeds are for the ground: in the air the performance model clears them on every frame.
EntryOutcome PageTakeoff::selectSpeed(const std::string& entry, float proposedKt, TakeoffSpeed takeoffSpeed) {
    // In the air, a press with an empty scratchpad does nothing, and a typed speed is Invalid.
    if (!performance_->onGround()) {
        if (entry.empty())
            return EntryOutcome::Answered;
        return EntryOutcome::Invalid;
    }
    // With an empty scratchpad and no proposal, control falls through to the scan below.
    if (entry.empty() && proposedKt > 0) {
        performance_->selectTakeoffSpeed(takeoffSpeed, proposedKt);
        return EntryOutcome::Answered;
    }
    int speed = 0;
    if (!scanEntry(entry, "%9d", &speed) || speed < lowestSpeedKt || speed > highestSpeedKt)
        return EntryOutcome::Invalid;
    performance_->selectTakeoffSpeed(takeoffSpeed, static_cast<float>(speed));
    return EntryOutcome::Taken;
}

EntryOutcome PageTakeoff::enterTakeoffWeight(const std::string& entry) {
    // Unlike the CG, a DELETE here returns Taken and proposes speeds without a take-off weight.
    if (entry == "DELETE") {
        performance_->setTakeoffGrossWeight(-1);
        proposeSpeeds();
        return EntryOutcome::Taken;
    }
    double tonnes = 0;
    // The negated test also refuses NaN. For example, "152.3" stores 152300 kg.
    if (!scanEntry(entry, "%lf", &tonnes) || !(tonnes > -0.01 && tonnes < largestWeightT))
        return EntryOutcome::Invalid;
    performance_->setTakeoffGrossWeight(tonnes * 1000);
    proposeSpeeds();
    return EntryOutcome::Taken;
}

// The wind's component along the take-off runway of the active route's origin.
EntryOutcome PageTakeoff::enterWind(const std::string& entry) {
    int direction = 0;
    int speed = 0;
    // An entry of 360 is accepted. A refused entry leaves the earlier wind and headwind as they
    // were.
    if (!scanEntry(entry, "%9d/%9d", &direction, &speed) || direction < 0 ||
        direction > largestWindDirectionDeg || speed < 0 || speed > largestWindSpeedKt)
        return EntryOutcome::Invalid;
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    const Corvane::Navigation::Airport* origin = route != nullptr ? route->origin() : nullptr;
    // Without a runway of the active route's origin there is no component to compute, so the entry
    // is refused before anything is stored.
    if (origin == nullptr || origin->active_runway_ == nullptr)
        return EntryOutcome::Invalid;
    // fmod keeps the sign of its operand, so a negative difference is lifted into [0, 360). For
    // example, wind 010 on runway 350 gives -340 + 360 = 20.
    double difference = std::fmod(direction - origin->active_runway_->hdg_, 360.0);
    if (difference < 0)
        difference += 360.0;
    wind_direction_deg_ = static_cast<float>(direction);
    wind_speed_kt_ = static_cast<float>(speed);
    // For example, runway 090 and wind 120/20 give 20 × cos 30° ≈ 17.3 kt of headwind. Wind 270/20
    // gives cos 180°, so a -20 kt tailwind.
    return applyHeadwind(static_cast<float>(speed * std::cos(difference * pi / 180.0)));
}

// Shared by the wind entries that change the proposed speeds.
EntryOutcome PageTakeoff::applyHeadwind(float headwindKt) {
    performance_->setRunwayHeadwind(headwindKt);
    proposeSpeeds();
    return EntryOutcome::Taken;
}

// A signed headwind, or H or T and a number, in whole knots as the line shows them. A typed tailwind is
// stored without new speeds.
EntryOutcome PageTakeoff::enterRunwayWind(const std::string& entry) {
    int wind = 0;
    // The signed form is tried first. An entry such as "H10" fails %d and goes on to the letter
    // form.
    if (scanEntry(entry, "%9d", &wind)) {
        if (!(wind > -largestTailwindKt && wind < largestHeadwindKt))
            return rejectRunwayEntry();
        // The component no longer comes from a typed wind, so clearing both makes the WIND line
        // show dashes.
        wind_direction_deg_ = wind_speed_kt_ = 0;
        return applyHeadwind(static_cast<float>(wind));
    }
    char letter = 0;
    // A negative number after the letter is refused. Any letter other than H or T falls through to
    // the refusal at the end.
    if (!scanEntry(entry, "%c%9d", &letter, &wind) || wind < 0)
        return rejectRunwayEntry();
    if (letter == 'H' && wind < largestHeadwindKt) {
        wind_direction_deg_ = wind_speed_kt_ = 0;
        return applyHeadwind(static_cast<float>(wind));
    }
    if (letter == 'T' && wind < largestTypedTailwindKt) {
        // The WIND line keeps the last wind entered here, because this path does not clear it.
        performance_->setRunwayHeadwind(static_cast<float>(-wind));
        return EntryOutcome::Taken;
    }
    return rejectRunwayEntry();
}

EntryOutcome PageTakeoff::enterSlope(const std::string& entry) {
    char letter = 0;
    float slope = 0;
    // The letter gives the sign. For example, "U1.5" stores 1.5 and "D1.5" stores -1.5.
    if (!scanEntry(entry, "%c%f", &letter, &slope) || slope < 0 || slope >= largestSlopePct ||
        (letter != 'U' && letter != 'D'))
        return rejectRunwayEntry();
    performance_->setRunwaySlope(letter == 'U' ? slope : -slope);
    proposeSpeeds();
    return EntryOutcome::Taken;
}

EntryOutcome PageTakeoff::enterClearanceHeight(const std::string& entry, bool accelerationHeight) {
    int height = 0;
    // Clearance heights take no DELETE, and they do not change the proposed speeds.
    if (!scanEntry(entry, "%9d", &height) || height < 1 || height > highestClearanceHeightFt)
        return EntryOutcome::Invalid;
    if (accelerationHeight)
        performance_->setAccelerationHeight(static_cast<float>(height));
    else
        performance_->setThrustReductionHeight(static_cast<float>(height));
    return EntryOutcome::Taken;
}

} // namespace VorlundQ8
