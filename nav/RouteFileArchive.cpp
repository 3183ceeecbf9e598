/*
 * Reads route files through the library's XML input archive, with added checks: each end tag must
 * match its start tag, every object must carry its own identifier, and an identifier may appear
 * again only on a "px" element that first took it as a "px". Objects still being read are tracked
 * with the element depth they started at. Any left unfinished when the archive is destroyed are
 * destroyed, newest first.
 */
#include "nav/RouteFileArchive.h"

// The library instantiates its archive templates for its own archives only.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_xml_iarchive.ipp>
#include <boost/archive/impl/xml_iarchive_impl.ipp>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace boost {
namespace archive {
template class detail::archive_serializer_map<Corvane::Navigation::RouteFileArchive>;
template class basic_xml_iarchive<Corvane::Navigation::RouteFileArchive>;
template class xml_iarchive_impl<Corvane::Navigation::RouteFileArchive>;
} // namespace archive
} // namespace boost

namespace Corvane {
namespace Navigation {

namespace {
// Stands for "no identifier in this tag"; the library keeps the previous one otherwise.
constexpr auto noObjectId = std::numeric_limits<std::uint_least32_t>::max();
} // namespace

RouteFileArchive::RouteFileArchive(std::istream& in, const std::string& fileName)
    : xml_iarchive_impl<RouteFileArchive>(in, boost::archive::no_xml_tag_checking), file_name_(fileName) {
    init();
}

RouteFileArchive::~RouteFileArchive() {
    // Newest first, so an object is destroyed before the ones whose reading started earlier.
    for (auto waypoint = unfinished_.rbegin(); waypoint != unfinished_.rend(); ++waypoint)
        waypoint->destroy(waypoint->object);
}

void RouteFileArchive::load_start(const char* name) {
    if (name == nullptr)
        return;
    // Reset before each start tag, so that a tag without an identifier reads as noObjectId instead
    // of the previous tag's.
    gimpl->rv.object_id = noObjectId;
    current_name_ = name;
    basic_xml_iarchive<RouteFileArchive>::load_start(name);
    ++depth_;
}

void RouteFileArchive::load_end(const char* name) {
    if (name == nullptr)
        return;
    basic_xml_iarchive<RouteFileArchive>::load_end(name);
    // Tag checking is switched off in the base (no_xml_tag_checking), so the end tag's name is
    // compared here instead.
    if (gimpl->rv.object_name != name)
        boost::serialization::throw_exception(boost::archive::xml_archive_exception(
            boost::archive::xml_archive_exception::xml_archive_tag_mismatch, name));
    // The waypoint read in this element is whole; whoever asked for it owns it now.
    while (!unfinished_.empty() && unfinished_.back().depth == depth_)
        unfinished_.pop_back();
    // Only after the entries registered at this depth have been released, so deeper elements never
    // drop an outer object's entry.
    --depth_;
}

void RouteFileArchive::load_override(boost::archive::object_id_type& id) {
    const std::string element = current_name_ != nullptr ? current_name_ : "";
    const std::uint_least32_t read = gimpl->rv.object_id;
    if (read == noObjectId)
        throw std::runtime_error("Route file gives <" + element + "> no object identifier");
    const bool sharedNavaid = element == "px";
    // An identifier below the table's size was seen before. Example: a "px" takes 4, and a later
    // "px" with 4 passes; any other element with 4 throws.
    if (read < object_is_shared_navaid_.size()) {
        if (!sharedNavaid || !object_is_shared_navaid_[read])
            throw std::runtime_error("Route file gives one object several owners");
    } else {
        object_is_shared_navaid_.push_back(sharedNavaid);
    }
    id = boost::archive::object_id_type(read);
}

} // namespace Navigation
} // namespace Corvane
