#include "nd/NdAppVorMode.h"
#include "nd/NdDrawRecord.h"

#include "core/systems/FMCRadios.h"
#include "core/systems/RadioFrequencies.h"
#include "nd/DrawPrimitives.h"
#include "nd/NdCanvas.h"
#include "nd/NdCompassLayer.h"
#include "nd/NdDrawScopes.h"
#include "nd/NdInputs.h"
#include "nd/NdLayers.h"
#include "nd/NdReadoutsLayer.h"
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
constexpr float expandedDotPixels = 43.0f, centredDotPixels = 32.0f, glideSlopeDotPixels = 32.0f;
constexpr float dotRadius = 4.0f;
constexpr int dotSegments = 13;
// The glide slope's centre on the expanded picture, a little above the aircraft.
constexpr float expandedGlideSlopeY = 100.0f;

void drawDots(const float (&centres)[8]) {
    for (int dot = 0; dot < 4; ++dot)
        drawCircle(centres[2 * dot], centres[2 * dot + 1], dotRadius, dotSegments);
}

// Four corners moved by (dx, dy): filled on the scale, an outline beyond it.
void drawDeviationShape(const float (&corners)[8], float dx, float dy, double dots) {
    float moved[8];
    for (int corner = 0; corner < 4; ++corner) {
        moved[2 * corner] = corners[2 * corner] + dx;
        moved[2 * corner + 1] = corners[2 * corner + 1] + dy;
    }
    drawVertices(std::fabs(dots) < fullScaleDots ? GL_QUADS : GL_LINE_LOOP, moved, 4);
}

// The heading readout's box, open at the top, from `bottom`; the lubber triangle below it; and, before
// the IRS aligns, a yellow outline round the box. Leaves white.
void drawHeadingBox(float bottom, bool unaligned) {
    const float box[] = {235, bottom + 20, 235, bottom, 270, bottom, 270, bottom + 20};
    const float lubber[] = {250, bottom - 10, 255, bottom, 245, bottom};
    drawStrip(box);
    drawLoop(lubber);
    if (!unaligned)
        return;
    setColour(NdColours::yellow);
    const float outline[] = {232, bottom + 23, 232, bottom, 273, bottom, 273, bottom + 23};
    drawLoop(outline);
    setColour(NdColours::white);
}

// The aircraft: a triangle at the foot of the arc, a cross of two brackets in the rose.
void drawAircraft(const NdGeometry& geometry) {
    if (!geometry.centred) {
        const float triangle[] = {250, 93.5f, 239, 60.5f, 261, 60.5f};
        drawLoop(triangle);
        return;
    }
    const float leftHalf[] = {245, 220, 245, 180, 235, 180, 245, 180, 245, 200, 225, 200};
    const float rightHalf[] = {255, 220, 255, 180, 265, 180, 255, 180, 255, 200, 275, 200};
    drawStrip(leftHalf);
    drawStrip(rightHalf);
}

// The track line with its range ticks, white.
void drawTrackLine(const NdGeometry& geometry) {
    const float expanded[] = {250, 118.5f,  250, 408,     245, 172.125f, 255, 172.125f,
                              245, 250.75f, 255, 250.75f, 245, 329.375f, 255, 329.375f};
    const float centred[] = {250, 260, 250, 360, 250, 140, 250, 40, 245, 280, 255, 280, 245, 120, 255, 120};
    setColour(NdColours::white);
    if (geometry.centred)
        drawSegments(centred);
    else
        drawSegments(expanded);
}

// APP: an ILS frequency with the localizer received; VOR: a VOR frequency with a station that is no
// stand-alone DME.
bool nav1Tuned(const NdRadios& radios, bool approach) {
    const int frequencyKhz = radios.nav1Frequency * 10;
    const int type = radios.nav1Type;
    if (approach)
        return isValidIlsFrequency(frequencyKhz) && type > 0;
    return isValidVorFrequency(frequencyKhz) && type > 0 && type != standAloneDmeType;
}

// The course pointer's turn inside the heading-up frame: the course relative to the heading.
float courseAngle(const NdIrs& irs, const NdRadios& radios) {
    const float course = radios.nav1Obs;
    return irs.headingReference == HeadingReference::Magnetic ? -course : irs.magneticVariation - course;
}

float trackAngle(const NdIrs& irs) {
    return static_cast<float>(irs.headingReference == HeadingReference::Magnetic ? irs.magneticTrack
                                                                                 : irs.trueTrackDegrees);
}

} // namespace

void NdAppVorMode::draw(const NdGeometry& geometry, bool approach) {
    const NdIrs& irs = inputs_.irs;
    const IrsState state = irs.state;
    // A needle shows only while its signal is received; a lost signal leaves its scale empty.
    const bool tuned = nav1Tuned(inputs_.radios, approach);
    const bool courseReceived = tuned && inputs_.radios.nav1CourseReceived;
    const bool glideSlopeReceived = tuned && inputs_.radios.nav1GlideSlopeReceived;
    const float up = static_cast<float>(irs.headingUpDegrees());
    canvas_.useLineState();
    setColour(NdColours::white);
    {
        NdPartScope part(NdPart::Aircraft);
        drawAircraft(geometry);
    }
    drawHeadingBox(geometry.readoutBoxBottom, state == IrsState::Off);
    {
        ScopedRotation headingFrame(ndCentreX, geometry.aircraftY, up);
        layers_.compass().drawScale(geometry);
        if (!geometry.compassLabelsOnTop)
            layers_.compass().drawLabels(geometry);
        if (state == IrsState::Nav) {
            canvas_.useLineState();
            {
                ScopedRotation courseFrame(ndCentreX, geometry.aircraftY, courseAngle(irs, inputs_.radios));
                NdPartScope part(NdPart::Compass);
                drawCourse(geometry, approach, courseReceived);
            }
            layers_.compass().drawBearingPointers(geometry);
            // The expanded marker's dashed line lies over the track line, the rose's under it.
            if (geometry.centred)
                layers_.compass().drawHeadingBug(geometry);
            {
                ScopedRotation trackFrame(ndCentreX, geometry.aircraftY, -trackAngle(irs));
                NdPartScope part(NdPart::Aircraft);
                drawTrackLine(geometry);
            }
            if (!geometry.centred)
                layers_.compass().drawHeadingBug(geometry);
        }
        if (geometry.compassLabelsOnTop) {
            setColour(NdColours::white);
            layers_.compass().drawLabels(geometry);
        }
    }
    canvas_.useLineState();
    if (state != IrsState::Nav) {
        setColour(NdColours::yellow);
        drawLoop(geometry.mapFlagBox);
    }
    if (geometry.weatherArcs)
        layers_.readouts().drawWeatherArcs();
    if (approach && state == IrsState::Nav)
        drawGlideSlope(geometry, glideSlopeReceived);
    layers_.readouts().drawWindArrow();

    canvas_.useTextState();
    layers_.readouts().drawNavRadioBox(approach);
    if (!geometry.quarterRangeLabels) {
        // The arc's half range stands on the track line.
        const double headingMinusTrack = irs.headingReference == HeadingReference::Magnetic
                                             ? irs.magneticHeading - irs.magneticTrack
                                             : irs.trueHeading - irs.trueTrackDegrees;
        ScopedRotation rangeFrame(ndCentreX, geometry.aircraftY, static_cast<float>(headingMinusTrack));
        layers_.readouts().drawRangeLabel(fieldText("%d", inputs_.efis.rangeNm / 2),
                                          geometry.rangeLabelYs[0]);
    }
    layers_.readouts().drawSpeedBox();
    layers_.readouts().drawWindText();
    layers_.readouts().drawDirectionReadout(geometry.readoutY, up, "HDG");
    drawFlags(geometry, approach, courseReceived);
}

// Inside the course frame: the expanded form's magenta course line with the deviation bar between the
// white head and tail; the centred form's white course arrow with the TO/FROM triangle of a VOR and
// the magenta bar. Then the deviation dots.
void NdAppVorMode::drawCourse(const NdGeometry& geometry, bool approach, bool courseReceived) {
    const NdRadios& radios = inputs_.radios;
    const float dots = radios.nav1HorizontalDots;
    if (!geometry.centred) {
        setColour(NdColours::magenta);
        const float courseLine[] = {250, 390, 250, 165, 250, 33, 250, -204};
        drawSegments(courseLine);
        if (courseReceived) {
            const float bar[] = {246, 52, 246, 135, 254, 135, 254, 52};
            drawDeviationShape(bar, expandedDotPixels * dots, 0.0f, dots);
        }
        setColour(NdColours::white);
        const float head[] = {250, 165, 246, 160, 246, 137, 254, 137, 254, 160};
        const float tail[] = {246, 33, 254, 33, 254, 50, 246, 50};
        drawLoop(head);
        drawLoop(tail);
        const float dotCentres[] = {164, 93, 207, 93, 293, 93, 336, 93};
        drawDots(dotCentres);
        return;
    }
    setColour(NdColours::white);
    const float arrow[] = {247, 260, 247, 270, 240, 270, 240, 275, 247, 275, 247, 340, 250,
                           345, 253, 340, 253, 275, 260, 275, 260, 270, 253, 270, 253, 260};
    const float tail[] = {247, 140, 247, 65, 250, 60, 253, 65, 253, 140};
    drawLoop(arrow);
    drawLoop(tail);
    const int fromTo = radios.nav1FromTo;
    if (!approach && courseReceived && fromTo != NoFlag) {
        ScopedRotation flagFrame(ndCentreX, geometry.aircraftY, fromTo == From ? 180.0f : 0.0f);
        const float toFrom[] = {239, 241, 250, 253, 261, 241};
        drawLoop(toFrom);
    }
    if (courseReceived) {
        setColour(NdColours::magenta);
        const float bar[] = {246, 258, 254, 258, 254, 142, 246, 142};
        drawDeviationShape(bar, centredDotPixels * dots, 0.0f, dots);
        setColour(NdColours::white);
    }
    const float dotCentres[] = {186, 200, 218, 200, 282, 200, 314, 200};
    drawDots(dotCentres);
}

// The glide-slope scale at the right edge, with the diamond while the glide slope is received.
void NdAppVorMode::drawGlideSlope(const NdGeometry& geometry, bool glideSlopeReceived) {
    const float centreY = geometry.centred ? geometry.aircraftY : expandedGlideSlopeY;
    canvas_.useLineState();
    setColour(NdColours::white);
    drawLine(460, centreY, 480, centreY);
    if (glideSlopeReceived) {
        setColour(NdColours::magenta);
        const float diamond[] = {463, centreY, 470, centreY + 10, 477, centreY, 470, centreY - 10};
        const float dots = inputs_.radios.nav1VerticalDots;
        drawDeviationShape(diamond, 0.0f, -glideSlopeDotPixels * dots, dots);
        setColour(NdColours::white);
    }
    const float dotCentres[] = {470, centreY + 64, 470, centreY + 32, 470, centreY - 32, 470, centreY - 64};
    drawDots(dotCentres);
}

void NdAppVorMode::drawFlags(const NdGeometry& geometry, bool approach, bool courseReceived) {
    if (inputs_.irs.state != IrsState::Nav) {
        canvas_.drawCenteredText("MAP", static_cast<int>(ndCentreX), geometry.mapFlagY, true,
                                 NdColours::yellow);
        return;
    }
    const int fromTo = inputs_.radios.nav1FromTo;
    if (!approach && courseReceived && (fromTo == From || fromTo == To))
        canvas_.drawText(fromTo == From ? "FROM" : "TO", 378, 66, true, NdColours::white);
    layers_.drawAnnunciations();
}

} // namespace VorlundQ8
