/*
 * Builds the INIT/REF INDEX page from one table: the constructor declares a prompt field for each
 * entry, and enter writes the title and the prompts' texts.
 */
#include "cdu/pages/PageIndex.h"

#include "cdu/ScreenCell.h"

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;

namespace {

// One prompt: its row (1-6), the side whose key selects it, its text and the page that key shows.
struct Prompt {
    unsigned line;
    Side side;
    const char* text;
    PageId page;
};

// Every line of the index, as shown and where it leads.
constexpr Prompt prompts[] = {
    {1, Side::Left, "<IDENT", PageId::Ident},          {2, Side::Left, "<POS", PageId::PosInit},
    {3, Side::Left, "<PERF", PageId::PerfInit},        {4, Side::Left, "<THRUST LIM", PageId::ThrustLimit},
    {5, Side::Left, "<TAKEOFF", PageId::Takeoff},      {6, Side::Left, "<APPROACH", PageId::Approach},
    {1, Side::Right, "NAV DATA>", PageId::RefNavData}, {2, Side::Right, "ALTN>", PageId::Alternate},
};

} // namespace

PageIndex::PageIndex(PageContext& context) : FMSPageBase(context) {
    for (const Prompt& prompt : prompts)
        declareField(promptFor(prompt.line, prompt.side, prompt.text, prompt.page));
}

// Only the title and prompt texts: the page has no data of its own.
void PageIndex::enter() {
    writeTitle("INIT/REF INDEX", Align::Centre, Colour::White, TextSize::Large);
    writePromptTexts();
}

} // namespace VorlundQ8
