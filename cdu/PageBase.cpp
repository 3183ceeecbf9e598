/*
 * Gives a page its default key behaviour and its screen writers. Each line-select key calls
 * pressLineKey with its line number and side. pressLineKey looks up the field declared for that
 * line and side on the sub-page shown, then runs its prompt, its select or its entry or erase. The
 * outcome of an entry or erase decides whether the scratchpad is cleared, kept with a refusal
 * message, or answered with "INVALID ENTRY". The writers turn a page line into manager rows: label
 * on row 2n-1, text on row 2n.
 */
#include "cdu/PageBase.h"

#include "cdu/PageManager.h"

#include <utility>

namespace Corvane::CDU {

PageBase::PageBase(PageManager* manager) : manager_(manager) {}

PageBase::~PageBase() = default;

void PageBase::enter() {}
void PageBase::update(bool) {}
void PageBase::pressLLSK1() {
    pressLineKey(1, Side::Left);
}
void PageBase::pressLLSK2() {
    pressLineKey(2, Side::Left);
}
void PageBase::pressLLSK3() {
    pressLineKey(3, Side::Left);
}
void PageBase::pressLLSK4() {
    pressLineKey(4, Side::Left);
}
void PageBase::pressLLSK5() {
    pressLineKey(5, Side::Left);
}
void PageBase::pressLLSK6() {
    pressLineKey(6, Side::Left);
}
void PageBase::pressRLSK1() {
    pressLineKey(1, Side::Right);
}
void PageBase::pressRLSK2() {
    pressLineKey(2, Side::Right);
}
void PageBase::pressRLSK3() {
    pressLineKey(3, Side::Right);
}
void PageBase::pressRLSK4() {
    pressLineKey(4, Side::Right);
}
void PageBase::pressRLSK5() {
    pressLineKey(5, Side::Right);
}
void PageBase::pressRLSK6() {
    pressLineKey(6, Side::Right);
}
void PageBase::pressNextPage() {}

int PageBase::shownPageIndex() const {
    return 0;
}

void PageBase::declareField(PageField field) {
    fields_.push_back(std::move(field));
}

void PageBase::writePromptTexts() {
    // Only fields with a non-empty `shows` text that stand on the shown sub-page are written, each
    // in white, large text.
    const int shown = shownPageIndex();
    for (const PageField& field : fields_)
        if (!field.shows.empty() && field.standsOn(shown))
            writeLine(field.line, field.side == Side::Left ? Align::Left : Align::Right, field.shows,
                      Colour::White, TextSize::Large);
}

const PageField* PageBase::fieldAt(unsigned line, Side side) const {
    const int shown = shownPageIndex();
    // When several declared fields match, the first one declared wins.
    for (const PageField& field : fields_)
        if (field.line == line && field.side == side && field.standsOn(shown))
            return &field;
    return nullptr;
}

void PageBase::pressLineKey(unsigned line, Side side) {
    const PageField* field = fieldAt(line, side);
    if (field == nullptr)
        return;
    // A prompt field ignores the scratchpad entirely and leaves it untouched.
    if (field->prompt) {
        field->prompt();
        return;
    }
    const std::string text = manager_->scratchpad();
    // With an empty scratchpad, a field that does not take empty entries only selects, or does
    // nothing if it has no select.
    if (text.empty() && !field->entryWhenEmpty) {
        if (field->select)
            field->select();
        return;
    }
    // Answered is the default, so a field with no matching handler leaves the scratchpad as it is
    // and posts nothing. "DELETE" goes to entry() when the field has no erase.
    EntryOutcome outcome = EntryOutcome::Answered;
    if (text == "DELETE" && field->erase)
        outcome = field->erase();
    else if (field->entry)
        outcome = field->entry(text);
    // Taken clears the scratchpad, Refused keeps it and posts a refusal, and Invalid posts
    // "INVALID ENTRY".
    if (outcome == EntryOutcome::Taken)
        manager_->setScratchpad("");
    else if (outcome == EntryOutcome::Refused)
        refuseEntry();
    else if (outcome == EntryOutcome::Invalid)
        manager_->postMessage("INVALID ENTRY");
}

void PageBase::refuseEntry() {
    const std::string entry = manager_->scratchpad();
    // An empty scratchpad posts nothing. This can happen when a field that takes empty entries
    // refuses one.
    if (!entry.empty())
        manager_->postMessage(entry == "DELETE" ? "INVALID DELETE" : "INVALID ENTRY");
}

void PageBase::writeTitle(const std::string& text, Align align, Colour colour, TextSize size) {
    manager_->writeText(0, align, text, colour, size, 0, 0);
}

void PageBase::writeLabel(unsigned line, Align align, const std::string& text, bool indent, Colour colour,
                          TextSize size, unsigned char column, unsigned char attribute) {
    // Column 255 is left as it is, so the unsigned char cannot wrap around to 0.
    if (indent && align != Align::Centre && column < 255)
        ++column;
    // Line 0 wraps to a row far above 15, which the manager refuses.
    manager_->writeText(2 * line - 1, align, text, colour, size, column, attribute);
}

void PageBase::writeLine(unsigned line, Align align, const std::string& text, Colour colour, TextSize size,
                         unsigned char column, unsigned char attribute) {
    manager_->writeText(2 * line, align, text, colour, size, column, attribute);
}

void PageBase::writePageNumber(int page, int count, Colour colour, TextSize size) {
    // Page 2 of 3 gives " 2/3", aligned to the right end of the title row.
    manager_->writeText(0, Align::Right, " " + std::to_string(page) + "/" + std::to_string(count), colour,
                        size, 0, 0);
}

void PageBase::gotoIndexPage() {
    manager_->gotoPage(VorlundQ8::PageId::InitRefIndex);
}

void PageBase::gotoThrustLimitPage() {
    manager_->gotoPage(VorlundQ8::PageId::ThrustLimit);
}

} // namespace Corvane::CDU
