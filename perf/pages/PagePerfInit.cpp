#include "perf/pages/PagePerfInit.h"

#include "cdu/pages/FMSPageManager.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"
#include "perf/pages/ScratchpadEntry.h"

namespace VorlundQ8 {

using namespace PageStyle;
using Sablek::DataRefCore;

namespace {

constexpr double largestWeightT = 999.9;
constexpr double largestReservesT = 99.9;
constexpr double smallestWeightT = -0.01;
constexpr int largestCostIndex = 9999;
// The widest text a weight field of lines 1, 3 and 4 can show: a zero-fuel weight below a gross
// weight entered under the fuel on board is negative ("-150.0").
constexpr std::size_t weightFieldWidth = 6;

// A weight field's text padded with blanks to the field's width, so that nothing of a longer text
// written before stays beside it.
std::string wholeField(const std::string& text) {
    return text.size() < weightFieldWidth ? text + std::string(weightFieldWidth - text.size(), ' ') : text;
}

} // namespace

bool parseCruiseAltitude(const std::string& entry, double& altitudeFt) {
    int number = 0;
    double altitude = 0;
    if (scanEntry(entry, "FL%3d", &number))
        altitude = number * 100.0;
    else if (entry.size() == 3 && scanEntry(entry, "%3d", &number))
        altitude = number * 100.0;
    else if ((entry.size() == 4 && scanEntry(entry, "%4d", &number)) ||
             (entry.size() == 5 && scanEntry(entry, "%5d", &number)))
        altitude = number / 10 * 10.0;
    else
        return false;
    // A negative or zero altitude would stand as a cruise level that no prediction can fly.
    if (altitude <= 0)
        return false;
    altitudeFt = altitude;
    return true;
}

PagePerfInit::PagePerfInit(FMSPageManager* manager)
    : FMSPageBase(manager), performance_(performance()),
      loading_("misc/loading", DataRefCore::ReadOnly, true) {}

void PagePerfInit::enter() {
    writeTitle("PERF INIT", Align::Centre, White, Large);
    const char* leftLabels[5] = {"GR WT", "FUEL", "ZFW", "RESERVES", "PERF INIT"};
    for (unsigned line = 1; line <= 5; ++line)
        writeLabel(line, Align::Left, leftLabels[line - 1], true, White, Small);
    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    for (unsigned line = 2; line <= 4; ++line)
        writeLine(line, Align::Left, weightBoxes(), White, Large);
    writeLine(5, Align::Left, "<REQUEST", White, Large);
    writeLine(6, Align::Left, "<INDEX", White, Large);
    const char* rightLabels[5] = {"CRZ ALT", "COST INDEX", "MIN FUEL TEMP", "CRZ CG", "STEP SIZE"};
    for (unsigned line = 1; line <= 5; ++line)
        writeLabel(line, Align::Right, rightLabels[line - 1], false, White, Small);
    writeLine(1, Align::Right, entryBoxes(5), White, Large);
    writeLine(2, Align::Right, entryBoxes(4), White, Large);
    writeLine(3, Align::Right, "-37" + degreesCelsius(), White, Small);
    writeLine(4, Align::Right, "26.0%", White, Small);
    writeLine(5, Align::Right, "ICAO", White, Large);
    writeLine(6, Align::Right, "THRUST LIM>", White, Large);
}

void PagePerfInit::update(bool) {
    const FMSPerformance& performance = *performance_;
    writeLine(2, Align::Left, formatText("%5.1f", performance.fuelWeightKg() / 1000), White, Large);
    writeLine(2, Align::Left, "KG SENS", White, Small, 5);

    const std::optional<double> grossKg = performance.enteredGrossWeightKg();
    if (grossKg) {
        writeLine(1, Align::Left, wholeField(formatText("%5.1f", *grossKg / 1000)), White, Large);
        // A gross weight that the fuel on board has outgrown leaves no zero-fuel weight to show.
        const double zeroFuelKg = performance.enteredZeroFuelWeightKg().value_or(-1);
        writeLine(3, Align::Left,
                  wholeField(zeroFuelKg > -0.1 ? formatText("%5.1f", zeroFuelKg / 1000) : weightBoxes()),
                  White, Large);
    } else {
        writeLine(1, Align::Left, wholeField(""), White, Large);
        writeLine(3, Align::Left, wholeField(weightBoxes()), White, Large);
    }

    writeLine(4, Align::Left,
              wholeField(performance.reservesKg() > -0.1
                             ? formatText("%5.1f", performance.reservesKg() / 1000)
                             : weightBoxes()),
              White, Large);

    const double cruiseFt = performance.cruiseAltitudeFt();
    if (cruiseFt > -1) {
        const bool flightLevel = performance.transitionAltitudeFt() < cruiseFt;
        writeLine(1, Align::Right,
                  flightLevel ? formatText("FL%3d", truncated(cruiseFt / 100))
                              : formatText("%5d", truncated(cruiseFt)),
                  White, Large);
    } else {
        writeLine(1, Align::Right, entryBoxes(5), White, Large);
    }

    if (performance.costIndex() >= 0)
        writeLine(2, Align::Right, formatText("%4d", performance.costIndex()), White, Large);
    else
        writeLine(2, Align::Right, entryBoxes(4), White, Large);
}

void PagePerfInit::acceptEntry() {
    manager_->setScratchpad("");
}

void PagePerfInit::rejectEntry() {
    manager_->postMessage("INVALID ENTRY");
}

bool PagePerfInit::readWeightTonnes(double& tonnes) const {
    return scanEntry(manager_->scratchpad(), "%lf", &tonnes) && fitsWeightField(tonnes);
}

// The gross weight takes what its five-character field shows, as the GR WT entry does.
bool PagePerfInit::fitsWeightField(double tonnes) {
    return tonnes > smallestWeightT && tonnes < largestWeightT;
}

void PagePerfInit::pressLLSK1() {
    double tonnes = 0;
    // A gross weight below the fuel on board would leave a negative zero-fuel weight.
    if (!readWeightTonnes(tonnes) || tonnes * 1000 < performance_->fuelWeightKg())
        return rejectEntry();
    performance_->enterGrossWeight(tonnes * 1000);
    acceptEntry();
}

void PagePerfInit::pressLLSK3() {
    double tonnes = 0;
    if (!readWeightTonnes(tonnes))
        return rejectEntry();
    const double grossKg = performance_->fuelWeightKg() + tonnes * 1000;
    if (!fitsWeightField(grossKg / 1000))
        return rejectEntry();
    performance_->enterZeroFuelWeight(tonnes * 1000);
    performance_->retryPredictions();
    acceptEntry();
}

void PagePerfInit::pressLLSK4() {
    double tonnes = 0;
    if (!scanEntry(manager_->scratchpad(), "%lf", &tonnes) ||
        !(tonnes > smallestWeightT && tonnes < largestReservesT))
        return rejectEntry();
    performance_->setReserves(tonnes * 1000);
    acceptEntry();
}

void PagePerfInit::pressLLSK5() {
    const float loading = loading_.get();
    if (loading > 0 && loading < 2) {
        manager_->postMessage("INVALID UPLINK");
        return;
    }
    const float totalKg = performance_->totalWeightKg();
    if (!fitsWeightField(totalKg / 1000.0))
        return rejectEntry();
    performance_->enterGrossWeight(totalKg);
}

void PagePerfInit::pressLLSK6() {
    gotoIndexPage();
}

void PagePerfInit::pressRLSK1() {
    double altitudeFt = 0;
    if (!parseCruiseAltitude(manager_->scratchpad(), altitudeFt) ||
        !performance_->acceptsCruiseAltitude(altitudeFt))
        return rejectEntry();
    performance_->setCruiseAltitude(altitudeFt);
    acceptEntry();
}

void PagePerfInit::pressRLSK2() {
    int costIndex = 0;
    if (!scanEntry(manager_->scratchpad(), "%9d", &costIndex) || costIndex < 1 ||
        costIndex > largestCostIndex)
        return rejectEntry();
    performance_->setCostIndex(costIndex);
    acceptEntry();
}

void PagePerfInit::pressRLSK6() {
    gotoThrustLimitPage();
}

} // namespace VorlundQ8
