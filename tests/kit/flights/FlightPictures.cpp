/*
 * Renders a TrackPlot into one picture: a title, a north-up map of the planned legs, fixes and
 * flown samples, a legend, and a strip of cross-track error against time. The add methods only
 * append to three lists, and render reads them all at once, so render may be called again after
 * more samples. It first measures the legend with a null canvas to size the picture, then draws
 * from the top down, clipping while it draws the map. MapProjection fits every point onto the map,
 * LabelPlaces keeps map labels from covering one another, and drawLegend lays out the legend the
 * same way in both passes.
 */
#include "FlightPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace testkit {

namespace {

const Rgba background{16, 18, 24, 255};
const Rgba frameGrey{70, 74, 84, 255};
const Rgba plannedGrey{170, 170, 170, 255};
const Rgba withinGreen{40, 220, 90, 255};
const Rgba beyondRed{240, 60, 50, 255};
const Rgba unmeasuredBlue{80, 150, 255, 255};
const Rgba toleranceAmber{240, 170, 30, 255};
const Rgba labelGround{16, 18, 24, 210};
constexpr int margin = 16;
constexpr int mapPadding = 48;
// The band beyond each edge of the strip's plot where errors off its scale are marked.
constexpr int excursionBand = 12;

// Formats one double with a printf format; snprintf truncates to the 63 characters the buffer
// holds.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Latitude and longitude onto the map area, north up, one scale for both axes (east-west distances
// shrunk by the cosine of the middle latitude).
class MapProjection {
public:
    // The scale is the smaller of the two fits, so the whole extent fits both ways with the
    // ground's shape kept. For example, 1 degree of longitude by 0.5 of latitude at 60 degrees
    // north spans 0.5 by 0.5, so a 1104 by 804 area gives min(2208, 1608) = 1608 pixels per
    // degree.
    MapProjection(const std::vector<PlotPoint>& points, int left, int top, int width, int height) {
        double south = 90.0, north = -90.0, west = 180.0, east = -180.0;
        for (const PlotPoint& point : points) {
            south = std::min(south, point.latitudeDegrees);
            north = std::max(north, point.latitudeDegrees);
            west = std::min(west, point.longitudeDegrees);
            east = std::max(east, point.longitudeDegrees);
        }
        // With no points the extent is left inverted, so it is reset to a single point at 0,0; the
        // 1e-3 floors below keep a single point, or a line along one axis, from dividing by zero.
        if (points.empty())
            south = north = west = east = 0.0;
        cos_latitude_ = std::cos((south + north) / 2.0 * M_PI / 180.0);
        const double spanX = std::max((east - west) * cos_latitude_, 1e-3);
        const double spanY = std::max(north - south, 1e-3);
        scale_ = std::min(width / spanX, height / spanY);
        // Points are placed relative to the extent's middle, which lands on the middle of the
        // area.
        centre_x_ = left + width / 2.0;
        centre_y_ = top + height / 2.0;
        middle_latitude_ = (south + north) / 2.0;
        middle_longitude_ = (west + east) / 2.0;
    }
    int x(const PlotPoint& point) const {
        return static_cast<int>(
            std::lround(centre_x_ + (point.longitudeDegrees - middle_longitude_) * cos_latitude_ * scale_));
    }
    // Screen y grows downward, so latitude is subtracted to keep north up.
    int y(const PlotPoint& point) const {
        return static_cast<int>(std::lround(centre_y_ - (point.latitudeDegrees - middle_latitude_) * scale_));
    }
    // A degree of latitude is 60 NM.
    double pixelsPerNm() const { return scale_ / 60.0; }

private:
    double cos_latitude_ = 1.0, scale_ = 1.0, centre_x_ = 0.0, centre_y_ = 0.0;
    double middle_latitude_ = 0.0, middle_longitude_ = 0.0;
};

// Boxes of the labels already written (top down), so that the next one finds a free place inside the
// map.
class LabelPlaces {
public:
    LabelPlaces(int left, int top, int right, int bottom) : bounds_{left, top, right, bottom} {}

    // The first of the places around (x, y) that lies inside and covers no earlier label; the first
    // place inside when there is none.
    std::array<int, 2> place(int x, int y, int width, int height) {
        // Right, left, above and below the point, each 8 pixels off, tried in that order.
        const std::array<std::array<int, 2>, 4> candidates = {{{x + 8, y - height / 2},
                                                               {x - 8 - width, y - height / 2},
                                                               {x - width / 2, y - 8 - height},
                                                               {x - width / 2, y + 8}}};
        // The fallback is the right-hand place pushed inside the bounds, even when it covers an
        // earlier label.
        std::array<int, 2> chosen = inside(candidates[0], width, height);
        // A candidate counts only when clamping leaves it unchanged, that is when it already lies
        // wholly inside.
        for (const auto& candidate : candidates)
            if (inside(candidate, width, height) == candidate &&
                free(candidate[0], candidate[1], width, height)) {
                chosen = candidate;
                break;
            }
        // Every chosen box is kept, an overlapping fallback included, so later labels avoid it
        // too.
        taken_.push_back({chosen[0], chosen[1], chosen[0] + width, chosen[1] + height});
        return chosen;
    }

private:
    std::array<int, 2> inside(const std::array<int, 2>& at, int width, int height) const {
        // The max keeps the upper bound from falling below the lower one when the label is wider
        // or taller than the bounds, which std::clamp requires.
        return {std::clamp(at[0], bounds_[0], std::max(bounds_[0], bounds_[2] - width)),
                std::clamp(at[1], bounds_[1], std::max(bounds_[1], bounds_[3] - height))};
    }
    // Overlap of two boxes, counting a gap of 4 pixels across and 2 up and down as overlap, so
    // neighbouring labels keep that much apart.
    bool free(int left, int top, int width, int height) const {
        for (const auto& box : taken_)
            if (left < box[2] + 4 && left + width + 4 > box[0] && top < box[3] + 2 &&
                top + height + 2 > box[1])
                return false;
        return true;
    }
    std::array<int, 4> bounds_;
    std::vector<std::array<int, 4>> taken_;
};

struct LegendEntry {
    // Line is a short bar, Square a dot in the swatch's middle, Band two thin lines above and
    // below the text's middle.
    enum class Swatch { Line, Square, Band } swatch;
    Rgba colour;
    std::string text;
};

// The legend's entries left to right, on as many lines as the width needs; the height it takes.
int drawLegend(PictureCanvas* canvas, const PictureFont& font, const std::vector<LegendEntry>& entries,
               int left, int top, int right) {
    // With a null canvas nothing is drawn and only the height is worked out; render sizes the
    // picture that way, and the same wrapping then holds when it draws.
    constexpr int swatchWidth = 26, spacing = 22;
    int x = left, y = top;
    for (const LegendEntry& entry : entries) {
        const int width = swatchWidth + 6 + font.width(entry.text);
        // An entry wraps only when it is not first on its line, so one wider than the space still
        // gets a line of its own instead of leaving an empty line above.
        if (x > left && x + width > right) {
            x = left;
            y += font.lineHeight() + 6;
        }
        if (canvas != nullptr) {
            const int middle = y + font.lineHeight() / 2;
            switch (entry.swatch) {
            case LegendEntry::Swatch::Line:
                canvas->fill(x, middle - 1, x + swatchWidth, middle + 2, entry.colour);
                break;
            case LegendEntry::Swatch::Square:
                canvas->square(x + swatchWidth / 2, middle, 4, entry.colour);
                break;
            case LegendEntry::Swatch::Band:
                canvas->fill(x, middle - 4, x + swatchWidth, middle - 3, entry.colour);
                canvas->fill(x, middle + 3, x + swatchWidth, middle + 4, entry.colour);
                break;
            }
            canvas->text(font, entry.text, x + swatchWidth + 6, y, textGrey);
        }
        x += width + spacing;
    }
    // The height reaches the bottom of the last line, so a legend on one line takes one line
    // height.
    return y + font.lineHeight() - top;
}

// Minutes between the strip's time marks: at most a dozen of them.
double minutesBetweenMarks(double spanSeconds) {
    // The first step giving at most 12 marks wins: a 40-minute span gives 40 marks at 1 minute, 20
    // at 2 and 8 at 5, so marks every 5 minutes.
    for (const double minutes : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0})
        if (spanSeconds / (minutes * 60.0) <= 12.0)
            return minutes;
    // Spans over six hours fall to hourly marks, which may be more than twelve.
    return 60.0;
}

} // namespace

void TrackPlot::addPlannedLeg(const PlotPoint& from, const PlotPoint& to) {
    planned_.push_back({from, to});
}

void TrackPlot::addFix(const PlotPoint& fix, const std::string& ident) {
    fixes_.push_back({fix, ident});
}

// Samples are kept in the order given; render takes the first and last as the strip's start and
// end, so they are expected in time order.
void TrackPlot::addFlown(const PlotPoint& position, double seconds, double crossTrackNm, bool measured) {
    flown_.push_back({position, seconds, crossTrackNm, measured});
}

standin::Picture TrackPlot::render(int width, int mapHeight, int stripHeight, Layout* layout) const {
    const PictureFont titleFont(17), textFont(12), smallFont(11);
    const std::string tolerance = formatted("%.2f NM", tolerance_nm_);
    const std::vector<LegendEntry> legend = {
        {LegendEntry::Swatch::Line, plannedGrey, "planned straight leg"},
        {LegendEntry::Swatch::Square, plannedGrey, "fix, with its ident"},
        {LegendEntry::Swatch::Line, withinGreen,
         "flown within " + tolerance + " of a straight leg once established"},
        {LegendEntry::Swatch::Line, beyondRed, "flown beyond " + tolerance},
        {LegendEntry::Swatch::Line, unmeasuredBlue, "flown, not measured (turn, arc, hold, before capture)"},
        {LegendEntry::Swatch::Band, toleranceAmber, "tolerance, +/- " + tolerance},
    };
    // The picture's height is the sum of its parts; the legend's height is measured with a null
    // canvas, plus 10 pixels above and below.
    const int titleHeight = margin + titleFont.lineHeight() + 2 + textFont.lineHeight() + 8;
    const int legendHeight = drawLegend(nullptr, textFont, legend, margin, 0, width - margin) + 2 * 10;
    const int mapTop = titleHeight, mapBottom = mapTop + mapHeight;
    const int stripTop = mapBottom + legendHeight, height = stripTop + stripHeight;
    PictureCanvas canvas(width, height, background);

    canvas.text(titleFont, title_, margin, margin, titleWhite);
    canvas.text(
        textFont,
        "The flown track over the planned legs, north up; below, how far off the path it was against time.",
        margin, margin + titleFont.lineHeight() + 2, textGrey);

    // The map.
    canvas.line(0, mapTop, width - 1, mapTop, frameGrey);
    // Clipped so that lines, squares and labels near the edge stay inside the map's band.
    canvas.clipTo(0, mapTop + 1, width, mapBottom);
    // The projection's extent covers every fix, both ends of every planned leg and every flown
    // sample, so nothing on the map falls outside its area.
    std::vector<PlotPoint> extent;
    for (const Fix& fix : fixes_)
        extent.push_back(fix.position);
    for (const auto& leg : planned_)
        extent.insert(extent.end(), leg.begin(), leg.end());
    for (const Sample& sample : flown_)
        extent.push_back(sample.position);
    const MapProjection map(extent, mapPadding, mapTop + mapPadding, width - 2 * mapPadding,
                            mapHeight - 2 * mapPadding);
    for (const auto& leg : planned_)
        canvas.line(map.x(leg[0]), map.y(leg[0]), map.x(leg[1]), map.y(leg[1]), plannedGrey, 1);
    // Blue when not measured, else green within the tolerance and red beyond it, the rule the
    // legend states.
    const auto colourOf = [this](const Sample& sample) {
        if (!sample.measured)
            return unmeasuredBlue;
        return std::fabs(sample.crossTrackNm) <= tolerance_nm_ ? withinGreen : beyondRed;
    };
    // Each segment takes the colour of its later sample.
    for (std::size_t i = 1; i < flown_.size(); ++i)
        canvas.line(map.x(flown_[i - 1].position), map.y(flown_[i - 1].position), map.x(flown_[i].position),
                    map.y(flown_[i].position), colourOf(flown_[i]));
    // Labels stay inside the margin, and 40 more pixels short of the right edge.
    LabelPlaces places(margin, mapTop + margin, width - margin - 40, mapBottom - margin);
    // The start label is placed first, so the fix labels move around it.
    if (!flown_.empty()) {
        const int x = map.x(flown_.front().position), y = map.y(flown_.front().position);
        canvas.square(x, y, 3, titleWhite);
        const auto at = places.place(x, y, textFont.width("start"), textFont.lineHeight());
        canvas.label(textFont, "start", at[0], at[1], titleWhite, labelGround);
    }
    std::vector<std::array<int, 2>> labelled;
    for (const Fix& fix : fixes_) {
        const int x = map.x(fix.position), y = map.y(fix.position);
        canvas.square(x, y, 4, plannedGrey);
        // A fix flown again (a hold's) is named once.
        const bool named =
            std::any_of(labelled.begin(), labelled.end(), [&](const std::array<int, 2>& other) {
                return std::abs(other[0] - x) <= 3 && std::abs(other[1] - y) <= 3;
            });
        if (named || fix.ident.empty())
            continue;
        labelled.push_back({x, y});
        const auto at = places.place(x, y, textFont.width(fix.ident), textFont.lineHeight());
        canvas.label(textFont, fix.ident, at[0], at[1], titleWhite, labelGround);
    }
    drawScaleBar(canvas, textFont, margin, mapBottom - margin, map.pixelsPerNm(), width / 5, titleWhite);
    drawNorthArrow(canvas, textFont, width - margin - 12, mapTop + margin, titleWhite);
    // Clipping is lifted before the legend and the strip are drawn below the map.
    canvas.clipToCanvas();

    // The legend.
    canvas.line(0, mapBottom, width - 1, mapBottom, frameGrey);
    drawLegend(&canvas, textFont, legend, margin, mapBottom + 10, width - margin);

    // The strip: minutes of flight across, the error up (right of the path up).
    canvas.line(0, stripTop, width - 1, stripTop, frameGrey);
    canvas.text(textFont,
                "Cross-track error in NM, right of the path up, against minutes of flight; beyond +/- " +
                    formatted("%.2f NM", strip_range_nm_) + " marked at the edge with the largest value",
                margin, stripTop + 6, textGrey);
    const int plotLeft = 80, plotRight = width - margin;
    // The plot leaves an excursion band above and below for the marks of off-scale errors, plus
    // room for the caption above and the time numbers below.
    const int plotTop = stripTop + 6 + textFont.lineHeight() + excursionBand + 4;
    const int plotBottom = stripTop + stripHeight - smallFont.lineHeight() - 8 - excursionBand;
    const int middle = (plotTop + plotBottom) / 2;
    // Half the plot's height spans strip_range_nm_, so +range lies on the top edge and -range on
    // the bottom edge.
    const double pixelsPerNm = (plotBottom - plotTop) / 2.0 / strip_range_nm_;
    const auto errorY = [&](double crossTrackNm) {
        return static_cast<int>(std::lround(middle - crossTrackNm * pixelsPerNm));
    };
    canvas.outline(plotLeft, plotTop, plotRight, plotBottom + 1, frameGrey);
    canvas.line(plotLeft, middle, plotRight - 1, middle, frameGrey);
    // A label is skipped when it would come within a line height below the last one written; with
    // a tolerance close to the range, only the range's label is kept.
    int lastLabelY = -1000;
    for (const double value : {strip_range_nm_, tolerance_nm_, 0.0, -tolerance_nm_, -strip_range_nm_}) {
        const int y = errorY(value);
        // The zero line is already drawn above, and a tolerance wider than the range gets no line.
        if (value != 0.0 && std::fabs(value) <= strip_range_nm_)
            canvas.line(plotLeft, y, plotRight - 1, y,
                        std::fabs(value) == tolerance_nm_ ? toleranceAmber : frameGrey);
        if (y - lastLabelY < smallFont.lineHeight())
            continue;
        const std::string text = value == 0.0 ? "0" : formatted("%+.2f", value);
        canvas.text(smallFont, text, plotLeft - 6 - smallFont.width(text), y - smallFont.lineHeight() / 2,
                    textGrey);
        lastLabelY = y;
    }
    // The boxes are flipped to y up, as pictures are probed; they are filled before the early
    // return, so they hold even with no samples.
    if (layout != nullptr)
        *layout = {{0, height - titleHeight, width, height},
                   {0, height - mapBottom, width, height - mapTop},
                   {0, height - stripTop, width, height - mapBottom},
                   {plotLeft, height - plotBottom, plotRight, height - plotTop}};
    if (flown_.empty())
        return canvas.picture();
    const double start = flown_.front().seconds;
    // The span is at least a second, so a single sample does not divide by zero.
    const double span = std::max(flown_.back().seconds - start, 1.0);
    const auto timeX = [&](double seconds) {
        return plotLeft +
               static_cast<int>(std::lround((seconds - start) / span * (plotRight - 1 - plotLeft)));
    };
    const double markSeconds = minutesBetweenMarks(span) * 60.0;
    bool first = true;
    // Marks fall on whole multiples of the step counted from time zero, not from the first sample:
    // a flight starting at 130 s with 5-minute marks has its first mark at 300 s, labelled 5.
    for (double mark = std::ceil(start / markSeconds) * markSeconds; mark <= start + span;
         mark += markSeconds) {
        const int x = timeX(mark);
        canvas.line(x, plotBottom, x, plotBottom + 4, textGrey);
        // The first mark carries the unit; the text centred on its number.
        const std::string number = formatted("%.0f", mark / 60.0);
        canvas.text(smallFont, first ? number + " min" : number, x - smallFont.width(number) / 2,
                    plotBottom + excursionBand + 4, textGrey);
        first = false;
    }
    // Errors off the scale: a tick in the band beyond the edge for each, and at the largest of each run
    // a triangle with the value.
    std::size_t runPeak = 0;
    bool inRun = false;
    // Where the last value was written along each edge, above and below; the values are written over
    // the samples.
    std::array<int, 2> lastValueX{-1000, -1000};
    struct Value {
        std::string text;
        int x, top;
        Rgba colour;
    };
    std::vector<Value> values;
    // Draws a triangle at the run's peak, pointing out from the edge into the band. Its value is
    // written only if it is far enough from the last value written along the same edge, so values
    // on one side do not overlap.
    const auto markPeak = [&](const Sample& sample) {
        const bool above = sample.crossTrackNm > 0;
        const int x = timeX(sample.seconds);
        const int edge = above ? plotTop - 1 : plotBottom + 1,
                  tip = above ? edge - excursionBand : edge + excursionBand;
        canvas.triangle(x, tip, x - 5, edge, x + 5, edge, colourOf(sample));
        const std::string value = formatted("%.2f NM", std::fabs(sample.crossTrackNm));
        int& lastX = lastValueX[above ? 0 : 1];
        if (x - lastX < smallFont.width(value) + 12)
            return;
        values.push_back(
            {value, x + 8, above ? plotTop + 4 : plotBottom - 4 - smallFont.lineHeight(), colourOf(sample)});
        lastX = x;
    };
    for (std::size_t i = 0; i < flown_.size(); ++i) {
        const Sample& sample = flown_[i];
        const int x = timeX(sample.seconds);
        const bool offScale = std::fabs(sample.crossTrackNm) > strip_range_nm_;
        // A run goes on only with an error on the same side as its peak; a change of sign ends one
        // run and starts another.
        const bool sameRun = inRun && (sample.crossTrackNm > 0) == (flown_[runPeak].crossTrackNm > 0);
        // The open run is marked when the error comes back on scale or crosses to the other side.
        if (inRun && (!offScale || !sameRun))
            markPeak(flown_[runPeak]);
        if (!offScale) {
            inRun = false;
            canvas.square(x, errorY(sample.crossTrackNm), 1, colourOf(sample));
            continue;
        }
        // A new run starts at this sample; within a run, a larger error becomes the peak.
        if (!sameRun || std::fabs(sample.crossTrackNm) > std::fabs(flown_[runPeak].crossTrackNm))
            runPeak = i;
        inRun = true;
        // Each off-scale sample gets a 4-pixel tick from the edge into the band instead of a dot.
        const int edge = sample.crossTrackNm > 0 ? plotTop - 1 : plotBottom + 1;
        canvas.line(x, edge, x, sample.crossTrackNm > 0 ? edge - 4 : edge + 4, colourOf(sample));
    }
    // A run still open at the last sample is marked too.
    if (inRun)
        markPeak(flown_[runPeak]);
    for (const Value& value : values)
        canvas.label(smallFont, value.text, value.x, value.top, value.colour, labelGround);
    return canvas.picture();
}

} // namespace testkit
