#include "cdu/PageBase.h"

#include "cdu/PageManager.h"

namespace Corvane::CDU {

PageBase::PageBase(PageManager* manager) : manager_(manager) {}

PageBase::~PageBase() = default;

void PageBase::enter() {}
void PageBase::update(bool) {}
void PageBase::pressLLSK1() {
    refuseEntry();
}
void PageBase::pressLLSK2() {
    refuseEntry();
}
void PageBase::pressLLSK3() {
    refuseEntry();
}
void PageBase::pressLLSK4() {
    refuseEntry();
}
void PageBase::pressLLSK5() {
    refuseEntry();
}
void PageBase::pressLLSK6() {
    refuseEntry();
}
void PageBase::pressRLSK1() {
    refuseEntry();
}
void PageBase::pressRLSK2() {
    refuseEntry();
}
void PageBase::pressRLSK3() {
    refuseEntry();
}
void PageBase::pressRLSK4() {
    refuseEntry();
}
void PageBase::pressRLSK5() {
    refuseEntry();
}
void PageBase::pressRLSK6() {
    refuseEntry();
}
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
