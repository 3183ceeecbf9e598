#include "nav/RouteFile.h"

#include "nav/FlightRoute.h"
#include "nav/WaypointClassRegistry.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace Corvane {
namespace Navigation {

template <class Archive> void FlightRoute::serialize(Archive& archive, unsigned int) {
    using boost::serialization::make_nvp;
    // Before anything else, so that the waypoint classes take the identifiers 1 to 23.
    registerWaypointClasses(archive);
    archive& make_nvp("Route", boost::serialization::base_object<Route>(*this));
    archive& make_nvp("adep_id_", adep_id_);
    archive& make_nvp("ades_id_", ades_id_);
    archive& make_nvp("sid_id_", sid_id_);
    archive& make_nvp("sid_trans_id_", sid_trans_id_);
    archive& make_nvp("star_trans_id_", star_trans_id_);
    archive& make_nvp("star_id_", star_id_);
    archive& make_nvp("approach_id_", approach_id_);
    archive& make_nvp("approach_trans_id_", approach_trans_id_);
    archive& make_nvp("active_waypoint_index_", active_waypoint_index_);
    archive& make_nvp("icao_list_", icao_list_);
    archive& make_nvp("flight_number_", flight_number_);
    archive& make_nvp("co_name_", co_name_);
    archive& make_nvp("show_index_", show_index_);
    archive& make_nvp("toc_waypoint_after_", toc_waypoint_after_);
    archive& make_nvp("clb100_waypoint_after_", clb100_waypoint_after_);
    archive& make_nvp("tod_waypoint_before_", tod_waypoint_before_);
    archive& make_nvp("next_step_after_", next_step_after_);
}

template void FlightRoute::serialize(boost::archive::xml_oarchive&, unsigned int);
template void FlightRoute::serialize(boost::archive::xml_iarchive&, unsigned int);

void RouteFile::write(const FlightRoute& route, std::ostream& out) {
    // The archive writes its closing tags when it is destroyed.
    {
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp("route", route);
    }
    out.flush();
    if (!out)
        throw std::runtime_error("Could not write the route file");
}

namespace {

// A file may refer back to an object it has already given (the form the archive uses for shared navaids),
// so a hand-made file can give one object two owners: the same waypoint twice in the list, a runway of
// an airport's map or a navaid inside a leg as a list element, a list element as a shared navaid. Each
// would be deleted twice. Written out again, such a route refers back somewhere other than from one
// shared navaid to another, or the archive refuses to write it.
bool ownsItsObjectsAlone(const FlightRoute& route) {
    std::ostringstream out;
    try {
        RouteFile::write(route, out);
    } catch (const std::exception&) {
        return false;
    }
    const std::string text = out.str();
    const auto attribute = [](const std::string& tag, const std::string& name) {
        const std::string key = " " + name + "=\"";
        const std::size_t start = tag.find(key);
        if (start == std::string::npos)
            return std::string();
        const std::size_t valueStart = start + key.size();
        return tag.substr(valueStart, tag.find('"', valueStart) - valueStart);
    };
    std::set<std::string> sharedNavaids;
    for (std::size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
        const std::size_t close = text.find('>', open);
        if (close == std::string::npos)
            break;
        const std::string tag = text.substr(open, close - open);
        const bool sharedPointer = tag.compare(0, 4, "<px ") == 0;
        const std::string defined = attribute(tag, "object_id");
        if (sharedPointer && !defined.empty())
            sharedNavaids.insert(defined);
        const std::string reference = attribute(tag, "object_id_reference");
        if (!reference.empty() && !(sharedPointer && sharedNavaids.count(reference) != 0))
            return false;
    }
    return true;
}

// Leaves the objects of the list to whoever else holds them: a leak, rather than a second deletion.
void abandonWaypoints(FlightRoute& route) { route.wpt_list_.base().clear(); }

} // namespace

void RouteFile::read(FlightRoute& route, std::istream& in) {
    FlightRoute loaded(route);
    try {
        boost::archive::xml_iarchive archive(in);
        archive >> boost::serialization::make_nvp("route", loaded);
    } catch (...) {
        if (!ownsItsObjectsAlone(loaded))
            abandonWaypoints(loaded);
        throw;
    }
    if (!ownsItsObjectsAlone(loaded)) {
        abandonWaypoints(loaded);
        throw std::runtime_error("Route file gives one object several owners");
    }
    route = loaded;
}

void RouteFile::save(const FlightRoute& route, const std::string& path) {
    const std::string temporaryPath = path + ".tmp";
    try {
        std::ofstream out(temporaryPath, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("Could not open " + temporaryPath + " for writing");
        write(route, out);
        out.close();
        if (!out)
            throw std::runtime_error("Could not write " + temporaryPath);
        if (std::rename(temporaryPath.c_str(), path.c_str()) != 0)
            throw std::runtime_error("Could not replace " + path);
    } catch (...) {
        std::remove(temporaryPath.c_str());
        throw;
    }
}

void RouteFile::load(FlightRoute& route, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("Could not open " + path);
    read(route, in);
}

} // namespace Navigation
} // namespace Corvane
