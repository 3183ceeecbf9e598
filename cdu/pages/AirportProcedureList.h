// AirportProcedureList: the procedures of one kind that the navigation database holds for an
// airport, or for one of its runways, kept until the airport or the runway asked for changes. The
// departure and arrival pages ask on every frame; the list shares the database's procedures instead
// of copying them, and asks again only when the route's airport or runway is another one. A large
// procedure file is read a step per frame, so that no frame waits for all of it; the list stays empty
// and says it is loading meanwhile. The procedures listed carry no legs: NavDatabase::withLegs gives the
// one chosen with them.
#pragma once

#include "navdb/NavDatabase.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace VorlundQ8 {

template <class ProcedureType> class AirportProcedureList {
public:
    using Shared = std::shared_ptr<const ProcedureType>;
    using Clock = std::chrono::steady_clock;

    // The airport's procedures, or with a runway ident those valid for that runway, once its file has
    // been read: until then each call reads on in it until the deadline. True when the list was filled
    // again (earlier references into it are then gone).
    bool refresh(Corvane::Database::NavDatabase& database, const std::string& airportIdent,
                 const std::string& runwayIdent, Clock::time_point deadline) {
        if (filled_ && airportIdent == airport_ident_ && runwayIdent == runway_ident_)
            return false;
        procedures_.clear();
        filled_ = false;
        loading_ = database.loadProceduresInSteps(airportIdent, deadline) ==
                   Corvane::Database::ProcedureLoad::Reading;
        if (loading_)
            return false;
        // A file that failed leaves the list empty; the database has reported it.
        database.shareProcedures(airportIdent, runwayIdent, procedures_);
        airport_ident_ = airportIdent;
        runway_ident_ = runwayIdent;
        filled_ = true;
        return true;
    }
    // The next refresh asks the database again.
    void forget() {
        procedures_.clear();
        filled_ = false;
        loading_ = false;
    }

    // The airport's file is being read.
    bool loading() const { return loading_; }
    const std::vector<Shared>& procedures() const { return procedures_; }
    size_t size() const { return procedures_.size(); }
    const ProcedureType& operator[](size_t index) const { return *procedures_[index]; }

private:
    bool filled_ = false;
    bool loading_ = false;
    std::string airport_ident_;
    std::string runway_ident_;
    std::vector<Shared> procedures_;
};

} // namespace VorlundQ8
