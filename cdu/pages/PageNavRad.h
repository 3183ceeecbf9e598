// PageNavRad: NAV RADIO, the two VOR receivers with their courses and radials, the two ADFs, the ILS
// tuning of NAV 1 and two preselect slots. A frequency is typed, or found by typing a station's
// ident, which the simulator's own navaid table gives for the station nearest to the aircraft.
// Typing puts a receiver into manual tuning; DELETE gives it back to the automatic tuning.
#pragma once

#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace VorlundQ8 {

class PageNavRad : public FMSPageBase {
public:
    // Switches the process's numeric locale to "C" while the page exists, so that the simulator's and
    // other plugins' decimal numbers read as the CDU's do; the destructor restores it.
    explicit PageNavRad(FMSPageManager* manager);
    ~PageNavRad() override;

    void enter() override;
    void update(bool entering) override;
    void pressLLSK1() override;
    void pressLLSK2() override;
    void pressLLSK3() override;
    void pressLLSK4() override;
    void pressLLSK6() override;
    void pressRLSK1() override;
    void pressRLSK2() override;
    void pressRLSK3() override;
    void pressRLSK6() override;

    // The frequency of the simulator's navaid with this ident nearest to the aircraft: a VOR in
    // 10 kHz units, an NDB in kHz; 0 when there is none.
    int findNavaidFrequency(const std::string& ident, bool ndb) const;

    std::string preselect_left_;
    std::string preselect_right_;
    std::string saved_numeric_locale_;

private:
    void updateVorLine(bool left);
    void updateIlsLine();
    void enterVorFrequency(bool left);
    void enterVorCourse(bool left);
    void enterAdfFrequency(bool left);
    void enterPreselect(std::string& slot);
    void refuse();
};

} // namespace VorlundQ8
