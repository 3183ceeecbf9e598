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
    explicit PageNavRad(PageContext& context);
    ~PageNavRad() override;

    void enter() override;
    void update(bool entering) override;

    // The frequency of the simulator's navaid with this ident nearest to the aircraft: a VOR in
    // 10 kHz units, an NDB in kHz; 0 when there is none.
    int findNavaidFrequency(const std::string& ident, bool ndb) const;
    // The numeric locale the page found, which its destructor restores.
    const std::string& savedNumericLocale() const { return saved_numeric_locale_; }

private:
    void updateVorLine(bool left);
    void updateIlsLine();
    // Each entry reads the empty scratchpad too and says itself what it made of the text: the scratchpad
    // cleared, INVALID ENTRY or NOT IN DATABASE.
    void enterVorFrequency(bool left, const std::string& text);
    void enterVorCourse(bool left, const std::string& text);
    void enterAdfFrequency(bool left, const std::string& text);
    void enterIls(const std::string& text);
    void enterPreselect(std::string& slot, const std::string& text);
    void refuse();

    std::string preselect_left_;
    std::string preselect_right_;
    std::string saved_numeric_locale_;
};

} // namespace VorlundQ8
