/*
 * Runs the PERF INIT page. The constructor routes each entry field to an enter method that checks
 * the scratchpad, converts tonnes to kilograms and hands the value to the performance object.
 * enter writes the labels, boxes and fixed texts once. update rewrites every value from the
 * performance object on each pass, padding the weight fields so shorter text hides longer text
 * written earlier. REQUEST takes the gross weight from the aircraft's total weight, unless the
 * loading value shows a load in progress.
 */
#include "perf/pages/PagePerfInit.h"

#include "cdu/pages/EntryFormats.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/CruiseAltitudeEntry.h"
#include "perf/pages/PageText.h"

namespace VorlundQ8 {

using namespace PageStyle;
using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using Sablek::DataRefCore;

namespace {

// Bounds are exclusive: fitsWeightField refuses 999.9 itself.
constexpr double largestWeightT = 999.9;
constexpr double largestReservesT = 99.9;
// Just below zero, so that 0 passes while any entry of -0.01 or less is refused.
constexpr double smallestWeightT = -0.01;
// Four digits, matching the four entry boxes of line R2.
constexpr int largestCostIndex = 9999;
// The widest text a weight field of lines 1, 3 and 4 can show: a zero-fuel weight below a gross
// weight entered under the fuel on board is negative ("-150.0").
constexpr std::size_t weightFieldWidth = 6;

// A weight field's text padded with blanks to the field's width, so that nothing of a longer text
// written before stays beside it.
std::string wholeField(const std::string& text) {
    // For example, "12.3" becomes "12.3  ", and "-150.0" is left as it is.
    return text.size() < weightFieldWidth ? text + std::string(weightFieldWidth - text.size(), ' ') : text;
}

} // namespace

PagePerfInit::PagePerfInit(PageContext& context)
    : FMSPageBase(context), performance_(performance()),
      loading_("misc/loading", DataRefCore::ReadOnly, true) {
    // Every entry declared through this helper takes an empty scratchpad, so empty entries reach
    // the enter methods.
    const auto entryField = [this](unsigned line, Side side, const char* name, PageField::Entry entry) {
        declareField(PageField::entryAt(line, side, name, std::move(entry)).takingEmpty());
    };
    entryField(1, Side::Left, "GR WT", [this](const std::string& entry) { return enterGrossWeight(entry); });
    entryField(3, Side::Left, "ZFW", [this](const std::string& entry) { return enterZeroFuelWeight(entry); });
    entryField(4, Side::Left, "RESERVES", [this](const std::string& entry) { return enterReserves(entry); });
    declareField(PageField::promptAt(5, Side::Left, "PERF INIT REQUEST", [this] { requestPerfInit(); }));
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    entryField(1, Side::Right, "CRZ ALT",
               [this](const std::string& entry) { return enterCruiseAltitude(*performance_, entry); });
    entryField(2, Side::Right, "COST INDEX",
               [this](const std::string& entry) { return enterCostIndex(entry); });
    declareField(promptFor(6, Side::Right, "THRUST LIM>", PageId::ThrustLimit));
}

void PagePerfInit::enter() {
    writeTitle("PERF INIT", Align::Centre, White, Large);
    const char* leftLabels[5] = {"GR WT", "FUEL", "ZFW", "RESERVES", "PERF INIT"};
    for (unsigned line = 1; line <= 5; ++line)
        writeLabel(line, Align::Left, leftLabels[line - 1], true, White, Small);
    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    for (unsigned line = 2; line <= 4; ++line)
        writeLine(line, Align::Left, weightBoxes(), White, Large);
    writeLine(5, Align::Left, "<REQUEST", White, Large);
    const char* rightLabels[5] = {"CRZ ALT", "COST INDEX", "MIN FUEL TEMP", "CRZ CG", "STEP SIZE"};
    for (unsigned line = 1; line <= 5; ++line)
        writeLabel(line, Align::Right, rightLabels[line - 1], false, White, Small);
    writeLine(1, Align::Right, entryBoxes(5), White, Large);
    writeLine(2, Align::Right, entryBoxes(4), White, Large);
    // Lines R3 to R5 are written only here, and update never changes them.
    writeLine(3, Align::Right, "-37" + degreesCelsius(), White, Small);
    writeLine(4, Align::Right, "26.0%", White, Small);
    writeLine(5, Align::Right, "ICAO", White, Large);
    writePromptTexts();
}

void PagePerfInit::update(bool) {
    const FMSPerformance& performance = *performance_;
    // Kilograms to tonnes. For example, 12,345 kg shows as " 12.3".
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
        // With no gross weight the padding alone blanks the field.
        writeLine(1, Align::Left, wholeField(""), White, Large);
        writeLine(3, Align::Left, wholeField(weightBoxes()), White, Large);
    }

    // A reserves value below -0.1 means none is set and shows boxes.
    writeLine(4, Align::Left,
              wholeField(performance.reservesKg() > -0.1
                             ? formatText("%5.1f", performance.reservesKg() / 1000)
                             : weightBoxes()),
              White, Large);

    const double cruiseFt = performance.cruiseAltitudeFt();
    // A cruise altitude of -1 or less means none is set.
    if (cruiseFt > -1) {
        // Above the transition altitude it shows as a level. For example, 35,000 ft with a 18,000
        // ft transition gives "FL350", while 10,000 ft gives "10000".
        const bool flightLevel = performance.transitionAltitudeFt() < cruiseFt;
        writeLine(1, Align::Right,
                  flightLevel ? formatText("FL%3d", truncated(cruiseFt / 100))
                              : formatText("%5d", truncated(cruiseFt)),
                  White, Large);
    } else {
        writeLine(1, Align::Right, entryBoxes(5), White, Large);
    }

    // Negative means unset. Entries refuse 0, but a stored 0 would still show as "   0".
    if (performance.costIndex() >= 0)
        writeLine(2, Align::Right, formatText("%4d", performance.costIndex()), White, Large);
    else
        writeLine(2, Align::Right, entryBoxes(4), White, Large);
}

std::optional<double> PagePerfInit::weightTonnes(const std::string& entry) {
    double tonnes = 0;
    // The text must scan as a number, and it must fit the weight field.
    if (!scanEntry(entry, "%lf", &tonnes) || !fitsWeightField(tonnes))
        return std::nullopt;
    return tonnes;
}

// The gross weight takes what its five-character field shows, as the GR WT entry does.
bool PagePerfInit::fitsWeightField(double tonnes) {
    return tonnes > smallestWeightT && tonnes < largestWeightT;
}

EntryOutcome PagePerfInit::enterGrossWeight(const std::string& entry) {
    const std::optional<double> tonnes = weightTonnes(entry);
    // A gross weight below the fuel on board would leave a negative zero-fuel weight.
    if (!tonnes || *tonnes * 1000 < performance_->fuelWeightKg())
        return EntryOutcome::Invalid;
    // Stored in kilograms.
    performance_->enterGrossWeight(*tonnes * 1000);
    return EntryOutcome::Taken;
}

EntryOutcome PagePerfInit::enterZeroFuelWeight(const std::string& entry) {
    const std::optional<double> tonnes = weightTonnes(entry);
    // The gross weight this implies must also fit its field. For example, 20,000 kg of fuel with a
    // 990 t zero-fuel weight gives 1,010 t and is refused.
    if (!tonnes || !fitsWeightField((performance_->fuelWeightKg() + *tonnes * 1000) / 1000))
        return EntryOutcome::Invalid;
    performance_->enterZeroFuelWeight(*tonnes * 1000);
    // Only the zero-fuel weight entry asks for the predictions to be run again.
    performance_->retryPredictions();
    return EntryOutcome::Taken;
}

EntryOutcome PagePerfInit::enterReserves(const std::string& entry) {
    double tonnes = 0;
    // Reserves run from 0 up to, but not including, 99.9 t.
    if (!scanEntry(entry, "%lf", &tonnes) || !(tonnes > smallestWeightT && tonnes < largestReservesT))
        return EntryOutcome::Invalid;
    performance_->setReserves(tonnes * 1000);
    return EntryOutcome::Taken;
}

// The weight the aircraft's loading gives, the scratchpad left as it is.
void PagePerfInit::requestPerfInit() {
    const float loading = loading_.get();
    // While a load is in progress the request is refused and the gross weight keeps its value.
    if (loading > 0 && loading < 2) {
        screen().postMessage("INVALID UPLINK");
        return;
    }
    const float totalKg = performance_->totalWeightKg();
    // The total weight is checked against the same bounds as a typed gross weight.
    if (!fitsWeightField(totalKg / 1000.0)) {
        screen().postMessage("INVALID ENTRY");
        return;
    }
    performance_->enterGrossWeight(totalKg);
}

EntryOutcome PagePerfInit::enterCostIndex(const std::string& entry) {
    int costIndex = 0;
    // "%9d" reads at most nine digits, and then only 1 to 9999 is taken.
    if (!scanEntry(entry, "%9d", &costIndex) || costIndex < 1 || costIndex > largestCostIndex)
        return EntryOutcome::Invalid;
    performance_->setCostIndex(costIndex);
    return EntryOutcome::Taken;
}

} // namespace VorlundQ8
