// The procedures of the per-airport procedure files: loading on first use and the queries of the
// departure and arrival pages.
#include "navdb/NavDatabase.h"

#include "navdb/ProcedureParser.h"

#include <iostream>
#include <stdexcept>
#include <sys/stat.h>

namespace Corvane {
namespace Database {

using Navigation::Airport;
using Navigation::Approach;
using Navigation::Procedure;
using Navigation::StandardRoute;

namespace {

// Procedure files sit in this folder under navdata_dir_, one per airport, named by the airport
// ident followed by ".txt".
const char kProcedureFolder[] = "Proc/";

// The ident becomes part of a path: it must stay a plain file name inside the procedure folder.
bool isPlainFileName(const std::string& ident) {
    // The set is built with an explicit length of 3 so that the NUL byte is part of it; an ident
    // holding a slash, backslash, NUL or ".." anywhere, such as "../X" or "A..B", is refused.
    return !ident.empty() && ident.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           ident.find("..") == std::string::npos;
}

} // namespace

NavDatabase::ProcedureFileStamp NavDatabase::procedureFileStamp(const std::string& path) {
    // One look at the file: the pages ask on every frame.
    ProcedureFileStamp stamp;
    // When stat fails the stamp keeps exists false and size 0, so two looks at a file that is
    // still missing give equal stamps.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    // Something other than a regular file still counts as existing but gets size 0, so its stamp
    // differs from that of a missing file.
    stamp.size = S_ISREG(status.st_mode) ? static_cast<std::uintmax_t>(status.st_size) : 0;
    stamp.modified = status.st_mtim;
    return stamp;
}

// The largest time point as the deadline lets the read go on without stopping for time; any result
// other than Loaded gives false.
bool NavDatabase::loadProcedures(const std::string& airportIdent) {
    return readProcedures(airportIdent, ProcedureParser::Clock::time_point::max()) == ProcedureLoad::Loaded;
}

ProcedureLoad NavDatabase::loadProceduresInSteps(const std::string& airportIdent,
                                                 std::chrono::steady_clock::time_point deadline) {
    // An airport already read answers Loaded without looking at its file again, so a later change
    // to that file is not picked up.
    if (procedures_.count(airportIdent) != 0)
        return ProcedureLoad::Loaded;
    return readProcedures(airportIdent, deadline);
}

ProcedureLoad NavDatabase::readProcedures(const std::string& airportIdent,
                                          std::chrono::steady_clock::time_point deadline) {
    // The pages ask on every frame: an ident that names no single airport, or that cannot name a
    // file, is reported once.
    if (unusable_procedure_idents_.count(airportIdent) != 0)
        return ProcedureLoad::Failed;
    try {
        // A request for another ident drops the read in progress, parser and all, and starts
        // afresh; the same ident goes on from where its parser stopped.
        if (!procedure_read_ || procedure_read_->ident != airportIdent) {
            procedure_read_.reset();
            std::vector<Airport> airports;
            // Both no match and several matches make the ident unusable; it is remembered before
            // the throw, so later calls return Failed at once, with no look-up and no second
            // message.
            if (findAirports(airportIdent, airports) != 1) {
                unusable_procedure_idents_.insert(airportIdent);
                throw std::runtime_error("No airport found to attach procedures to.");
            }
            if (!isPlainFileName(airportIdent)) {
                unusable_procedure_idents_.insert(airportIdent);
                throw std::runtime_error("Airport ident not usable as a file name: " + airportIdent);
            }
            // For example, navdata_dir_ "/data/" and ident "KSEA" give "/data/Proc/KSEA.txt".
            const std::string path = navdata_dir_ + kProcedureFolder + airportIdent + ".txt";
            // The pages ask on every frame: a file that failed is read (and reported) again only once
            // it has changed.
            const ProcedureFileStamp stamp = procedureFileStamp(path);
            const auto failed = failed_procedure_files_.find(airportIdent);
            // The stamps compare existence, size and modification time, so a file that is still
            // missing or unchanged fails silently, while one that appears or changes is read
            // again.
            if (failed != failed_procedure_files_.end() && failed->second == stamp)
                return ProcedureLoad::Failed;
            // The parser is made only once the ProcedureRead exists, so that it is given that
            // record's own airport, which lives as long as the parser does.
            procedure_read_.reset(new ProcedureRead{airportIdent, airports.front(), stamp, nullptr});
            procedure_read_->parser = std::make_unique<ProcedureParser>(
                procedure_read_->airport, this, magnetic_variation_, path, ProcedureParser::InSteps{});
        }
        // False means the deadline passed with more of the file left to read; everything needed to
        // go on stays in procedure_read_.
        if (!procedure_read_->parser->parseUntil(deadline))
            return ProcedureLoad::Reading;
        // emplace leaves an entry already stored for the ident in place, so a second full read
        // through loadProcedures keeps the first result.
        procedures_.emplace(airportIdent, AirportProcedures{procedure_read_->airport,
                                                            procedure_read_->parser->takeProcedures()});
        procedure_read_.reset();
        // A success clears any earlier failure record, so a later failure is judged against the
        // new stamp.
        failed_procedure_files_.erase(airportIdent);
        return ProcedureLoad::Loaded;
    } catch (const std::exception& error) {
        // Only failures after the read has started leave a stamp here, including a parser that
        // throws on construction; unusable idents are kept in their own set instead.
        if (procedure_read_) {
            failed_procedure_files_[airportIdent] = procedure_read_->stamp;
            procedure_read_.reset();
        }
        std::cerr << error.what() << std::endl;
        return ProcedureLoad::Failed;
    }
}

template <class T>
int NavDatabase::shareProcedures(const std::string& airportIdent, const std::string& runwayIdent,
                                 std::vector<std::shared_ptr<const T>>& list) const {
    const auto found = procedures_.find(airportIdent);
    if (found == procedures_.end())
        return 0;
    int count = 0;
    const StoredProcedures& stored = found->second.stored;
    // Departures, arrivals and approaches are stored apart; each list takes those of its own class.
    for (const auto* kind : {&stored.sids, &stored.stars_and_approaches})
        for (const auto& procedure : *kind) {
            // The cast picks the class: for Approach, only the approach entries of
            // stars_and_approaches pass, and every SID is passed over.
            std::shared_ptr<const T> wanted = std::dynamic_pointer_cast<const T>(procedure.second.procedure);
            // An empty runway ident takes every procedure of the class.
            if (wanted && (runwayIdent.empty() || wanted->isValidForRunway(runwayIdent))) {
                list.push_back(std::move(wanted));
                ++count;
            }
        }
    return count;
}

// The stored entry is found by name in every loaded airport and then checked by address, so an
// equal copy, or a procedure that no airport stores, falls through and is returned without legs.
template <class T> T NavDatabase::withLegs(const T& stored) {
    T copy(stored);
    for (const auto& airport : procedures_) {
        const StoredProcedures& procedures = airport.second.stored;
        for (const auto* kind : {&procedures.sids, &procedures.stars_and_approaches}) {
            const auto found = kind->find(stored.name_);
            if (found == kind->end() || found->second.procedure.get() != &stored)
                continue;
            // Legs are built for the airport kept with the stored procedures, the one the file's
            // read used.
            ProcedureLegBuilder builder(airport.second.airport, this, magnetic_variation_);
            builder.keepNoticesToItself();
            appendStoredLegs(copy, found->second.legs, procedures.leg_text, builder);
            return copy;
        }
    }
    return copy;
}

template <class T>
int NavDatabase::appendWithLegs(const std::string& airportIdent, const std::string& runwayIdent,
                                std::vector<T>& list) {
    // Loads on first use; a load that fails returns 0 and leaves the list as it was.
    if (procedures_.count(airportIdent) == 0 && !loadProcedures(airportIdent))
        return 0;
    std::vector<std::shared_ptr<const T>> stored;
    // The count is that of the stored procedures shared; if withLegs then throws for one of them,
    // the list keeps the copies already appended and no count is returned.
    const int count = shareProcedures(airportIdent, runwayIdent, stored);
    for (const auto& procedure : stored)
        list.push_back(withLegs(*procedure));
    return count;
}

// The templates are defined only in this file, so only these three classes can be used from
// elsewhere.
template int NavDatabase::shareProcedures(const std::string&, const std::string&,
                                          std::vector<std::shared_ptr<const StandardRoute<0>>>&) const;
template int NavDatabase::shareProcedures(const std::string&, const std::string&,
                                          std::vector<std::shared_ptr<const StandardRoute<1>>>&) const;
template int NavDatabase::shareProcedures(const std::string&, const std::string&,
                                          std::vector<std::shared_ptr<const Approach>>&) const;
template StandardRoute<0> NavDatabase::withLegs(const StandardRoute<0>&);
template StandardRoute<1> NavDatabase::withLegs(const StandardRoute<1>&);
template Approach NavDatabase::withLegs(const Approach&);

int NavDatabase::getSids(const std::string& airportIdent, std::vector<StandardRoute<0>>& list) {
    return appendWithLegs(airportIdent, "", list);
}

int NavDatabase::getStars(const std::string& airportIdent, std::vector<StandardRoute<1>>& list) {
    return appendWithLegs(airportIdent, "", list);
}

int NavDatabase::getApproaches(const std::string& airportIdent, std::vector<Approach>& list) {
    return appendWithLegs(airportIdent, "", list);
}

int NavDatabase::getSidsForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                                  std::vector<StandardRoute<0>>& list) {
    return appendWithLegs(airportIdent, runwayIdent, list);
}

int NavDatabase::getStarsForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                                   std::vector<StandardRoute<1>>& list) {
    return appendWithLegs(airportIdent, runwayIdent, list);
}

int NavDatabase::getApproachesForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                                        std::vector<Approach>& list) {
    return appendWithLegs(airportIdent, runwayIdent, list);
}

} // namespace Database
} // namespace Corvane
