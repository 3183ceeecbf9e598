/*
 * Checks one rendered navigation-display picture against a set of drawing rules and collects every
 * breach. Each breach carries the rule, the picture's name, what was seen and an exception text;
 * an empty exception makes it a fault. check runs the rules in turn. checkOutside looks at lit
 * pixels outside the compass area, and checkRoutePoints hands the expected crew view to
 * judgeRouteMarks. checkBeyondRange looks at map and arc samples beyond the range, checkLabels at
 * overlapping labels, and checkDirections at the aircraft symbol and active-leg directions.
 * faultCounts and report later read the accumulated breaches, and counters of pictures, symbols
 * and labels seen build up across calls.
 */
#include "NdDrawingRules.h"
#include "NdFixedSymbology.h"
#include "NdRouteMarksCheck.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

namespace flighttest {

using VorlundQ8::NdDrawnElement;
using VorlundQ8::NdMode;
using VorlundQ8::NdPart;
using VorlundQ8::NdTextureBox;
using VorlundQ8::NdTexturePoint;

namespace {

// Samples outside this texture never count as shown.
constexpr float textureWidth = 500, textureHeight = 450;
constexpr double degreesPerRadian = 57.29577951308232;
// The compass's own furniture stands on it: the heading marker 5 pixels above the scale, the lines'
// width about every edge.
constexpr double compassFurniturePixels = 6;
// Lines are 1.75 pixels wide and blended over a pixel more.
constexpr double lineSpreadPixels = 2;
// Label overlap is judged only at ranges up to 40 NM.
constexpr double labelRangeLimitNm = 40;
constexpr double directionToleranceDegrees = 1.5;
// The active leg's direction gets twice the tolerance of the aircraft symbols.
constexpr double routeDirectionToleranceDegrees = 3;
// A magenta segment must pass within 4 pixels of the aircraft to count as the active leg.
constexpr double throughAircraftPixels = 4;

// These texts are passed as exceptions, so the breaches they go with are reported as excepted
// rather than as faults.
const char* const clipBoxException =
    "the map's clip box: a rectangle that the display's layout gives the map, reaching beyond the compass";
const char* const clipBoxBeyondRangeException =
    "the map's clip box: the layout draws the map over a rectangle reaching beyond the range shown, the "
    "expanded map's top corners 399 pixels from the aircraft against the range's 314, the centred map's "
    "and the plan's sides and corners up to 256 and 262 pixels from their centre against the 160 of the "
    "rose and the 180 of the outer ring";

const char* const oneLabelsLinesException =
    "one label's own lines: the layout stacks a waypoint's DATA lines 14 pixels apart in the 14-pixel "
    "font, so that a bracket's or a descender's tail reaches into the line under it";

// The range shown: the expanded arc stands at the range from the aircraft; the centred rose and the
// plan's outer ring at half of it, the range being their diameter, as their labels say.
struct Area {
    NdTexturePoint centre;
    double compassRadius;
    double rangeRadius;
};

// The plan's and centred rose's compass and range share one radius. The expanded map's range sits
// at 314 pixels, just beyond its 312-pixel compass.
Area areaOf(const NdPictureCase& picture) {
    if (picture.mode == NdMode::Plan)
        return {{250, 200}, 180, 180};
    if (picture.centred)
        return {{250, 200}, 160, 160};
    return {{250, 93.5f}, 312, 314};
}

double distance(const NdTexturePoint& a, const NdTexturePoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool isMapMode(NdMode mode) {
    return mode == NdMode::Map || mode == NdMode::Plan;
}

// The clip box the map modes give their map.
std::optional<NdTextureBox> mapClipOf(const NdPictureCase& picture) {
    // These are the same corners expectedCrewView derives from its layouts, given as (x0, y0, x1,
    // y1); APP and VOR have no map clip.
    if (picture.mode == NdMode::Plan)
        return NdTextureBox{50, 55, 450, 370};
    if (picture.mode != NdMode::Map)
        return std::nullopt;
    return picture.centred ? NdTextureBox{50, 40, 450, 360} : NdTextureBox{0, 55, 500, 405};
}

bool inside(const NdTexturePoint& point, const NdTextureBox& box) {
    // Edges are inclusive, so a point on the border counts as inside.
    return point.x >= box.x0 && point.x <= box.x1 && point.y >= box.y0 && point.y <= box.y1;
}

// The segments a line primitive draws, as pairs of vertex indexes.
std::vector<std::pair<std::size_t, std::size_t>> segmentsOf(const NdDrawnElement& element) {
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    const std::size_t count = element.vertices.size();
    // Primitive 0 is a text, whose vertices form its box. The group > 0 test stops an empty text
    // or loop from looping forever, and trailing quad vertices short of four are ignored.
    if (element.primitive == 0 || element.primitive == GL_LINE_LOOP || element.primitive == GL_QUADS) {
        // A text's box and a loop are closed; a quad's edges bound its filling.
        const std::size_t group = element.primitive == GL_QUADS ? 4 : count;
        for (std::size_t start = 0; start + group <= count && group > 0; start += group)
            for (std::size_t i = 0; i < group; ++i)
                segments.emplace_back(start + i, start + (i + 1) % group);
    } else if (element.primitive == GL_LINES) {
        // Pairs vertices; an odd last vertex draws nothing.
        for (std::size_t i = 0; i + 1 < count; i += 2)
            segments.emplace_back(i, i + 1);
    } else {
        // Any other primitive, such as a strip, is joined vertex to vertex.
        for (std::size_t i = 0; i + 1 < count; ++i)
            segments.emplace_back(i, i + 1);
    }
    return segments;
}

// The points of an element that show: along its segments a pixel apart, inside the texture and its
// clip box.
std::vector<NdTexturePoint> visibleSamples(const NdDrawnElement& element) {
    std::vector<NdTexturePoint> samples;
    const NdTextureBox texture{0, 0, textureWidth, textureHeight};
    for (const auto& [a, b] : segmentsOf(element)) {
        const NdTexturePoint p = element.vertices[a], q = element.vertices[b];
        const double length = distance(p, q);
        // A segment with a non-finite end yields no samples.
        if (!std::isfinite(length))
            continue;
        // The capped step count keeps samples under a pixel apart: a 10.2-pixel segment gets 12
        // steps, giving 13 samples including both ends.
        const int steps = std::min(100000, static_cast<int>(std::ceil(length)) + 1);
        for (int step = 0; step <= steps; ++step) {
            const float t = static_cast<float>(step) / static_cast<float>(steps);
            const NdTexturePoint point{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            if (inside(point, texture) && (!element.clip || inside(point, *element.clip)))
                samples.push_back(point);
        }
    }
    return samples;
}

std::optional<NdTextureBox> boundsOf(const std::vector<NdTexturePoint>& points) {
    // An element with no visible samples has no box, so checkLabels drops labels drawn wholly off
    // the texture or outside their clip.
    if (points.empty())
        return std::nullopt;
    NdTextureBox box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const NdTexturePoint& point : points)
        box = {std::min(box.x0, point.x), std::min(box.y0, point.y), std::max(box.x1, point.x),
               std::max(box.y1, point.y)};
    return box;
}

const char* partName(NdPart part) {
    switch (part) {
    case NdPart::Fixed:
        return "fixed";
    case NdPart::Compass:
        return "compass";
    case NdPart::Map:
        return "map";
    case NdPart::Label:
        return "label";
    case NdPart::Arc:
        return "arc";
    case NdPart::Aircraft:
        return "aircraft";
    }
    return "?";
}

std::string describe(const NdDrawnElement& element) {
    char colour[64];
    std::snprintf(colour, sizeof colour, "(%.2f %.2f %.2f)", element.colour.red, element.colour.green,
                  element.colour.blue);
    std::ostringstream text;
    text << partName(element.part) << " ";
    if (element.primitive == 0)
        text << "text \"" << element.text << "\"";
    else
        text << "line primitive " << element.primitive << " of " << element.vertices.size() << " vertices";
    text << " " << colour;
    return text.str();
}

std::string at(const NdTexturePoint& point) {
    char text[64];
    std::snprintf(text, sizeof text, " at (%.0f, %.0f)", point.x, point.y);
    return text;
}

// Clockwise from straight up, in (-180, 180].
double screenDirection(const NdTexturePoint& from, const NdTexturePoint& to) {
    // Passing dx first with y up measures clockwise from up: a point straight to the right is at
    // 90, one straight down at 180.
    return std::atan2(to.x - from.x, to.y - from.y) * degreesPerRadian;
}

double angleBetween(double a, double b) {
    // Folds the difference into (-180, 180] before taking its size: 350 against 10 gives 340, then
    // -20, so the angle is 20.
    double difference = std::fmod(a - b, 360.0);
    if (difference > 180)
        difference -= 360;
    if (difference <= -180)
        difference += 360;
    return std::fabs(difference);
}

double distanceToSegment(const NdTexturePoint& point, const NdTexturePoint& a, const NdTexturePoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    // Projects the point onto the segment and clamps to its ends; a zero-length segment measures
    // to a.
    const double t = lengthSquared > 0
                         ? std::clamp(((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared, 0.0, 1.0)
                         : 0.0;
    return std::hypot(point.x - (a.x + t * dx), point.y - (a.y + t * dy));
}

bool isMagenta(const VorlundQ8::NdColour& colour) {
    return colour.red > 0.9f && colour.green < 0.1f && colour.blue > 0.9f;
}

} // namespace

std::string modeName(NdMode mode) {
    switch (mode) {
    case NdMode::Approach:
        return "APP";
    case NdMode::Vor:
        return "VOR";
    case NdMode::Map:
        return "MAP";
    case NdMode::Plan:
        return "PLN";
    }
    return "?";
}

std::string NdPictureCase::name() const {
    char text[128];
    std::snprintf(text, sizeof text, "%s %s%s %g NM", state.c_str(), modeName(mode).c_str(),
                  centred && mode != NdMode::Plan ? " CTR" : "", rangeNm);
    return text;
}

void NdDrawingRules::add(const std::string& rule, const NdPictureCase& picture, const std::string& what,
                         const std::string& exception) {
    // An empty exception marks the breach as a fault.
    breaches_.push_back({rule, picture.name(), what, exception});
}

void NdDrawingRules::check(const NdPictureCase& picture, const std::vector<NdDrawnElement>& elements,
                           const standin::Picture& pixels, const NdAircraftTruth& truth,
                           const NdCrewView& view) {
    // Every picture is counted, whether or not it breaks any rule.
    ++pictures_;
    checkOutside(picture, pixels, truth);
    checkRoutePoints(picture, pixels, view);
    checkBeyondRange(picture, elements);
    if (picture.rangeNm <= labelRangeLimitNm)
        checkLabels(picture, elements);
    checkDirections(picture, elements, truth);
}

// Every pixel lit outside the compass area must be the fixed symbology's; inside the map's clip box the
// map itself reaches there.
void NdDrawingRules::checkOutside(const NdPictureCase& picture, const standin::Picture& pixels,
                                  const NdAircraftTruth& truth) {
    const Area area = areaOf(picture);
    // For the centred rose the limit is 160 + 6 + 2 = 168 pixels from its centre.
    const double limit = area.compassRadius + compassFurniturePixels + lineSpreadPixels;
    NdFixedPlaces places;
    places.mode = picture.mode;
    places.centred = picture.centred && picture.mode != NdMode::Plan;
    // Drift is track minus heading; checkDirections uses the same difference.
    places.driftDegrees = truth.trueTrackDegrees - truth.trueHeadingDegrees;
    places.planAircraftShown = truth.planPointKnown;
    places.planAircraft = truth.planPoint;
    const std::vector<NdTextureBox> fixed = fixedSymbology(places, fonts_);
    const std::optional<NdTextureBox> clip = mapClipOf(picture);
    int unexplained = 0, inClip = 0;
    NdTexturePoint firstUnexplained{0, 0}, firstInClip{0, 0};
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            if (unlit(pixels.at(x, y)))
                continue;
            // Measures from the pixel's centre.
            const NdTexturePoint point{x + 0.5f, y + 0.5f};
            if (distance(point, area.centre) <= limit)
                continue;
            if (std::any_of(fixed.begin(), fixed.end(),
                            [&](const NdTextureBox& box) { return inside(point, box); }))
                continue;
            // Only the first pixel of each kind is located in the report; the others are counted.
            if (clip && inside(point, *clip)) {
                if (inClip++ == 0)
                    firstInClip = point;
            } else if (unexplained++ == 0) {
                firstUnexplained = point;
            }
        }
    if (unexplained > 0)
        add(outside, picture,
            std::to_string(unexplained) + " pixels lit where no fixed symbology stands, the first" +
                at(firstUnexplained));
    if (inClip > 0)
        add(outside, picture, std::to_string(inClip) + " pixels of the map, the first" + at(firstInClip),
            clipBoxException);
}

void NdDrawingRules::checkRoutePoints(const NdPictureCase& picture, const standin::Picture& pixels,
                                      const NdCrewView& view) {
    const NdMarksJudged judged = judgeRouteMarks(view, pixels, fonts_);
    for (const NdMarkFinding& finding : judged.findings)
        add(finding.label ? routeLabel : routeSymbol, picture, finding.what, finding.exception);
    route_symbols_seen_ += judged.symbolsSeen;
    route_labels_seen_ += judged.labelsSeen;
}

void NdDrawingRules::checkBeyondRange(const NdPictureCase& picture,
                                      const std::vector<NdDrawnElement>& elements) {
    const Area area = areaOf(picture);
    for (const NdDrawnElement& element : elements) {
        if (element.part != NdPart::Map && element.part != NdPart::Arc)
            continue;
        for (const NdTexturePoint& sample : visibleSamples(element)) {
            // Allows the line spread beyond the range radius.
            if (distance(sample, area.centre) <= area.rangeRadius + lineSpreadPixels)
                continue;
            const bool clipped =
                isMapMode(picture.mode) && element.part == NdPart::Map && element.clip.has_value();
            add(beyondRange, picture, describe(element) + at(sample),
                clipped ? clipBoxBeyondRangeException : "");
            // Reports at most one sample per element.
            break;
        }
    }
}

void NdDrawingRules::checkLabels(const NdPictureCase& picture, const std::vector<NdDrawnElement>& elements) {
    struct Shown {
        const NdDrawnElement* element;
        NdTextureBox box;
    };
    std::vector<Shown> labels;
    for (const NdDrawnElement& element : elements) {
        if (element.part != NdPart::Label || element.primitive != 0)
            continue;
        const std::optional<NdTextureBox> box = boundsOf(visibleSamples(element));
        if (box)
            labels.push_back({&element, *box});
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
            const NdTextureBox& a = labels[i].box;
            const NdTextureBox& b = labels[j].box;
            const double width = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double height = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            // Boxes must overlap by more than half a pixel both ways; each overlapping pair is
            // reported once.
            if (!(width > 0.5 && height > 0.5))
                continue;
            // Lines sharing the same nonzero label number belong to one label and are excepted.
            const int label = labels[i].element->label;
            add(labelsOverlap, picture,
                "\"" + labels[i].element->text + "\" and \"" + labels[j].element->text + "\"" +
                    at({(a.x0 + a.x1) / 2, (a.y0 + a.y1) / 2}),
                label != 0 && label == labels[j].element->label ? oneLabelsLinesException : "");
        }
}

void NdDrawingRules::checkDirections(const NdPictureCase& picture,
                                     const std::vector<NdDrawnElement>& elements,
                                     const NdAircraftTruth& truth) {
    const Area area = areaOf(picture);
    // On the plan the aircraft stands where the truth puts it; in the other modes it stands at the
    // area's centre.
    const NdTexturePoint aircraft = picture.mode == NdMode::Plan ? truth.planPoint : area.centre;
    const double drift = truth.trueTrackDegrees - truth.trueHeadingDegrees;
    const auto expect = [&](const char* what, double shown, double expected, double tolerance) {
        if (angleBetween(shown, expected) > tolerance) {
            char text[160];
            std::snprintf(text, sizeof text, "%s points %.1f degrees from up, not %.1f", what, shown,
                          expected);
            add(aircraftDirection, picture, text);
        }
    };
    bool symbolSeen = false;
    for (const NdDrawnElement& element : elements) {
        if (element.part != NdPart::Aircraft)
            continue;
        const std::vector<NdTexturePoint>& v = element.vertices;
        // A GL_LINES element with at least 8 vertices is taken as the track line, and only its
        // first segment is measured.
        if (element.primitive == GL_LINES && v.size() >= 8) {
            // The track line: its first segment, away from the aircraft.
            const NdTexturePoint far =
                distance(v[0], area.centre) > distance(v[1], area.centre) ? v[0] : v[1];
            // MAP is track up, so the track points straight up; every other mode expects the
            // drift.
            const double expected = picture.mode == NdMode::Map ? 0.0 : drift;
            expect("the track line", screenDirection(area.centre, far), expected, directionToleranceDegrees);
        } else if (element.primitive == GL_LINE_LOOP && v.size() == 3) {
            // The aircraft's triangle (its apex on the aircraft) or the map's heading pointer (its apex
            // nearest the aircraft, at the top of the scale).
            std::size_t apex = 0;
            // Picks the vertex nearest the area's centre as the apex.
            for (std::size_t i = 1; i < 3; ++i)
                if (distance(v[i], area.centre) < distance(v[apex], area.centre))
                    apex = i;
            // An apex within 1 pixel of the centre is the aircraft triangle and must point up;
            // otherwise it is the heading pointer, expected at minus the drift.
            if (distance(v[apex], area.centre) < 1) {
                symbolSeen = true;
                const NdTexturePoint base{(v[(apex + 1) % 3].x + v[(apex + 2) % 3].x) / 2,
                                          (v[(apex + 1) % 3].y + v[(apex + 2) % 3].y) / 2};
                expect("the aircraft symbol", screenDirection(base, v[apex]), 0.0, directionToleranceDegrees);
            } else {
                expect("the heading pointer", screenDirection(area.centre, v[apex]), -drift,
                       directionToleranceDegrees);
            }
        } else if (element.primitive == GL_LINE_LOOP && v.size() == 18) {
            // The plan's airplane: nose first, the tail's middle the tenth vertex, 26 pixels apart.
            symbolSeen = true;
            expect("the aircraft symbol", screenDirection(v[9], v[0]), truth.trueHeadingDegrees,
                   directionToleranceDegrees);
            // The nose stands 12 pixels from the symbol's point, the tail 14 behind it.
            const float share = 12.0f / 26.0f;
            const NdTexturePoint origin{v[0].x - (v[0].x - v[9].x) * share,
                                        v[0].y - (v[0].y - v[9].y) * share};
            if (truth.planPointKnown && distance(origin, truth.planPoint) > 2)
                add(aircraftDirection, picture,
                    "the aircraft symbol stands away from the aircraft" + at(origin));
        } else if (element.primitive == GL_LINE_STRIP) {
            symbolSeen = true; // the centred rose's aircraft: fixed, nose up with the heading
        }
    }
    // Any of the triangle, the plan airplane or the rose's strip satisfies this.
    if (!symbolSeen)
        add(aircraftDirection, picture, "no aircraft symbol");

    // The leg check runs only while the aircraft is on the active leg, and only in MAP and PLN.
    if (!truth.onActiveLeg || picture.mode == NdMode::Approach || picture.mode == NdMode::Vor)
        return;
    // The active route leaves the aircraft along the track: up on the map, the true track on the plan.
    const double expected = picture.mode == NdMode::Map ? 0.0 : truth.trueTrackDegrees;
    bool found = false;
    for (const NdDrawnElement& element : elements) {
        if (element.part != NdPart::Map || !isMagenta(element.colour) || element.primitive != GL_LINE_STRIP ||
            element.vertices.size() != 2)
            continue;
        NdTexturePoint a = element.vertices[0], b = element.vertices[1];
        // Segments shorter than 20 pixels or passing more than 4 pixels from the aircraft are
        // skipped.
        if (distanceToSegment(aircraft, a, b) > throughAircraftPixels || distance(a, b) < 20)
            continue;
        // Oriented along the route: from the first vertex on.
        found = true;
        // Every matching segment is checked, each measured from its first vertex to its second.
        expect("the active leg", screenDirection(a, b), expected, routeDirectionToleranceDegrees);
    }
    if (!found)
        add(aircraftDirection, picture, "no active leg drawn through the aircraft");
}

std::map<std::pair<std::string, std::string>, int> NdDrawingRules::faultCounts() const {
    std::map<std::pair<std::string, std::string>, int> counts;
    for (const NdRuleBreach& breach : breaches_)
        if (breach.exception.empty()) {
            // For a name like "cruise MAP CTR 20 NM" the mode read is "MAP". If the name has no
            // space, npos + 1 wraps to 0 and the first three characters are read instead.
            const std::size_t modeStart = breach.picture.find(' ') + 1;
            const std::string mode = breach.picture.substr(modeStart, 3);
            ++counts[{breach.rule, mode}];
        }
    return counts;
}

std::string NdDrawingRules::report() const {
    std::ostringstream text;
    // Two passes list every fault before any excepted breach, each pass keeping the order in which
    // breaches were recorded.
    for (const bool faults : {true, false})
        for (const NdRuleBreach& breach : breaches_)
            if (breach.exception.empty() == faults)
                text << (faults ? "FAULT " : "excepted ") << breach.rule << ", " << breach.picture << ": "
                     << breach.what << (faults ? "" : " (" + breach.exception + ")") << "\n";
    return text.str();
}

} // namespace flighttest
