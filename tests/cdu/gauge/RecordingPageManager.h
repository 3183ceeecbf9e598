// A product page manager without the FMS around it that writes down every key operation the CDU
// gauge calls, by the name the bezel gives the key ("L1", "INIT REF", "A", "CLR"), and does
// nothing else.
#pragma once

#include "cdu/pages/FMSPageManager.h"
#include "nav/FixOverlay.h"
#include "nav/FlightPlans.h"

#include <string>
#include <vector>

namespace cdutest {

// The flight plans the gauge asks about (a modification pending lights the EXEC bar), built before the
// page manager that is handed them.
struct RecordingFlightPlans {
    Corvane::Navigation::FlightPlans recorded_plans{nullptr, nullptr};
    Corvane::Navigation::FixOverlay recorded_fix_overlay;
};

class RecordingPageManager : private RecordingFlightPlans, public VorlundQ8::FMSPageManager {
public:
    RecordingPageManager() : FMSPageManager({}, &recorded_plans, &recorded_fix_overlay) {}

    void pressLLSK1() override { keys.push_back("L1"); }
    void pressLLSK2() override { keys.push_back("L2"); }
    void pressLLSK3() override { keys.push_back("L3"); }
    void pressLLSK4() override { keys.push_back("L4"); }
    void pressLLSK5() override { keys.push_back("L5"); }
    void pressLLSK6() override { keys.push_back("L6"); }
    void pressRLSK1() override { keys.push_back("R1"); }
    void pressRLSK2() override { keys.push_back("R2"); }
    void pressRLSK3() override { keys.push_back("R3"); }
    void pressRLSK4() override { keys.push_back("R4"); }
    void pressRLSK5() override { keys.push_back("R5"); }
    void pressRLSK6() override { keys.push_back("R6"); }
    void pressInitRef() override { keys.push_back("INIT REF"); }
    void pressRte() override { keys.push_back("RTE"); }
    void pressDepArr() override { keys.push_back("DEP ARR"); }
    void pressAltn() override { keys.push_back("ALTN"); }
    void pressVnav() override { keys.push_back("VNAV"); }
    void pressFix() override { keys.push_back("FIX"); }
    void pressLegs() override { keys.push_back("LEGS"); }
    void pressHold() override { keys.push_back("HOLD"); }
    void pressFmcComm() override { keys.push_back("FMC COMM"); }
    void pressProg() override { keys.push_back("PROG"); }
    void pressExec() override { keys.push_back("EXEC"); }
    void pressMenu() override { keys.push_back("MENU"); }
    void pressNavRad() override { keys.push_back("NAV RAD"); }
    void pressPrevPage() override { keys.push_back("PREV PAGE"); }
    void pressNextPage() override { keys.push_back("NEXT PAGE"); }
    void pressPlusMinus() override { keys.push_back("+/-"); }
    void pressDelete() override { keys.push_back("DEL"); }
    void pressClear() override { keys.push_back("CLR"); }
    void typeChar(const std::string& text) override { keys.push_back(text == " " ? "SP" : text); }

    std::vector<std::string> keys;
};

} // namespace cdutest
