// Test doubles of the CDU: a page and a page manager that write down what reaches them.
#pragma once

#include "cdu/PageBase.h"
#include "cdu/PageManager.h"

#include <string>
#include <vector>

namespace cdutest {

using Corvane::CDU::PageBase;
using Corvane::CDU::PageManager;

// A page manager whose current page the test chooses, and that records the keys and page
// changes the product page manager would act on.
class RecordingManager : public PageManager {
public:
    // show assigns current_page_ directly instead of calling gotoPage. It records nothing, and the
    // page gets no call from it.
    void show(PageBase* page) { current_page_ = page; }

    // The page id is recorded as its integer value, for example "goto:16".
    void gotoPage(VorlundQ8::PageId pageId) override {
        events.push_back("goto:" + std::to_string(static_cast<int>(pageId)));
    }
    void pressNextPage() override { events.push_back("next_page"); }
    void pressMenu() override { events.push_back("mcdu_menu"); }
    void pressPrevPage() override { events.push_back("prev_page"); }
    // Besides recording, this puts "DELETE" in the scratchpad, where the DEL key leaves it.
    void pressDelete() override {
        events.push_back("delete");
        setScratchpad("DELETE");
    }
    void pressInitRef() override { events.push_back("init_ref"); }
    void pressRte() override { events.push_back("rte"); }
    void pressDepArr() override { events.push_back("dep_arr"); }
    void pressAltn() override { events.push_back("altn"); }
    void pressVnav() override { events.push_back("vnav"); }
    void pressFix() override { events.push_back("fix"); }
    void pressLegs() override { events.push_back("legs"); }
    void pressHold() override { events.push_back("hold"); }
    void pressFmcComm() override { events.push_back("fmc_comm"); }
    void pressProg() override { events.push_back("prog"); }
    void pressExec() override { events.push_back("exec"); }
    void pressNavRad() override { events.push_back("nav_rad"); }
    // typeChar, pressClear and pressPlusMinus record first and then run the base method. Tests
    // that use this manager keep the real scratchpad and message behaviour.
    void typeChar(const std::string& text) override {
        events.push_back("type:" + text);
        PageManager::typeChar(text);
    }
    void pressClear() override {
        events.push_back("clear");
        PageManager::pressClear();
    }
    void pressPlusMinus() override {
        events.push_back("plusminus");
        PageManager::pressPlusMinus();
    }

    // Each override appends here in call order. Tests compare the whole list.
    std::vector<std::string> events;
};

// A page that records its calls into a list the test owns.
class RecordingPage : public PageBase {
public:
    // events_ refers to the test's list, which must outlive the page.
    RecordingPage(PageManager* manager, std::vector<std::string>& events)
        : PageBase(manager), events_(events) {}

    void enter() override { events_.push_back("enter"); }
    // The entering flag is recorded, so a test can tell a first draw from a later refresh.
    void update(bool entering) override { events_.push_back(entering ? "update:true" : "update:false"); }
    void pressLLSK1() override { events_.push_back("LLSK1"); }
    void pressLLSK2() override { events_.push_back("LLSK2"); }
    void pressLLSK3() override { events_.push_back("LLSK3"); }
    void pressLLSK4() override { events_.push_back("LLSK4"); }
    void pressLLSK5() override { events_.push_back("LLSK5"); }
    void pressLLSK6() override { events_.push_back("LLSK6"); }
    void pressRLSK1() override { events_.push_back("RLSK1"); }
    void pressRLSK2() override { events_.push_back("RLSK2"); }
    void pressRLSK3() override { events_.push_back("RLSK3"); }
    void pressRLSK4() override { events_.push_back("RLSK4"); }
    void pressRLSK5() override { events_.push_back("RLSK5"); }
    void pressRLSK6() override { events_.push_back("RLSK6"); }
    void pressNextPage() override { events_.push_back("page:next_page"); }

private:
    std::vector<std::string>& events_;
};

} // namespace cdutest
