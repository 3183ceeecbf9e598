#include "cdu/pages/PageMenu.h"

#include "cdu/ScreenCell.h"

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

namespace {

// "OFF<>ON>" ending in the last column, OFF lit: the switch of a display the menu reaches.
void writeOffOnSwitch(FMSPageBase& page, unsigned line) {
    page.writeLine(line, Align::Right, ">", Colour::White, TextSize::Large, 0);
    page.writeLine(line, Align::Right, "ON", Colour::White, TextSize::Small, 1);
    page.writeLine(line, Align::Right, "<>", Colour::White, TextSize::Small, 3);
    page.writeLine(line, Align::Right, "OFF", Colour::Green, TextSize::Large, 5);
}

} // namespace

PageMenu::PageMenu(PageContext& context) : FMSPageBase(context) {
    // The line shows more than the prompt: the page writes it.
    declareField(Corvane::CDU::PageField::promptAt(1, Corvane::CDU::Side::Left, "FMS1",
                                                   [this] { showPage(PageId::Ident); }));
}

void PageMenu::enter() {
    writeTitle("MCDU MENU", Align::Centre, Colour::White, TextSize::Large);
    writeLabel(1, Align::Right, "EFIS CTL", false, Colour::White, TextSize::Small);
    writeLine(1, Align::Left, "<FMS1  <ACT>", Colour::White, TextSize::Large);
    writeOffOnSwitch(*this, 1);
    writeLabel(3, Align::Right, "DISP CTL", false, Colour::White, TextSize::Small);
    writeOffOnSwitch(*this, 3);
    writeLabel(5, Align::Right, "MAINT INFO", false, Colour::White, TextSize::Small);
    writeLine(5, Align::Right, "DISPLAY>", Colour::White, TextSize::Large);
    writeLine(6, Align::Right, "MEMORY>", Colour::White, TextSize::Large);
}

} // namespace VorlundQ8
