// AirportProcedureList: the procedures of one kind that the navigation database holds for an
// airport, or for one of its runways, kept until the airport or the runway asked for changes. The
// departure and arrival pages ask on every frame; the database copies whole procedures on each
// query, so the pages ask it again only when the route's airport or runway is another one.
#pragma once

#include "navdb/NavDatabase.h"

#include <string>
#include <vector>

namespace VorlundQ8 {

template <class ProcedureType> class AirportProcedureList {
public:
    using AllQuery = int (Corvane::Database::NavDatabase::*)(const std::string&, std::vector<ProcedureType>&);
    using RunwayQuery = int (Corvane::Database::NavDatabase::*)(const std::string&, const std::string&,
                                                                std::vector<ProcedureType>&);

    AirportProcedureList(AllQuery all, RunwayQuery forRunway) : all_(all), for_runway_(forRunway) {}

    // The airport's procedures, or with a runway ident those valid for that runway. True when the
    // list was read again (earlier references into it are then gone).
    bool refresh(Corvane::Database::NavDatabase& database, const std::string& airportIdent,
                 const std::string& runwayIdent) {
        if (filled_ && airportIdent == airport_ident_ && runwayIdent == runway_ident_)
            return false;
        procedures_.clear();
        filled_ = false;
        if (runwayIdent.empty())
            (database.*all_)(airportIdent, procedures_);
        else
            (database.*for_runway_)(airportIdent, runwayIdent, procedures_);
        airport_ident_ = airportIdent;
        runway_ident_ = runwayIdent;
        filled_ = true;
        return true;
    }
    // The next refresh asks the database again.
    void forget() {
        procedures_.clear();
        filled_ = false;
    }

    const std::vector<ProcedureType>& procedures() const { return procedures_; }
    size_t size() const { return procedures_.size(); }
    const ProcedureType& operator[](size_t index) const { return procedures_[index]; }

private:
    AllQuery all_;
    RunwayQuery for_runway_;
    bool filled_ = false;
    std::string airport_ident_;
    std::string runway_ident_;
    std::vector<ProcedureType> procedures_;
};

} // namespace VorlundQ8
