#include "cdu/PageBase.h"

#include "cdu/PageManager.h"

namespace Corvane::CDU {

PageBase::PageBase(PageManager* manager) : manager_(manager) {}

PageBase::~PageBase() = default;

void PageBase::enter() {}
void PageBase::update(bool) {}
void PageBase::pressLLSK1() {}
void PageBase::pressLLSK2() {}
void PageBase::pressLLSK3() {}
void PageBase::pressLLSK4() {}
void PageBase::pressLLSK5() {}
void PageBase::pressLLSK6() {}
void PageBase::pressRLSK1() {}
void PageBase::pressRLSK2() {}
void PageBase::pressRLSK3() {}
void PageBase::pressRLSK4() {}
void PageBase::pressRLSK5() {}
void PageBase::pressRLSK6() {}
void PageBase::pressNextPage() {}

void PageBase::refuseEntry() {
    const std::string entry = manager_->scratchpad();
    if (!entry.empty())
        manager_->postMessage(entry == "DELETE" ? "INVALID DELETE" : "INVALID ENTRY");
}

void PageBase::writeTitle(const std::string& text, Align align, Colour colour, TextSize size) {
    manager_->writeText(0, align, text, colour, size, 0, 0);
}

void PageBase::writeLabel(unsigned line, Align align, const std::string& text, bool indent, Colour colour,
                          TextSize size, unsigned char column, unsigned char attribute) {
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
