/*
 * Builds the APPROACH REF page. It shows the landing gross weight, which is the entered weight or
 * else the model's shown weight, and the VREF for flaps 20, 25 and 30 from the model's reference
 * speed table. It also shows the destination runway's length in feet and metres and the crew's
 * flap/speed selection. referenceSpeeds feeds both the VREF column and proposeFlap, which puts a
 * flap/VREF pair in the scratchpad for FLAP/SPEED to take. The selection is kept in the page's own
 * two fields and published to the model with setLandingFlap, while GROSS WT goes straight to the
 * model.
 */
#include "perf/pages/PageApproach.h"

#include "cdu/pages/EntryFormats.h"
#include "nav/Airport.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

#include <stdexcept>

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;

namespace {

// GROSS WT takes tonnes in this closed range: 140 and 300 pass, while 139.9 and 300.1 are refused.
constexpr float lightestLandingT = 140.0f;
constexpr float heaviestLandingT = 300.0f;
constexpr float slowestApproachKt = 90.0f; // both ends excluded
constexpr float fastestApproachKt = 300.0f;
// Runway lengths are held in metres, and dividing by this gives feet: 3000 m shows as 9842 FT once
// truncated.
constexpr double metresPerFoot = 0.3048;
constexpr int landingFlaps[3] = {20, 25, 30};

// Any flap other than 20 or 25 gets VREF30; only the three landing flaps are passed in.
float vrefOf(const REFSPEEDS& speeds, int flap) {
    return flap == 20 ? speeds.vref20 : flap == 25 ? speeds.vref25 : speeds.vref30;
}

} // namespace

// performance_ is fixed here and dereferenced everywhere without a check, so the context must
// supply a performance object.
PageApproach::PageApproach(PageContext& context) : FMSPageBase(context), performance_(performance()) {
    // GROSS WT and FLAP/SPEED read the empty scratchpad too, which is no entry.
    declareField(PageField::entryAt(1, Side::Left, "GROSS WT",
                                    [this](const std::string& entry) { return enterGrossWeight(entry); })
                     .takingEmpty()
                     .erasing([this] {
                         // -1 marks no entered weight, and referenceSpeeds and update then fall
                         // back to the shown gross weight.
                         performance_->setApproachGrossWeight(-1);
                         return EntryOutcome::Taken;
                     }));
    for (unsigned line = 1; line <= 3; ++line) {
        const int flap = landingFlaps[line - 1];
        declareField(PageField::selectAt(line, Side::Right, formatText("FLAPS %d", flap),
                                         [this, flap] { proposeFlap(flap); }));
    }
    declareField(PageField::entryAt(4, Side::Right, "FLAP/SPEED",
                                    [this](const std::string& entry) { return enterFlapSpeed(entry); })
                     .takingEmpty()
                     .erasing([this] {
                         // Both fields at -1 restore the --/--- placeholder; this erases only the
                         // page's copy and sends nothing to the model.
                         flap_setting_ = -1;
                         flap_speed_kt_ = -1;
                         return EntryOutcome::Taken;
                     }));
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    declareField(promptFor(6, Side::Right, "THRUST LIM>", PageId::ThrustLimit));
}

void PageApproach::enter() {
    writeTitle("APPROACH REF", Align::Centre, White, Large);
    writeLabel(1, Align::Left, "GROSS WT", true, White, Small);
    writeLabel(1, Align::Right, "VREF", false, White, Small);
    writeLabel(1, Align::Right, "FLAPS", false, White, Small, 7);
    for (unsigned line = 1; line <= 3; ++line) {
        writeLine(line, Align::Right, formatText("%d%c", landingFlaps[line - 1], degreeGlyph), White, Large,
                  8);
        writeLine(line, Align::Right, "KT", White, Small);
    }
    writeLabel(4, Align::Right, "FLAP/SPEED", false, White, Small);
    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    writePromptTexts();
}

std::optional<REFSPEEDS> PageApproach::referenceSpeeds() const {
    // An entered approach weight wins over the shown gross weight. A weight the table cannot cover
    // throws invalid_argument, which becomes no speeds and dashes in the VREF column.
    const double weightKg = performance_->approachGrossWeightKg() > 0 ? performance_->approachGrossWeightKg()
                                                                      : performance_->shownGrossWeightKg();
    try {
        return performance_->referenceSpeeds(weightKg);
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

void PageApproach::update(bool) {
    const FMSPerformance& performance = *performance_;
    // An entered weight shows large and the model's weight small, both in tonnes with one decimal:
    // 182400 kg shows as 182.4.
    if (performance.approachGrossWeightKg() > -1)
        writeLine(1, Align::Left, formatText("%5.1f", performance.approachGrossWeightKg() / 1000), White,
                  Large);
    else
        writeLine(1, Align::Left, formatText("%5.1f", performance.shownGrossWeightKg() / 1000.0), White,
                  Small);

    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    const Corvane::Navigation::Airport* destination = route != nullptr ? route->destination() : nullptr;
    if (destination != nullptr && destination->active_runway_ != nullptr) {
        const Corvane::Navigation::Runway& runway = *destination->active_runway_;
        writeLabel(4, Align::Left, destination->id() + runway.id(), true, White, Small);
        writeLine(4, Align::Left, formatText("%5d", truncated(runway.length_m_.m_rep / metresPerFoot)), White,
                  Large);
        writeLine(4, Align::Left, "FT", White, Small, 5);
        writeLine(4, Align::Left, formatText("%4d", truncated(runway.length_m_.m_rep)), White, Large, 7);
        writeLine(4, Align::Left, "M", White, Small, 11);
    }

    // Uses the same weight rule as proposeFlap, so a proposed pair matches the VREF shown on its
    // line.
    const std::optional<REFSPEEDS> speeds = referenceSpeeds();
    for (unsigned line = 1; line <= 3; ++line) {
        const int flap = landingFlaps[line - 1];
        writeLine(line, Align::Right,
                  speeds ? formatText("%3.0f", static_cast<double>(vrefOf(*speeds, flap))) : "---", White,
                  Large, 2);
    }

    // Blanks in front, so that a shorter selection leaves nothing of a longer one.
    std::string selection = "--/---";
    // The selection shows only when both parts are set; after an erase both are -1.
    if (flap_setting_ >= 0 && flap_speed_kt_ > -1)
        selection = formatText("%d/%.0f", flap_setting_, static_cast<double>(flap_speed_kt_));
    writeLine(4, Align::Right, formatText("%6s", selection.c_str()), White, Large);
}

EntryOutcome PageApproach::enterGrossWeight(const std::string& entry) {
    float tonnes = 0;
    // The weight is read with %f in tonnes, checked against the landing range and stored in
    // kilograms.
    if (!scanEntry(entry, "%f", &tonnes) || tonnes < lightestLandingT || tonnes > heaviestLandingT)
        return EntryOutcome::Invalid;
    performance_->setApproachGrossWeight(tonnes * 1000.0);
    return EntryOutcome::Taken;
}

void PageApproach::proposeFlap(int flap) {
    // Without reference speeds the press does nothing. Flaps 25 with a VREF of 138.4 puts 25/138
    // in the scratchpad, ready for FLAP/SPEED.
    if (const std::optional<REFSPEEDS> speeds = referenceSpeeds())
        screen().setScratchpad(formatText("%2d/%.0f", flap, static_cast<double>(vrefOf(*speeds, flap))));
}

EntryOutcome PageApproach::enterFlapSpeed(const std::string& entry) {
    // The speed in whole knots, as the line shows it.
    int flap = 0;
    int speed = 0;
    // Only flaps 20, 25 or 30 pass, with a speed strictly between 90 and 300 kt, so 90 and 300
    // themselves are refused; the %9d widths cap each number's digits.
    if (!scanEntry(entry, "%9d/%9d", &flap, &speed) || (flap != 20 && flap != 25 && flap != 30) ||
        !(speed > slowestApproachKt && speed < fastestApproachKt))
        return EntryOutcome::Invalid;
    // The page keeps its own copy for the FLAP/SPEED line, and the model gets the same pair
    // through setLandingFlap.
    flap_setting_ = flap;
    flap_speed_kt_ = static_cast<float>(speed);
    performance_->setLandingFlap(flap, static_cast<float>(speed));
    return EntryOutcome::Taken;
}

} // namespace VorlundQ8
