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

const char kProcedureFolder[] = "Proc/";

// The ident becomes part of a path: it must stay a plain file name inside the procedure folder.
bool isPlainFileName(const std::string& ident) {
    return !ident.empty() && ident.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           ident.find("..") == std::string::npos;
}

// Appends a copy of every procedure of class T, in map order.
template <class T> int appendOfKind(const ProcedureMap* procedures, std::vector<T>& list) {
    if (!procedures)
        return 0;
    int count = 0;
    for (const auto& procedure : *procedures) {
        // Departures, arrivals and approaches share the map; each list takes those of its own class.
        if (const T* wanted = dynamic_cast<const T*>(procedure.second.get())) {
            list.push_back(*wanted);
            ++count;
        }
    }
    return count;
}

template <class T>
int appendForRunway(const std::vector<T>& all, const std::string& runwayIdent, std::vector<T>& list) {
    int count = 0;
    for (const T& procedure : all) {
        if (procedure.isValidForRunway(runwayIdent)) {
            list.push_back(procedure);
            ++count;
        }
    }
    return count;
}

} // namespace

NavDatabase::ProcedureFileStamp NavDatabase::procedureFileStamp(const std::string& path) {
    // One look at the file: the pages ask on every frame.
    ProcedureFileStamp stamp;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.size = S_ISREG(status.st_mode) ? static_cast<std::uintmax_t>(status.st_size) : 0;
    stamp.modified = status.st_mtim;
    return stamp;
}

bool NavDatabase::loadProcedures(const std::string& airportIdent) {
    return readProcedures(airportIdent, ProcedureParser::Clock::time_point::max()) == ProcedureLoad::Loaded;
}

ProcedureLoad NavDatabase::loadProceduresInSteps(const std::string& airportIdent,
                                                 std::chrono::steady_clock::time_point deadline) {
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
        if (!procedure_read_ || procedure_read_->ident != airportIdent) {
            procedure_read_.reset();
            std::vector<Airport> airports;
            if (findAirports(airportIdent, airports) != 1) {
                unusable_procedure_idents_.insert(airportIdent);
                throw std::runtime_error("No airport found to attach procedures to.");
            }
            if (!isPlainFileName(airportIdent)) {
                unusable_procedure_idents_.insert(airportIdent);
                throw std::runtime_error("Airport ident not usable as a file name: " + airportIdent);
            }
            const std::string path = navdata_dir_ + kProcedureFolder + airportIdent + ".txt";
            // The pages ask on every frame: a file that failed is read (and reported) again only once
            // it has changed.
            const ProcedureFileStamp stamp = procedureFileStamp(path);
            const auto failed = failed_procedure_files_.find(airportIdent);
            if (failed != failed_procedure_files_.end() && failed->second == stamp)
                return ProcedureLoad::Failed;
            procedure_read_.reset(new ProcedureRead{airportIdent, airports.front(), stamp, nullptr});
            procedure_read_->parser = std::make_unique<ProcedureParser>(
                procedure_read_->airport, this, magnetic_variation_, path, ProcedureParser::InSteps{});
        }
        if (!procedure_read_->parser->parseUntil(deadline))
            return ProcedureLoad::Reading;
        procedures_.emplace(airportIdent, procedure_read_->parser->takeProcedures());
        procedure_read_.reset();
        failed_procedure_files_.erase(airportIdent);
        return ProcedureLoad::Loaded;
    } catch (const std::exception& error) {
        if (procedure_read_) {
            failed_procedure_files_[airportIdent] = procedure_read_->stamp;
            procedure_read_.reset();
        }
        std::cerr << error.what() << std::endl;
        return ProcedureLoad::Failed;
    }
}

const ProcedureMap* NavDatabase::proceduresOf(const std::string& airportIdent) {
    auto found = procedures_.find(airportIdent);
    if (found == procedures_.end()) {
        if (!loadProcedures(airportIdent))
            return nullptr;
        found = procedures_.find(airportIdent);
    }
    return &found->second;
}

template <class T>
int NavDatabase::shareProcedures(const std::string& airportIdent, const std::string& runwayIdent,
                                 std::vector<std::shared_ptr<const T>>& list) const {
    const auto found = procedures_.find(airportIdent);
    if (found == procedures_.end())
        return 0;
    int count = 0;
    for (const auto& procedure : found->second) {
        std::shared_ptr<const T> wanted = std::dynamic_pointer_cast<const T>(procedure.second);
        if (wanted && (runwayIdent.empty() || wanted->isValidForRunway(runwayIdent))) {
            list.push_back(std::move(wanted));
            ++count;
        }
    }
    return count;
}

template int NavDatabase::shareProcedures(const std::string&, const std::string&,
                                          std::vector<std::shared_ptr<const StandardRoute<0>>>&) const;
template int NavDatabase::shareProcedures(const std::string&, const std::string&,
                                          std::vector<std::shared_ptr<const StandardRoute<1>>>&) const;
template int NavDatabase::shareProcedures(const std::string&, const std::string&,
                                          std::vector<std::shared_ptr<const Approach>>&) const;

int NavDatabase::getSids(const std::string& airportIdent, std::vector<StandardRoute<0>>& list) {
    return appendOfKind(proceduresOf(airportIdent), list);
}

int NavDatabase::getStars(const std::string& airportIdent, std::vector<StandardRoute<1>>& list) {
    return appendOfKind(proceduresOf(airportIdent), list);
}

int NavDatabase::getApproaches(const std::string& airportIdent, std::vector<Approach>& list) {
    return appendOfKind(proceduresOf(airportIdent), list);
}

int NavDatabase::getSidsForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                                  std::vector<StandardRoute<0>>& list) {
    std::vector<StandardRoute<0>> all;
    getSids(airportIdent, all);
    return appendForRunway(all, runwayIdent, list);
}

int NavDatabase::getStarsForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                                   std::vector<StandardRoute<1>>& list) {
    std::vector<StandardRoute<1>> all;
    getStars(airportIdent, all);
    return appendForRunway(all, runwayIdent, list);
}

int NavDatabase::getApproachesForRunway(const std::string& airportIdent, const std::string& runwayIdent,
                                        std::vector<Approach>& list) {
    std::vector<Approach> all;
    getApproaches(airportIdent, all);
    return appendForRunway(all, runwayIdent, list);
}

} // namespace Database
} // namespace Corvane
