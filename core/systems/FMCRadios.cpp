/*
 * Wraps the simulator's NAV, ADF and DME radio datarefs for the FMC: validated tuning setters,
 * reception and usability queries, a radio-update quality grade, and station identification
 * checked against two inhibit lists. The NAV setters store kHz divided by ten, and the readers
 * pass the stored value through navFrequencyKhz before validating it. update runs every frame. It
 * first forgets the ident and station record of any receiver whose frequency changed, then adds
 * the elapsed time to a counter the caller owns. Once four seconds have built up, it runs one
 * cycle: it slaves the DME to NAV1, identifies both NAV stations, publishes the ILS frequency and
 * ident, reads the ADF idents, and finally runs RadioAutoTuning over this object.
 */
#include "core/systems/FMCRadios.h"

#include "core/systems/IRSSystem.h"
#include "core/systems/NavaidFilters.h"
#include "core/systems/RadioAutoTuning.h"
#include "core/systems/RadioFrequencies.h"
#include "nav/CloserToPosition.h"
#include "navdb/NavDatabase.h"
#include "simapi/Navigation.h"

#include <algorithm>
#include <cmath>

namespace VorlundQ8 {

using Corvane::Navigation::Navaid;
using Sablek::DataRefCore;

namespace {

constexpr auto ReadOnly = DataRefCore::ReadOnly;
constexpr auto ReadWrite = DataRefCore::ReadWrite;
// Seconds between identification cycles. Inside the constructor, the parameter of the same name
// hides this constant.
constexpr float cycleSeconds = 4.0f;
// Elements of nav_type_ read for NAV1 and NAV2.
constexpr size_t nav1TypeIndex = 0;
constexpr size_t nav2TypeIndex = 1;

// Idents come from byte datarefs padded with NULs and from data files padded with blanks.
std::string cleanIdent(const std::string& text) {
    // Everything from the first NUL on is dropped before blanks are trimmed from both ends, so "
    // ABC\0\0" gives "ABC". An empty or all-blank input gives an empty string.
    const std::string cut = text.substr(0, text.find('\0'));
    const auto first = cut.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return cut.substr(first, cut.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

// cycleSeconds is kept as a reference, so update advances and resets the caller's counter, and the
// four-second phase stays with the caller.
FMCRadios::FMCRadios(const IRSSystem& irs, Corvane::Database::NavDatabase& navDatabase, float& cycleSeconds)
    : nav1_frequency_("sim/cockpit2/radios/actuators/nav1_frequency_hz", ReadWrite),
      nav2_frequency_("sim/cockpit2/radios/actuators/nav2_frequency_hz", ReadWrite),
      adf1_frequency_("sim/cockpit2/radios/actuators/adf1_frequency_hz", ReadWrite),
      adf2_frequency_("sim/cockpit2/radios/actuators/adf2_frequency_hz", ReadWrite),
      nav1_bearing_("sim/cockpit2/radios/indicators/nav1_bearing_deg_mag", ReadOnly),
      nav2_bearing_("sim/cockpit2/radios/indicators/nav2_bearing_deg_mag", ReadOnly),
      adf1_bearing_("sim/cockpit2/radios/indicators/adf1_bearing_deg_mag", ReadOnly),
      adf2_bearing_("sim/cockpit2/radios/indicators/adf2_bearing_deg_mag", ReadOnly),
      nav1_obs_("sim/cockpit2/radios/actuators/nav1_obs_deg_mag_pilot", ReadWrite),
      nav2_obs_("sim/cockpit2/radios/actuators/nav2_obs_deg_mag_pilot", ReadWrite),
      nav1_hdef_dots_("sim/cockpit2/radios/indicators/nav1_hdef_dots_pilot", ReadOnly),
      nav1_vdef_dots_("sim/cockpit2/radios/indicators/nav1_vdef_dots_pilot", ReadOnly),
      nav_type_("sim/cockpit/radios/nav_type", ReadOnly),
      nav1_fromto_("sim/cockpit/radios/nav1_fromto", ReadOnly),
      nav1_has_dme_("sim/cockpit/radios/nav1_has_dme", ReadOnly),
      nav2_has_dme_("sim/cockpit/radios/nav2_has_dme", ReadOnly),
      nav1_dme_distance_("sim/cockpit2/radios/indicators/nav1_dme_distance_nm", ReadOnly),
      nav2_dme_distance_("sim/cockpit2/radios/indicators/nav2_dme_distance_nm", ReadOnly),
      dme_dme_distance_("sim/cockpit2/radios/indicators/dme_dme_distance_nm", ReadOnly),
      nav1_display_horizontal_("sim/cockpit2/radios/indicators/nav1_display_horizontal", ReadOnly),
      nav1_display_vertical_("sim/cockpit2/radios/indicators/nav1_display_vertical", ReadOnly),
      dme_has_dme_("sim/cockpit2/radios/indicators/dme_has_dme", ReadOnly), irs_(irs),
      nav_database_(navDatabase), nav1_nav_id_("sim/cockpit2/radios/indicators/nav1_nav_id", ReadOnly),
      nav2_nav_id_("sim/cockpit2/radios/indicators/nav2_nav_id", ReadOnly),
      adf1_nav_id_("sim/cockpit2/radios/indicators/adf1_nav_id", ReadOnly),
      adf2_nav_id_("sim/cockpit2/radios/indicators/adf2_nav_id", ReadOnly),
      nav2_fromto_("sim/cockpit/radios/nav2_fromto", ReadOnly),
      ils1_id_("Orlavex/radios/ils1_id", ReadWrite, true),
      ils1_freq_("Orlavex/radios/ils1_freq", ReadWrite, true),
      dme_frequency_("sim/cockpit2/radios/actuators/dme_frequency_hz", ReadWrite),
      cycle_seconds_(cycleSeconds) {}

bool FMCRadios::nav1ReceivesVor() const {
    // A nav_type_ of 0 means nothing is received, and a stand-alone DME is not reported as a VOR
    // even on a VOR frequency.
    const int type = nav_type_.at(nav1TypeIndex);
    return isValidVorFrequency(navFrequencyKhz(nav1_frequency_.get())) && type > 0 &&
           type != kStandAloneDmeType;
}

bool FMCRadios::nav2ReceivesVor() const {
    const int type = nav_type_.at(nav2TypeIndex);
    return isValidVorFrequency(navFrequencyKhz(nav2_frequency_.get())) && type > 0 &&
           type != kStandAloneDmeType;
}

bool FMCRadios::nav1ReceivesIls() const {
    // Unlike the VOR test, any nonzero type passes here, the stand-alone DME type included.
    return isValidIlsFrequency(navFrequencyKhz(nav1_frequency_.get())) && nav_type_.at(nav1TypeIndex) > 0;
}

int FMCRadios::nav1VorFrequency() const {
    const int frequency = nav1_frequency_.get();
    // Returns the dataref's stored value unchanged, not kHz, or -1 when that value is not a VOR
    // frequency.
    return isValidVorFrequency(navFrequencyKhz(frequency)) ? frequency : -1;
}

int FMCRadios::nav1IlsFrequency() const {
    const int frequency = nav1_frequency_.get();
    return isValidIlsFrequency(navFrequencyKhz(frequency)) ? frequency : -1;
}

bool FMCRadios::setNav1VorFrequency(int kHz) {
    if (!isValidVorFrequency(kHz))
        return false;
    // The check runs on kHz, and the dataref gets a tenth of it: a valid 113500 is stored as
    // 11350, which the frequency getter then returns.
    nav1_frequency_.set(kHz / 10);
    return true;
}

bool FMCRadios::setNav2VorFrequency(int kHz) {
    if (!isValidVorFrequency(kHz))
        return false;
    nav2_frequency_.set(kHz / 10);
    return true;
}

bool FMCRadios::setNav1IlsFrequency(int kHz) {
    if (!isValidIlsFrequency(kHz))
        return false;
    nav1_frequency_.set(kHz / 10);
    return true;
}

bool FMCRadios::setAdf1Frequency(int kHz) {
    if (!isValidAdfFrequency(kHz))
        return false;
    // ADF frequencies are stored as given, without the division the NAV setters apply.
    adf1_frequency_.set(kHz);
    return true;
}

bool FMCRadios::setAdf2Frequency(int kHz) {
    if (!isValidAdfFrequency(kHz))
        return false;
    adf2_frequency_.set(kHz);
    return true;
}

bool FMCRadios::setNav1Course(int degrees) {
    // Out-of-range courses are rejected rather than wrapped: 360 or -1 leave the OBS as it was and
    // return false.
    if (degrees < 0 || degrees > 359)
        return false;
    nav1_obs_.set(static_cast<float>(degrees));
    return true;
}

bool FMCRadios::setNav2Course(int degrees) {
    if (degrees < 0 || degrees > 359)
        return false;
    nav2_obs_.set(static_cast<float>(degrees));
    return true;
}

std::string FMCRadios::nav1ReceivedIdent() const {
    // The ident cached at the last cycle is returned only while the receiver still gets a VOR or a
    // DME; otherwise the result is empty.
    return nav1ReceivesVor() || nav1_has_dme_.get() != 0 ? nav1_ident_ : std::string();
}

std::string FMCRadios::nav2ReceivedIdent() const {
    return nav2ReceivesVor() || nav2_has_dme_.get() != 0 ? nav2_ident_ : std::string();
}

bool FMCRadios::usableForUpdate(size_t typeIndex, int hasDme, const TunedStation& station) const {
    // A receiver is usable only if something is received, if it has a DME unless the IRS has
    // VOR/DME navigation set, and if its station is not inhibited.
    if (nav_type_.at(typeIndex) == 0)
        return false;
    if (!irs_.vor_dme_nav_ && hasDme == 0)
        return false;
    return !station.inhibited_;
}

bool FMCRadios::nav1UsableForUpdate() const {
    return usableForUpdate(nav1TypeIndex, nav1_has_dme_.get(), nav1_station_);
}

bool FMCRadios::nav2UsableForUpdate() const {
    return usableForUpdate(nav2TypeIndex, nav2_has_dme_.get(), nav2_station_);
}

int FMCRadios::radioUpdateQuality() const {
    // Grades from 0 to 7. Grade 0 means nothing usable, and 1 or 2 mean one receiver without or
    // with DME. Grade 3 is two bearings without DME, and 4 is two receivers with one DME. With two
    // DMEs, a crossing of 90 degrees gives 7, 45 gives 6, and 20 or a station without position
    // gives 5.
    const bool usable1 = nav1UsableForUpdate(), usable2 = nav2UsableForUpdate();
    const bool dme1 = nav1_has_dme_.get() != 0, dme2 = nav2_has_dme_.get() != 0;
    if (!usable1 && !usable2)
        return 0;
    if (!usable2)
        return dme1 ? 2 : 1;
    if (!usable1)
        return dme2 ? 2 : 1;
    if (!dme1 && !dme2)
        return 3;
    if (dme1 != dme2)
        return 4;
    // The negated greater-than makes a NaN latitude count as unknown too.
    if (!(nav1_station_.latitude_deg_ > TunedStation::kUnknownPosition) ||
        !(nav2_station_.latitude_deg_ > TunedStation::kUnknownPosition))
        return 5;
    const double crossing = crossingAngleDegrees(nav1_station_.bearing_deg_, nav2_station_.bearing_deg_);
    if (crossing > 60.0 && crossing < 120.0)
        return 7;
    if (crossing > 30.0 && crossing < 150.0)
        return 6;
    return 5;
}

void FMCRadios::addInhibitedNavaid(bool vorOnly, const Navaid& navaid) {
    inhibitList(vorOnly).add(navaid);
}

void FMCRadios::removeInhibitedNavaid(bool vorOnly, int n) {
    inhibitList(vorOnly).remove(n);
}

const Navaid* FMCRadios::firstInhibitedNavaid(bool vorOnly) const {
    // The lists are asked for positions 1 and 2, so they number their entries from 1.
    return inhibitList(vorOnly).entry(1);
}

const Navaid* FMCRadios::secondInhibitedNavaid(bool vorOnly) const {
    return inhibitList(vorOnly).entry(2);
}

FMCRadios::Receiver FMCRadios::nav1() {
    // Bundles one receiver's datarefs with its cached ident and station record, so identifyStation
    // writes straight into NAV1's or NAV2's members.
    return Receiver{nav1_frequency_, nav1_nav_id_, nav1_bearing_, nav1_has_dme_,
                    nav1TypeIndex,   nav1_ident_,  nav1_station_};
}

FMCRadios::Receiver FMCRadios::nav2() {
    return Receiver{nav2_frequency_, nav2_nav_id_, nav2_bearing_, nav2_has_dme_,
                    nav2TypeIndex,   nav2_ident_,  nav2_station_};
}

std::string FMCRadios::identifyNav1Station() {
    return identifyStation(nav1());
}

std::string FMCRadios::identifyNav2Station() {
    return identifyStation(nav2());
}

std::string FMCRadios::identifyStation(Receiver receiver) {
    const int frequencyKhz = navFrequencyKhz(receiver.frequency.get());
    const int type = nav_type_.at(receiver.typeIndex);
    // For a frequency outside the VOR band, or with nothing received, the station record is
    // cleared and the ident is empty.
    if (!isValidVorFrequency(frequencyKhz) || type == 0) {
        receiver.station = TunedStation::none();
        return "";
    }
    std::string ident;
    // A stand-alone DME is found in the navigation database, and anything else through the
    // simulator's navaid look-up.
    if (type == kStandAloneDmeType)
        identifyFromDatabase(receiver, frequencyKhz, ident);
    else
        identifyFromSimulator(receiver, ident);
    TunedStation& station = receiver.station;
    // An inhibit already set from the database record is kept. Otherwise the general list is
    // checked, and the VOR-only list only while the IRS has VOR/DME navigation set.
    if (!station.inhibited_)
        station.inhibited_ = navaid_inhibit_.contains(frequencyKhz, ident) ||
                             (irs_.vor_dme_nav_ && vor_only_inhibit_.contains(frequencyKhz, ident));
    return ident;
}

// The simulator does not say which stand-alone DME it receives: the nearest one on the frequency in
// the navigation database is taken.
void FMCRadios::identifyFromDatabase(Receiver receiver, int frequencyKhz, std::string& ident) {
    std::vector<Navaid> candidates;
    // Searches around the GPS position, within stationSearchRadiusNm, for navaids on the received
    // frequency.
    nav_database_.findNavaidsOnFrequency(irs_.gps_position_, stationSearchRadiusNm, frequencyKhz, candidates);
    if (candidates.empty())
        return; // the record keeps what it held
    // The nearest is judged from the IRS position, while the search and the bearing use the GPS
    // position.
    std::sort(candidates.begin(), candidates.end(), Corvane::Navigation::CloserToPosition(*irs_.position()));
    const Navaid& nearest = candidates.front();
    ident = cleanIdent(nearest.id());
    TunedStation station;
    station.ident_ = ident;
    station.latitude_deg_ = static_cast<float>(nearest.latitude().degrees());
    station.longitude_deg_ = static_cast<float>(nearest.longitude().degrees());
    // The database's exclude-from-autotune flag becomes the station's inhibit.
    station.inhibited_ = nearest.exclude_from_autotune_;
    station.bearing_deg_ = static_cast<float>(irs_.gps_position_.courseTo(nearest.position()).degrees());
    station.vor_ = nearest.vor_flag_;
    station.dme_ = nearest.dme_flag_;
    receiver.station = station;
}

void FMCRadios::identifyFromSimulator(Receiver receiver, std::string& ident) {
    float latitude = static_cast<float>(irs_.gps_position_.lat_.degrees());
    float longitude = static_cast<float>(irs_.gps_position_.lon_.degrees());
    int frequency = receiver.frequency.get();
    // The look-up is given the ident cached at the previous cycle, the GPS position and the tuned
    // frequency. Only the found navaid's position is used.
    const XPLMNavRef navaid = XPLMFindNavAid(nullptr, receiver.ident.c_str(), &latitude, &longitude,
                                             &frequency, xplm_Nav_VOR | xplm_Nav_DME);
    // Without a match the position stays unknown; the look-up's outputs are never read uninitialised.
    float stationLatitude = TunedStation::kUnknownPosition, stationLongitude = TunedStation::kUnknownPosition;
    if (navaid != XPLM_NAV_NOT_FOUND)
        XPLMGetNavAidInfo(navaid, nullptr, &stationLatitude, &stationLongitude, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr);
    // Cut before the inhibit lists compare it: the dataref pads the ident with NULs.
    ident = cleanIdent(receiver.navId.get());
    TunedStation station;
    station.ident_ = ident;
    station.latitude_deg_ = stationLatitude;
    station.longitude_deg_ = stationLongitude;
    // Left false so that identifyStation decides the inhibit from the lists.
    station.inhibited_ = false;
    // Bearing and DME come from the receiver's own indicators, not from the navaid found.
    station.bearing_deg_ = receiver.bearing.get();
    station.vor_ = true;
    station.dme_ = receiver.hasDme.get() != 0;
    receiver.station = station;
}

std::string FMCRadios::readIlsIdent() const {
    // An ILS ident is read only while NAV1 is on an ILS frequency and receiving something.
    if (isValidIlsFrequency(navFrequencyKhz(nav1_frequency_.get())) && nav_type_.at(nav1TypeIndex) != 0)
        return cleanIdent(nav1_nav_id_.get());
    return "";
}

std::string FMCRadios::readAdf1Ident() const {
    return cleanIdent(adf1_nav_id_.get());
}

std::string FMCRadios::readAdf2Ident() const {
    return cleanIdent(adf2_nav_id_.get());
}

void FMCRadios::update(float elapsedSeconds, const Corvane::Navigation::FlightRoute* activeRoute) {
    clearIdentsOfRetunedReceivers();
    cycle_seconds_ += elapsedSeconds;
    if (cycle_seconds_ < cycleSeconds)
        return;
    // Reset to zero rather than reduced by four, so any time beyond the four seconds is dropped.
    cycle_seconds_ = 0.0f;
    runFourSecondCycle(activeRoute);
}

// A receiver tuned elsewhere no longer receives the station it was identified with: neither its ident
// nor its record (position, bearing, DME) stand for what it receives until it is identified again, so
// that the radio position does not use it meanwhile.
void FMCRadios::clearIdentsOfRetunedReceivers() {
    // last_value_ is updated after clearing, so each retune clears once. NAV1 also clears the ILS
    // ident, which is read from the same receiver.
    if (nav1_frequency_.changed()) {
        nav1_ident_.clear();
        ils_ident_.clear();
        nav1_station_ = TunedStation::none();
        nav1_frequency_.last_value_ = nav1_frequency_.get();
    }
    if (nav2_frequency_.changed()) {
        nav2_ident_.clear();
        nav2_station_ = TunedStation::none();
        nav2_frequency_.last_value_ = nav2_frequency_.get();
    }
    if (adf1_frequency_.changed()) {
        adf1_ident_.clear();
        adf1_frequency_.last_value_ = adf1_frequency_.get();
    }
    if (adf2_frequency_.changed()) {
        adf2_ident_.clear();
        adf2_frequency_.last_value_ = adf2_frequency_.get();
    }
}

void FMCRadios::runFourSecondCycle(const Corvane::Navigation::FlightRoute* activeRoute) {
    const int nav1Frequency = nav1_frequency_.get();
    // Only a VOR-band NAV1 value of at least 1 is copied to the DME; otherwise the DME keeps its
    // frequency.
    if (isValidVorFrequency(navFrequencyKhz(nav1Frequency)) && nav1Frequency >= 1)
        dme_frequency_.set(nav1Frequency); // the DME follows NAV1
    nav1_ident_ = identifyNav1Station();
    nav2_ident_ = identifyNav2Station();
    ils_ident_ = readIlsIdent();
    // Publishes -1 when NAV1 is not on an ILS frequency; otherwise the raw dataref value.
    ils1_freq_.set(nav1IlsFrequency());
    ils1_id_.set(ils_ident_);
    adf1_ident_ = readAdf1Ident();
    adf2_ident_ = readAdf2Ident();
    // A new RadioAutoTuning is built each cycle and runs only after both stations have been
    // identified and the ILS values published.
    RadioAutoTuning(*this, irs_, nav_database_).run(activeRoute);
}

} // namespace VorlundQ8
