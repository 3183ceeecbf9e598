#include "cdu/pages/PagePosInit.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/FMSPageManager.h"
#include "core/systems/IRSSystem.h"
#include "navdb/NavDatabase.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;
using Corvane::Navigation::Waypoint;

namespace {

constexpr char box = 29;
constexpr char degree = 28;
const std::string positionPrompt = {box, box, box, degree, box, box, '.', box, box,
                                    box, box, box, degree, box, box, '.', box};
const std::string airportPrompt(4, box);

void writeWhite(FMSPageBase& page, unsigned line, Align align, const std::string& text, TextSize size,
                unsigned char column = 0) {
    page.writeLine(line, align, text, Colour::White, size, column);
}

double degreesAndMinutes(int degrees, double minutes) {
    return degrees + minutes / 60.0;
}

} // namespace

Corvane::Geometry::Angle<1> latitudeFromDegreesMinutes(int degrees, double minutes) {
    return Corvane::Geometry::latitudeFromDegrees(degreesAndMinutes(degrees, minutes));
}

Corvane::Geometry::Angle<2> longitudeFromDegreesMinutes(int degrees, double minutes) {
    return Corvane::Geometry::longitudeFromDegrees(degreesAndMinutes(degrees, minutes));
}

PagePosInit::PagePosInit(FMSPageManager* manager)
    : FMSPageBase(manager),
      zulu_hours_("sim/cockpit2/clock_timer/zulu_time_hours", Sablek::DataRefCore::ReadOnly),
      zulu_minutes_("sim/cockpit2/clock_timer/zulu_time_minutes", Sablek::DataRefCore::ReadOnly),
      selected_position_("", Corvane::Geometry::Angle<1>(0.0), Corvane::Geometry::Angle<2>(0.0), "", "") {}

void PagePosInit::enter() {
    writeTitle("POS INIT", Align::Centre, Colour::White, TextSize::Large);
    writePageNumber(1, 3, Colour::White, TextSize::Small);
    const struct {
        unsigned line;
        Align align;
        const char* text;
    } labels[] = {{1, Align::Right, "LAST POS"},
                  {2, Align::Left, "REF AIRPORT"},
                  {3, Align::Left, "GATE"},
                  {4, Align::Left, "UTC"},
                  {4, Align::Right, "GPS POS"},
                  {5, Align::Right, "SET INERTIAL POS"},
                  {6, Align::Left, "------------------------"}};
    for (const auto& label : labels)
        writeLabel(label.line, label.align, label.text, false, Colour::White, TextSize::Small);
    writeWhite(*this, 6, Align::Left, "<INDEX", TextSize::Large);
    writeWhite(*this, 6, Align::Right, "ROUTE>", TextSize::Large);
}

void PagePosInit::update(bool) {
    // Idents differ in length.
    if (ref_airports_.size() == 1) {
        rewriteLine(2, ref_airports_.front().id(), ref_airports_.front().positionText(), Colour::White,
                    TextSize::Large);
        writeWhite(*this, 3, Align::Left, "-----", TextSize::Large);
    } else {
        rewriteLine(2, airportPrompt, "", Colour::White, TextSize::Large);
    }
    const IRSSystem& irs = *FMSPageBase::irs();
    writeWhite(*this, 1, Align::Right, irs.position()->text(), TextSize::Large);
    writeWhite(*this, 4, Align::Right, irs.gps_position_.text(), TextSize::Large);
    if (irs.state() == IrsState::Aligning)
        writeWhite(*this, 5, Align::Right, positionPrompt, TextSize::Large);
    else if (irs.state() == IrsState::PositionEntered)
        writeWhite(*this, 5, Align::Right, selected_position_.positionText(), TextSize::Large);
    else
        manager_->clearRow(10);
    char utc[16];
    std::snprintf(utc, sizeof utc, "%02d%02d", zulu_hours_.get(), zulu_minutes_.get());
    writeWhite(*this, 4, Align::Left, utc, TextSize::Large);
    writeWhite(*this, 4, Align::Left, "Z", TextSize::Small, 4);
}

void PagePosInit::pressLLSK2() {
    ref_airports_.clear();
    navDatabase()->findAirports(manager_->scratchpad(), ref_airports_);
    if (ref_airports_.size() == 1) {
        manager_->setScratchpad("");
        return;
    }
    // The airport shown before goes with its position and gate line; the prompt comes back.
    manager_->clearRow(4);
    manager_->clearRow(6);
    manager_->postMessage("NOT IN DATABASE");
}

void PagePosInit::pressLLSK3() {
    manager_->postMessage("NOT IN DATABASE");
}

void PagePosInit::pressLLSK6() {
    gotoIndexPage();
}

void PagePosInit::pressRLSK1() {
    selected_position_ = Corvane::Navigation::createWaypoint(*irs()->position(), "PPOS");
    manager_->setScratchpad(selected_position_.positionText());
}

void PagePosInit::pressRLSK2() {
    if (ref_airports_.size() != 1)
        return;
    selected_position_ = static_cast<const Waypoint&>(ref_airports_.front());
    manager_->setScratchpad(selected_position_.positionText());
}

void PagePosInit::pressRLSK4() {
    selected_position_ = Corvane::Navigation::createWaypoint(irs()->gps_position_, "GNSS");
    manager_->setScratchpad(selected_position_.positionText());
}

void PagePosInit::pressRLSK5() {
    IRSSystem& irs = *FMSPageBase::irs();
    // The position is set while the IRS waits for it; in other states the key does nothing.
    if (irs.state() != IrsState::Aligning)
        return;
    if (!selected_position_.position().isPlaceholder()) {
        irs.setInertialPosition(selected_position_);
    } else {
        if (!readTypedPosition(manager_->scratchpad())) {
            manager_->postMessage("INVALID ENTRY");
            return;
        }
        irs.setInertialPosition(selected_position_);
    }
    manager_->setScratchpad("");
}

bool PagePosInit::readTypedPosition(const std::string& text) {
    char northSouth = 0, eastWest = 0;
    int latitudeDegrees = 0, longitudeDegrees = 0;
    float latitudeMinutes = 0.0f, longitudeMinutes = 0.0f;
    if (std::sscanf(text.c_str(), "%c%2d%4f%c%3d%4f", &northSouth, &latitudeDegrees, &latitudeMinutes,
                    &eastWest, &longitudeDegrees, &longitudeMinutes) != 6 ||
        (northSouth != 'N' && northSouth != 'S') || (eastWest != 'E' && eastWest != 'W'))
        return false;
    // The hemisphere letter gives the sign: a signed number of degrees or minutes, or minutes of a
    // whole degree or more, would put the position somewhere else than the letters say.
    const auto validMinutes = [](float minutes) { return minutes >= 0.0f && minutes < 60.0f; };
    if (latitudeDegrees < 0 || longitudeDegrees < 0 || !validMinutes(latitudeMinutes) ||
        !validMinutes(longitudeMinutes))
        return false;
    try {
        const double latitude = latitudeFromDegreesMinutes(latitudeDegrees, latitudeMinutes);
        const double longitude = longitudeFromDegreesMinutes(longitudeDegrees, longitudeMinutes);
        selected_position_ =
            Waypoint(text, Corvane::Geometry::Angle<1>(northSouth == 'S' ? -latitude : latitude),
                     Corvane::Geometry::Angle<2>(eastWest == 'W' ? -longitude : longitude), "", "");
    } catch (const std::invalid_argument&) {
        return false; // beyond a pole or the date line
    }
    return true;
}

void PagePosInit::pressRLSK6() {
    gotoRtePage();
}

void PagePosInit::pressNextPage() {
    manager_->page<PagePosRef>(PageId::PosRef).sub_page_ = 0;
    gotoPosRefPage();
}

void PagePosInit::pressPrevPage() {
    manager_->page<PagePosRef>(PageId::PosRef).sub_page_ = 1;
    gotoPosRefPage();
}

} // namespace VorlundQ8
