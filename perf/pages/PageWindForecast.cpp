#include "perf/pages/PageWindForecast.h"

#include "core/systems/IRSSystem.h"
#include "perf/model/FMSPerformance.h"
#include "perf/pages/PageText.h"

namespace VorlundQ8 {

using namespace PageStyle;
using Sablek::DataRef;

namespace {

// The three datarefs "<name>[0]" to "<name>[2]", opened in that order.
std::array<DataRef<float>, 3> layerDatarefs(const std::string& name) {
    // The braces keep index order, so element i of each array reads the dataref with "[i]". Layer
    // i is then drawn on line i + 2.
    return {DataRef<float>(name + "[0]"), DataRef<float>(name + "[1]"), DataRef<float>(name + "[2]")};
}
} // namespace

PageWindForecast::PageWindForecast(PageContext& context)
    : FMSPageBase(context), performance_(performance()),
      layer_altitude_(layerDatarefs("sim/weather/wind_altitude_msl_m")),
      layer_direction_(layerDatarefs("sim/weather/wind_direction_degt")),
      layer_speed_(layerDatarefs("sim/weather/wind_speed_kt")) {
    declareField(promptFor(6, Corvane::CDU::Side::Left, "<DES", PageId::Descent));
    declareField(promptFor(6, Corvane::CDU::Side::Right, "RTE DATA>", PageId::Legs));
}

void PageWindForecast::enter() {
    writeTitle("WIND FORECAST", Align::Centre, White, Large);
    writeLabel(1, Align::Left, "TRANS LVL", true, White, Small);
    writeLabel(1, Align::Right, "TAI/ON ALT", false, White, Small);
    writeLabel(2, Align::Left, "ALT", true, White, Small);
    writeLabel(2, Align::Right, "WIND DIR/SPD", false, White, Small);
    writeLabel(6, Align::Left, separatorLine(), false, White, Small);
    writeLine(1, Align::Right, "-----", White, Large);
    writeLine(5, Align::Left, "-----", White, Large);
    writeLine(5, Align::Right, "--- /---  ", White, Large);
    // The small degree sign and KT are written into the blanks the large text leaves, with the
    // same offset 6 the layer lines use.
    writeLine(5, Align::Right, std::string(1, degreeGlyph), White, Small, 6);
    writeLine(5, Align::Right, "KT", White, Small);
    writePromptTexts();
}

void PageWindForecast::update(bool) {
    const FMSPerformance& performance = *performance_;
    const double transitionAltitudeFt = performance.transitionAltitudeFt();
    const double variationDeg = irs()->magnetic_variation_.get();
    writeLine(1, Align::Left, formatText("FL%03d", truncated(performance.transitionLevelFt() / 100.0)), White,
              Large);
    for (unsigned layer = 0; layer < 3; ++layer) {
        const unsigned line = layer + 2;
        // Metres to feet: times 100 gives centimetres, divided by 2.54 gives inches, divided by 12
        // gives feet. For example, 1000 m gives about 3280.8 ft.
        const double altitudeFt = layer_altitude_[layer].get() * 100.0 * 100.0 / 254.0 / 12.0;
        // With a transition altitude of 18000 ft, a layer at 35000 ft shows "FL350" and one at
        // 5000 ft shows " 5000".
        writeLine(line, Align::Left,
                  transitionAltitudeFt < altitudeFt ? formatText("FL%03d", truncated(altitudeFt / 100))
                                                    : formatText("%5d", truncated(altitudeFt)),
                  White, Large);
        // The direction field is the true direction plus the variation, passed to wholeDegrees360
        // and printed with three digits. The speed is truncated to whole knots.
        writeLine(line, Align::Right,
                  formatText("%03d /%3d", wholeDegrees360(layer_direction_[layer].get() + variationDeg),
                             truncated(layer_speed_[layer].get())),
                  White, Large, 2);
        writeLine(line, Align::Right, std::string(1, degreeGlyph), White, Small, 6);
        writeLine(line, Align::Right, "KT", White, Small);
    }
}

} // namespace VorlundQ8
