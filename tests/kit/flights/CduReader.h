// The CDU's figures as a crew reads them off the screen: the pilot calls up a page with its keys, waits
// for it to be drawn and reads its rows. Only what the screen shows counts: a figure the model holds but
// the page does not show is none, and a figure the page shows under a point's name is that point's,
// whatever the model says. Times of day are minutes of the day (HHMM as shown), fuel tonnes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testkit {

class FlightScenario;

// A time of day as the CDU shows it, HHMM: the minute it names.
struct ShownTime {
    int minuteOfDay = 0;
};

// One line of LEGS in its RTE DATA view.
struct RouteDataLine {
    std::string ident;
    std::optional<ShownTime> eta;
    std::optional<double> fuelT;
};

// One of PROGRESS's TO, NEXT and DEST lines.
struct ProgressLine {
    std::string label; // "TO", "NEXT" or "DEST"
    std::string ident;
    std::optional<int> distanceNm;
    std::optional<ShownTime> eta;
    std::optional<double> fuelT;
};

// The first page of PROGRESS.
struct ProgressPage {
    std::vector<ProgressLine> lines;
    std::string verticalPoint; // "TO T/C", "TO T/D", or empty
    std::optional<int> verticalPointNm;
    std::optional<ShownTime> verticalPointEta;
    std::string selectedSpeed; // SEL SPD as shown: "280" or ".780"
};

// A speed as a page shows it: knots, or a Mach number.
struct ShownSpeed {
    bool mach = false;
    double value = 0;
    std::string where; // the page and line it was read from
};

// The next constraint CLB and DES show, "AT RAVEN" over 240/10000: the waypoint's predicted speed and its
// altitude constraint (or predicted altitude without one).
struct ShownConstraint {
    std::string ident;
    std::optional<int> speedKt, altitudeFt;
};

// A VNAV page, with what it shows as the speed flown.
struct VnavPageReading {
    int page = 0;                     // 1 CLB, 2 CRZ, 3 DES
    std::string title;                // as shown, "ACT ECON CRZ"
    bool active = false;              // the title says ACT
    std::optional<ShownSpeed> target; // none when the page names no target
    // The destination's ETA and fuel on CRZ; none elsewhere or when not shown.
    std::optional<ShownTime> destinationEta;
    std::optional<double> destinationFuelT;
    std::optional<ShownConstraint> nextConstraint; // CLB and DES
};

class CduReader {
public:
    explicit CduReader(FlightScenario& scenario) : scenario_(scenario) {}

    // Every page of LEGS in its RTE DATA view, from the active waypoint on; empty when the view cannot be
    // called up. The pilot leaves the page on LEGS.
    std::vector<RouteDataLine> routeData();
    ProgressPage progress();
    // The VNAV page the VNAV key calls up.
    VnavPageReading vnavPage();
    // All three, from the one the VNAV key calls up on with NEXT PAGE.
    std::vector<VnavPageReading> vnavPages();
    // The HOLD page's FIX ETA, when it shows one.
    std::optional<ShownTime> holdFixEta();

    // Reading rows of the screen as it stands.
    VnavPageReading readVnavScreen() const;
    static std::optional<ShownTime> timeIn(const std::string& text);
    static std::optional<ShownSpeed> speedIn(const std::string& text);

private:
    // The page of `key` called up and drawn.
    void show(const std::string& key);
    void waitUntilDrawn();
    std::string row(unsigned index) const;
    std::string colours(unsigned index) const;

    FlightScenario& scenario_;
};

} // namespace testkit
