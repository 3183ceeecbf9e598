#include "nd/NdAnnunciationsLayer.h"

#include "core/systems/EfisControlPanel.h"
#include "nd/NdCanvas.h"
#include "nd/NdInputs.h"
#include "nd/NdTextFormats.h"

namespace VorlundQ8 {

namespace {
// What "sim/cockpit/radios/transponder_mode" reads while the transponder reports traffic advisories only.
constexpr int transponderTaOnly = 2;

// An ADF's ident while it receives its station, else its frequency.
std::string adfStation(const std::string& ident, int type, int frequency) {
    return type > 0 && !ident.empty() ? ident : adfFrequencyText(frequency);
}

} // namespace

void NdAnnunciationsLayer::draw(bool excessData) {
    const NdMode mode = inputs_.efis.mode;
    const bool map = mode == NdMode::Map;
    const bool expandedAppOrVor = !inputs_.efis.centred && (mode == NdMode::Approach || mode == NdMode::Vor);
    canvas_.useTextState();
    if (inputs_.efis.stations && map)
        canvas_.drawText("STA", 10, 135, false, NdColours::cyan);
    if (inputs_.efis.waypoints && map)
        canvas_.drawText("WPT", 10, 120, false, NdColours::cyan);
    if (inputs_.efis.airports && map)
        canvas_.drawText("ARPT", 10, 105, false, NdColours::cyan);
    if (inputs_.efis.weather && (map || expandedAppOrVor)) {
        canvas_.drawText("WX+T", 10, 90, false, NdColours::cyan);
        canvas_.drawText("+0", 10, 75, false, NdColours::cyan);
    }
    if (inputs_.efis.traffic && (map || expandedAppOrVor)) {
        if (inputs_.efis.transponderMode == transponderTaOnly)
            canvas_.drawText("TA ONLY", 10, 60, false, NdColours::brightCyan);
        else
            canvas_.drawText("TCAS OFF", 10, 60, false, NdColours::amber);
    }
    if (excessData)
        canvas_.drawText("EXCESS DATA", 10, 150, true, NdColours::amber);
    drawLeftReceiver();
    drawRightReceiver();
    drawPositionSource();
}

// The left block follows NAV1 (its DME distance from the DME receiver, which the radios keep on
// NAV1, or hold on a VOR while NAV1 is on an ILS) or ADF 1, the right block NAV2 or ADF 2. A station
// no longer received shows its frequency, its distance dashes.
void NdAnnunciationsLayer::drawLeftReceiver() {
    const NdRadios& radios = inputs_.radios;
    std::string vorStation = radios.nav1ReceivedIdent;
    if (vorStation.empty() && radios.nav1ReceivesIls)
        vorStation = "HOLD";
    else if (vorStation.empty() && radios.nav1VorFrequency >= 0)
        vorStation = navFrequencyText(radios.nav1VorFrequency);
    // The DME receiver follows NAV1 only every four seconds: until it does, its distance is another
    // station's.
    const bool dmeOnNav1 = radios.dmeFrequency == radios.nav1Frequency || radios.nav1ReceivesIls;
    const bool dmeShown =
        (radios.nav1HasDme != 0 || radios.nav1ReceivesIls) && radios.dmeReceived && dmeOnNav1;
    drawReceiver(inputs_.efis.leftPointerSwitch, {"VOR L", "ADF L", 10, 45}, vorStation,
                 dmeShown ? dmeDistanceText(radios.dmeDmeDistance) : "----",
                 adfStation(radios.adf1Ident, radios.adf1Type, radios.adf1Frequency));
}

void NdAnnunciationsLayer::drawRightReceiver() {
    const NdRadios& radios = inputs_.radios;
    const std::string vorStation =
        radios.nav2ReceivedIdent.empty() ? navFrequencyText(radios.nav2Frequency) : radios.nav2ReceivedIdent;
    const bool dmeShown = radios.nav2HasDme != 0;
    drawReceiver(inputs_.efis.rightPointerSwitch, {"VOR R", "ADF R", 415, 450}, vorStation,
                 dmeShown ? dmeDistanceText(radios.nav2DmeDistance) : "----",
                 adfStation(radios.adf2Ident, radios.adf2Type, radios.adf2Frequency));
}

// A VOR block in green: name, station, "DME" and distance; an ADF block in cyan: name and station.
void NdAnnunciationsLayer::drawReceiver(int pointerSwitch, const ReceiverPlace& place,
                                        const std::string& vorStation, const std::string& dmeDistance,
                                        const std::string& adfStation) {
    switch (EfisControlPanel::pointerSource(pointerSwitch)) {
    case PointerSource::Vor:
        canvas_.drawText(place.vorName, place.x, 40, true, NdColours::green);
        canvas_.drawText(vorStation, place.x, 22, true, NdColours::green);
        canvas_.drawText("DME", place.x, 4, false, NdColours::green);
        canvas_.drawText(dmeDistance, place.distanceX, 4, true, NdColours::green);
        break;
    case PointerSource::Adf:
        canvas_.drawText(place.adfName, place.x, 40, true, NdColours::cyan);
        canvas_.drawText(adfStation, place.x, 22, true, NdColours::cyan);
        break;
    case PointerSource::Off:
        break;
    }
}

void NdAnnunciationsLayer::drawPositionSource() {
    const NdIrs& irs = inputs_.irs;
    // The update in use, as POS REF names it: the kind of the stations the radio position comes from.
    const RadioUpdateKind kind = inputs_.radios.updateKind;
    if (irs.gpsNavigation)
        canvas_.drawText("GPS", 365, 4, false, NdColours::green);
    else if (irs.radioUpdating && kind != RadioUpdateKind::None)
        canvas_.drawText(kind == RadioUpdateKind::DmeDme ? "DME-DME" : "VOR-DME", 340, 4, false,
                         NdColours::green);
    else
        canvas_.drawText("INERTIAL", 340, 4, false, NdColours::green);
}

} // namespace VorlundQ8
