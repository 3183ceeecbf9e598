#include "perf/pages/PageCLB.h"

#include "cdu/pages/FMSPageManager.h"
#include "cdu/pages/GuidanceOutlet.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"
#include "perf/pages/ScratchpadEntry.h"

namespace VorlundQ8 {

using namespace PageStyle;

namespace {
constexpr int highestTransitionAltitudeFt = 44999;
} // namespace

PageCLB::PageCLB(FMSPageManager* manager) : VnavPage(manager) {}

void PageCLB::enter() {
    const char* labels[4] = {"CRZ ALT", "ECON SPD", "SPD TRANS", "SPD RESTR"};
    for (unsigned line = 1; line <= 4; ++line)
        writeLabel(line, Align::Left, labels[line - 1], true, White, Small);
    writeLabel(5, Align::Left, separatorLine(), false, White, Small);
    writeLabel(3, Align::Right, "TRANS ALT", false, White, Small);
    writeLabel(4, Align::Right, "MAX ANGLE", false, White, Small);
    writeLine(6, Align::Right, "CLB DIR>", White, Large);
}

std::string PageCLB::title() const {
    const FMSPerformance& performance = *performance_;
    if (!isClimbPhase(performance.vnavPhase()))
        return "CLB";
    std::string mode = "ECON ";
    if (performance.speedIntervention().cduSpeedSelected) {
        mode = selectedSpeedMode();
    } else {
        const double target = performance.climbTargetSpeed(manager_->activeRouteOrNull());
        if (!performance.climbSpeedIsMach() && performance.predictedEconClimbSpeedKt() > target)
            mode = formatText("%3dKT ", truncated(target));
    }
    return "ACT " + mode + "CLB";
}

void PageCLB::update(bool) {
    const FMSPerformance& performance = *performance_;
    writeVnavTitle(title(), 1);
    writeCruiseAltitude();
    const Corvane::Navigation::FlightRoute* route = manager_->activeRouteOrNull();
    if (!performance.predictionsAvailable(route))
        return;
    const SpeedConditions conditions = speedConditions(performance.climbTargetSpeed(route));
    const double transitionFt = performance.transitionAltitudeFt();
    writeEconSpeedLine(performance.climbSpeedIsMach(), performance.predictedEconClimbSpeedKt(),
                       performance.predictedEconClimbMach(), conditions);
    writeTransitionAndRestriction(transitionFt, conditions);
    writeLine(3, Align::Right, formatText("%5d", truncated(transitionFt)), White, Large);
    if (performance.vnavPhase() != VnavPhase::Descent)
        writeNextConstraint(route->verticalPoint(Corvane::Navigation::VerticalPointKind::TopOfClimb).index,
                            conditions);
    writeLine(4, Align::Right, formatText("%3d", truncated(performance.maxAngleClimbSpeed())), White, Large);
    writeLine(5, Align::Left, performance.longRangeCruiseSelected() ? "<ECON" : "<LRC ", White, Large);
}

void PageCLB::pressLLSK1() {
    enterCruiseAltitude();
}
void PageCLB::pressLLSK2() {
    enterSpeed();
}
void PageCLB::pressLLSK4() {
    enterSpeedRestriction();
}

// With a selected speed the prompt only returns to the econ speed.
void PageCLB::pressLLSK5() {
    if (performance_->speedIntervention().cduSpeedSelected)
        performance_->dropCduSpeed();
    else
        performance_->toggleLongRangeCruise();
}

void PageCLB::pressRLSK3() {
    int altitude = 0;
    if (!scanEntry(manager_->scratchpad(), "%9d", &altitude) || altitude < 1 ||
        altitude > highestTransitionAltitudeFt) {
        manager_->postMessage("INVALID ENTRY");
        return;
    }
    performance_->setTransitionAltitude(static_cast<float>(altitude));
    manager_->setScratchpad("");
}

void PageCLB::pressRLSK4() {
    selectSpeed(truncated(performance_->maxAngleClimbSpeed()));
}

void PageCLB::pressRLSK6() {
    if (GuidanceOutlet* guidance = manager_->guidance())
        guidance->interveneAltitude();
}

void PageCLB::pressNextPage() {
    manager_->gotoPage(PageId::Cruise);
}
void PageCLB::pressPrevPage() {
    manager_->gotoPage(PageId::Descent);
}

} // namespace VorlundQ8
