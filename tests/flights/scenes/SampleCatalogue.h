// What the sample region offers a crew planning a flight, read once from its navigation data: the
// airports with their runways, departures, arrivals and approaches (each with its transitions and the
// fix where it ends or begins), the airways, and a way along airways and direct legs from one fix to
// another, as a crew types it on RTE page 2 (VIA and TO).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace scenes {

struct GeoPoint {
    double latitudeDegrees = 0;
    double longitudeDegrees = 0;
};

double distanceNm(const GeoPoint& a, const GeoPoint& b);

// A fix by its ident and where it lies.
struct NamedFix {
    std::string ident;
    GeoPoint position;
};

// One way to fly a procedure: its runway (none where it serves every runway), its transition (a
// departure's may be none; an arrival or approach with transitions goes into the route with one), and
// the fix the en-route part meets: where a departure ends, where an arrival or approach begins. `fixes`
// lists the fixes it flies, in order; `finalFixes` an approach's own, after its transition.
struct ProcedureWay {
    std::string procedure;
    std::string runway;
    std::string transition;
    NamedFix meets;
    std::vector<std::string> fixes;
    std::vector<std::string> finalFixes;
};

struct AirportOffer {
    std::string ident;
    GeoPoint position;
    double elevationFt = 0;
    std::vector<std::string> runways;
    std::vector<ProcedureWay> departures;
    std::vector<ProcedureWay> arrivals;
    std::vector<ProcedureWay> approaches;
    // The ILS of each runway that has one: its frequency in 10 kHz (10930 for 109.30 MHz).
    std::map<std::string, int> ilsFrequencies;
};

// One line of RTE page 2: an airway and the fix it is flown to, or a fix flown to directly (no airway).
struct ViaTo {
    std::string via;
    std::string to;
};

class SampleCatalogue {
public:
    // Built on first use, from the sample navigation data.
    static const SampleCatalogue& get();

    const std::vector<AirportOffer>& airports() const { return airports_; }
    const AirportOffer& airport(const std::string& ident) const;
    // The fixes of the airways, by ident.
    const std::map<std::string, GeoPoint>& fixes() const { return fixes_; }

    // An ident the navigation database names: a waypoint or a navaid, not a fix of the procedures alone.
    bool inDatabase(const std::string& ident) const { return database_idents_.count(ident) != 0; }

    // From `from` to `to` along airways where they lead there (each in the direction it is listed: the
    // database's airways are one-way) and direct legs where they do not, the shortest way found, each
    // direct leg counted `directPenalty` times its length; as VIA/TO lines (`from` not among them). Empty
    // when `from` is `to`.
    std::vector<ViaTo> enroute(const NamedFix& from, const NamedFix& to, double directPenalty) const;
    // The length of a way from `from` through its lines.
    double lengthNm(const NamedFix& from, const std::vector<ViaTo>& way) const;

private:
    SampleCatalogue();
    struct Segment {
        std::string airway, from, to;
    };

    std::vector<AirportOffer> airports_;
    std::map<std::string, GeoPoint> fixes_;
    std::vector<Segment> segments_;
    std::set<std::string> database_idents_;
};

} // namespace scenes
