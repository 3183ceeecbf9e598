/*
 * Draws the nearby stations, airports and waypoints, the tuned radio stations, the lines from the
 * radio position to them and the selected-course lines onto the map, then places the texts for all
 * of them. forEachSymbol is the walk that both drawSymbols and drawLabels use, so symbols and
 * their idents cover the same set under the same budget. excessData counts the same lists under
 * the same switches to tell whether that budget cut some off. Every position goes through
 * mapPixel, so the projection must be set up for the frame before either draw call.
 */
#include "nd/NdNearbyLayer.h"

#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/MapProjection.h"
#include "nd/NdCanvas.h"
#include "nd/NdDrawRecord.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdGeometry.h"
#include "nd/NdInputs.h"
#include "nd/NdLabelPlacer.h"
#include "nd/NdTextFormats.h"

#include <GL/glew.h>

#include <cmath>

namespace VorlundQ8 {

using Corvane::Navigation::LatLonPair;

namespace {

// One budget shared by all three lists in forEachSymbol, not a limit per list.
constexpr std::size_t mostNearbySymbols = 100;
// From this range on the nearby waypoints are neither drawn, labelled nor counted.
constexpr double widestWaypointRangeNm = 80;
// Radius in pixels of the circle drawn for each nearby airport.
constexpr float airportCirclePixels = 4.0f;
// Converts the course in degrees into the radians that destinationPoint is given.
constexpr double radiansPerDegree = 3.14159265358979323846 / 180.0;
// The course labels stand a ninth of the way out along the course line.
constexpr int courseLabelShare = 9;

// A station record is usable once its position is known (empty records hold -200).
bool isValid(const TunedStation& station) {
    // A plain range check: the -200 of an empty record fails it, and so does a NaN, because every
    // comparison with NaN is false.
    return station.latitude_deg_ >= -90.0f && station.latitude_deg_ <= 90.0f &&
           station.longitude_deg_ >= -180.0f && station.longitude_deg_ <= 180.0f;
}

LatLonPair positionOf(const TunedStation& station) {
    return LatLonPair::fromDegrees(station.latitude_deg_, station.longitude_deg_);
}

} // namespace

// The budget counts down across the three walks, so the order of the walk calls sets the priority.
// For example, with 90 stations and 30 airports shown, all 90 stations are visited, then the first
// 10 airports, and no waypoints.
template <class Visit> void NdNearbyLayer::forEachSymbol(Visit&& visit) {
    std::size_t budget = mostNearbySymbols;
    // Generic over the list, because the three vectors hold different types. The return inside the
    // loop leaves only this walk, but any later walk also returns at once, since the budget stays
    // at zero.
    auto walk = [&](bool shown, const auto& list, Kind kind) {
        if (!shown)
            return;
        for (const auto& symbol : list) {
            if (budget == 0)
                return;
            --budget;
            visit(symbol, kind);
        }
    };
    walk(inputs_.efis.stations, navaids_, Kind::Station);
    walk(inputs_.efis.airports, airports_, Kind::Airport);
    // The waypoint test is strictly below 80 NM, so at a range of exactly 80 the waypoints are
    // already gone. excessData uses the same condition.
    walk(inputs_.efis.waypoints && inputs_.efis.rangeNm < widestWaypointRangeNm, waypoints_, Kind::Waypoint);
}

// The projection gives offsets from the aircraft. Adding the centre column and the aircraft row
// gives screen pixels, and the casts truncate toward zero, so 12.7 becomes 12 and -3.4 becomes -3.
PixelPoint NdNearbyLayer::mapPixel(const LatLonPair& position, float aircraftY) const {
    const MapPoint map = projection_.projectPosition(position);
    return {static_cast<int>(map.x + ndCentreX), static_cast<int>(map.y + aircraftY)};
}

// Counts every switched-on list in full, not the budgeted walk. For example, 60 stations and 50
// airports give 110, which is above 100, so this returns true even though exactly 100 symbols were
// drawn.
bool NdNearbyLayer::excessData() const {
    const double range = inputs_.efis.rangeNm;
    const std::size_t count =
        (inputs_.efis.stations ? navaids_.size() : 0) + (inputs_.efis.airports ? airports_.size() : 0) +
        (inputs_.efis.waypoints && range < widestWaypointRangeNm ? waypoints_.size() : 0);
    return count > mostNearbySymbols;
}

void NdNearbyLayer::drawSymbols(float aircraftY, float rotation) {
    NdPartScope part(NdPart::Map);
    canvas_.useLineState();
    setColour(NdColours::cyan);
    // The Kind passed with each symbol tells the visitor which list it came from. That is what
    // makes the downcast below valid.
    forEachSymbol([&](const Corvane::Navigation::Waypoint& symbol, Kind kind) {
        const PixelPoint at = mapPixel(symbol.position(), aircraftY);
        switch (kind) {
        case Kind::Station: {
            // Station only ever comes from the navaids_ walk, so the Waypoint reference handed
            // over here refers to a Navaid.
            const auto& navaid = static_cast<const Corvane::Navigation::Navaid&>(symbol);
            canvas_.drawNavaidSymbol(at.x, at.y, rotation, navaid.dme_flag_, navaid.vor_flag_, false);
            break;
        }
        case Kind::Airport:
            drawCircle(static_cast<float>(at.x), static_cast<float>(at.y), airportCirclePixels,
                       automaticSegments);
            break;
        case Kind::Waypoint:
            canvas_.drawWaypointTriangle(at.x, at.y, rotation);
            break;
        }
    });

    const NdIrs& irs = inputs_.irs;
    const NdRadios& radios = inputs_.radios;
    // Copied into an array so that the receiver number 0 or 1 can index NAV1 or NAV2.
    const TunedStation stations[] = {radios.nav1Station, radios.nav2Station};
    setColour(NdColours::white);
    // The GPS and inertial symbols and the radio lines appear only with the positions switch on.
    // The radio lines are switched to green after the two white symbols.
    if (inputs_.efis.positions) {
        const PixelPoint gps = mapPixel(irs.gpsPosition, aircraftY);
        const PixelPoint inertial = mapPixel(irs.inertialPosition, aircraftY);
        canvas_.drawGpsPositionSymbol(gps.x, gps.y, rotation);
        canvas_.drawInertialPositionSymbol(inertial.x, inertial.y, rotation);
        setColour(NdColours::green);
        const PixelPoint radio = mapPixel(irs.radioPosition, aircraftY);
        // A line is drawn for each receiver that passes radialShown, from the radio position to
        // that receiver's station.
        for (int receiver = 0; receiver < 2; ++receiver) {
            if (!radialShown(receiver))
                continue;
            const PixelPoint at = mapPixel(positionOf(stations[receiver]), aircraftY);
            const float line[] = {float(radio.x), float(radio.y), float(at.x), float(at.y)};
            drawVertices(GL_LINES, line, 2);
        }
    }
    // The tuned stations are drawn whatever the EFIS switches are, whenever their record holds a
    // position.
    setColour(NdColours::green);
    for (int receiver = 0; receiver < 2; ++receiver) {
        const TunedStation& station = stations[receiver];
        if (!isValid(station))
            continue;
        const PixelPoint at = mapPixel(positionOf(station), aircraftY);
        canvas_.drawNavaidSymbol(at.x, at.y, rotation, station.dme_, station.vor_, false);
        const std::optional<CourseLine> course = selectedCourseLine(receiver, aircraftY);
        if (!course)
            continue;
        // Two segments, each starting at the station and running to one end of the course line, so
        // the pair reads as one line through the station.
        const float lines[] = {float(at.x), float(at.y), float(course->ahead.x),  float(course->ahead.y),
                               float(at.x), float(at.y), float(course->behind.x), float(course->behind.y)};
        // The stipple lasts until the end of this iteration, so only the course lines are dashed.
        ScopedStipple dashed;
        drawVertices(GL_LINES, lines, 4);
    }
}

// The line from the radio position to a station, with the radial it gives, only while the receiver
// receives the station and the FMS updates from the radios: otherwise the radio position is where the
// last update left it.
bool NdNearbyLayer::radialShown(int receiver) const {
    const NdRadios& radios = inputs_.radios;
    const bool second = receiver == 1;
    // A receiver counts as receiving when it has either the VOR or a DME, so DME alone is enough.
    const bool received = second ? radios.nav2ReceivesVor || radios.nav2HasDme != 0
                                 : radios.nav1ReceivesVor || radios.nav1HasDme != 0;
    // The position check means an empty record never gets a line to it, even while its receiver
    // reports reception.
    return received && inputs_.irs.radioUpdating && isValid(second ? radios.nav2Station : radios.nav1Station);
}

// The selected course through a manually tuned station with a course entered, two ranges out both ways.
std::optional<NdNearbyLayer::CourseLine> NdNearbyLayer::selectedCourseLine(int receiver,
                                                                           float aircraftY) const {
    const NdRadios& radios = inputs_.radios;
    const bool second = receiver == 1;
    const TuningMode mode = second ? radios.nav2Mode : radios.nav1Mode;
    const bool courseEntered = second ? radios.nav2CourseEntered : radios.nav1CourseEntered;
    // An autotuned receiver, or one with no course entered, gets no course line and no course
    // labels.
    if (mode != TuningMode::Manual || !courseEntered)
        return std::nullopt;
    const LatLonPair station = positionOf(second ? radios.nav2Station : radios.nav1Station);
    const float obs = (second ? radios.nav2Obs : radios.nav1Obs);
    // The OBS is magnetic, while the line is laid out from the station's position, so the
    // variation is taken off first. For example, OBS 090 with a variation of 5 gives 085.
    const double course = normalisedDegrees(obs - inputs_.irs.magneticVariation);
    // For example, at a 40 NM range each end lies 80 NM from the station.
    const units::NauticalMiles length(2 * inputs_.efis.rangeNm);
    // The course is in the range 0 to 360, so fmod keeps the reciprocal there too: 085 gives 265,
    // and 300 gives 120.
    const double reverse = std::fmod(course + 180.0, 360.0);
    // The label keeps the raw magnetic OBS, while the two ends come from the course with the
    // variation removed.
    return CourseLine{
        mapPixel(Corvane::Navigation::destinationPoint(station, course * radiansPerDegree, length),
                 aircraftY),
        mapPixel(Corvane::Navigation::destinationPoint(station, reverse * radiansPerDegree, length),
                 aircraftY),
        obs};
}

// The tuned stations' labels take their places before the nearby symbols': the crew chose them. A radial
// or course label stands on its point where it is free.
void NdNearbyLayer::drawLabels(float aircraftY, float rotation) {
    NdPartScope part(NdPart::Label);
    canvas_.useTextState();
    const auto label = [&](const std::string& text, const PixelPoint& at, NdColour colour,
                           NdLabelOffset first) {
        // Every label goes through the one placer with the same centre, aircraft row and rotation,
        // so the order of the calls below decides which label gets a contested spot.
        labels_.draw({{text, colour}}, at.x, at.y, ndCentreX, aircraftY, rotation, first);
    };
    // The radial and course labels try their exact point first, while the idents try
    // NdLabelPlacer::beside.
    const NdLabelOffset onThePoint{0, 0};
    const NdRadios& radios = inputs_.radios;
    const TunedStation stations[] = {radios.nav1Station, radios.nav2Station};
    // The idents are placed before anything else and with no EFIS switch, matching the
    // tuned-station symbols.
    for (const TunedStation& station : stations)
        if (isValid(station))
            label(station.ident_, mapPixel(positionOf(station), aircraftY), NdColours::green,
                  NdLabelPlacer::beside);
    // Radial labels follow the same switch and radialShown test as their lines, so a label never
    // appears without its line.
    if (inputs_.efis.positions) {
        const LatLonPair radioPosition = inputs_.irs.radioPosition;
        const PixelPoint radio = mapPixel(radioPosition, aircraftY);
        for (int receiver = 0; receiver < 2; ++receiver) {
            if (!radialShown(receiver))
                continue;
            const LatLonPair position = positionOf(stations[receiver]);
            const PixelPoint at = mapPixel(position, aircraftY);
            // The middle of the line from the radio position to the station, computed in double
            // and then truncated.
            const PixelPoint middle{static_cast<int>((radio.x + at.x) * 0.5),
                                    static_cast<int>((radio.y + at.y) * 0.5)};
            // The bearing is taken from the station to the radio position, which is the radial the
            // aircraft is on. It is zero-padded to three digits, so 7 gives R-007.
            label("R-" + fieldText("%03d", position.courseTo(radioPosition).degrees()), middle,
                  NdColours::green, onThePoint);
        }
    }
    for (int receiver = 0; receiver < 2; ++receiver) {
        const TunedStation& station = stations[receiver];
        if (!isValid(station))
            continue;
        const PixelPoint at = mapPixel(positionOf(station), aircraftY);
        const std::optional<CourseLine> course = selectedCourseLine(receiver, aircraftY);
        if (!course)
            continue;
        // A weighted mean, (end + 8 × station) / 9, which puts the label one ninth of the way out.
        // For example, a station at x 100 and an end at x 280 give (280 + 800) / 9 = 120.
        auto ninth = [&](const PixelPoint& end) {
            return PixelPoint{
                static_cast<int>((end.x + (courseLabelShare - 1) * at.x) / double(courseLabelShare)),
                static_cast<int>((end.y + (courseLabelShare - 1) * at.y) / double(courseLabelShare))};
        };
        // The OBS is truncated before printing. The reciprocal label adds 180 and wraps with %
        // 360, so an OBS of 270 gives 090 ahead and 090 behind shows 270.
        const int obs = static_cast<int>(course->obsDegrees);
        label(fieldText("%03d", obs), ninth(course->ahead), NdColours::green, onThePoint);
        label(fieldText("%03d", (static_cast<int>(course->obsDegrees + 180)) % 360), ninth(course->behind),
              NdColours::green, onThePoint);
    }
    // The nearby idents come last and use the same budgeted walk as drawSymbols, so each drawn
    // symbol, and only those, gets a chance at a label.
    forEachSymbol([&](const Corvane::Navigation::Waypoint& symbol, Kind) {
        label(symbol.id(), mapPixel(symbol.position(), aircraftY), NdColours::cyan, NdLabelPlacer::beside);
    });
}

} // namespace VorlundQ8
