// Every sample procedure flown through the lateral guidance by the scripted aircraft in the
// autopilot's mode, at 220 kt and 25 degrees of bank: every leg sequences in order, every fix is reached
// (left no more than half a mile beyond its turn anticipation), straight legs are held once established,
// and no message is repeated while a leg is flown.
#include "SampleRegionTest.h"
#include "tests/kit/GuidedFlight.h"
#include "tests/kit/LegKinds.h"

#include "nav/HMHoldingToManualTermination.h"
#include "nav/Runway.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

using namespace Corvane::Navigation;
using namespace sampletest;
using testkit::endsAtAFix;
using testkit::isStraight;

namespace {

constexpr double kSpeedKt = 220.0;
constexpr double kBankLimitDegrees = 25.0;
constexpr double kFrameSeconds = 0.5;
constexpr double kClimbFpm = 2000.0;
constexpr double kCrewEndsManualLegAfterSeconds = 30.0;
constexpr double kLongestFlightSeconds = 3.0 * 3600.0;
// Established on a leg: this close to it and on its desired track.
constexpr double kEstablishedNm = 0.05;
constexpr double kEstablishedDegrees = 5.0;
// How far beyond its turn anticipation (at least 0.2 NM) a fix may be left.
constexpr double kFixReachedWithinNm = 0.5;

// The cross-track errors on straight legs once established, over all flights.
struct CrossTrackRecord {
    void add(double crossTrackNm, const std::string& where) {
        samples.push_back(crossTrackNm);
        if (crossTrackNm > largestNm) {
            largestNm = crossTrackNm;
            largestWhere = where;
        }
    }
    double percentile95() const {
        std::vector<double> sorted = samples;
        const auto at = sorted.begin() + static_cast<long>(sorted.size() * 95 / 100);
        std::nth_element(sorted.begin(), at, sorted.end());
        return *at;
    }

    std::vector<double> samples;
    double largestNm = 0.0;
    std::string largestWhere;
};

// One flight plan flown: departures from the far end of their runway, climbing; arrivals level until
// the runway, then climbing out on the missed approach. Holds are flown once round; manual terminations
// are ended by the crew after half a minute. What goes wrong is kept and reported once the output is no
// longer captured.
class ProcedureFlight {
public:
    ProcedureFlight(const FlightRoute& plan, MagneticVariation& model, std::string what)
        : route_(plan), model_(model), what_(std::move(what)), departure_(!plan.sidId().empty()) {
        aircraft_.setBankLimit(kBankLimitDegrees);
    }

    void fly(CrossTrackRecord& crossTrack) {
        if (!(departure_ ? startDeparture() : startArrival()))
            return;
        destinationAt_ = static_cast<std::uint32_t>(route_.destinationIndex());
        lastLeg_ = departure_ ? destinationAt_ - 1 : route_.size() - 1;
        flight_ = std::make_unique<testkit::GuidedFlight>(aircraft_, route_, &model_);
        flight_->setPilot(testkit::GuidedFlight::Pilot::Autopilot);
        active_ = route_.activeWaypointIndex();
        streams_ = std::make_unique<testkit::CaptureStreams>();
        while (active_ <= lastLeg_ && step(crossTrack)) {
        }
        checkMessages();
        streams_.reset();
        checkFixesReached();
    }

    const std::vector<std::string>& problems() const { return problems_; }

private:
    // From the far end of the departure runway, lifting off; the legs after the runway (or after the
    // origin, when the first leg starts on the runway) are flown.
    bool startDeparture() {
        const Runway* runway = route_.origin()->active_runway_;
        if (runway == nullptr) {
            problems_.push_back("no departure runway");
            return false;
        }
        std::uint32_t first = static_cast<std::uint32_t>(route_.originIndex()) + 1;
        if (route_.waypoints()[first].asRunway() != nullptr)
            ++first;
        const double trueHeading =
            runway->hdg_ - model_.variationAt(*runway) * Corvane::Geometry::kDegreesPerRadian;
        const LatLonPair farEnd =
            destinationPoint(runway->position(), trueHeading * Corvane::Geometry::kRadiansPerDegree,
                             runway->length_m_.get() / 1852.0);
        aircraft_.placeAt(farEnd.latitude().degrees(), farEnd.longitude().degrees());
        aircraft_.setTrueTrack(trueHeading);
        aircraft_.setAltitude(runway->threshold_elevation_ft_.get() + 35.0);
        aircraft_.setVerticalSpeed(kClimbFpm);
        route_.setActiveWaypointIndex(first);
        return true;
    }

    // Arrivals are entered on the course of their first leg: from a lead-in fix 10 NM before their
    // first fix, so that a course reversal there (flown as a plain fix) is not asked to turn round.
    bool startArrival() {
        const Waypoint entry = route_.waypoints()[1];
        std::uint32_t next = 2;
        while (next + 1 < route_.size() && entry.distanceTo(route_.waypoints()[next]).get() < 1.0)
            ++next;
        const double trackDegrees = entry.courseTo(route_.waypoints()[next]).degrees();
        const double back = (trackDegrees + 180.0) * Corvane::Geometry::kRadiansPerDegree;
        route_.insertWaypoint(createWaypoint(destinationPoint(entry.position(), back, 10.0), "LEADIN"), 1, "",
                              false, false);
        const LatLonPair start = destinationPoint(entry.position(), back, 12.0);
        aircraft_.placeAt(start.latitude().degrees(), start.longitude().degrees());
        aircraft_.setTrueTrack(trackDegrees);
        aircraft_.setAltitude(route_.destination()->elevation_ft_.get() + 4000.0);
        route_.setActiveWaypointIndex(1);
        return true;
    }

    // One frame, or the start of the next leg; false when the flight is over.
    bool step(CrossTrackRecord& crossTrack) {
        if (route_.activeWaypointIndex() != active_) {
            enterLeg(route_.activeWaypointIndex());
            return true;
        }
        const Waypoint& leg = route_.waypoints()[active_];
        if (leg.isManualTermination() &&
            aircraft_.elapsedSeconds() - leg_start_seconds_ > kCrewEndsManualLegAfterSeconds) {
            if (active_ == lastLeg_)
                return false; // the crew takes over
            route_.setActiveWaypointIndex(active_ + 1);
            return true;
        }
        if (aircraft_.elapsedSeconds() > kLongestFlightSeconds) {
            problems_.push_back("still flying " + legName(active_));
            return false;
        }
        const Waypoint here = createWaypoint(
            LatLonPair::fromDegrees(aircraft_.latitudeDegrees(), aircraft_.longitudeDegrees()), "HERE");
        aircraft_.setMagneticVariation(model_.variationAt(here) * Corvane::Geometry::kDegreesPerRadian);
        try {
            flight_->frame(kFrameSeconds);
        } catch (const std::runtime_error& error) {
            if (std::string(error.what()) != "END OF ROUTE" || active_ != lastLeg_)
                problems_.push_back(std::string(error.what()) + " at " + legName(active_));
            return false;
        }
        if (route_.activeWaypointIndex() == active_ && isStraight(leg))
            recordCrossTrack(crossTrack);
        return true;
    }

    void enterLeg(std::uint32_t index) {
        checkMessages();
        if (index != active_ + 1)
            problems_.push_back("after " + legName(active_) + " came " + legName(index));
        active_ = index;
        streams_ = std::make_unique<testkit::CaptureStreams>();
        leg_start_seconds_ = aircraft_.elapsedSeconds();
        established_ = false;
        if (route_.holdAt(static_cast<int>(active_)) != nullptr)
            route_.setHoldExitArmed(active_, true);
        if (!departure_ && active_ == destinationAt_ + 1) {
            // Over the runway: the missed approach climbs from there.
            aircraft_.setAltitude(route_.destination()->elevation_ft_.get() + 50.0);
            aircraft_.setVerticalSpeed(kClimbFpm);
        }
    }

    void recordCrossTrack(CrossTrackRecord& crossTrack) {
        const LnavSequencer& lnav = flight_->lnav();
        const double crossTrackNm = std::fabs(lnav.cross_track_error_);
        const double offTrackDegrees =
            std::fabs(wrapDegrees(aircraft_.trueTrackDegrees() - lnav.desired_track_.degrees()));
        established_ =
            established_ || (crossTrackNm < kEstablishedNm && offTrackDegrees < kEstablishedDegrees);
        if (established_)
            crossTrack.add(crossTrackNm, what_ + ", leg " + legName(active_));
    }

    // The lines printed while the active leg was flown, each at most once.
    void checkMessages() {
        std::map<std::string, int> count;
        std::istringstream lines(streams_->out());
        for (std::string line; std::getline(lines, line);)
            if (++count[line] == 2)
                problems_.push_back("repeated while " + legName(active_) + " was active: " + line);
    }

    void checkFixesReached() {
        for (const testkit::GuidedFlight::Sequencing& sequencing : flight_->sequencings()) {
            if (!endsAtAFix(route_.waypoints()[sequencing.passed]))
                continue;
            const double reachedWithinNm = std::max(0.2, sequencing.anticipationNm) + kFixReachedWithinNm;
            if (sequencing.distanceToPassedNm > reachedWithinNm) {
                std::ostringstream problem;
                problem << "left " << legName(sequencing.passed) << " " << sequencing.distanceToPassedNm
                        << " NM away, its turn anticipation " << sequencing.anticipationNm << " NM";
                problems_.push_back(problem.str());
            }
        }
    }

    std::string legName(std::uint32_t index) const {
        return std::to_string(index) + " " + route_.waypoints()[std::min(index, lastLeg_)].id();
    }

    FlightRoute route_;
    MagneticVariation& model_;
    std::string what_;
    bool departure_;
    testkit::ScriptedAircraft aircraft_{0.0, 0.0, 0.0, kSpeedKt};
    std::unique_ptr<testkit::GuidedFlight> flight_;
    std::uint32_t destinationAt_ = 0;
    std::uint32_t lastLeg_ = 0;
    std::uint32_t active_ = 0;
    std::unique_ptr<testkit::CaptureStreams> streams_;
    double leg_start_seconds_ = 0.0;
    bool established_ = false;
    std::vector<std::string> problems_;
};

class SampleProceduresFlownByAutopilot : public SampleRegionTest {};

} // namespace

TEST_F(SampleProceduresFlownByAutopilot, EveryLegSequencesInOrderOnItsPath) {
    CrossTrackRecord crossTrack;
    int flights = 0;
    forEachSampleRoute([&](const FlightRoute& route, Waypoint&, const std::string& what) {
        ProcedureFlight flight(route, model_, what);
        flight.fly(crossTrack);
        for (const std::string& problem : flight.problems())
            ADD_FAILURE() << what << ": " << problem;
        ++flights;
    });
    EXPECT_GT(flights, 50);
    ASSERT_FALSE(crossTrack.samples.empty());
    EXPECT_LE(crossTrack.percentile95(), 0.05)
        << "95th percentile of the cross-track error on straight legs once established";
    EXPECT_LE(crossTrack.largestNm, 0.3) << "largest, at " << crossTrack.largestWhere;
}
