// The APP and VOR modes: NAV1 as a course-deviation display over the heading-up compass, with the
// glide slope in APP, the bearing pointers, the selected-heading marker, the track line and the boxes.
// No map.
#include "nd/openGLND.h"

#include "core/FMS.h"
#include "core/systems/RadioFrequencies.h"
#include "nd/CompassGeometry.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdShapes.h"
#include "nd/NdTextFormats.h"

#include <GL/glew.h>

#include <cmath>

namespace VorlundQ8 {

namespace {

enum FromTo : int { NoFlag = 0, To = 1, From = 2 };
constexpr int standAloneDmeType = FMCRadios::kStandAloneDmeType;
// From this many dots the bar or diamond is drawn as an outline: the deviation is off the scale.
constexpr double fullScaleDots = 1.49;
// Deviation in pixels per dot. For example, one dot in the expanded form moves the bar 43 px, so
// the dot centres below sit at ±43 and ±86 from x 250; the centred form and the glide slope use
// 32, giving ±32 and ±64.
constexpr float expandedDotPixels = 43.0f, centredDotPixels = 32.0f, glideSlopeDotPixels = 32.0f;
constexpr float dotRadius = 4.0f;
constexpr int dotSegments = 13;

// Takes four centres as x, y pairs and draws each as a circle of radius 4 with 13 segments.
void drawDots(const float (&centres)[8]) {
    for (int dot = 0; dot < 4; ++dot)
        drawCircle(centres[2 * dot], centres[2 * dot + 1], dotRadius, dotSegments);
}

// Four corners moved by (dx, dy): filled on the scale, an outline beyond it.
void drawDeviationShape(const float (&corners)[8], float dx, float dy, double dots) {
    // Works on a copy, so the constant shape arrays of the callers can be passed again unchanged.
    float moved[8];
    for (int corner = 0; corner < 4; ++corner) {
        moved[2 * corner] = corners[2 * corner] + dx;
        moved[2 * corner + 1] = corners[2 * corner + 1] + dy;
    }
    // The test uses the magnitude, so both sides behave alike. For example, 1.2 or −1.2 dots give
    // a filled quad; 1.49 or −2 give a line loop.
    drawVertices(std::fabs(dots) < fullScaleDots ? GL_QUADS : GL_LINE_LOOP, moved, 4);
}

// The heading readout's box, open at the top, from `bottom`; the lubber triangle below it; and, before
// the IRS aligns, a yellow outline round the box. Leaves white.
void drawHeadingBox(float bottom, bool unaligned) {
    // The strip runs up the left side, across the bottom and up the right side, leaving the top
    // open. The lubber triangle's point lies 10 px below `bottom`.
    const float box[] = {235, bottom + 20, 235, bottom, 270, bottom, 270, bottom + 20};
    const float lubber[] = {250, bottom - 10, 255, bottom, 245, bottom};
    drawStrip(box);
    drawLoop(lubber);
    // Both callers pass `state == IrsState::Off`, so the yellow outline appears only with the IRS
    // off.
    if (!unaligned)
        return;
    setColour(NdColours::yellow);
    const float outline[] = {232, bottom + 23, 232, bottom, 273, bottom, 273, bottom + 23};
    drawLoop(outline);
    setColour(NdColours::white);
}

// APP: an ILS frequency with the localizer received; VOR: a VOR frequency with a station that is no
// stand-alone DME.
bool nav1Tuned(const NdRadios& radios, bool approach) {
    // The stored frequency times ten is what the validity checks take; for example, 11030 becomes
    // 110300.
    const int frequencyKhz = radios.nav1Frequency * 10;
    const int type = radios.nav1Type;
    // In APP any positive station type counts as received. VOR additionally rejects the
    // stand-alone DME type.
    if (approach)
        return isValidIlsFrequency(frequencyKhz) && type > 0;
    return isValidVorFrequency(frequencyKhz) && type > 0 && type != standAloneDmeType;
}

// The course pointer's turn inside the heading-up frame: the course relative to the heading.
float courseAngle(const NdIrs& irs, const NdRadios& radios) {
    const float course = radios.nav1Obs;
    // Rotations are counter-clockwise, so a negative angle turns the pointer clockwise. For
    // example, course 090 magnetic gives −90. With a true reference and variation 5, it gives 5 −
    // 90 = −85.
    return irs.headingReference == HeadingReference::Magnetic ? -course : irs.magneticVariation - course;
}

// Takes the track that matches the heading reference. Callers negate it so the line turns
// clockwise.
float trackAngle(const NdIrs& irs) {
    return static_cast<float>(irs.headingReference == HeadingReference::Magnetic ? irs.magneticTrack : irs.trueTrackDegrees);
}

} // namespace

// The aircraft and heading box come first, unrotated. The compass then turns by the up angle, with
// the course frame nested inside it, so the course pointer's total turn is the up angle plus
// courseAngle. The flags, glide slope, wind and texts come last, after every rotation scope has
// ended.
template <class GaugeBase> void openGLND<GaugeBase>::drawAppVorExpanded(int, int, bool approach) {
    const NdIrs& irs = inputs_.irs;
    const NdRadios& radios = inputs_.radios;
    const IrsState state = irs.state;
    // Computed once, because the deviation bar, the glide-slope diamond and the TO/FROM text all
    // depend on it.
    const bool tuned = nav1Tuned(inputs_.radios, approach);
    const float up = static_cast<float>(inputs_.irs.headingUpDegrees());
    useLineState();
    setColour(NdColours::white);
    // The triangle's apex is the aircraft point: 93.5 is ndExpandedAircraftY, since the compass
    // arc's shift of −218.5 equals 93.5 − 312.
    const float aircraft[] = {250, 93.5f, 239, 60.5f, 261, 60.5f};
    drawLoop(aircraft);
    drawHeadingBox(415, state == IrsState::Off);
    {
        ScopedRotation headingFrame(ndCentreX, ndExpandedAircraftY, up);
        drawCompassArcExpanded();
        drawCompassLabelsExpanded();
        // The course pointer, bearing pointers, track line and heading bug appear only in NAV. In
        // any other state the yellow MAP flag takes their place.
        if (state == IrsState::Nav) {
            // Needed again because drawCompassLabelsExpanded switches to the text state whenever
            // the IRS is in NAV.
            useLineState();
            {
                ScopedRotation courseFrame(ndCentreX, ndExpandedAircraftY, courseAngle(inputs_.irs, inputs_.radios));
                setColour(NdColours::magenta);
                // Drawn as two segments, 390 to 165 and 33 to −204, leaving a gap where the head,
                // bar and tail sit.
                const float courseLine[] = {250, 390, 250, 165, 250, 33, 250, -204};
                drawSegments(courseLine);
                if (tuned) {
                    const float bar[] = {246, 52, 246, 135, 254, 135, 254, 52};
                    // Moves sideways across the rotated course frame, so it is perpendicular to
                    // the course. For example, −1 dot shifts it 43 px left.
                    const float dots = radios.nav1HorizontalDots;
                    drawDeviationShape(bar, expandedDotPixels * dots, 0.0f, dots);
                }
                setColour(NdColours::white);
                const float head[] = {250, 165, 246, 160, 246, 137, 254, 137, 254, 160};
                const float tail[] = {246, 33, 254, 33, 254, 50, 246, 50};
                drawLoop(head);
                drawLoop(tail);
                const float dotCentres[] = {164, 93, 207, 93, 293, 93, 336, 93};
                drawDots(dotCentres);
            }
            drawBearingPointersExpanded();
            {
                // Nested in the heading frame, so the line stands at the track relative to the
                // heading.
                ScopedRotation trackFrame(ndCentreX, ndExpandedAircraftY, -trackAngle(inputs_.irs));
                setColour(NdColours::white);
                // The line runs up from 118.5 to 408 with 10 px ticks at 172.125, 250.75 and
                // 329.375. These lie 78.625, 157.25 and 235.875 above the aircraft point, the same
                // radii as the weather arcs.
                const float trackLine[] = {250, 118.5f, 250,    408, 245,      172.125f, 255,     172.125f,
                                           245, 250.75f, 255, 250.75f, 245, 329.375f, 255, 329.375f};
                drawSegments(trackLine);
            }
            drawHeadingBugExpanded();
        }
    }
    // Reset because the compass labels leave the text state in NAV.
    useLineState();
    if (state != IrsState::Nav) {
        setColour(NdColours::yellow);
        // Surrounds the MAP text that drawAppVorFlags writes at y 300.
        const float mapFlagBox[] = {230, 295, 275, 295, 275, 320, 230, 320};
        drawLoop(mapFlagBox);
    }
    drawWeatherArcs();
    // The expanded glide-slope scale is centred at y 100, not at the aircraft point.
    if (approach && state == IrsState::Nav)
        drawGlideSlope(false, tuned);
    drawWindArrow();

    useTextState();
    drawNavRadioBox(approach);
    {
        const double headingMinusTrack = irs.headingReference == HeadingReference::Magnetic
                                             ? irs.magneticHeading - irs.magneticTrack
                                             : irs.trueHeading - irs.trueTrackDegrees;
        // The range label turns by heading minus track about the aircraft point. It shows half the
        // EFIS range; for example, range 40 reads "20".
        ScopedRotation rangeFrame(ndCentreX, ndExpandedAircraftY, static_cast<float>(headingMinusTrack));
        drawRangeLabel(fieldText("%d", inputs_.efis.rangeNm / 2), 252);
    }
    drawSpeedBox();
    drawWindText();
    drawDirectionReadout(420, up, "HDG");
    drawAppVorFlags(approach, tuned, 300);
}

template <class GaugeBase> void openGLND<GaugeBase>::drawAppVorCentered(int, int, bool approach) {
    const NdIrs& irs = inputs_.irs;
    const NdRadios& radios = inputs_.radios;
    const IrsState state = irs.state;
    const bool tuned = nav1Tuned(inputs_.radios, approach);
    const float up = static_cast<float>(inputs_.irs.headingUpDegrees());
    useLineState();
    setColour(NdColours::white);
    // Each half is a strip: a vertical from 220 down to 180, a short foot, then back up to a wing
    // at y 200, the height of the deviation dots.
    const float leftHalf[] = {245, 220, 245, 180, 235, 180, 245, 180, 245, 200, 225, 200};
    const float rightHalf[] = {255, 220, 255, 180, 265, 180, 255, 180, 255, 200, 275, 200};
    drawStrip(leftHalf);
    drawStrip(rightHalf);
    drawWindArrow();
    useLineState();
    setColour(NdColours::white);
    // The box bottom is at 370, just below the heading readout at 375.
    drawHeadingBox(370, state == IrsState::Off);
    // Drawn before the rotation, so the scale stays upright at the right edge.
    if (approach && state == IrsState::Nav)
        drawGlideSlope(true, tuned);
    {
        ScopedRotation headingFrame(ndCentreX, ndCentredAircraftY, up);
        drawCompassRoseCentered();
        if (state == IrsState::Nav) {
            useLineState();
            {
                ScopedRotation courseFrame(ndCentreX, ndCentredAircraftY, courseAngle(inputs_.irs, inputs_.radios));
                setColour(NdColours::white);
                // The arrow's crossbar spans y 270 to 275 and its tip sits at 345. The tail runs
                // from 140 down to a point at 60.
                const float arrow[] = {247, 260, 247, 270, 240, 270, 240, 275, 247, 275, 247, 340, 250,
                                       345, 253, 340, 253, 275, 260, 275, 260, 270, 253, 270, 253, 260};
                const float tail[] = {247, 140, 247, 65, 250, 60, 253, 65, 253, 140};
                drawLoop(arrow);
                drawLoop(tail);
                const int fromTo = radios.nav1FromTo;
                // The triangle is drawn only in VOR mode with a flag. Its apex at 253 points
                // toward the course head for TO; a turn of 180 points it back for FROM.
                if (!approach && fromTo != NoFlag) {
                    ScopedRotation flagFrame(ndCentreX, ndCentredAircraftY, fromTo == From ? 180.0f : 0.0f);
                    const float toFrom[] = {239, 241, 250, 253, 261, 241};
                    drawLoop(toFrom);
                }
                if (tuned) {
                    setColour(NdColours::magenta);
                    const float bar[] = {246, 258, 254, 258, 254, 142, 246, 142};
                    const float dots = radios.nav1HorizontalDots;
                    // The bar spans 142 to 258 and moves 32 px per dot.
                    drawDeviationShape(bar, centredDotPixels * dots, 0.0f, dots);
                    setColour(NdColours::white);
                }
                const float dotCentres[] = {186, 200, 218, 200, 282, 200, 314, 200};
                drawDots(dotCentres);
            }
            drawBearingPointersCentered();
            drawHeadingBugCentered();
            // Not in a block of its own, so this rotation lasts until the end of the NAV branch
            // and is undone before the labels.
            ScopedRotation trackFrame(ndCentreX, ndCentredAircraftY, -trackAngle(inputs_.irs));
            setColour(NdColours::white);
            const float trackLine[] = {250, 260, 250, 360, 250, 140, 250, 40, 245, 280, 255, 280, 245, 120, 255, 120};
            drawSegments(trackLine);
        }
        // The labels come after the NAV items so they lie over them; they are still inside the
        // heading frame.
        setColour(NdColours::white);
        drawCompassLabelsCentered();
    }
    if (state != IrsState::Nav) {
        useLineState();
        setColour(NdColours::yellow);
        // Surrounds the MAP text written at y 230.
        const float mapFlagBox[] = {230, 225, 275, 225, 275, 250, 230, 250};
        drawLoop(mapFlagBox);
    }
    useTextState();
    drawNavRadioBox(approach);
    drawSpeedBox();
    drawWindText();
    drawDirectionReadout(375, up, "HDG");
    drawAppVorFlags(approach, tuned, 230);
}

// The glide-slope scale at the right edge, with the diamond while the ILS is received.
template <class GaugeBase> void openGLND<GaugeBase>::drawGlideSlope(bool centred, bool tuned) {
    // The centred form uses the aircraft point as its centre; the expanded form uses a fixed 100.
    const float centreY = centred ? ndCentredAircraftY : 100.0f;
    useLineState();
    setColour(NdColours::white);
    drawLine(460, centreY, 480, centreY);
    if (tuned) {
        setColour(NdColours::magenta);
        const float diamond[] = {463, centreY, 470, centreY + 10, 477, centreY, 470, centreY - 10};
        const float dots = inputs_.radios.nav1VerticalDots;
        // The negative sign moves the diamond down for positive dots: +1 dot puts it 32 px lower.
        // Fill or outline follows the same rule as the course bar.
        drawDeviationShape(diamond, 0.0f, -glideSlopeDotPixels * dots, dots);
        setColour(NdColours::white);
    }
    const float dotCentres[] = {470, centreY + 64, 470, centreY + 32, 470, centreY - 32, 470, centreY - 64};
    drawDots(dotCentres);
}

// In NAV: TO or FROM of a tuned VOR and the legends; otherwise the yellow MAP flag.
template <class GaugeBase> void openGLND<GaugeBase>::drawAppVorFlags(bool approach, bool tuned, int mapFlagY) {
    // Outside NAV only the yellow MAP text is drawn; the legends are skipped too.
    if (inputs_.irs.state != IrsState::Nav) {
        drawCenteredText("MAP", static_cast<int>(ndCentreX), mapFlagY, true, NdColours::yellow);
        return;
    }
    const int fromTo = inputs_.radios.nav1FromTo;
    // Shown only in VOR mode with a tuned station and a definite flag, at (378, 66).
    if (!approach && tuned && (fromTo == From || fromTo == To))
        drawText(fromTo == From ? "FROM" : "TO", 378, 66, true, NdColours::white);
    drawAnnunciations();
}

// Explicit instantiations for the one gauge base the display is built on, matching the extern
// template declaration.
template void openGLND<Sablek::OverlayGauge>::drawAppVorExpanded(int, int, bool);
template void openGLND<Sablek::OverlayGauge>::drawAppVorCentered(int, int, bool);

template void openGLND<Sablek::OverlayGauge>::drawGlideSlope(bool, bool);
template void openGLND<Sablek::OverlayGauge>::drawAppVorFlags(bool, bool, int);
} // namespace VorlundQ8
