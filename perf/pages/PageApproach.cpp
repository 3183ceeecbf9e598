#include "perf/pages/PageApproach.h"

#include "cdu/pages/FMSPageManager.h"
#include "nav/Airport.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"
#include "perf/pages/ScratchpadEntry.h"

#include <stdexcept>

namespace VorlundQ8 {

using namespace PageStyle;

namespace {

constexpr float lightestLandingT = 140.0f;
constexpr float heaviestLandingT = 300.0f;
constexpr float slowestApproachKt = 90.0f; // both ends excluded
constexpr float fastestApproachKt = 300.0f;
constexpr double metresPerFoot = 0.3048;
constexpr int landingFlaps[3] = {20, 25, 30};

float vrefOf(const REFSPEEDS& speeds, int flap) {
    return flap == 20 ? speeds.vref20 : flap == 25 ? speeds.vref25 : speeds.vref30;
}

} // namespace

PageApproach::PageApproach(FMSPageManager* manager) : FMSPageBase(manager), performance_(performance()) {}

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
    writeLine(6, Align::Left, "<INDEX", White, Large);
    writeLine(6, Align::Right, "THRUST LIM>", White, Large);
}

std::optional<REFSPEEDS> PageApproach::referenceSpeeds() const {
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
    if (performance.approachGrossWeightKg() > -1)
        writeLine(1, Align::Left, formatText("%5.1f", performance.approachGrossWeightKg() / 1000), White,
                  Large);
    else
        writeLine(1, Align::Left, formatText("%5.1f", performance.shownGrossWeightKg() / 1000.0), White,
                  Small);

    const Corvane::Navigation::FlightRoute* route = manager_->activeRouteOrNull();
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

    const std::optional<REFSPEEDS> speeds = referenceSpeeds();
    for (unsigned line = 1; line <= 3; ++line) {
        const int flap = landingFlaps[line - 1];
        writeLine(line, Align::Right,
                  speeds ? formatText("%3.0f", static_cast<double>(vrefOf(*speeds, flap))) : "---", White,
                  Large, 2);
    }

    // Blanks in front, so that a shorter selection leaves nothing of a longer one.
    std::string selection = "--/---";
    if (flap_setting_ >= 0 && flap_speed_kt_ > -1)
        selection = formatText("%d/%.0f", flap_setting_, static_cast<double>(flap_speed_kt_));
    writeLine(4, Align::Right, formatText("%6s", selection.c_str()), White, Large);
}

void PageApproach::pressLLSK1() {
    const std::string entry = manager_->scratchpad();
    if (entry == "DELETE") {
        performance_->setApproachGrossWeight(-1);
        manager_->setScratchpad("");
        return;
    }
    float tonnes = 0;
    if (!scanEntry(entry, "%f", &tonnes) || tonnes < lightestLandingT || tonnes > heaviestLandingT) {
        manager_->postMessage("INVALID ENTRY");
        return;
    }
    performance_->setApproachGrossWeight(tonnes * 1000.0);
    manager_->setScratchpad("");
}

void PageApproach::proposeFlap(int flap) {
    if (!manager_->scratchpad().empty())
        return;
    if (const std::optional<REFSPEEDS> speeds = referenceSpeeds())
        manager_->setScratchpad(formatText("%2d/%.0f", flap, static_cast<double>(vrefOf(*speeds, flap))));
}

void PageApproach::pressRLSK1() {
    proposeFlap(20);
}
void PageApproach::pressRLSK2() {
    proposeFlap(25);
}
void PageApproach::pressRLSK3() {
    proposeFlap(30);
}

void PageApproach::pressRLSK4() {
    const std::string entry = manager_->scratchpad();
    if (entry == "DELETE") {
        flap_setting_ = -1;
        flap_speed_kt_ = -1;
        manager_->setScratchpad("");
        return;
    }
    // The speed in whole knots, as the line shows it.
    int flap = 0;
    int speed = 0;
    if (!scanEntry(entry, "%9d/%9d", &flap, &speed) || (flap != 20 && flap != 25 && flap != 30) ||
        !(speed > slowestApproachKt && speed < fastestApproachKt)) {
        manager_->postMessage("INVALID ENTRY");
        return;
    }
    flap_setting_ = flap;
    flap_speed_kt_ = static_cast<float>(speed);
    performance_->setLandingFlap(flap, static_cast<float>(speed));
    manager_->setScratchpad("");
}

void PageApproach::pressLLSK6() {
    gotoIndexPage();
}
void PageApproach::pressRLSK6() {
    gotoThrustLimitPage();
}

} // namespace VorlundQ8
