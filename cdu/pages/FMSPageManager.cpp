/*
 * Runs the CDU around its table of pages. The constructor builds the pages with this object as
 * their context, reads the power and makes MENU current. Each frame advances the page-change
 * blank, follows the power, steps a company route load and updates the current page. Every key
 * goes through runKey, which turns an exception into a log line and INVALID ENTRY. A page change
 * clears the rows, starts the blank, then enters the page before its first update.
 */
#include "cdu/pages/FMSPageManager.h"

#include "cdu/ScreenCell.h"
#include "cdu/pages/ArrivalSelection.h"
#include "cdu/pages/CompanyRouteLoad.h"
#include "cdu/pages/FMSPageBase.h"
#include "cdu/pages/PageRegistry.h"
#include "cdu/pages/WaitingAirways.h"
#include "nav/FlightPlans.h"
#include "perf/pages/TakeoffSpeedProposal.h"
#include "util/DataRef.h"
#include "util/FrameStepGuard.h"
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
// gotoPage sets the counter to 1 and each frame adds one; the frame that takes it past 5 clears
// it. The counts 2 to 5 are the four frames that stay blank.
constexpr int lastBlankFrame = 5;
constexpr float poweredAtLeast = 1.0f;
} // namespace

struct FMSPageManager::PowerInputs {
    Sablek::DataRef<float> main{"powerM", DataRefCore::ReadOnly, true};
    Sablek::DataRef<float> busRight{"elec/buspowerR", DataRefCore::ReadOnly, true};
};

struct FMSPageManager::FrameGuard : Sablek::FrameStepGuard {};

FMSPageManager::FMSPageManager(const PageSystems& systems, Corvane::Navigation::FlightPlans* plans,
                               Corvane::Navigation::FixOverlay* fixOverlay)
    : systems_(systems), plans_(plans), fix_overlay_(fixOverlay),
      pages_(buildPages(static_cast<PageContext&>(*this))), power_(std::make_unique<PowerInputs>()),
      arrival_selection_(std::make_unique<ArrivalSelection>()),
      takeoff_speed_proposal_(std::make_unique<TakeoffSpeedProposal>()),
      waiting_airways_(std::make_unique<WaitingAirways>()), update_guard_(std::make_unique<FrameGuard>()),
      company_route_load_(std::make_unique<CompanyRouteLoad>()) {
    // The power values are stored before the first followPower, so that it restarts only on a
    // later change. MENU is made current even without power, so the frame's page update and the
    // keys always find a page; gotoPage enters it again when powered.
    clearPageRows();
    writeScratchpad("", Align::Left, Colour::White, TextSize::Large, 0);
    storePowerValues();
    setDark(!isPowered());
    current_page_ = pageById(PageId::Menu);
    current_page_->enter();
    if (isPowered())
        gotoPage(PageId::Menu);
    else
        clearScreen();
}

FMSPageManager::~FMSPageManager() = default;

FMSPageBase* FMSPageManager::pageById(PageId pageId) const {
    const auto index = static_cast<size_t>(pageId);
    // PageId::None and any id past the table give null.
    return index < pages_.size() ? pages_[index].get() : nullptr;
}

PageId FMSPageManager::currentPageId() const {
    const PageBase* current = currentPage();
    for (size_t index = 0; index < pages_.size(); ++index)
        if (pages_[index].get() == current)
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
    return power_->main.get() >= poweredAtLeast && power_->busRight.get() >= poweredAtLeast;
}

void FMSPageManager::storePowerValues() {
    power_->main.last_value_ = power_->main.get();
    power_->busRight.last_value_ = power_->busRight.get();
}

// A change of either input (also one that stays powered) restarts the CDU on its MENU page; a loss
// blanks the screen but keeps the page.
void FMSPageManager::followPower() {
    // Nothing is redrawn or restarted while both inputs read as they did at the last store.
    if (!power_->main.changed() && !power_->busRight.changed())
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
    // Power is followed before the page update, so that a restart on MENU in this frame is the
    // page that updates; each unit runs through the guard under its own name.
    update_guard_->run("CDU power", [&] { followPower(); });
    // A CDU without performance (the bare gauge) can start no route read.
    if (systems_.performance != nullptr)
        update_guard_->run("company route", [&] { company_route_load_->step(*this, *systems_.performance); });
    update_guard_->run("CDU page", [&] { currentFmsPage()->update(false); });
}

void FMSPageManager::gotoPage(PageId pageId) {
    FMSPageBase* page = pageById(pageId);
    if (page == nullptr)
        page = pageById(PageId::Menu);
    clearPageRows();
    blank_counter_ = 1;
    current_page_ = page;
    page->enter();
    page->update(true);
}

void FMSPageManager::showPage(const PageRequest& request) {
    // Only a page the id names is prepared; an unknown id still reaches gotoPage, which shows MENU
    // unprepared.
    if (FMSPageBase* page = pageById(request.page))
        page->prepare(request);
    gotoPage(request.page);
}

void FMSPageManager::showPageAgain(FMSPageBase* page) {
    if (page == nullptr) {
        gotoPage(PageId::Menu);
        return;
    }
    // Unlike gotoPage, the blank counter is left as it stands.
    clearPageRows();
    current_page_ = page;
    page->enter();
    page->update(true);
}

void FMSPageManager::runKey(const char* key, const std::function<void()>& action) {
    try {
        action();
        // Returning here skips the message, so INVALID ENTRY is posted only after one of the
        // catches has logged an error.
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
        // The blank starts before the page's handler, so a handler that throws still leaves the
        // screen blanking.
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
    // It does not go through runKey, so nothing here is caught or posts INVALID ENTRY.
    setScratchpad("");
}

} // namespace VorlundQ8
