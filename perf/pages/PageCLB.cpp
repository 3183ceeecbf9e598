/*
 * Builds the CLB page on VnavPage's shared cruise altitude, speed and speed restriction fields,
 * and adds ECON/LRC, TRANS ALT, MAX ANGLE and CLB DIR. update always writes the title and cruise
 * altitude. The speed, transition, restriction, constraint and maximum-angle lines follow only
 * while predictions are available, using speed conditions built from the model's climb target
 * speed. NEXT PAGE goes to CRZ and PREV PAGE to DES.
 */
#include "perf/pages/PageCLB.h"

#include "cdu/pages/EntryFormats.h"
#include "cdu/pages/GuidanceOutlet.h"
#include "nav/FlightPlans.h"
#include "nav/FlightRoute.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;

namespace {
// TRANS ALT takes whole feet from 1 to this value; 0, negative values and 45000 are refused.
constexpr int highestTransitionAltitudeFt = 44999;
} // namespace

PageCLB::PageCLB(PageContext& context) : VnavPage(context) {
    declareCruiseAltitude(1);
    declareSpeed(2);
    declareSpeedRestriction(4);
    // With a selected speed the prompt only returns to the econ speed.
    declareField(PageField::promptAt(5, Side::Left, "ECON/LRC", [this] {
        if (performance_->speedIntervention().cduSpeedSelected)
            performance_->dropCduSpeed();
        else
            performance_->toggleLongRangeCruise();
    }));
    declareField(PageField::entryAt(3, Side::Right, "TRANS ALT", [this](const std::string& entry) {
                     return enterTransitionAltitude(entry);
                 }).takingEmpty());
    declareField(PageField::promptAt(4, Side::Right, "MAX ANGLE",
                                     [this] { selectSpeed(truncated(performance_->maxAngleClimbSpeed())); }));
    declareField(PageField::promptAt(6, Side::Right, "CLB DIR", [this] {
        // Does nothing while the systems have no guidance outlet.
        if (GuidanceOutlet* guidance = systems().guidance)
            guidance->interveneAltitude();
    }));
}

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
    // Outside the climb phases the title stays a plain CLB.
    if (!isClimbPhase(performance.vnavPhase()))
        return "CLB";
    std::string mode = "ECON ";
    if (performance.speedIntervention().cduSpeedSelected) {
        mode = selectedSpeedMode();
    } else {
        const double target = performance.climbTargetSpeed(plans().activeRouteOrNull());
        // A selected speed gives its own mode text; otherwise ECON stands unless a constraint or
        // restriction holds the target below the predicted econ speed. With econ 310 and target
        // 250 the title reads ACT 250KT CLB, while a Mach climb always shows ECON.
        if (!performance.climbSpeedIsMach() && performance.predictedEconClimbSpeedKt() > target)
            mode = formatText("%3dKT ", truncated(target));
    }
    return "ACT " + mode + "CLB";
}

void PageCLB::update(bool) {
    const FMSPerformance& performance = *performance_;
    writeVnavTitle(title(), 1);
    writeCruiseAltitude();
    const Corvane::Navigation::FlightRoute* route = plans().activeRouteOrNull();
    // Without predictions the update stops after the title and cruise altitude, and the lines
    // below are not rewritten.
    if (!performance.predictionsAvailable(route))
        return;
    const SpeedConditions conditions = speedConditions(performance.climbTargetSpeed(route));
    const double transitionFt = performance.transitionAltitudeFt();
    writeEconSpeedLine(performance.climbSpeedIsMach(), performance.predictedEconClimbSpeedKt(),
                       performance.predictedEconClimbMach(), conditions);
    writeTransitionAndRestriction(transitionFt, conditions);
    writeLine(3, Align::Right, formatText("%5d", truncated(transitionFt)), White, Large);
    // The next-constraint line is skipped in the descent; otherwise it is drawn from the
    // top-of-climb index.
    if (performance.vnavPhase() != VnavPhase::Descent)
        writeNextConstraint(route->verticalPoint(Corvane::Navigation::VerticalPointKind::TopOfClimb).index,
                            conditions);
    writeLine(4, Align::Right, formatText("%3d", truncated(performance.maxAngleClimbSpeed())), White, Large);
    writeLine(5, Align::Left, performance.longRangeCruiseSelected() ? "<ECON" : "<LRC ", White, Large);
}

EntryOutcome PageCLB::enterTransitionAltitude(const std::string& entry) {
    int altitude = 0;
    if (!scanEntry(entry, "%9d", &altitude) || altitude < 1 || altitude > highestTransitionAltitudeFt)
        return EntryOutcome::Invalid;
    performance_->setTransitionAltitude(static_cast<float>(altitude));
    return EntryOutcome::Taken;
}

void PageCLB::pressNextPage() {
    showPage(PageId::Cruise);
}
void PageCLB::pressPrevPage() {
    showPage(PageId::Descent);
}

} // namespace VorlundQ8
