// Navaids, airports with their runways, and their archive form.
#include "nav/Airport.h"
#include "nav/Navaid.h"
#include "nav/Runway.h"

#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace Corvane::Geometry;
using namespace Corvane::Navigation;

namespace {

// Builds a runway at one fixed position whose heading and ILS heading both take headingDegrees
// truncated to an int. The remaining arguments run length, width, ILS flag, ILS frequency,
// threshold elevation, glide slope angle, overflying height, surface and status, then two strings.
Runway runway(const std::string& ident, double headingDegrees) {
    return Runway(ident, latitudeFromDegrees(50.03), longitudeFromDegrees(8.53),
                  static_cast<int>(headingDegrees), 4000, 60, true, 110300, static_cast<int>(headingDegrees),
                  362, 300, 54, 1, 0, "", "ED");
}

// Returns an airport with no runway selected, elevation 364, transition level 7000 and longest
// runway length 4000, as the later tests expect.
Airport frankfurt() {
    Airport airport("EDDF", latitudeFromDegrees(50.0333), longitudeFromDegrees(8.5706), 364, 5000, 7000, 4000,
                    "FRANKFURT MAIN", "ED");
    // All four runways get heading 250 and are keyed by their ident, so the map holds exactly four
    // entries.
    for (const char* ident : {"07L", "25R", "27L", "18"})
        airport.runway_map_.emplace(ident, runway(ident, 250));
    return airport;
}

// Writes the value to XML and reads it back under the same element name; T must be
// default-constructible to receive the loaded value.
template <class T> T roundTrip(const T& original, const char* name) {
    std::stringstream text;
    {
        // The inner scope destroys the output archive before reading, so the XML is complete in
        // the stream when the input archive parses it.
        boost::archive::xml_oarchive out(text);
        out << boost::serialization::make_nvp(name, original);
    }
    T loaded;
    boost::archive::xml_iarchive in(text);
    in >> boost::serialization::make_nvp(name, loaded);
    return loaded;
}

} // namespace

// selectRunway reports whether the ident exists in the map and points the selection at that entry.
TEST(AirportTest, SelectingARunway) {
    Airport airport = frankfurt();
    EXPECT_EQ(airport.active_runway_, nullptr);
    EXPECT_TRUE(airport.selectRunway("27L"));
    ASSERT_NE(airport.active_runway_, nullptr);
    EXPECT_EQ(airport.active_runway_, &airport.runway_map_.at("27L"));
    // An unknown ident returns false and leaves the earlier selection in place.
    EXPECT_FALSE(airport.selectRunway("09"));
    EXPECT_EQ(airport.active_runway_, &airport.runway_map_.at("27L"));
}

// Copy construction, assignment and clone must each repoint the selection into their own map, not
// into the source's.
TEST(AirportTest, CopiesSelectTheirOwnRunway) {
    auto source = std::make_unique<Airport>(frankfurt());
    source->selectRunway("27L");

    Airport copied(*source);
    Airport assigned;
    assigned = *source;
    std::unique_ptr<Airport> cloned(source->clone());
    for (Airport* copy : {&copied, &assigned, cloned.get()}) {
        ASSERT_NE(copy->active_runway_, nullptr);
        // Comparing addresses catches a selection that still points into the source airport's map.
        EXPECT_EQ(copy->active_runway_, &copy->runway_map_.at("27L"));
        EXPECT_EQ(copy->elevation_ft_.m_rep, 364);
        EXPECT_EQ(copy->longest_rwy_length_m_.m_rep, 4000);
        EXPECT_EQ(copy->runway_map_.size(), 4u);
    }
    // Changing a copy's map leaves the source alone, and the copies outlive the source.
    copied.runway_map_.erase("07L");
    // If the copy shared runways with the source, this change would show up as a heading of 1 on
    // the source's active runway below.
    copied.runway_map_.at("27L").hdg_ = 1;
    EXPECT_EQ(source->runway_map_.size(), 4u);
    EXPECT_EQ(source->active_runway_->hdg_, 250);
    // After the source is destroyed, a copy whose selection still pointed into it would read freed
    // memory here.
    source.reset();
    EXPECT_EQ(assigned.active_runway_->id(), "27L");

    // Self-assignment keeps the map and the selection.
    Airport& same = assigned;
    // Assigning an airport to itself must not lose the map or leave the selection dangling.
    assigned = same;
    EXPECT_EQ(assigned.active_runway_, &assigned.runway_map_.at("27L"));

    // Nothing selected stays nothing selected, also over an earlier selection.
    Airport unselected = frankfurt();
    // Assigning an unselected airport clears the earlier "27L" selection instead of keeping it.
    assigned = unselected;
    EXPECT_EQ(assigned.active_runway_, nullptr);
    EXPECT_EQ(Airport(unselected).active_runway_, nullptr);
}

TEST(NavaidTest, CloneCarriesEveryMember) {
    // The arguments after the frequency are the NDB, VOR, localizer and DME flags, then range 130,
    // elevation 400 and the autotune exclusion flag.
    Navaid navaid("FFM", latitudeFromDegrees(50.05), longitudeFromDegrees(8.64), 114200, false, true, false,
                  true, 130, 400, true, "FRANKFURT", "ED");
    std::unique_ptr<Navaid> clone(navaid.clone());
    EXPECT_EQ(clone->frequency_, 114200);
    EXPECT_FALSE(clone->ndb_flag_);
    EXPECT_TRUE(clone->vor_flag_);
    EXPECT_FALSE(clone->loc_flag_);
    EXPECT_TRUE(clone->dme_flag_);
    EXPECT_EQ(clone->range_.m_rep, 130);
    EXPECT_EQ(clone->elevation_.m_rep, 400);
    EXPECT_TRUE(clone->exclude_from_autotune_);
    EXPECT_EQ(clone->name(), "FRANKFURT");
    EXPECT_EQ(clone->countryId(), "ED");
}

// The threshold elevation (364) comes before the glide slope angle (300), so swapping them would
// fail both checks below.
TEST(RunwayTest, ConstructorTakesElevationBeforeGlideSlope) {
    Runway r("25C", latitudeFromDegrees(50.04), longitudeFromDegrees(8.58), 249, 4000, 45, true, 110300, 248,
             364, 300, 50, 1, 2, "", "ED");
    EXPECT_EQ(r.hdg_, 249);
    EXPECT_EQ(r.length_m_.m_rep, 4000);
    EXPECT_EQ(r.width_m_.m_rep, 45);
    EXPECT_TRUE(r.flag_ils_);
    EXPECT_EQ(r.ils_freq_, 110300);
    EXPECT_EQ(r.ils_hdg_, 248);
    EXPECT_EQ(r.threshold_elevation_ft_.m_rep, 364);
    EXPECT_EQ(r.gs_angle_deg_, 300);
    EXPECT_EQ(r.threshold_overflying_height_ft_.m_rep, 50);
    EXPECT_EQ(r.surface_, 1);
    EXPECT_EQ(r.status_, 2);
}

// The selection is archived as a runway ident and rebuilt as a pointer into the loaded map.
TEST(AirportTest, ArchiveKeepsTheRunwaysAndTheSelectionByIdent) {
    Airport airport = frankfurt();
    airport.selectRunway("25R");
    airport.setAltitudeRestriction1Ft(1500);
    // withField returns the estimated metadata with only mach_ changed, which is then stored back
    // on the airport.
    airport.setEstimated(withField(airport.estimated(), &Metadata::mach_, 0.25f));
    airport.setViaId("DCT");
    Airport loaded = roundTrip(airport, "airport");
    EXPECT_EQ(loaded.id(), "EDDF");
    EXPECT_EQ(loaded.name(), "FRANKFURT MAIN");
    EXPECT_EQ(loaded.viaId(), "DCT");
    EXPECT_NEAR(loaded.latitude().degrees(), 50.0333, 1e-12);
    EXPECT_EQ(loaded.restriction().altitude_restriction1_ft_.m_rep, 1500);
    EXPECT_FLOAT_EQ(loaded.estimated().mach_, 0.25f);
    EXPECT_EQ(loaded.transition_level_ft_.m_rep, 7000);
    ASSERT_EQ(loaded.runway_map_.size(), 4u);
    EXPECT_EQ(loaded.runway_map_.at("18").ils_freq_, 110300);
    ASSERT_NE(loaded.active_runway_, nullptr);
    // The pointer must point into loaded's own map, since the original airport's runways are
    // different objects.
    EXPECT_EQ(loaded.active_runway_, &loaded.runway_map_.at("25R"));

    // An airport with no selection loads back with a null active runway.
    Airport none = roundTrip(frankfurt(), "airport");
    EXPECT_EQ(none.active_runway_, nullptr);
}

TEST(AirportTest, ArchiveWritesTheElementsInFileOrder) {
    Airport airport = frankfurt();
    std::stringstream text;
    {
        boost::archive::xml_oarchive out(text);
        out << boost::serialization::make_nvp("airport", airport);
    }
    std::string xml = text.str();
    // Each search starts at the previous match, so the elements must appear in the listed order,
    // ending with the empty runway ident written when nothing is selected.
    size_t last = 0;
    for (const char* element : {"<Waypoint",
                                "<lat_lon_",
                                "<lat_",
                                "<rad_>",
                                "<lon_",
                                "<id_>EDDF",
                                "<name_>",
                                "<country_id_>",
                                "<leg_cache_data_",
                                "<trkToWpt",
                                "<distToWptNM",
                                "<m_rep>",
                                "<trkAngleDiff",
                                "<restriction_",
                                "<speed_restriction_kts_",
                                "<bank_limit_deg_>25",
                                "<flag_>",
                                "<special_flag_>",
                                "<approach_flag_>",
                                "<via_id_>",
                                "<actual_",
                                "<estimated_",
                                "<cummulative_fuel_consumed_",
                                "<elevation_ft_",
                                "<transition_alt_ft_",
                                "<transition_level_ft_",
                                "<longest_rwy_length_m_",
                                "<runway_map_",
                                "<first>07L",
                                "<second",
                                "<hdg_>",
                                "<status_>",
                                "<active_runway_id></active_runway_id>"}) {
        size_t found = xml.find(element, last);
        // On failure, the message shows the missing element, where the search started, and the
        // whole XML.
        ASSERT_NE(found, std::string::npos) << element << " after position " << last << "\n" << xml;
        last = found;
    }
}
