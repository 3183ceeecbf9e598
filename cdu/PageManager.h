// PageManager: the CDU screen model. A grid of 16 rows by 24 cells, the scratchpad with its stack
// of messages, the rows changed since the gauge last drew them, and the page currently shown.
//
// Rows: 0 title; 2n-1 label and 2n text of line n (1 to 6); 13 the scratchpad, or the newest
// message while any is queued; 14 and 15 belong to the grid but no page writes them.
//
// Threads. Everything runs on the simulator's main thread except renderHtml(), which the remote
// CDU server calls on its own thread. One recursive lock guards the screen, and only this class
// takes it:
//  - every writer holds it for its own write, so no reader sees a half-written cell;
//  - renderHtml() copies the grid under it and formats the copy after letting it go;
//  - the main thread's entry points, update() once per frame and pressKey() / typeKey() for each
//    key press, hold it while the page runs, so that all of a page's writes appear together.
// A derived manager overrides the hooks those entry points call (updateScreen(), the key
// operations, gotoPage ...) and its pages write through the writers: neither ever locks.
#pragma once

#include "cdu/PageIds.h"
#include "cdu/ScreenCell.h"

#include <array>
#include <bitset>
#include <deque>
#include <mutex>
#include <string>

namespace Corvane::CDU {

class PageBase;

class PageManager {
public:
    static constexpr unsigned rowCount = 16;
    static constexpr unsigned columnCount = 24;
    static constexpr unsigned scratchpadRow = 13;

    using ScreenLock = std::unique_lock<std::recursive_mutex>;
    using Screen = std::array<std::array<ScreenCell, columnCount>, rowCount>;

    PageManager();
    virtual ~PageManager();
    PageManager(const PageManager&) = delete;
    PageManager& operator=(const PageManager&) = delete;

    // Once per frame: updateScreen() under the screen lock.
    void update();
    // One key press: the key operation, or typeChar(text), under the screen lock. The key datarefs
    // press every key through these. A dark CDU takes no key.
    using KeyOperation = void (PageManager::*)();
    void pressKey(KeyOperation key);
    void typeKey(const std::string& text);

    // A dark CDU (one without power) shows nothing wherever its screen is shown, the remote CDU
    // included, and its keys do nothing; its pages may go on writing rows meanwhile. The product page
    // manager sets it from its power inputs; a plain screen model is never dark.
    void setDark(bool dark);
    bool isDark() const;

    // Writes at most 24 characters of `text` into `row` (left from `column`, centred, or right
    // ending at 23 - `column`); characters that fall outside the row are dropped and the rest of the
    // row keeps its cells. Marks the row dirty. A row above 15 raises std::out_of_range.
    virtual void writeText(unsigned row, Align align, const std::string& text, Colour colour, TextSize size,
                           unsigned char column, unsigned char attribute);
    // Blanks row 13 and writes the first 24 characters of `text` on it from column 0.
    virtual void writeScratchpad(const std::string& text, Align align, Colour colour, TextSize size,
                                 unsigned char attribute);

    // Line-select keys, forwarded to the current page (nothing without one).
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
    // Nothing here; the product page manager forwards NEXT PAGE and shows the MENU page.
    virtual void pressNextPage();
    virtual void pressMenu();
    // Scratchpad keys; character and +/- keys are lost while a message is shown.
    virtual void typeChar(const std::string& text);
    virtual void pressPlusMinus();
    virtual void pressClear();

    // Keys and page changes of the product page manager, which overrides them with exactly these
    // signatures; here they do nothing, so that the screen model, the page base and the key
    // datarefs stand on their own.
    virtual void gotoPage(VorlundQ8::PageId pageId);
    virtual void pressPrevPage();
    virtual void pressDelete();
    virtual void pressInitRef();
    virtual void pressRte();
    virtual void pressDepArr();
    virtual void pressAltn();
    virtual void pressVnav();
    virtual void pressFix();
    virtual void pressLegs();
    virtual void pressHold();
    virtual void pressFmcComm();
    virtual void pressProg();
    virtual void pressExec();
    virtual void pressNavRad();

    bool anyRowDirty() const;
    // A copy of one cell; a row above 15 or a column above 23 raises std::out_of_range.
    ScreenCell cellAt(unsigned row, unsigned column) const;
    void clearRowDirty(unsigned row);
    // Resets the row's cells and marks it dirty.
    void clearRow(unsigned row);
    // Rows 0 to 12 (title, labels and lines).
    void clearPageRows();
    // Rows 0 to 14.
    void clearScreen();

    std::string scratchpad() const;
    // Shown on row 13 only while no message is queued.
    void setScratchpad(const std::string& text);
    bool hasMessages() const;
    // The newest message, or an empty text.
    std::string currentMessage() const;
    void postMessage(const std::string& text);
    // Removes the newest message and shows the next one, or the scratchpad.
    void popMessage();

    // The whole grid as HTML fragments, one line per visible cell; an empty text while dark. Safe from
    // any thread: it copies the grid under the lock and formats the copy; it changes nothing, dirty
    // rows included.
    std::string renderHtml() const;

    PageBase* currentPage() const;

    // Characters that writes could not place inside their row, counted since construction: a text
    // that does not fit its row (longer than 24, or running off an edge from its column) loses them.
    std::size_t lostCharacters() const;

protected:
    // The frame's work, called by update(): here the current page's update(false), nothing without a
    // current page. The product page manager adds its power and page-change handling.
    virtual void updateScreen();

    Screen screen_;
    std::string scratchpad_;
    std::bitset<rowCount> dirty_rows_;
    std::deque<std::string> messages_;
    // Set by the derived page manager; not owned.
    PageBase* current_page_ = nullptr;

private:
    void checkRow(unsigned row, const char* operation) const;
    void resetRow(unsigned row);
    void showScratchpadLine(const std::string& text);
    template <typename Press> void forwardToPage(Press press);
    ScreenLock lockScreen() const { return ScreenLock(mutex_); }

    mutable std::recursive_mutex mutex_;
    bool dark_ = false; // under mutex_: the server thread asks it
    std::size_t lost_characters_ = 0;
};

} // namespace Corvane::CDU
