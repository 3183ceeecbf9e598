#include "cdu/pages/FMSPageManager.h"

#include "cdu/ScreenCell.h"
#include "perf/model/AlternateAirports.h"
#include "util/Log.h"

#include <exception>
#include <utility>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageBase;
using Corvane::CDU::TextSize;
using Sablek::DataRefCore;

namespace {
constexpr int lastBlankFrame = 5;
constexpr float poweredAtLeast = 1.0f;
} // namespace

FMSPageManager::FMSPageManager(Corvane::Database::NavDatabase* navDatabase, IRSSystem* irs,
                               FMSPerformance* performance, FMCRadios* radios, EfisControlPanel* efisPanel,
                               Corvane::Navigation::MagneticVariation* magneticVariation,
                               Corvane::Navigation::LnavSequencer* lnav,
                               Corvane::Navigation::FlightPlans* plans,
                               Corvane::Navigation::FixOverlay* fixOverlay, GuidanceOutlet* guidance)
    : nav_database_(navDatabase), irs_(irs), performance_(performance), radios_(radios), plans_(plans),
      fix_overlay_(fixOverlay), efis_panel_(efisPanel), magnetic_variation_(magneticVariation), lnav_(lnav),
      power_main_("powerM", DataRefCore::ReadOnly, true),
      power_bus_right_("elec/buspowerR", DataRefCore::ReadOnly, true), pages_(pagesById()),
      guidance_(guidance) {
    clearPageRows();
    writeScratchpad("", Align::Left, Colour::White, TextSize::Large, 0);
    storePowerValues();
    setDark(!isPowered());
    current_page_ = &menu_page_;
    menu_page_.enter();
    if (isPowered())
        gotoPage(PageId::Menu);
    else
        clearScreen();
}

FMSPageManager::~FMSPageManager() = default;

// Each page beside its id, so that no page's place in the array can drift from its id.
std::array<FMSPageBase*, FMSPageManager::pageCount> FMSPageManager::pagesById() {
    const std::pair<PageId, FMSPageBase*> pages[] = {
        {PageId::InitRefIndex, &index_page_},
        {PageId::Ident, &ident_page_},
        {PageId::PosInit, &pos_init_page_},
        {PageId::PosRef, &pos_ref_page_},
        {PageId::Route, &rte1_page_},
        {PageId::RouteLater, &rte2_page_},
        {PageId::DepArrIndex, &dep_arr_page_},
        {PageId::Departures, &departure_page_},
        {PageId::Arrivals, &arrival_page_},
        {PageId::SelectDesiredWaypoint, &wpt_sel_page_},
        {PageId::Legs, &legs_page_},
        {PageId::Menu, &menu_page_},
        {PageId::NavRadio, &nav_rad_page_},
        {PageId::PerfInit, &perf_init_page_},
        {PageId::FplnHold, &fpln_hold_page_},
        {PageId::Hold, &hold_page_},
        {PageId::ThrustLimit, &thrust_limit_page_},
        {PageId::Takeoff, &takeoff_page_},
        {PageId::Approach, &approach_page_},
        {PageId::Alternate, &altn_page_},
        {PageId::FixInfo, &fix_page_},
        {PageId::RefNavData, &nav_data_page_},
        {PageId::RouteRequest, &route_request_page_},
        {PageId::Climb, &clb_page_},
        {PageId::Cruise, &crz_page_},
        {PageId::Descent, &des_page_},
        {PageId::Progress, &prog_page_},
        {PageId::PosReport, &pos_report_page_},
        {PageId::WindForecast, &wind_forecast_page_},
    };
    static_assert(sizeof(pages) / sizeof(pages[0]) == pageCount, "one page for each id");
    std::array<FMSPageBase*, pageCount> byId{};
    for (const auto& [id, page] : pages)
        byId.at(static_cast<size_t>(id)) = page;
    return byId;
}

FMSPageBase* FMSPageManager::pageById(PageId pageId) const {
    const auto index = static_cast<size_t>(pageId);
    return index < pages_.size() ? pages_[index] : nullptr;
}

PageId FMSPageManager::currentPageId() const {
    const PageBase* current = currentPage();
    for (size_t index = 0; index < pages_.size(); ++index)
        if (pages_[index] == current)
            return static_cast<PageId>(index);
    return PageId::None;
}

// Only pages of the table are ever made current.
FMSPageBase* FMSPageManager::currentFmsPage() const {
    return static_cast<FMSPageBase*>(currentPage());
}

int FMSPageManager::shownPageIndex() const {
    return currentFmsPage()->shownPageIndex();
}

bool FMSPageManager::isPowered() const {
    return power_main_.get() >= poweredAtLeast && power_bus_right_.get() >= poweredAtLeast;
}

void FMSPageManager::storePowerValues() {
    power_main_.last_value_ = power_main_.get();
    power_bus_right_.last_value_ = power_bus_right_.get();
}

// A change of either input (also one that stays powered) restarts the CDU on its MENU page; a loss
// blanks the screen but keeps the page.
void FMSPageManager::followPower() {
    if (!power_main_.changed() && !power_bus_right_.changed())
        return;
    storePowerValues();
    const bool powered = isPowered();
    setDark(!powered);
    if (powered)
        gotoPage(PageId::Menu);
    else
        clearScreen();
}

void FMSPageManager::updateScreen() {
    if (blank_counter_ > 0 && ++blank_counter_ > lastBlankFrame)
        blank_counter_ = 0;
    update_guard_.run("CDU power", [&] { followPower(); });
    update_guard_.run("company route", [&] { company_route_load_.step(*this, *performance_); });
    update_guard_.run("CDU page", [&] { currentFmsPage()->update(false); });
}

void FMSPageManager::gotoPage(PageId pageId) {
    FMSPageBase* page = pageById(pageId);
    if (page == nullptr)
        page = &menu_page_;
    clearPageRows();
    blank_counter_ = 1;
    current_page_ = page;
    page->enter();
    page->update(true);
}

void FMSPageManager::showPageAgain(FMSPageBase* page) {
    if (page == nullptr) {
        gotoPage(PageId::Menu);
        return;
    }
    clearPageRows();
    current_page_ = page;
    page->enter();
    page->update(true);
}

void FMSPageManager::runKey(const char* key, const std::function<void()>& action) {
    try {
        action();
        return;
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logError << "CDU key " << key << ": " << error.what()
                             << Sablek::logEnd;
    } catch (...) {
        Sablek::LogMessage() << Sablek::logError << "CDU key " << key << ": unknown error" << Sablek::logEnd;
    }
    postMessage("INVALID ENTRY");
}

void FMSPageManager::pressLineKey(const char* key, void (PageBase::*handler)()) {
    runKey(key, [&] {
        (currentFmsPage()->*handler)();
        plans_->keepActivationInStep();
    });
}

void FMSPageManager::pressLLSK1() {
    pressLineKey("L1", &PageBase::pressLLSK1);
}
void FMSPageManager::pressLLSK2() {
    pressLineKey("L2", &PageBase::pressLLSK2);
}
void FMSPageManager::pressLLSK3() {
    pressLineKey("L3", &PageBase::pressLLSK3);
}
void FMSPageManager::pressLLSK4() {
    pressLineKey("L4", &PageBase::pressLLSK4);
}
void FMSPageManager::pressLLSK5() {
    pressLineKey("L5", &PageBase::pressLLSK5);
}
void FMSPageManager::pressLLSK6() {
    pressLineKey("L6", &PageBase::pressLLSK6);
}
void FMSPageManager::pressRLSK1() {
    pressLineKey("R1", &PageBase::pressRLSK1);
}
void FMSPageManager::pressRLSK2() {
    pressLineKey("R2", &PageBase::pressRLSK2);
}
void FMSPageManager::pressRLSK3() {
    pressLineKey("R3", &PageBase::pressRLSK3);
}
void FMSPageManager::pressRLSK4() {
    pressLineKey("R4", &PageBase::pressRLSK4);
}
void FMSPageManager::pressRLSK5() {
    pressLineKey("R5", &PageBase::pressRLSK5);
}
void FMSPageManager::pressRLSK6() {
    pressLineKey("R6", &PageBase::pressRLSK6);
}

void FMSPageManager::pressNextPage() {
    runKey("NEXT PAGE", [&] {
        blank_counter_ = 1;
        currentFmsPage()->pressNextPage();
    });
}

void FMSPageManager::pressPrevPage() {
    runKey("PREV PAGE", [&] {
        blank_counter_ = 1;
        currentFmsPage()->pressPrevPage();
    });
}

void FMSPageManager::pressPageKey(const char* key, PageId pageId) {
    runKey(key, [&] { gotoPage(pageId); });
}

void FMSPageManager::pressMenu() {
    pressPageKey("MENU", PageId::Menu);
}
void FMSPageManager::pressRte() {
    pressPageKey("RTE", PageId::Route);
}
void FMSPageManager::pressLegs() {
    pressPageKey("LEGS", PageId::Legs);
}
void FMSPageManager::pressDepArr() {
    pressPageKey("DEP ARR", PageId::DepArrIndex);
}
void FMSPageManager::pressNavRad() {
    pressPageKey("NAV RAD", PageId::NavRadio);
}
void FMSPageManager::pressAltn() {
    pressPageKey("ALTN", PageId::Alternate);
}
void FMSPageManager::pressFix() {
    pressPageKey("FIX", PageId::FixInfo);
}

void FMSPageManager::pressFmcComm() {
    runKey("FMC COMM", [&] { postMessage("SATCOM NOT AVAILABLE"); });
}

void FMSPageManager::pressDelete() {
    runKey("DEL", [&] { setScratchpad("DELETE"); });
}

void FMSPageManager::clearScratchpad() {
    setScratchpad("");
}

// The performance model computes the list from what the page manager gives it; an error is logged
// and leaves the list as it was.
void FMSPageManager::computeAlternateAirports() {
    try {
        const Corvane::Navigation::LatLonPair& here = *irs_->position();
        altn_airports_ = alternateAirports(
            {*nav_database_, here, *activeRoute(), *performance_, altn_pilot_idents_, altn_idents_});
    } catch (const std::exception& error) {
        Sablek::LogMessage() << Sablek::logWarn << "Alternate airports not rebuilt: " << error.what()
                             << Sablek::logEnd;
    }
}

} // namespace VorlundQ8
