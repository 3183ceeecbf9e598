#include "cdu/pages/PageIndex.h"

#include "cdu/ScreenCell.h"

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

PageIndex::PageIndex(FMSPageManager* manager) : FMSPageBase(manager) {}

void PageIndex::enter() {
    struct Prompts {
        const char* left;
        const char* right;
    };
    static const Prompts lines[6] = {{"<IDENT", "NAV DATA>"}, {"<POS", "ALTN>"}, {"<PERF", ""},
                                     {"<THRUST LIM", ""},     {"<TAKEOFF", ""},  {"<APPROACH", ""}};
    writeTitle("INIT/REF INDEX", Align::Centre, Colour::White, TextSize::Large);
    for (unsigned line = 1; line <= 6; ++line) {
        writeLine(line, Align::Left, lines[line - 1].left, Colour::White, TextSize::Large);
        writeLine(line, Align::Right, lines[line - 1].right, Colour::White, TextSize::Large);
    }
}

void PageIndex::pressLLSK1() {
    gotoIdentPage();
}
void PageIndex::pressLLSK2() {
    gotoPosInitPage();
}
void PageIndex::pressLLSK3() {
    gotoPerfInitPage();
}
void PageIndex::pressLLSK4() {
    gotoThrustLimitPage();
}
void PageIndex::pressLLSK5() {
    gotoTakeoffPage();
}
void PageIndex::pressLLSK6() {
    gotoApproachPage();
}
void PageIndex::pressRLSK1() {
    gotoNavDataPage();
}
void PageIndex::pressRLSK2() {
    gotoAltnPage();
}

} // namespace VorlundQ8
