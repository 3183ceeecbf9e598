// FMSPageBase: the base of every page of this aircraft's CDU. It sees the avionics through its
// context (cdu/pages/PageContext.h: systems, routes, page requests), adds PREV PAGE, and holds the
// line-key handlers that several pages share.
#pragma once

#include "cdu/PageBase.h"
#include "cdu/PageManager.h"
#include "cdu/pages/PageContext.h"
#include "cdu/pages/PageRequest.h"
#include "cdu/pages/RouteSlot.h"

#include <string>

namespace Corvane::Database {
class NavDatabase;
}
namespace Corvane::Navigation {
class FlightRoute;
}

namespace VorlundQ8 {

class FMCRadios;
class FMSPerformance;
class IRSSystem;

class FMSPageBase : public Corvane::CDU::PageBase {
public:
    // Writes nothing; the context outlives the page.
    explicit FMSPageBase(PageContext& context);

    virtual void pressPrevPage();
    // What the page manager tells every page, or the page shown; each does nothing here.
    // Another page leads here: the sub-page or route item to show, before enter().
    virtual void prepare(const PageRequest& request);
    // A modification began or ended: what the page keeps for one modification only is forgotten.
    virtual void forgetModificationEntries();
    // ERASE dropped the modification of the route in `slot`.
    virtual void modificationErased(RouteSlot slot);
    // EXEC while the page is shown, before the modification becomes the active route.
    virtual void beforeExecute(Corvane::Navigation::FlightRoute& modification);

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
    PageContext& context() const { return context_; }
    const Corvane::Navigation::FlightPlans& plans() const { return context_.plans(); }
    const PageSystems& systems() const { return context_.systems(); }
    // The page of the id, shown as gotoPage shows it.
    void showPage(PageId pageId) const { context_.showPage({pageId}); }
    // A prompt that shows the page of the id, its line showing `text` ("<INDEX", "POS INIT>").
    Corvane::CDU::PageField promptFor(unsigned line, Corvane::CDU::Side side, const std::string& text,
                                      PageId pageId) const;

    // The systems the FMS hands the pages, for a page that needs one; null where the FMS gave none.
    Corvane::Database::NavDatabase* navDatabase() const;
    IRSSystem* irs() const;
    FMSPerformance* performance() const;
    FMCRadios* radios() const;

    // Line n written anew, both sides in one colour and size: the row cleared first, so that nothing of
    // a longer text stays; a right text too long to leave a blank after the left one shows its beginning.
    void rewriteLine(unsigned line, const std::string& left, const std::string& right,
                     Corvane::CDU::Colour colour, Corvane::CDU::TextSize size);

private:
    PageContext& context_;
};

} // namespace VorlundQ8
