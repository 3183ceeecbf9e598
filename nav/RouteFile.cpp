#include "nav/RouteFile.h"

#include "nav/FlightRoute.h"
#include "nav/RouteFileArchive.h"
#include "nav/RouteFileCheck.h"
#include "nav/WaypointClassRegistry.h"
#include "util/RegularFileStream.h"
#include "util/ReplaceFile.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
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
    if (Archive::is_loading::value)
        kept_legs_.forgetViaToList();
    archive& make_nvp("flight_number_", flight_number_);
    archive& make_nvp("co_name_", co_name_);
    archive& make_nvp("show_index_", show_index_);
    // The vertical points under the names the file has always given them; a kind added since is
    // not stored: the next pass finds it again.
    archive& make_nvp("toc_waypoint_after_", vertical_points_[VerticalPointKind::TopOfClimb]);
    archive& make_nvp("clb100_waypoint_after_", vertical_points_[VerticalPointKind::Fl100]);
    archive& make_nvp("tod_waypoint_before_", vertical_points_[VerticalPointKind::TopOfDescent]);
    archive& make_nvp("next_step_after_", vertical_points_[VerticalPointKind::StepClimb]);
}

template void FlightRoute::serialize(boost::archive::xml_oarchive&, unsigned int);
template void FlightRoute::serialize(RouteFileArchive&, unsigned int);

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

void RouteFile::read(FlightRoute& route, std::istream& in, const std::string& fileName) {
    // At most one byte beyond the limit, so that the check can name the limit.
    std::string text;
    char buffer[1 << 16];
    while (text.size() <= RouteFileCheck::maximumBytes && (in.read(buffer, sizeof buffer) || in.gcount() > 0))
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw std::runtime_error("Could not read " + fileName + ": a read failed");
    // A refusal names the file and the line where reading it stopped, so that the log says what to mend.
    try {
        RouteFileCheck::check(text); // its reasons name their line
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Could not read " + fileName + ": " + error.what());
    }
    std::istringstream checked(text);
    FlightRoute loaded(route);
    try {
        RouteFileArchive archive(checked, fileName);
        archive >> boost::serialization::make_nvp("route", loaded);
    } catch (const std::exception& error) {
        const std::streamoff stopped = checked.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        const auto end =
            text.begin() + std::clamp<std::streamoff>(stopped, 0, static_cast<std::streamoff>(text.size()));
        throw std::runtime_error("Could not read " + fileName + ": " + error.what() + " (line " +
                                 std::to_string(1 + std::count(text.begin(), end, '\n')) + ")");
    }
    route = loaded;
}

void RouteFile::save(const FlightRoute& route, const std::string& path) {
    std::ostringstream text;
    write(route, text);
    try {
        Sablek::replaceFile(path, text.str());
    } catch (const Sablek::FileCreateError& error) {
        throw RouteFileOpenError(error.what());
    }
}

void RouteFile::load(FlightRoute& route, const std::string& path) {
    Sablek::RegularFileStream in(path);
    if (!in)
        throw RouteFileOpenError("Could not open " + in.file().failure(), in.file().missing());
    read(route, in, path);
}

} // namespace Navigation
} // namespace Corvane
