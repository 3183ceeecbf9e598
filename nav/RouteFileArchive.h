// RouteFileArchive: the serialization library's XML input archive with two guards for route files.
//  - Closing tags are compared with the expected element name in full. The library compares only as
//    many characters as the closing tag has, reading past the expected name when the tag is longer.
//  - An object may be referred to again only as the shared recommended navaid ("px") it was read as.
//    The library hands out whatever object a reference names, so a file could otherwise give one
//    object two owners (deleted twice) or hand an object of one class where another is expected. It
//    also reuses the last object identifier it read when a tag has none, which would turn a new
//    object into a reference; a tracked element without its own identifier is refused.
//  - A waypoint read through a pointer belongs to no one until its element is closed; the library
//    forgets it when reading it fails halfway. The archive deletes such waypoints when it goes.
// It reads exactly what xml_iarchive reads.
#pragma once

#include "nav/Waypoint.h"

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/access.hpp>

#include <cstddef>
#include <istream>
#include <string>
#include <type_traits>
#include <vector>

namespace Corvane {
namespace Navigation {

class RouteFileArchive : public boost::archive::xml_iarchive_impl<RouteFileArchive> {
public:
    // Reads the archive's header; throws the archive's exception when there is none. `fileName` names
    // the file in messages.
    RouteFileArchive(std::istream& in, const std::string& fileName);
    // Deletes the waypoints whose reading did not end.
    ~RouteFileArchive() override;
    RouteFileArchive(const RouteFileArchive&) = delete;
    RouteFileArchive& operator=(const RouteFileArchive&) = delete;

    // A waypoint just built on the library's allocation, inside the element now open.
    template <class T> void adopt(T* waypoint) {
        unfinished_.push_back({waypoint, [](void* object) { delete static_cast<T*>(object); }, depth_});
    }

    const std::string& fileName() const { return file_name_; }

    // Called by the library's templates.
    void load_start(const char* name);
    void load_end(const char* name);
    void load_override(boost::archive::object_id_type& id);
    template <class T> void load_override(T& value) {
        boost::archive::xml_iarchive_impl<RouteFileArchive>::load_override(value);
    }

private:
    struct Unfinished {
        void* object;
        void (*destroy)(void*);
        std::size_t depth;
    };

    std::string file_name_;
    // The name of the element whose start tag was read last, and how many elements are open.
    const char* current_name_ = nullptr;
    std::size_t depth_ = 0;
    std::vector<Unfinished> unfinished_;
    // One entry per object read so far, in the library's order: read as a shared navaid or not.
    std::vector<bool> object_is_shared_navaid_;
};

// Found by argument-dependent lookup when the library builds a waypoint it reads through a pointer.
template <class T, std::enable_if_t<std::is_base_of<Waypoint, T>::value, int> = 0>
void load_construct_data(RouteFileArchive& archive, T* waypoint, const unsigned int) {
    boost::serialization::access::construct(waypoint);
    archive.adopt(waypoint);
}

} // namespace Navigation
} // namespace Corvane

BOOST_SERIALIZATION_REGISTER_ARCHIVE(Corvane::Navigation::RouteFileArchive)
