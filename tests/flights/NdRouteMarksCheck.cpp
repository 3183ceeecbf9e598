#include "NdRouteMarksCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace flighttest {

using VorlundQ8::NdTextureBox;
using VorlundQ8::NdTexturePoint;

namespace {

// The display truncates a symbol's point to whole pixels on the turned map: it stands within this of
// where the point projects.
constexpr double projectionTolerancePixels = 2.5;
// Where a misplaced symbol is looked for, to tell how far off it stands, and how much of its outline must
// show there.
constexpr double wideSearchRadius = 160;
constexpr double misplacedInColour = 0.85;
// A symbol shows when most of its outline is in its colour and little of it is dark: lines and other
// symbols drawn over it take some. Where little is dark but most shows other colours, what is drawn over
// it hides it.
constexpr double leastInColour = 0.6;
constexpr double mostUnlit = 0.15;
// Other symbols' outlines this close to a sample cover it; a symbol with less than this share of its
// outline left uncovered cannot be judged.
constexpr double coverPixels = 1.5;
constexpr double leastUncovered = 0.4;
// Points this close are one point (a fix and the hold at it).
constexpr double samePointPixels = 1.5;
// Beyond a symbol's own reach, so that its whole outline shows.
constexpr float starReach = 10, circleReach = 7, symbolMargin = 3;

// The layout's places of a label about its symbol: its first line starts 15 pixels right of the symbol
// with its baseline 10 below it; left of it, it ends as far from the symbol; above, its lowest ink
// stands 4 pixels over the symbol's middle. Lines stand 14 pixels apart.
constexpr int besideX = 15, besideY = -10, aboveGap = 4, lineSpacing = 14;
constexpr int labelSearchRadius = 2;
constexpr double leastTextScore = 0.75;
constexpr double anywhereTextScore = 0.85;
// A line of a label is read where enough of its ink falls inside the clip box.
constexpr int leastVisibleInk = 12;
constexpr double leastVisibleShare = 0.3;
// Boxes this much apart may still be taken for overlapping: the display's places come from its own
// truncated points.
constexpr float overlapSlackPixels = 2;

const char* const coveredException =
    "covered: the symbols of points a few pixels away, drawn over it or in its colour, cover most of its "
    "outline";
const char* const drawnOverException =
    "drawn over: most of its outline shows the colours of what the map draws after it (the path, the "
    "runways, the nearby symbols, the labels), and little of it is dark";
const char* const noRoomException =
    "no room: each place the layout gives its label beside its symbol holds a route label placed before it";
const char* const cutException =
    "cut off: the map's clip box shows too little of the label where the layout placed it to read it whole";
const char* const repeatException = "repeated: the same label at the same point (a fix and the hold at it) "
                                    "is shown once";

std::string pixelsAt(const NdTexturePoint& point) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", point.x, point.y);
    return text;
}

std::string percent(double share) {
    return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

const char* colourName(const testkit::Rgba& colour) {
    if (colour[1] == 0)
        return "magenta";
    if (colour[0] == 0)
        return "green";
    return "white";
}

double pixelsApart(const NdTexturePoint& a, const NdTexturePoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool overlap(const NdTextureBox& a, const NdTextureBox& b, float slack) {
    return a.x0 < b.x1 + slack && b.x0 < a.x1 + slack && a.y0 < b.y1 + slack && b.y0 < a.y1 + slack;
}

NdTextureBox moved(const NdTextureBox& box, float dx, float dy) {
    return {box.x0 + dx, box.y0 + dy, box.x1 + dx, box.y1 + dy};
}

struct Offset {
    float dx, dy;
};

// A mark's label as it would be drawn: its lines' ink, the box they cover from the first baseline's start,
// and its four places about the symbol.
struct Label {
    std::vector<NdTextInk> lines;
    NdTextureBox box{0, 0, 0, 0};
    Offset places[4];
};

Label labelOf(const NdRouteMark& mark, const NdFonts& fonts) {
    Label label;
    bool any = false;
    for (std::size_t line = 0; line < mark.label.size(); ++line) {
        label.lines.push_back(textInk(fonts.small, mark.label[line].text));
        if (label.lines.back().empty)
            continue;
        const NdTextureBox box = moved(label.lines.back().box, 0, -static_cast<float>(lineSpacing * line));
        label.box = any ? NdTextureBox{std::min(label.box.x0, box.x0), std::min(label.box.y0, box.y0),
                                       std::max(label.box.x1, box.x1), std::max(label.box.y1, box.y1)}
                        : box;
        any = true;
    }
    const float left = -besideX - std::ceil(label.box.x1);
    const float above = aboveGap - std::floor(label.box.y0);
    label.places[0] = {besideX, besideY};
    label.places[1] = {left, besideY};
    label.places[2] = {besideX, above};
    label.places[3] = {left, above};
    return label;
}

NdPixel pixelNear(const NdTexturePoint& point) {
    return {static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y))};
}

class MarksJudge {
public:
    MarksJudge(const NdCrewView& view, const standin::Picture& pixels, const NdFonts& fonts)
        : view_(view), reader_(pixels, view.clip), star_(starOutline()),
          circle_(pseudoWaypointCircleOutline()) {
        for (const NdRouteMark& mark : view.marks) {
            const float reach = (mark.shape == NdMarkShape::Star ? starReach : circleReach) + symbolMargin;
            inRange_.push_back(reader_.inside(
                {mark.point.x - reach, mark.point.y - reach, mark.point.x + reach, mark.point.y + reach}));
            labels_.push_back(labelOf(mark, fonts));
        }
    }

    NdMarksJudged judge() {
        for (std::size_t i = 0; i < view_.marks.size(); ++i)
            if (inRange_[i])
                judgeSymbol(i);
        found_.assign(view_.marks.size(), std::nullopt);
        judgeable_.assign(view_.marks.size(), false);
        for (std::size_t i = 0; i < view_.marks.size(); ++i)
            if (inRange_[i])
                findLabel(i);
        for (std::size_t i = 0; i < view_.marks.size(); ++i)
            if (inRange_[i] && judgeable_[i] && !found_[i])
                judgeMissingLabel(i);
        judged_.labelsSeen = static_cast<int>(
            std::count_if(found_.begin(), found_.end(), [](const auto& box) { return box.has_value(); }));
        return judged_;
    }

private:
    const std::vector<NdTexturePoint>& outlineOf(const NdRouteMark& mark) const {
        return mark.shape == NdMarkShape::Star ? star_ : circle_;
    }

    // The samples of mark i's outline that no other symbol covers: one drawn after it, or one of its
    // colour, which would stand for it; not one at the same point, which is the same symbol.
    std::vector<bool> uncovered(std::size_t i, std::vector<std::string>& coverers) const {
        const NdRouteMark& mark = view_.marks[i];
        const std::vector<NdTexturePoint>& outline = outlineOf(mark);
        std::vector<bool> counted(outline.size(), true);
        for (std::size_t j = 0; j < view_.marks.size(); ++j) {
            const NdRouteMark& other = view_.marks[j];
            const double apart = pixelsApart(mark.point, other.point);
            if (j == i || apart <= samePointPixels || apart > 2 * starReach + coverPixels)
                continue;
            if (j < i && other.colour != mark.colour)
                continue;
            bool covers = false;
            for (std::size_t k = 0; k < outline.size(); ++k) {
                const NdTexturePoint sample{mark.point.x + outline[k].x, mark.point.y + outline[k].y};
                for (const NdTexturePoint& point : outlineOf(other))
                    if (pixelsApart(sample, {other.point.x + point.x, other.point.y + point.y}) <=
                        coverPixels) {
                        counted[k] = false;
                        covers = true;
                        break;
                    }
            }
            if (covers && std::find(coverers.begin(), coverers.end(), other.name) == coverers.end())
                coverers.push_back(other.name);
        }
        return counted;
    }

    void judgeSymbol(std::size_t i) {
        const NdRouteMark& mark = view_.marks[i];
        const std::vector<NdTexturePoint>& outline = outlineOf(mark);
        std::vector<std::string> coverers;
        const std::vector<bool> counted = uncovered(i, coverers);
        const auto uncoveredCount = std::count(counted.begin(), counted.end(), true);
        const std::string symbol =
            std::string(colourName(mark.colour)) + (mark.shape == NdMarkShape::Star ? " star" : " circle");
        if (static_cast<double>(uncoveredCount) < leastUncovered * static_cast<double>(outline.size())) {
            std::string names;
            for (const std::string& name : coverers)
                names += (names.empty() ? "" : ", ") + name;
            judged_.findings.push_back(
                {false, mark.name + ": its " + symbol + " at " + pixelsAt(mark.point) + " under " + names,
                 coveredException});
            return;
        }
        const NdOutlineMatch match =
            reader_.findOutline(outline, mark.point, mark.colour, projectionTolerancePixels, counted);
        if (match.unlit <= mostUnlit && match.inColour >= leastInColour) {
            ++judged_.symbolsSeen;
            return;
        }
        if (match.unlit <= mostUnlit) {
            judged_.findings.push_back({false,
                                        mark.name + ": its " + symbol + " at " + pixelsAt(mark.point) + ", " +
                                            percent(match.inColour) + " of its outline in " +
                                            colourName(mark.colour),
                                        drawnOverException});
            return;
        }
        std::string what = mark.name + ": no " + symbol + " where it projects " + pixelsAt(mark.point) +
                           " (" + percent(match.inColour) + " of its outline in " + colourName(mark.colour) +
                           ", " + percent(match.unlit) + " dark)";
        const NdOutlineMatch nearest =
            reader_.findOutline(outline, mark.point, mark.colour, wideSearchRadius);
        if (nearest.inColour >= misplacedInColour && nearest.unlit <= mostUnlit)
            what += "; the nearest stands " +
                    std::to_string(static_cast<int>(std::lround(pixelsApart(nearest.at, mark.point)))) +
                    " pixels away at " + pixelsAt(nearest.at);
        judged_.findings.push_back({false, what, ""});
    }

    NdTextureBox placeBox(std::size_t i, int place) const {
        const Label& label = labels_[i];
        const NdTexturePoint point = view_.marks[i].point;
        return moved(label.box, point.x + label.places[place].dx, point.y + label.places[place].dy);
    }

    // The label's lines at `origin` (the first line's): the least share of ink in its colour over the
    // lines judged that show enough of themselves, and over their characters, so that one wrong
    // character tells; none when no line shows enough. Enough is a share of the line's ink, or only a
    // few pixels where the clip box cuts off the rest.
    std::optional<double> labelScore(std::size_t i, const NdPixel& origin, bool identOnly,
                                     bool cutOff = false) const {
        const NdRouteMark& mark = view_.marks[i];
        const Label& label = labels_[i];
        std::optional<double> least;
        for (std::size_t line = 0; line < label.lines.size(); ++line) {
            if (line > 0 && (identOnly || !mark.dataJudged))
                break;
            const NdTextInk& ink = label.lines[line];
            if (ink.empty)
                continue;
            const NdTextMatch match = reader_.matchText(
                ink, {origin.x, origin.y - static_cast<int>(lineSpacing * line)}, mark.label[line].colour);
            const int enough =
                cutOff ? leastVisibleInk
                       : std::max(leastVisibleInk, static_cast<int>(leastVisibleShare * ink.pixelCount()));
            if (match.visible < enough)
                continue;
            const double score = std::min(match.score, match.worstGlyph);
            least = least ? std::min(*least, score) : score;
        }
        return least;
    }

    struct LabelMatch {
        int place = 0;
        NdPixel origin{0, 0};
        double score = 0;
    };

    // The best of the label's places and of the origins within the search radius about each; with
    // `cutOff`, only of the places the clip box cuts, read by what shows of them.
    std::optional<LabelMatch> bestLabelMatch(std::size_t i, bool identOnly, bool cutOff = false) const {
        const NdRouteMark& mark = view_.marks[i];
        const Label& label = labels_[i];
        std::optional<LabelMatch> best;
        double bestDistance = 0;
        for (int place = 0; place < 4; ++place) {
            if (cutOff && reader_.inside(placeBox(i, place)))
                continue;
            const NdPixel origin =
                pixelNear({mark.point.x + label.places[place].dx, mark.point.y + label.places[place].dy});
            for (int dy = -labelSearchRadius; dy <= labelSearchRadius; ++dy)
                for (int dx = -labelSearchRadius; dx <= labelSearchRadius; ++dx) {
                    const NdPixel shifted{origin.x + dx, origin.y + dy};
                    const std::optional<double> score = labelScore(i, shifted, identOnly, cutOff);
                    const double distance = std::hypot(dx, dy);
                    if (score && (!best || *score > best->score ||
                                  (*score == best->score && distance < bestDistance))) {
                        best = LabelMatch{place, shifted, *score};
                        bestDistance = distance;
                    }
                }
        }
        return best;
    }

    void findLabel(std::size_t i) {
        if (labels_[i].lines.empty())
            return;
        const std::optional<LabelMatch> best = bestLabelMatch(i, false);
        if (!best)
            return;
        judgeable_[i] = true;
        if (best->score < leastTextScore)
            return;
        found_[i] =
            moved(labels_[i].box, static_cast<float>(best->origin.x), static_cast<float>(best->origin.y));
    }

    bool placedBefore(std::size_t j, std::size_t i) const {
        return view_.marks[j].labelRank < view_.marks[i].labelRank;
    }

    // A label the picture does not show beside its symbol: left out as the layout leaves labels out, or
    // lost. The layout leaves a label out only for the labels it placed before it: the same label at the
    // same point, or one in each of its places.
    void judgeMissingLabel(std::size_t i) {
        const NdRouteMark& mark = view_.marks[i];
        const std::string& text = mark.label.front().text;
        for (std::size_t j = 0; j < view_.marks.size(); ++j)
            if (j != i && placedBefore(j, i) && found_[j] && view_.marks[j].label.front().text == text &&
                pixelsApart(view_.marks[j].point, mark.point) <= samePointPixels) {
                judged_.findings.push_back(
                    {true, mark.name + ": its label \"" + text + "\" shown once for " + view_.marks[j].name,
                     repeatException});
                return;
            }
        // Where the map's edge cuts off most of it, what shows of its ident stands where the layout put it.
        if (const std::optional<LabelMatch> cut = bestLabelMatch(i, true, true);
            cut && cut->score >= leastTextScore) {
            judged_.findings.push_back(
                {true, mark.name + ": its label \"" + text + "\" at " + pixelsAt(mark.point) + ", cut off",
                 cutException});
            return;
        }
        if (const std::optional<LabelMatch> ident = bestLabelMatch(i, true);
            ident && ident->score >= leastTextScore) {
            std::string lines;
            for (std::size_t line = 1; line < mark.label.size(); ++line)
                lines += (lines.empty() ? "\"" : " \"") + mark.label[line].text + "\"";
            judged_.findings.push_back(
                {true, mark.name + ": its ident stands beside it, its DATA lines do not read " + lines, ""});
            return;
        }
        // The places the labels placed before it may hold: where they were found, and every place of a
        // label whose point the picture does not show or whose places it cuts, which may stand there
        // unseen.
        std::vector<NdTextureBox> held;
        for (std::size_t j = 0; j < view_.marks.size(); ++j) {
            if (j == i || !placedBefore(j, i))
                continue;
            if (found_[j])
                held.push_back(*found_[j]);
            else if (!inRange_[j] || !judgeable_[j])
                for (int place = 0; place < 4; ++place)
                    held.push_back(placeBox(j, place));
        }
        bool freePlace = false;
        for (int place = 0; place < 4 && !freePlace; ++place)
            freePlace = std::none_of(held.begin(), held.end(), [&](const NdTextureBox& box) {
                return overlap(placeBox(i, place), box, overlapSlackPixels);
            });
        if (!freePlace) {
            judged_.findings.push_back(
                {true, mark.name + ": no label \"" + text + "\" beside it at " + pixelsAt(mark.point),
                 noRoomException});
            return;
        }
        std::string what = mark.name + ": no label \"" + text + "\" beside its symbol at " +
                           pixelsAt(mark.point) + ", where a place is free";
        const NdTextMatch elsewhere =
            reader_.findTextAnywhere(labels_[i].lines.front(), mark.label.front().colour, anywhereTextScore);
        if (elsewhere.score > 0) {
            const NdTexturePoint origin{static_cast<float>(elsewhere.origin.x),
                                        static_cast<float>(elsewhere.origin.y)};
            const NdTexturePoint beside{mark.point.x + besideX, mark.point.y + besideY};
            what += "; \"" + text + "\" stands at " + pixelsAt(origin) + ", " +
                    std::to_string(static_cast<int>(std::lround(pixelsApart(origin, beside)))) +
                    " pixels from the place beside it";
        } else {
            what += "; \"" + text + "\" shows nowhere in the map";
        }
        judged_.findings.push_back({true, what, ""});
    }

    const NdCrewView& view_;
    NdPictureReader reader_;
    std::vector<NdTexturePoint> star_, circle_;
    std::vector<bool> inRange_;
    std::vector<Label> labels_;
    std::vector<std::optional<NdTextureBox>> found_;
    std::vector<bool> judgeable_;
    NdMarksJudged judged_;
};

} // namespace

NdMarksJudged judgeRouteMarks(const NdCrewView& view, const standin::Picture& pixels, const NdFonts& fonts) {
    if (!view.map)
        return {};
    return MarksJudge(view, pixels, fonts).judge();
}

} // namespace flighttest
