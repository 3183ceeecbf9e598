/*
 * Draws a whole test scene from a seed: an origin and destination at least 55 NM apart, optional
 * departure, arrival and approach from the sample catalogue, and an en-route way between them. It
 * adds a cruise level fitted to the route's length, weights, winds, a starting point, and a list
 * of weighted random steps. Every random value comes from one SceneDice in a fixed order, so the
 * same seed and step count always give the same scene. Adding or removing any draw changes
 * everything drawn after it. The describe functions turn a plan or a scene into readable text.
 */
#include "Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace scenes {

namespace {

// Routes from this long: the sample region's short hops are a few minutes of climb and descent.
constexpr double shortestFlightNm = 55.0;
// How much of a flight a cruise level takes up, a thousand feet of it: about 2.2 NM of climb and 3 NM of
// descent. The level drawn is one the flight reaches with some cruise, or (now and then) one it cannot.
constexpr double milesPerThousandFeet = 5.2;
// With 5.2 NM per thousand feet, a route of L NM reaches int(L·0.9/5.2)·10 in flight-level units.
constexpr double reachableShare = 0.9;
// Chance that a scene asks for a level the route cannot reach.
constexpr double tooHighChance = 0.08;
// Flight-level bounds for the reachable level.
constexpr int lowestLevel = 80, highestLevel = 390;

struct WeightedStep {
    StepKind kind;
    int weight;
};

// Relative weights summing to 81: DirectTo is drawn about 14 times in 81, CompanyRoute 3 in 81.
const WeightedStep stepWeights[] = {
    {StepKind::FlyOn, 8},
    {StepKind::DirectTo, 14},
    {StepKind::DivertNow, 5},
    {StepKind::CruiseAltitudeUp, 7},
    {StepKind::CruiseAltitudeDown, 7},
    {StepKind::ApproachChanged, 6},
    {StepKind::CompanyRoute, 3},
    {StepKind::SecondRoute, 3},
    {StepKind::HoldAhead, 6},
    {StepKind::ExitHold, 6},
    {StepKind::DescendNow, 5},
    {StepKind::StepClimb, 4},
    {StepKind::ReservesEntered, 3},
    {StepKind::AlternateSelected, 4},
};

std::string windText(SceneDice& dice) {
    // 15% of scenes have no winds, which describe prints as "calm".
    if (dice.chance(0.15))
        return "";
    char text[96];
    // Each pair is a direction in degrees and a speed in knots, for the low level, FL100 and
    // FL300; between stays below its upper bound, so directions come out as 180–339 and so on.
    // Draws of 250, 12, 270, 40, 290, 85 give "250/12,FL100:270/40,FL300:290/85".
    const int low = static_cast<int>(dice.between(180, 340)), lowKt = static_cast<int>(dice.between(0, 35));
    const int mid = static_cast<int>(dice.between(200, 340)), midKt = static_cast<int>(dice.between(15, 70));
    const int high = static_cast<int>(dice.between(220, 340)),
              highKt = static_cast<int>(dice.between(30, 120));
    std::snprintf(text, sizeof text, "%03d/%d,FL100:%03d/%d,FL300:%03d/%d", low, lowKt, mid, midKt, high,
                  highKt);
    return text;
}

// The part of the flight that ends at `meets` (an arrival's or an approach's first fix), or none.
const ProcedureWay* pickWay(SceneDice& dice, const std::vector<ProcedureWay>& ways, double chance,
                            const std::string& runway = "") {
    // With no runway given every way fits; otherwise a way fits when it names that runway or none.
    std::vector<const ProcedureWay*> fitting;
    for (const ProcedureWay& way : ways)
        if (runway.empty() || way.runway.empty() || way.runway == runway)
            fitting.push_back(&way);
    // The chance is drawn only when some way fits, so an airport without fitting ways takes one
    // draw fewer from the dice; null means the flight goes without this procedure.
    if (fitting.empty() || !dice.chance(chance))
        return nullptr;
    return dice.pick(fitting);
}

void appendFixes(std::vector<std::string>& to, const std::vector<std::string>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

} // namespace

const char* stepName(StepKind kind) {
    switch (kind) {
    case StepKind::FlyOn:
        return "fly on";
    case StepKind::DirectTo:
        return "direct to";
    case StepKind::DivertNow:
        return "DIVERT NOW";
    case StepKind::CruiseAltitudeUp:
        return "CRZ ALT up";
    case StepKind::CruiseAltitudeDown:
        return "CRZ ALT down";
    case StepKind::ApproachChanged:
        return "approach changed";
    case StepKind::CompanyRoute:
        return "company route loaded";
    case StepKind::SecondRoute:
        return "RTE 2 activated";
    case StepKind::HoldAhead:
        return "hold";
    case StepKind::ExitHold:
        return "EXIT HOLD";
    case StepKind::DescendNow:
        return "DES NOW";
    case StepKind::StepClimb:
        return "step climb";
    case StepKind::ReservesEntered:
        return "reserves entered";
    case StepKind::AlternateSelected:
        return "alternate selected";
    }
    return "?";
}

std::uint64_t SceneDice::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double SceneDice::between(double low, double high) {
    // The top 53 bits of a draw divided by 2^53 give a uniform double in [0, 1), so the result
    // lies in [low, high) and never reaches high.
    return low + (high - low) * static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53);
}

Scene drawScene(std::uint64_t seed, std::size_t steps) {
    const SampleCatalogue& catalogue = SampleCatalogue::get();
    SceneDice dice(seed);
    Scene scene;
    scene.seed = seed;

    // Ordered pairs, so A to B and B to A are separate choices.
    std::vector<std::pair<const AirportOffer*, const AirportOffer*>> pairs;
    for (const AirportOffer& from : catalogue.airports())
        for (const AirportOffer& to : catalogue.airports())
            if (&from != &to && distanceNm(from.position, to.position) >= shortestFlightNm)
                pairs.push_back({&from, &to});
    const auto [origin, destination] = dice.pick(pairs);
    ScenePlan& plan = scene.plan;
    plan.origin = origin->ident;
    plan.destination = destination->ident;

    NamedFix from{origin->ident, origin->position};
    // When a departure is taken, 70% of the times one fits, the en-route way starts at the fix
    // where it ends instead of at the airport.
    if (const ProcedureWay* departure = pickWay(dice, origin->departures, 0.7)) {
        plan.departure = departure->procedure;
        plan.departureRunway = departure->runway;
        plan.departureTransition = departure->transition;
        from = departure->meets;
    }
    NamedFix to{destination->ident, destination->position};
    std::string runway;
    // An arrival, taken 60% of the times one fits, sets the runway the approach must fit and moves
    // the en-route end to the arrival's first fix.
    if (const ProcedureWay* arrival = pickWay(dice, destination->arrivals, 0.6)) {
        plan.arrival = arrival->procedure;
        plan.arrivalTransition = arrival->transition;
        appendFixes(plan.arrivalFixes, arrival->fixes);
        runway = arrival->runway;
        to = arrival->meets;
    }
    // Into an arrival, an approach by the transition that begins where the arrival ends, where it has one.
    std::vector<ProcedureWay> approaches = destination->approaches;
    // Approaches whose first fix is the arrival's last are preferred 70% of the time; otherwise,
    // or when none joins, every approach stays a candidate.
    if (!plan.arrival.empty()) {
        std::vector<ProcedureWay> joining;
        for (const ProcedureWay& way : approaches)
            if (!plan.arrivalFixes.empty() && way.meets.ident == plan.arrivalFixes.back())
                joining.push_back(way);
        if (!joining.empty() && dice.chance(0.7))
            approaches = joining;
    }
    if (const ProcedureWay* approach = pickWay(dice, approaches, 0.8, runway)) {
        plan.approach = approach->procedure;
        plan.approachTransition = approach->transition;
        // The approach's fixes follow the arrival's; with an arrival the en-route end stays at the
        // arrival's first fix.
        appendFixes(plan.arrivalFixes, approach->fixes);
        if (plan.arrival.empty())
            to = approach->meets;
    }
    // Along airways mostly; now and then straight to where the arrival begins. A fix of the procedures
    // alone (an approach's first fix) cannot be typed on RTE: the way ends before it, and the crew closes
    // the discontinuity; the destination ends the route by itself.
    const double directPenalty = dice.chance(0.2) ? 0.9 : dice.between(1.05, 1.6);
    plan.enroute = catalogue.enroute(from, to, directPenalty);
    if (!plan.enroute.empty() && !catalogue.inDatabase(plan.enroute.back().to))
        plan.enroute.pop_back();
    // The origin to the first fix, the en-route way as measured along its airways, and 1.3 times
    // the straight distance from the last fix to the destination; the next line keeps it no
    // shorter than the airports' great-circle distance.
    plan.lengthNm = distanceNm(origin->position, from.position) + catalogue.lengthNm(from, plan.enroute) +
                    distanceNm(to.position, destination->position) * 1.3;
    plan.lengthNm = std::max(plan.lengthNm, distanceNm(origin->position, destination->position));

    // Example: a 200 NM plan gives 200·0.9/5.2 = 34.6, truncated to 34, so FL340; a 100 NM plan
    // gives FL170.
    const int reachable =
        std::clamp(static_cast<int>(plan.lengthNm * reachableShare / milesPerThousandFeet) * 10, lowestLevel,
                   highestLevel);
    scene.cruiseLevelTooHigh = dice.chance(tooHighChance);
    // A reachable level is drawn at 55% to 100% of reachable, a too-high one at 140% to 200%;
    // either is rounded down to tens and clamped, the too-high one up to FL430. Example: reachable
    // 340 with a factor of 0.7 gives 238, so FL230.
    const int level = scene.cruiseLevelTooHigh ? static_cast<int>(reachable * dice.between(1.4, 2.0))
                                               : static_cast<int>(reachable * dice.between(0.55, 1.0));
    scene.cruiseLevel =
        std::clamp(level / 10 * 10, lowestLevel, scene.cruiseLevelTooHigh ? 430 : highestLevel);
    if (scene.cruiseLevel <= reachable && scene.cruiseLevelTooHigh && reachable >= highestLevel)
        scene.cruiseLevel = 430; // above the aircraft's ceiling
    // Cost index 1–9 in 10% of scenes, otherwise 10–299.
    scene.costIndex =
        dice.chance(0.1) ? static_cast<int>(dice.between(1, 10)) : static_cast<int>(dice.between(10, 300));
    // Reserves in tonnes to one decimal, from 2.0 up to 8.0.
    scene.reservesT = std::round(dice.between(2.0, 8.0) * 10) / 10;
    scene.zeroFuelWeightEntered = dice.chance(0.7);
    scene.weightT = std::round(dice.between(115.0, 150.0) * 10) / 10; // the zero-fuel weight
    scene.winds = windText(dice);
    const double part = dice.between(0, 1);
    // A too-high scene always starts in the climb; otherwise about 30% climb, 40% cruise and 30%
    // descent, and `part` is drawn in both cases so later draws stay in step.
    scene.start = scene.cruiseLevelTooHigh ? StartPart::Climb
                  : part < 0.3             ? StartPart::Climb
                  : part < 0.7             ? StartPart::Cruise
                                           : StartPart::Descent;
    scene.startFraction = dice.between(0.1, 0.9);
    scene.activatedInFlight = dice.chance(0.25);

    int total = 0;
    for (const WeightedStep& weighted : stepWeights)
        total += weighted.weight;
    for (std::size_t n = 0; n < steps; ++n) {
        SceneStep step;
        // The roll walks the weights, subtracting each until it falls inside one. Example: roll 25
        // passes FlyOn (25 − 8 = 17) and DirectTo (17 − 14 = 3), and lands on DivertNow since 3 <
        // 5.
        int roll = static_cast<int>(dice.below(static_cast<std::uint32_t>(total)));
        for (const WeightedStep& weighted : stepWeights) {
            if (roll < weighted.weight) {
                step.kind = weighted.kind;
                break;
            }
            roll -= weighted.weight;
        }
        // Two raw 32-bit values per step; describe shows them modulo 1000.
        step.a = static_cast<std::uint32_t>(dice.next());
        step.b = static_cast<std::uint32_t>(dice.next());
        // A whole number of seconds from 20 to 120 to run after the step.
        step.seconds = std::round(dice.between(20, 120));
        scene.steps.push_back(step);
    }
    return scene;
}

// One route-string line: origin, then runway and departure with ".transition", and each en-route
// line as its airway or DCT followed by its fix. Arrival and approach follow likewise, then the
// destination and the length in whole miles, such as "ORIG 16L DEP.TR J1 FIXA DCT FIXB ARR APP
// DEST (212 NM)".
std::string describe(const ScenePlan& plan) {
    std::ostringstream text;
    text << plan.origin;
    if (!plan.departure.empty())
        text << " " << plan.departureRunway << " " << plan.departure
             << (plan.departureTransition.empty() ? "" : "." + plan.departureTransition);
    for (const ViaTo& line : plan.enroute)
        text << " " << (line.via.empty() ? "DCT" : line.via) << " " << line.to;
    if (!plan.arrival.empty())
        text << " " << plan.arrival << (plan.arrivalTransition.empty() ? "" : "." + plan.arrivalTransition);
    if (!plan.approach.empty())
        text << " " << plan.approach
             << (plan.approachTransition.empty() ? "" : "." + plan.approachTransition);
    text << " " << plan.destination;
    char length[32];
    std::snprintf(length, sizeof length, " (%.0f NM)", plan.lengthNm);
    return text.str() + length;
}

std::string describe(const Scene& scene) {
    std::ostringstream text;
    const char* part = scene.start == StartPart::Climb    ? "climb"
                       : scene.start == StartPart::Cruise ? "cruise"
                                                          : "descent";
    char numbers[256];
    std::snprintf(numbers, sizeof numbers,
                  "FL%03d%s, CI %d, reserves %.1f t, %s %.1f t, winds %s; from %.0f%% of the %s%s",
                  scene.cruiseLevel, scene.cruiseLevelTooHigh ? " (beyond reach)" : "", scene.costIndex,
                  scene.reservesT, scene.zeroFuelWeightEntered ? "ZFW" : "GR WT from ZFW", scene.weightT,
                  scene.winds.empty() ? "calm" : scene.winds.c_str(), scene.startFraction * 100, part,
                  scene.activatedInFlight ? ", activated in the air" : "");
    // The seed, route and numbers share the first line; each step follows on an indented line
    // numbered from 1.
    text << "seed " << scene.seed << ": " << describe(scene.plan) << "; " << numbers << "\n";
    for (std::size_t n = 0; n < scene.steps.size(); ++n)
        text << "  step " << n + 1 << ": " << stepName(scene.steps[n].kind) << " (" << scene.steps[n].a % 1000
             << "/" << scene.steps[n].b % 1000 << "), then " << scene.steps[n].seconds << " s\n";
    return text.str();
}

} // namespace scenes
