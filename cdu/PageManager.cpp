/*
 * Writers fill the 16 by 24 grid and mark their rows dirty. The scratchpad keys edit scratchpad_
 * and redraw row 13 through showScratchpadLine(), and the line keys reach the current page through
 * forwardToPage(). Messages form a stack whose newest entry, the back of messages_, holds row 13
 * until CLR or popMessage() removes it. Every public member takes the recursive mutex, so calls
 * nest inside update(), pressKey() and typeKey(). renderHtml() turns a copy of the grid into one
 * HTML div per visible cell.
 */
#include "cdu/PageManager.h"

#include "cdu/PageBase.h"

#include <algorithm>
#include <stdexcept>

namespace Corvane::CDU {

namespace {

// The colours a browser shows, by colour index; amber as on the CDU itself (1, 0.498, 0).
const char* htmlColour(Colour colour) {
    // Indexed by the Colour value 0 to 7; each entry ends in the semicolon the style needs, so
    // formatHtml() appends the font properties straight after it.
    static const char* const colours[] = {
        "black;",          "rgb(100,239,241);", "red;",  "yellow;", "green;",
        "rgb(255,0,255);", "rgb(255,127,0);",   "white;"};
    const auto index = static_cast<int32_t>(colour);
    return index >= 0 && index < 8 ? colours[index] : "";
}

// Every character is escaped: texts from files or the network must not become markup.
void appendHtmlCharacter(std::string& out, unsigned char character) {
    // The special glyphs come first: 176 and 28 both become the degree entity, and '?' and 29 both
    // become the ballot-box entity, ahead of the numeric escape below.
    switch (character) {
    case 176:
    case 28: // the CDU font's degree glyph
        out += "&deg;";
        return;
    case '?':
    case 29: // entry box
        out += "&#9744;";
        return;
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    case '\'':
        out += "&#39;";
        return;
    default:
        break;
    }
    // Control bytes and every byte from 127 up become a decimal reference, e.g. 200 gives
    // "&#200;".
    if (character < 32 || character >= 127) {
        // Not printable ASCII: name the code point (the byte read as Latin-1).
        out += "&#";
        out += std::to_string(static_cast<unsigned>(character));
        out += ';';
        return;
    }
    out += static_cast<char>(character);
}

// Always two digits with a leading zero, which holds for 0 to 99 and so for every row and column,
// e.g. row 3 gives "03".
void appendTwoDigits(std::string& out, unsigned value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// Emits one div per cell holding neither 0 nor a space, with an id naming its row and column (row
// 3, column 7 gives "R03C07") and an 18 or 14 pixel font for large or small cells; an all-blank
// grid gives an empty text.
std::string formatHtml(const PageManager::Screen& screen) {
    std::string out;
    out.reserve(8192);
    for (unsigned row = 0; row < PageManager::rowCount; ++row) {
        for (unsigned column = 0; column < PageManager::columnCount; ++column) {
            const ScreenCell& cell = screen[row][column];
            if (cell.character == 0 || cell.character == ' ')
                continue;
            out += "<div style=\"color:";
            out += htmlColour(cell.colour);
            out += cell.size == TextSize::Large ? "font-family:monospace; font-size:18px;"
                                                : "font-family:monospace; font-size:14px;";
            out += "\" id=\"R";
            appendTwoDigits(out, row);
            out += 'C';
            appendTwoDigits(out, column);
            out += "\">";
            appendHtmlCharacter(out, cell.character);
            out += "</div>\n";
        }
    }
    return out;
}

} // namespace

PageManager::PageManager() {
    // Every row starts dirty, so the first drawing paints the whole grid.
    dirty_rows_.set();
}

PageManager::~PageManager() = default;

void PageManager::checkRow(unsigned row, const char* operation) const {
    if (row >= rowCount)
        throw std::out_of_range(std::string("PageManager::") + operation + ": row " + std::to_string(row) +
                                " is outside the screen");
}

// Callers hold the lock; the row is not checked here, so it must be below 16.
void PageManager::resetRow(unsigned row) {
    screen_[row].fill(ScreenCell());
    dirty_rows_.set(row);
}

// Calls the PageBase member through the pointer; with no current page the press is lost.
template <typename Press> void PageManager::forwardToPage(Press press) {
    if (current_page_ != nullptr)
        (current_page_->*press)();
}

void PageManager::update() {
    ScreenLock lock = lockScreen();
    updateScreen();
}

void PageManager::updateScreen() {
    if (current_page_ != nullptr)
        current_page_->update(false);
}

// A pointer to a virtual member dispatches virtually, so the derived manager's override runs; the
// dark check and the call share one hold of the lock.
void PageManager::pressKey(KeyOperation key) {
    ScreenLock lock = lockScreen();
    if (!dark_)
        (this->*key)();
}

void PageManager::typeKey(const std::string& text) {
    ScreenLock lock = lockScreen();
    if (!dark_)
        typeChar(text);
}

void PageManager::setDark(bool dark) {
    ScreenLock lock = lockScreen();
    dark_ = dark;
}

bool PageManager::isDark() const {
    ScreenLock lock = lockScreen();
    return dark_;
}

// The start column is computed in int, so a centred or right-aligned text can start left of column
// 0; those characters are counted as lost, not written.
void PageManager::writeText(unsigned row, Align align, const std::string& text, Colour colour, TextSize size,
                            unsigned char column, unsigned char attribute) {
    checkRow(row, "writeText");
    ScreenLock lock(mutex_);
    dirty_rows_.set(row);
    const int length = static_cast<int>(std::min<size_t>(text.size(), columnCount));
    int first;
    switch (align) {
    case Align::Left:
        first = column;
        break;
    case Align::Centre:
        // Centred on column 12: a 5-character text starts at 12 - 2 = 10 and fills columns 10 to
        // 14.
        first = 12 - length / 2;
        break;
    case Align::Right:
        // `column` counts from the right edge: with column 0 a 4-character text starts at 24 - 1 -
        // 0 - 3 = 20 and ends on 23; with column 2 it ends on 21.
        first = static_cast<int>(columnCount) - 1 - column - (length - 1);
        break;
    default:
        return;
    }
    // Characters beyond the 24th are counted here, e.g. a 30-character text adds 6 before the
    // loop.
    lost_characters_ += text.size() - static_cast<size_t>(length);
    for (int i = 0; i < length; ++i) {
        const int target = first + i;
        if (target < 0 || target >= static_cast<int>(columnCount)) {
            ++lost_characters_;
            continue;
        }
        ScreenCell& cell = screen_[row][static_cast<unsigned>(target)];
        cell.character = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
        cell.colour = colour;
        cell.size = size;
        cell.attribute = attribute;
    }
}

std::size_t PageManager::lostCharacters() const {
    ScreenLock lock = lockScreen();
    return lost_characters_;
}

void PageManager::writeScratchpad(const std::string& text, Align align, Colour colour, TextSize size,
                                  unsigned char attribute) {
    ScreenLock lock(mutex_);
    // The row is blanked first, so a shorter text leaves no tail of the previous one.
    resetRow(scratchpadRow);
    writeText(scratchpadRow, align, text.substr(0, columnCount), colour, size, 0, attribute);
}

void PageManager::pressLLSK1() {
    forwardToPage(&PageBase::pressLLSK1);
}
void PageManager::pressLLSK2() {
    forwardToPage(&PageBase::pressLLSK2);
}
void PageManager::pressLLSK3() {
    forwardToPage(&PageBase::pressLLSK3);
}
void PageManager::pressLLSK4() {
    forwardToPage(&PageBase::pressLLSK4);
}
void PageManager::pressLLSK5() {
    forwardToPage(&PageBase::pressLLSK5);
}
void PageManager::pressLLSK6() {
    forwardToPage(&PageBase::pressLLSK6);
}
void PageManager::pressRLSK1() {
    forwardToPage(&PageBase::pressRLSK1);
}
void PageManager::pressRLSK2() {
    forwardToPage(&PageBase::pressRLSK2);
}
void PageManager::pressRLSK3() {
    forwardToPage(&PageBase::pressRLSK3);
}
void PageManager::pressRLSK4() {
    forwardToPage(&PageBase::pressRLSK4);
}
void PageManager::pressRLSK5() {
    forwardToPage(&PageBase::pressRLSK5);
}
void PageManager::pressRLSK6() {
    forwardToPage(&PageBase::pressRLSK6);
}

void PageManager::pressNextPage() {}
void PageManager::pressMenu() {}

void PageManager::showScratchpadLine(const std::string& text) {
    writeScratchpad(text, Align::Left, Colour::White, TextSize::Large, 0);
}

void PageManager::typeChar(const std::string& text) {
    ScreenLock lock(mutex_);
    // While any message is queued, the typed text is discarded, not buffered.
    if (!messages_.empty())
        return;
    scratchpad_ += text;
    showScratchpadLine(scratchpad_);
}

void PageManager::pressPlusMinus() {
    ScreenLock lock(mutex_);
    if (!messages_.empty())
        return;
    // Toggles a trailing sign: "12-" becomes "12+" and "12+" becomes "12-", while "12" or an empty
    // scratchpad gets a '-' appended.
    if (!scratchpad_.empty() && scratchpad_.back() == '-')
        scratchpad_.back() = '+';
    else if (!scratchpad_.empty() && scratchpad_.back() == '+')
        scratchpad_.back() = '-';
    else
        scratchpad_ += '-';
    showScratchpadLine(scratchpad_);
}

void PageManager::pressClear() {
    ScreenLock lock(mutex_);
    // CLR removes the newest message first; only when no message is queued does it edit the
    // scratchpad.
    if (!messages_.empty()) {
        popMessage();
        return;
    }
    // The whole text "DELETE" goes in one press; any other text loses its last character, and an
    // empty one stays empty but is still redrawn.
    if (scratchpad_ == "DELETE")
        scratchpad_.clear();
    else if (!scratchpad_.empty())
        scratchpad_.pop_back();
    showScratchpadLine(scratchpad_);
}

void PageManager::gotoPage(VorlundQ8::PageId) {}
void PageManager::pressPrevPage() {}
void PageManager::pressDelete() {}
void PageManager::pressInitRef() {}
void PageManager::pressRte() {}
void PageManager::pressDepArr() {}
void PageManager::pressAltn() {}
void PageManager::pressVnav() {}
void PageManager::pressFix() {}
void PageManager::pressLegs() {}
void PageManager::pressHold() {}
void PageManager::pressFmcComm() {}
void PageManager::pressProg() {}
void PageManager::pressExec() {}
void PageManager::pressNavRad() {}

bool PageManager::anyRowDirty() const {
    ScreenLock lock(mutex_);
    return dirty_rows_.any();
}

ScreenCell PageManager::cellAt(unsigned row, unsigned column) const {
    checkRow(row, "cellAt");
    if (column >= columnCount)
        throw std::out_of_range("PageManager::cellAt: column " + std::to_string(column) +
                                " is outside the screen");
    ScreenLock lock(mutex_);
    return screen_[row][column];
}

void PageManager::clearRowDirty(unsigned row) {
    checkRow(row, "clearRowDirty");
    ScreenLock lock(mutex_);
    dirty_rows_.reset(row);
}

void PageManager::clearRow(unsigned row) {
    checkRow(row, "clearRow");
    ScreenLock lock(mutex_);
    resetRow(row);
}

void PageManager::clearPageRows() {
    ScreenLock lock(mutex_);
    // Rows 13 to 15 keep their cells, so the scratchpad or message line survives.
    for (unsigned row = 0; row <= 12; ++row)
        resetRow(row);
}

void PageManager::clearScreen() {
    ScreenLock lock(mutex_);
    // Row 13 is blanked, but scratchpad_ and messages_ are kept, so the line stays empty until
    // something writes it again; row 15 is untouched.
    for (unsigned row = 0; row <= 14; ++row)
        resetRow(row);
}

std::string PageManager::scratchpad() const {
    ScreenLock lock(mutex_);
    return scratchpad_;
}

void PageManager::setScratchpad(const std::string& text) {
    ScreenLock lock(mutex_);
    // The text is stored even while a message hides it, and popMessage() shows it once the last
    // message goes.
    scratchpad_ = text;
    if (messages_.empty())
        showScratchpadLine(scratchpad_);
}

bool PageManager::hasMessages() const {
    ScreenLock lock(mutex_);
    return !messages_.empty();
}

std::string PageManager::currentMessage() const {
    ScreenLock lock(mutex_);
    return messages_.empty() ? std::string() : messages_.back();
}

void PageManager::postMessage(const std::string& text) {
    ScreenLock lock(mutex_);
    // The new message is shown at once, covering the scratchpad and any older message.
    messages_.push_back(text);
    showScratchpadLine(text);
}

void PageManager::popMessage() {
    ScreenLock lock(mutex_);
    if (!messages_.empty())
        messages_.pop_back();
    // Popping an empty stack still redraws row 13 with the scratchpad.
    showScratchpadLine(messages_.empty() ? scratchpad_ : messages_.back());
}

std::string PageManager::renderHtml() const {
    Screen copy;
    {
        // The dark check and the copy share one hold of the lock, so no grid is copied while the
        // CDU is dark.
        ScreenLock lock(mutex_);
        if (dark_)
            return std::string();
        copy = screen_;
    }
    return formatHtml(copy);
}

PageBase* PageManager::currentPage() const {
    ScreenLock lock(mutex_);
    return current_page_;
}

} // namespace Corvane::CDU
