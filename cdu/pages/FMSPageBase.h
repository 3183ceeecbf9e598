// FMSPageBase: the base of every page of this aircraft's CDU. It sees its manager as the product
// page manager (routes, systems, page changes), adds PREV PAGE, and holds the line-key handlers
// that several pages share.
#pragma once

#include "cdu/PageBase.h"

#include <string>

namespace Corvane::Database {
class NavDatabase;
}

namespace VorlundQ8 {

class FMCRadios;
class FMSPageManager;
class FMSPerformance;
class IRSSystem;

class FMSPageBase : public Corvane::CDU::PageBase {
public:
    // Writes nothing; the manager owns the page and outlives it.
    explicit FMSPageBase(FMSPageManager* manager);

    virtual void pressPrevPage();
    // Which of its pages the page shows, 0 the first; pages of one screen stay at 0.
    virtual int shownPageIndex() const;

    // Line-key handlers that show one page.
    void gotoIdentPage();
    void gotoPosInitPage();
    // POS REF comes back on whichever of its pages it showed last.
    void gotoPosRefPage();
    void gotoPerfInitPage();
    void gotoTakeoffPage();
    void gotoApproachPage();
    void gotoAltnPage();
    void gotoNavDataPage();
    // The first RTE page.
    void gotoRtePage();

protected:
    // The systems the FMS hands the pages, for a page that needs one; null where the FMS gave none.
    Corvane::Database::NavDatabase* navDatabase() const;
    IRSSystem* irs() const;
    FMSPerformance* performance() const;
    FMCRadios* radios() const;

    // Line n written anew, both sides in one colour and size: the row cleared first, so that nothing of
    // a longer text stays; a right text too long to leave a blank after the left one shows its beginning.
    void rewriteLine(unsigned line, const std::string& left, const std::string& right,
                     Corvane::CDU::Colour colour, Corvane::CDU::TextSize size);

    FMSPageManager* const manager_;
};

} // namespace VorlundQ8
