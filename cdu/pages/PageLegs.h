// PageLegs: the RTE LEGS page. It lists the legs of the shown route from the active waypoint on,
// five a page, with their courses and lengths, idents and constraints or predictions; the RTE DATA
// view lists times and fuel instead. Its left keys copy, delete and enter waypoints (idents, places,
// place-bearing-distance, place-bearing/place-bearing and along-track entries; a first-line entry
// flies direct), its right keys enter constraints, R6 the intercept course after a direct-to, and in
// the plan display the page steps the map centre. FPLN HOLD derives from it.
//
// The code is split along the page's seams: PageLegs.cpp the keys, PageLegsDisplay.cpp the display
// pass, PageLegsEntries.cpp the waypoint entry.
#pragma once

#include "cdu/PageField.h"
#include "cdu/pages/CourseReference.h"
#include "cdu/pages/FMSPageBase.h"
#include "util/DataRef.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Navigation {
class FlightRoute;
class Waypoint;
} // namespace Corvane::Navigation

namespace VorlundQ8 {

// What RTE LEGS shows: the legs, or the route data (RTE DATA) that R6 and L6 switch to.
enum class RouteDataMode : int { Legs = 0, RouteData = 1 };

class FMSPerformance;
struct VerticalReferences;

class PageLegs : public FMSPageBase {
public:
    // L1-L5 in the LEGS view: an empty scratchpad copies the line, DELETE deletes it, anything else is
    // entered there (the RTE DATA lines take nothing, what was typed staying); R1-R5 a constraint (R1 of
    // the first page, the active waypoint's, does nothing), in the RTE DATA view WIND FORECAST. L6 in the
    // LEGS view: ERASE of the displayed route's modification, else the other route; in the RTE DATA view
    // LEGS. R6 the intercept course while one is proposed; else STEP (plan display), RTE DATA or
    // ACTIVATE; in the RTE DATA view the WIND FORECAST page.
    explicit PageLegs(PageContext& context);
    ~PageLegs() override;

    // LEGS view, first page; then the display pass writes the rest.
    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override { return page_index_; }
    int pageCount() const { return page_count_; }
    RouteDataMode routeDataMode() const { return route_data_mode_; }
    // The course of a direct-to's intercept, proposed or entered (whole degrees); none without one.
    std::optional<int> interceptCourse() const { return intercept_course_; }
    bool interceptCourseEntered() const { return intercept_course_entered_; }
    // The waypoint waiting to be placed by the next line entry; null when none waits.
    const Corvane::Navigation::Waypoint* copiedWaypoint() const { return copied_waypoint_.get(); }

    // EXEC on this page: an entered intercept course puts "INTC" before the active waypoint of the
    // route being activated, so that it is joined on that course; a proposed one only brings the
    // present-position waypoint up to date. The course is then forgotten.
    void beforeExecute(Corvane::Navigation::FlightRoute& route) override;
    // A modification began or ended: a course proposed or entered for another one must not be applied.
    void forgetModificationEntries() override;

protected:
    // The legs' lines 1 to 5 alone: the page deriving declares its own sixth line.
    struct LegLinesOnly {};
    PageLegs(PageContext& context, LegLinesOnly);

    // The route the page shows: the displayed route, or the modification copy of the active one. Its
    // constraints and shown waypoint are edited in place.
    Corvane::Navigation::FlightRoute* shownRoute() const;
    // The route index of line `line` (1-5) of the page shown.
    int lineIndex(const Corvane::Navigation::FlightRoute& route, int line) const;
    // The copied waypoint, after it is given up when the scratchpad no longer shows its ident.
    Corvane::Navigation::Waypoint* pendingCopiedWaypoint();
    bool isPlanMode() const;
    bool displayedRouteIsActive() const;
    bool displayedRouteIsToActivate() const;
    // The course of a direct-to belongs to the active route's modification: shown and entered on R6
    // only while that route is displayed.
    bool showsInterceptCourse() const;

    CourseReference course_reference_;
    // The waypoint waiting to be placed by the next line entry: a line's copy, or a built waypoint
    // whose insertion failed. It is given up once the scratchpad no longer shows its ident.
    std::unique_ptr<Corvane::Navigation::Waypoint> copied_waypoint_;
    int copied_index_ = 0;

private:
    void declareLegLines();
    Corvane::CDU::EntryOutcome enterLeftLine(int line, const std::string& entry);
    Corvane::CDU::EntryOutcome enterRightLine(int line, const std::string& entry);
    // The sixth line's keys of the LEGS page.
    void leftSixthLine();
    Corvane::CDU::EntryOutcome rightSixthLine(const std::string& entry);
    void enterWaypoint(int line);
    void enterConstraint(int line);
    void copyLineToScratchpad(int line);
    void deleteWaypoint(int line);
    // The one database entry of the ident, else the first of several that the edited route holds from
    // its active waypoint on; none otherwise.
    std::unique_ptr<Corvane::Navigation::Waypoint> lookupIdent(const std::string& ident);
    void writeLegsTitle();
    void writeLeg(const Corvane::Navigation::FlightRoute& route, int index, unsigned line,
                  const VerticalReferences& references);
    std::string legLabel(const Corvane::Navigation::FlightRoute& route, int index) const;
    void writeRouteData(const Corvane::Navigation::Waypoint& waypoint, unsigned line);
    void writeSixthLine();

    // The waypoint entry's forms; those answering bool say whether they applied.
    bool enterPlaceBearingDistance(const std::string& placeAndBearing, double distanceNm, int lineIndex);
    // Applies when the fix is on the route ahead, short of its last waypoint.
    bool enterAlongTrack(const std::string& fixIdent, double distanceNm, int lineIndex);
    bool enterPlaceBearingPlaceBearing(const std::vector<std::string>& tokens, int lineIndex);
    bool enterPosition(const std::string& text, int lineIndex);
    void enterIdent(const std::string& ident, int lineIndex);
    // Names a built waypoint after its reference ident and places it.
    void placePilotWaypoint(Corvane::Navigation::Waypoint waypoint, const std::string& referenceIdent,
                            int lineIndex);
    // Inserts the held waypoint at the line (a direct-to on the first line of the first page); it
    // stays held when the insertion fails.
    void placeHeldWaypoint(int lineIndex);
    void placeSelectedDirectTo();
    void directTo(Corvane::Navigation::FlightRoute& route, const Corvane::Navigation::Waypoint& waypoint);

    FMSPerformance* const performance_;
    int page_count_ = 1;
    int page_index_ = 0;
    RouteDataMode route_data_mode_ = RouteDataMode::Legs;
    Corvane::Navigation::FlightRoute* edited_route_ = nullptr;
    std::optional<int> intercept_course_; // whole degrees
    bool intercept_course_entered_ = false;
    std::map<std::string, int> pilot_waypoint_counters_;
    // The SELECT DESIRED WPT page's choice for a first-line entry (owned; the request's output slot),
    // flown direct when the page shows again, as a single match is.
    Corvane::Navigation::Waypoint* selected_direct_to_ = nullptr;
    Sablek::DataRef<float> pilot_altitude_;
};

} // namespace VorlundQ8
