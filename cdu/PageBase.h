// PageBase: one CDU page. The page manager makes it current, calls enter() once and update()
// every frame, and forwards its line-select keys and NEXT PAGE. A line key goes to the field the page
// declared on that line and side (cdu/PageField.h), the same way on every page; a key a page gives no
// action leaves the scratchpad as it is and posts nothing. The writers place a page's title, labels, lines
// and page number on the manager's screen (line n: label on row 2n-1, text on row 2n).
#pragma once

#include "cdu/PageField.h"
#include "cdu/PageIds.h"
#include "cdu/ScreenCell.h"

#include <string>
#include <vector>

namespace Corvane::CDU {

class PageManager;

class PageBase {
public:
    // Writes nothing; the manager is not owned and outlives the page.
    explicit PageBase(PageManager* manager);
    virtual ~PageBase();
    PageBase(const PageBase&) = delete;
    PageBase& operator=(const PageBase&) = delete;

    // Once when the page becomes current, before update(true): the static part of the page.
    virtual void enter();
    // true right after enter(), false on every later frame: the changing part of the page.
    virtual void update(bool entering);
    virtual void pressLLSK1();
    virtual void pressLLSK2();
    virtual void pressLLSK3();
    virtual void pressLLSK4();
    virtual void pressLLSK5();
    virtual void pressLLSK6();
    virtual void pressRLSK1();
    virtual void pressRLSK2();
    virtual void pressRLSK3();
    virtual void pressRLSK4();
    virtual void pressRLSK5();
    virtual void pressRLSK6();
    virtual void pressNextPage();
    // Which of its pages the page shows, 0 the first; pages of one screen stay at 0.
    virtual int shownPageIndex() const;

    // The line key's field on the sub-page shown, as PageField says; nothing without one.
    void pressLineKey(unsigned line, Side side);
    // What the page declared, in the order declared.
    const std::vector<PageField>& fields() const { return fields_; }
    // The field of a line and side on the sub-page shown; null when the page declared none there.
    const PageField* fieldAt(unsigned line, Side side) const;

    // Row 0, column 0.
    void writeTitle(const std::string& text, Align align, Colour colour, TextSize size);
    // Row 2 x line - 1; the indent moves a left or right text one column inwards.
    void writeLabel(unsigned line, Align align, const std::string& text, bool indent, Colour colour,
                    TextSize size, unsigned char column = 0, unsigned char attribute = 0);
    // Row 2 x line.
    void writeLine(unsigned line, Align align, const std::string& text, Colour colour, TextSize size,
                   unsigned char column = 0, unsigned char attribute = 0);
    // " page/count" ending in the last column of row 0.
    void writePageNumber(int page, int count, Colour colour, TextSize size);

    // Line-key handlers that several pages share: the INIT/REF INDEX and THRUST LIM pages.
    void gotoIndexPage();
    void gotoThrustLimitPage();

protected:
    // Declared once, in the page's constructor.
    void declareField(PageField field);
    // The texts of the declared prompts of the sub-page shown, each on its line and side.
    void writePromptTexts();
    // The screen the page writes, with its scratchpad and messages.
    PageManager& screen() const { return *manager_; }

    // What the crew typed is not for this line, which takes entries: "INVALID ENTRY" ("INVALID DELETE"
    // for DELETE), the scratchpad kept for correction; nothing with an empty scratchpad.
    void refuseEntry();

    PageManager* const manager_;

private:
    std::vector<PageField> fields_;
};

} // namespace Corvane::CDU
