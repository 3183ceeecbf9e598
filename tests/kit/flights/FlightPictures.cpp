#include "FlightPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace testkit {

namespace {

const PlotColour background{16, 18, 24, 255};
const PlotColour frameGrey{70, 74, 84, 255};
const PlotColour plannedGrey{170, 170, 170, 255};
const PlotColour withinGreen{40, 220, 90, 255};
const PlotColour beyondRed{240, 60, 50, 255};
const PlotColour unmeasuredBlue{80, 150, 255, 255};
const PlotColour toleranceAmber{240, 170, 30, 255};
constexpr int sheetMargin = 8;
constexpr int plotMargin = 30;

// An RGBA image addressed from its top row down, handed back as a picture with rows bottom-up.
class Canvas {
public:
    Canvas(int width, int height, const PlotColour& fill) : width_(width), height_(height) {
        rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (std::size_t i = 0; i < rgba_.size(); i += 4)
            std::copy(fill.begin(), fill.end(), rgba_.begin() + static_cast<long>(i));
    }

    void set(int x, int y, const PlotColour& colour) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return;
        std::copy(colour.begin(), colour.end(), rgba_.begin() + static_cast<long>(index(x, y)));
    }

    void square(int x, int y, int halfSide, const PlotColour& colour) {
        for (int dy = -halfSide; dy <= halfSide; ++dy)
            for (int dx = -halfSide; dx <= halfSide; ++dx)
                set(x + dx, y + dy, colour);
    }

    // Bresenham's line with square pens of `halfWidth`.
    void line(int x0, int y0, int x1, int y1, const PlotColour& colour, int halfWidth = 0) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        for (int guard = 0; guard < 100000; ++guard) {
            square(x0, y0, halfWidth, colour);
            if (x0 == x1 && y0 == y1)
                return;
            const int doubled = 2 * error;
            if (doubled >= dy) {
                error += dy;
                x0 += stepX;
            }
            if (doubled <= dx) {
                error += dx;
                y0 += stepY;
            }
        }
    }

    void paste(const standin::Picture& picture, int left, int top) {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::array<std::uint8_t, 4> pixel = picture.at(x, picture.height - 1 - y);
                set(left + x, top + y, {pixel[0], pixel[1], pixel[2], 255});
            }
    }

    standin::Picture picture() const {
        standin::Picture result;
        result.width = width_;
        result.height = height_;
        result.rgba.resize(rgba_.size());
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
        for (int y = 0; y < height_; ++y)
            std::copy_n(rgba_.begin() + static_cast<long>(index(0, y)), rowBytes,
                        result.rgba.begin() + static_cast<long>(static_cast<std::size_t>(height_ - 1 - y) * rowBytes));
        return result;
    }

private:
    std::size_t index(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    }

    int width_, height_;
    std::vector<std::uint8_t> rgba_;
};

// Latitude and longitude onto the map area, north up, one scale for both axes (east-west distances
// shrunk by the cosine of the middle latitude).
class MapProjection {
public:
    MapProjection(const std::vector<PlotPoint>& points, int left, int top, int width, int height) {
        double south = 90.0, north = -90.0, west = 180.0, east = -180.0;
        for (const PlotPoint& point : points) {
            south = std::min(south, point.latitudeDegrees);
            north = std::max(north, point.latitudeDegrees);
            west = std::min(west, point.longitudeDegrees);
            east = std::max(east, point.longitudeDegrees);
        }
        if (points.empty())
            south = north = west = east = 0.0;
        cos_latitude_ = std::cos((south + north) / 2.0 * M_PI / 180.0);
        const double spanX = std::max((east - west) * cos_latitude_, 1e-3);
        const double spanY = std::max(north - south, 1e-3);
        scale_ = std::min(width / spanX, height / spanY);
        centre_x_ = left + width / 2.0;
        centre_y_ = top + height / 2.0;
        middle_latitude_ = (south + north) / 2.0;
        middle_longitude_ = (west + east) / 2.0;
    }
    int x(const PlotPoint& point) const {
        return static_cast<int>(std::lround(centre_x_ + (point.longitudeDegrees - middle_longitude_) * cos_latitude_ * scale_));
    }
    int y(const PlotPoint& point) const {
        return static_cast<int>(std::lround(centre_y_ - (point.latitudeDegrees - middle_latitude_) * scale_));
    }

private:
    double cos_latitude_ = 1.0, scale_ = 1.0, centre_x_ = 0.0, centre_y_ = 0.0;
    double middle_latitude_ = 0.0, middle_longitude_ = 0.0;
};

} // namespace

void ContactSheet::add(const standin::Picture& picture) {
    if (picture.width > 0 && picture.height > 0)
        pictures_.push_back(picture);
}

standin::Picture ContactSheet::compose() const {
    int cellWidth = 1, cellHeight = 1;
    for (const standin::Picture& picture : pictures_) {
        cellWidth = std::max(cellWidth, picture.width);
        cellHeight = std::max(cellHeight, picture.height);
    }
    const int count = static_cast<int>(pictures_.size());
    const int columns = std::max(1, std::min(columns_, count));
    const int rows = std::max(1, (count + columns - 1) / columns);
    Canvas sheet(sheetMargin + columns * (cellWidth + sheetMargin), sheetMargin + rows * (cellHeight + sheetMargin),
                 frameGrey);
    for (int i = 0; i < count; ++i)
        sheet.paste(pictures_[static_cast<std::size_t>(i)], sheetMargin + (i % columns) * (cellWidth + sheetMargin),
                    sheetMargin + (i / columns) * (cellHeight + sheetMargin));
    return sheet.picture();
}

void TrackPlot::addPlannedLeg(const PlotPoint& from, const PlotPoint& to) { planned_.push_back({from, to}); }

void TrackPlot::addFix(const PlotPoint& fix) { fixes_.push_back(fix); }

void TrackPlot::addFlown(const PlotPoint& position, double seconds, double crossTrackNm, bool measured) {
    flown_.push_back({position, seconds, crossTrackNm, measured});
}

standin::Picture TrackPlot::render(int width, int mapHeight, int stripHeight) const {
    Canvas canvas(width, mapHeight + stripHeight, background);
    std::vector<PlotPoint> extent = fixes_;
    for (const auto& leg : planned_)
        extent.insert(extent.end(), leg.begin(), leg.end());
    for (const Sample& sample : flown_)
        extent.push_back(sample.position);
    const MapProjection map(extent, plotMargin, plotMargin, width - 2 * plotMargin, mapHeight - 2 * plotMargin);
    for (const auto& leg : planned_)
        canvas.line(map.x(leg[0]), map.y(leg[0]), map.x(leg[1]), map.y(leg[1]), plannedGrey, 1);
    for (const PlotPoint& fix : fixes_)
        canvas.square(map.x(fix), map.y(fix), 4, plannedGrey);
    const auto colourOf = [this](const Sample& sample) {
        if (!sample.measured)
            return unmeasuredBlue;
        return std::fabs(sample.crossTrackNm) <= tolerance_nm_ ? withinGreen : beyondRed;
    };
    for (std::size_t i = 1; i < flown_.size(); ++i)
        canvas.line(map.x(flown_[i - 1].position), map.y(flown_[i - 1].position), map.x(flown_[i].position),
                    map.y(flown_[i].position), colourOf(flown_[i]));

    // The strip: time across, the error up (right of the path up).
    const int top = mapHeight, left = plotMargin, right = width - plotMargin;
    canvas.line(0, top, width - 1, top, frameGrey);
    const int middle = top + stripHeight / 2;
    const double pixelsPerNm = (stripHeight / 2 - 10) / strip_range_nm_;
    const auto errorY = [&](double crossTrackNm) {
        const double clamped = std::clamp(crossTrackNm, -strip_range_nm_, strip_range_nm_);
        return static_cast<int>(std::lround(middle - clamped * pixelsPerNm));
    };
    canvas.line(left, middle, right, middle, frameGrey);
    for (const double bound : {-tolerance_nm_, tolerance_nm_})
        canvas.line(left, errorY(bound), right, errorY(bound), toleranceAmber);
    if (flown_.empty())
        return canvas.picture();
    const double start = flown_.front().seconds;
    const double span = std::max(flown_.back().seconds - start, 1.0);
    for (const Sample& sample : flown_)
        canvas.square(left + static_cast<int>(std::lround((sample.seconds - start) / span * (right - left))),
                      errorY(sample.crossTrackNm), 0, colourOf(sample));
    return canvas.picture();
}

} // namespace testkit
