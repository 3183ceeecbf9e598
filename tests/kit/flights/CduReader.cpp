/*
 * Reads CDU pages as a crew would. It presses keys through the FlightScenario, lets frames run
 * until the page is drawn, then takes text and colour rows from the FMS's page manager and parses
 * them with regular expressions. show() is the usual way in; routeData and vnavPages go on from
 * there with further presses and page turns. Rows are read by index, with odd rows holding labels
 * and even rows the data beneath them. A figure not found in the text comes back as none.
 */
#include "tests/kit/flights/CduReader.h"

#include "tests/kit/CduScreen.h"
#include "tests/kit/flights/FlightScenario.h"

#include "core/FMS.h"

#include <regex>

namespace testkit {

namespace {

// The page manager blanks the screen for five frames after a page change; the page is written after.
constexpr int framesUntilPageDrawn = 8;
// Caps the page turns in RTE DATA, so a title that never reads as the last page cannot keep the
// loop going.
constexpr int mostRouteDataPages = 12;
// The character in a row's colour string that magentaRuns treats as magenta.
constexpr char magenta = '5';

bool isPageNumberOfLast(const std::string& title) {
    std::smatch match;
    static const std::regex pageOf(R"((\d+)/(\d+)\s*$)");
    // A title without N/M at its end counts as the last page, and so does one where N equals M:
    // "2/3" is not the last, "3/3" is.
    return !std::regex_search(title, match, pageOf) || match[1] == match[2];
}

std::optional<double> tonnesIn(const std::string& text) {
    std::smatch match;
    // Takes the first figure with one decimal: "12.4" gives 12.4, and "---" gives none.
    static const std::regex tonnes(R"((\d+\.\d))");
    if (!std::regex_search(text, match, tonnes))
        return std::nullopt;
    return std::stod(match[1]);
}

// The magenta runs of a row, each with the text it covers.
std::vector<std::string> magentaRuns(const std::string& text, const std::string& colours) {
    std::vector<std::string> runs;
    for (std::size_t at = 0; at < text.size();) {
        // A space ends a run even in magenta, so a magenta "280/ 5000" gives two runs, "280/" and
        // "5000".
        if (colours[at] != magenta || text[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && colours[end] == magenta && text[end] != ' ')
            ++end;
        runs.push_back(text.substr(at, end - at));
        at = end;
    }
    return runs;
}

} // namespace

void CduReader::waitUntilDrawn() {
    // Runs more frames than the five blank ones after a page change, so the rows read next belong
    // to the new page.
    for (int i = 0; i < framesUntilPageDrawn; ++i)
        scenario_.frame();
}

void CduReader::show(const std::string& key) {
    scenario_.clearMessages();
    scenario_.press(key);
    waitUntilDrawn();
}

std::string CduReader::row(unsigned index) const {
    return cduRowText(scenario_.fms().page_manager_, index);
}

std::string CduReader::colours(unsigned index) const {
    return cduRow(scenario_.fms().page_manager_, index).colours;
}

std::optional<ShownTime> CduReader::timeIn(const std::string& text) {
    std::smatch match;
    static const std::regex time(R"(\b(\d\d)(\d\d)Z)");
    if (!std::regex_search(text, match, time))
        return std::nullopt;
    // HHMMZ becomes minutes of the day: "1432Z" gives 14*60+32 = 872. The \b keeps the digits of a
    // longer number such as "11432Z" from matching.
    return ShownTime{std::stoi(match[1]) * 60 + std::stoi(match[2])};
}

// "280", ".780", "M.780" or "M. 78" (the page's "%3d" of the Mach's thousandths).
std::optional<ShownSpeed> CduReader::speedIn(const std::string& text) {
    std::smatch match;
    static const std::regex mach(R"(^M?\.\s*(\d{1,3})$)");
    static const std::regex knots(R"(^(\d{2,3})$)");
    const std::string figure = trimmed(text);
    // Mach is tried first: "M. 78" gives 78/1000 = 0.078, ".780" gives 0.780, and "280" falls
    // through to 280 knots.
    if (std::regex_match(figure, match, mach))
        return ShownSpeed{true, std::stoi(match[1]) / 1000.0, ""};
    if (std::regex_match(figure, match, knots))
        return ShownSpeed{false, std::stod(match[1]), ""};
    return std::nullopt;
}

std::vector<RouteDataLine> CduReader::routeData() {
    std::vector<RouteDataLine> lines;
    show("legs");
    // The RTE DATA prompt sits on row 12 of LEGS; without it nothing is pressed and the list comes
    // back empty.
    if (row(12).find("RTE DATA>") == std::string::npos)
        return lines;
    scenario_.press("RLSK6");
    waitUntilDrawn();
    // A line holds an ETA or dashes, the ident, fuel or dashes, then the W> prompt; timeIn and
    // tonnesIn turn dashes into none.
    static const std::regex line(R"(^(\d{4}|----)Z\s+(\S+)\s+(\d+\.\d|---)\s+W>)");
    for (int page = 0; page < mostRouteDataPages; ++page) {
        // Five data lines per page, on rows 2, 4, 6, 8 and 10.
        for (unsigned shown = 1; shown <= 5; ++shown) {
            std::smatch match;
            const std::string text = row(2 * shown);
            if (!std::regex_search(text, match, line))
                continue;
            RouteDataLine read;
            read.ident = match[2];
            read.eta = timeIn(text);
            read.fuelT = tonnesIn(match[3]);
            lines.push_back(read);
        }
        // Checked before turning the page, so the last page is read once and NEXT PAGE is never
        // pressed past it.
        if (isPageNumberOfLast(row(0)))
            break;
        scenario_.press("next_page");
        waitUntilDrawn();
    }
    show("legs");
    return lines;
}

ProgressPage CduReader::progress() {
    ProgressPage page;
    show("prog");
    // Distance, ETA and fuel at the end of the data row; the ident is taken separately, from the
    // first eight columns.
    static const std::regex figures(R"((\d+)\s+(\d{4}|----)Z\s+(\d+\.\d|--\.-)\s*$)");
    for (unsigned line = 1; line <= 3; ++line) {
        // Labels are on rows 1, 3 and 5. Only TO, NEXT and DEST lines are kept, so a page showing
        // fewer of them gives fewer lines.
        const std::string label = trimmed(row(2 * line - 1).substr(0, 6));
        if (label != "TO" && label != "NEXT" && label != "DEST")
            continue;
        const std::string text = row(2 * line);
        ProgressLine read;
        read.label = label;
        read.ident = trimmed(text.substr(0, 8));
        std::smatch match;
        if (std::regex_search(text, match, figures)) {
            read.distanceNm = std::stoi(match[1]);
            read.eta = timeIn(text);
            read.fuelT = tonnesIn(match[3]);
        }
        page.lines.push_back(read);
    }
    const std::string label = row(7);
    // Row 7's label says which vertical point row 8 describes; if both appeared, the later one,
    // T/D, would be kept.
    for (const char* point : {"TO T/C", "TO T/D"})
        if (label.find(point) != std::string::npos)
            page.verticalPoint = point;
    const std::string line4 = row(8);
    std::smatch match;
    static const std::regex verticalPoint(R"((\d+)NM\s*$)");
    if (!page.verticalPoint.empty() && std::regex_search(line4, match, verticalPoint)) {
        page.verticalPointNm = std::stoi(match[1]);
        // The ETA is searched past the first eight columns, which hold SEL SPD, so that figure
        // cannot be read as a time.
        page.verticalPointEta = timeIn(line4.substr(8));
    }
    page.selectedSpeed = trimmed(line4.substr(0, 8));
    return page;
}

VnavPageReading CduReader::vnavPage() {
    show("vnav");
    return readVnavScreen();
}

std::vector<VnavPageReading> CduReader::vnavPages() {
    std::vector<VnavPageReading> pages{vnavPage()};
    // Two NEXT PAGE presses after the page VNAV opens on give three readings, in the order the
    // presses bring them up.
    for (int next = 0; next < 2; ++next) {
        scenario_.press("next_page");
        waitUntilDrawn();
        pages.push_back(readVnavScreen());
    }
    return pages;
}

VnavPageReading CduReader::readVnavScreen() const {
    VnavPageReading page;
    std::smatch number;
    const std::string titleRow = row(0);
    // The page number comes from an "N/3" at the end of the title; without one, page stays 0.
    if (std::regex_search(titleRow, number, std::regex(R"((\d)/3\s*$)")))
        page.page = std::stoi(number[1]);
    page.title = trimmed(std::regex_replace(titleRow, std::regex(R"(\d+/\d+\s*$)"), ""));
    page.active = page.title.rfind("ACT ", 0) == 0;
    const bool cruise = page.page == 2;

    std::smatch match;
    static const std::regex titleKnots(R"(ACT (\d{3}) ?KTS? )");
    static const std::regex titleMach(R"(ACT (M\.\s*\d{1,3}) )");
    // A speed in the title wins. The knots form accepts KT or KTS, with or without a space before
    // it.
    if (std::regex_search(page.title, match, titleKnots))
        page.target = ShownSpeed{false, std::stod(match[1]), "title"};
    else if (std::regex_search(page.title, match, titleMach) && (page.target = speedIn(match[1])))
        page.target->where = "title";

    // What the page shows in magenta is what is flown; on CRZ the ECON SPD line is its Mach.
    for (unsigned line = 1; line <= 3 && page.target == std::nullopt; ++line) {
        const std::string text = row(2 * line);
        const std::string colour = colours(2 * line);
        for (const std::string& run : magentaRuns(text, colour)) {
            std::string figure = run;
            const std::size_t slash = figure.find('/');
            if (slash != std::string::npos)
                figure = slash == 0 ? figure.substr(1) : figure.substr(0, slash);
            if (std::optional<ShownSpeed> speed = speedIn(figure)) {
                speed->where = "line " + std::to_string(line);
                page.target = speed;
                break;
            }
        }
    }
    // On CRZ with no speed in magenta, a Mach at the start of row 4 is taken: ECON SPD's figure.
    if (cruise && page.target == std::nullopt) {
        std::smatch mach;
        const std::string line2 = row(4);
        if (std::regex_search(line2, mach, std::regex(R"(^(\.\d{3}))")))
            if ((page.target = speedIn(mach[1])))
                page.target->where = "ECON SPD";
    }
    if (cruise) {
        const std::string line3 = row(6);
        page.destinationEta = timeIn(line3);
        const std::size_t slash = line3.find("Z/");
        // Fuel is read after "Z/", so the ETA's digits are not taken for it.
        if (slash != std::string::npos)
            page.destinationFuelT = tonnesIn(line3.substr(slash + 2));
    }
    std::smatch at;
    const std::string label1 = row(1);
    // CLB and DES name the waypoint of the next constraint at the end of row 1 and show its pair
    // at the end of row 2: "240/ 10000" gives 240 kt and 10000 ft.
    if (!cruise && std::regex_search(label1, at, std::regex(R"(AT (\S+)\s*$)"))) {
        ShownConstraint constraint;
        constraint.ident = at[1];
        std::smatch figures;
        const std::string line1 = row(2);
        if (std::regex_search(line1, figures, std::regex(R"((\d+)/\s*(\d+)\s*$)"))) {
            constraint.speedKt = std::stoi(figures[1]);
            constraint.altitudeFt = std::stoi(figures[2]);
        }
        page.nextConstraint = constraint;
    }
    return page;
}

std::optional<ShownTime> CduReader::holdFixEta() {
    show("hold");
    // The ETA is read only when row 3 labels it FIX ETA; otherwise the result is none, whatever
    // row 4 holds.
    if (row(3).find("FIX ETA") == std::string::npos)
        return std::nullopt;
    return timeIn(row(4));
}

} // namespace testkit
