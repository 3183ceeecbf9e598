#include "nav/RouteFile.h"

#include "nav/FlightRoute.h"
#include "nav/RouteFileArchive.h"
#include "nav/RouteFileCheck.h"
#include "nav/WaypointClassRegistry.h"
#include "util/RegularFileStream.h"
#include "util/ReplaceFile.h"
#include "util/SteppedWork.h"

#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <vector>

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

namespace {

constexpr std::size_t kPieceBytes = 1 << 16;

// The checked text for the archive, a piece at a time, with `between` called before each piece. The whole
// text stays behind what is read, so that the archive can always put a character back.
class TextInPieces : public std::streambuf {
public:
    TextInPieces(const std::string& text, const std::function<void()>& between)
        : text_(const_cast<char*>(text.data())), size_(text.size()), between_(between) {
        setg(text_, text_, text_);
    }
    // How far the archive has read.
    std::size_t position() const { return static_cast<std::size_t>(gptr() - text_); }

protected:
    int_type underflow() override {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        const std::size_t read = static_cast<std::size_t>(egptr() - text_);
        if (read >= size_)
            return traits_type::eof();
        if (between_)
            between_();
        setg(text_, text_ + read, text_ + read + std::min(kPieceBytes, size_ - read));
        return traits_type::to_int_type(*gptr());
    }

private:
    char* text_;
    std::size_t size_;
    const std::function<void()>& between_;
};

} // namespace

void RouteFile::read(FlightRoute& route, std::istream& in, const std::string& fileName) {
    FlightRoute loaded(route);
    readInPlace(loaded, in, fileName, {});
    route = loaded;
}

void RouteFile::readInPlace(FlightRoute& route, std::istream& in, const std::string& fileName,
                            const std::function<void()>& between) {
    // At most one piece beyond the limit, so that the check can name the limit.
    std::string text;
    std::vector<char> piece(kPieceBytes);
    while (text.size() <= RouteFileCheck::maximumBytes &&
           (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)) {
        text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
        if (between)
            between();
    }
    if (in.bad())
        throw std::runtime_error("Could not read " + fileName + ": a read failed");
    // A refusal names the file and the line where reading it stopped, so that the log says what to mend.
    try {
        RouteFileCheck::check(text, between); // its reasons name their line
    } catch (const std::runtime_error& error) {
        throw std::runtime_error("Could not read " + fileName + ": " + error.what());
    }
    TextInPieces pieces(text, between);
    std::istream checked(&pieces);
    try {
        RouteFileArchive archive(checked, fileName);
        archive >> boost::serialization::make_nvp("route", route);
    } catch (const std::exception& error) {
        const auto end = text.begin() + static_cast<std::ptrdiff_t>(std::min(pieces.position(), text.size()));
        throw std::runtime_error("Could not read " + fileName + ": " + error.what() + " (line " +
                                 std::to_string(1 + std::count(text.begin(), end, '\n')) + ")");
    }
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

struct RouteFileReading::State {
    State(const FlightRoute& into, const std::string& path)
        : route(into), path(path), in(path), work([this](Sablek::SteppedWork& steps) { read(steps); }) {}

    void read(Sablek::SteppedWork& steps) {
        RouteFile::readInPlace(route, in, path, [&steps] {
            if (!steps.pause())
                throw std::runtime_error("Route file read given up");
        });
    }

    FlightRoute route;
    std::string path;
    Sablek::RegularFileStream in;
    // Last, so that it ends first: a read given up unwinds through the members above.
    Sablek::SteppedWork work;
};

RouteFileReading::RouteFileReading(const FlightRoute& into, const std::string& path)
    : state_(std::make_unique<State>(into, path)) {
    if (!state_->in)
        throw RouteFileOpenError("Could not open " + state_->in.file().failure(),
                                 state_->in.file().missing());
}

RouteFileReading::~RouteFileReading() = default;

bool RouteFileReading::readUntil(Clock::time_point deadline) {
    return state_->work.runUntil(deadline);
}

FlightRoute& RouteFileReading::route() {
    return state_->route;
}

std::uint64_t RouteFileReading::fileBytes() const {
    return state_->in.file().size();
}

} // namespace Navigation
} // namespace Corvane
