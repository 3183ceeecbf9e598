/*
 * Builds the IDENT page: the constructor declares the two sixth-line prompts, and enter writes the
 * fixed model, engine rating and drag/fuel-flow text, the database's cycle and validity, and the
 * program version, then the prompt texts.
 */
#include "cdu/pages/PageIdent.h"

#include "cdu/ScreenCell.h"
#include "core/ProgramVersion.h"
#include "navdb/NavDatabase.h"

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::Side;
using Corvane::CDU::TextSize;

// The month text is used as the CycleDate holds it, the day is not padded, and only the end date's
// year appears, as its last two digits (2012 % 100 = 12).
std::string validityText(const Corvane::Database::CycleDate& from, const Corvane::Database::CycleDate& to) {
    return from.month + std::to_string(from.day) + "/" + to.month + std::to_string(to.day) + "/" +
           std::to_string(to.year % 100);
}

PageIdent::PageIdent(PageContext& context) : FMSPageBase(context) {
    declareField(promptFor(6, Side::Left, "<INDEX", PageId::InitRefIndex));
    declareField(promptFor(6, Side::Right, "POS INIT>", PageId::PosInit));
}

// The navigation database is dereferenced without a check, so navDatabase must return one whenever
// the page is entered; the prompts' texts are written last, after the rows they share.
void PageIdent::enter() {
    const Corvane::Database::NavDatabase& database = *navDatabase();
    writeTitle("IDENT", Align::Centre, Colour::White, TextSize::Large);
    writeLabel(1, Align::Left, "MODEL", true, Colour::White, TextSize::Small);
    writeLabel(1, Align::Right, "ENG RATING", false, Colour::White, TextSize::Small);
    writeLine(1, Align::Left, "Zqv.200.2", Colour::White, TextSize::Large);
    writeLine(1, Align::Right, "KX44-210C7", Colour::White, TextSize::Large);
    writeLabel(2, Align::Left, "NAV DATA", true, Colour::White, TextSize::Small);
    writeLabel(2, Align::Right, "ACTIVE", false, Colour::White, TextSize::Small);
    writeLine(2, Align::Left, "AIRAC-" + database.getCycle(), Colour::White, TextSize::Large);
    writeLine(2, Align::Right, validityText(database.getValidFrom(), database.getValidTo()), Colour::White,
              TextSize::Large);
    writeLabel(4, Align::Left, "OP PROGRAM", true, Colour::White, TextSize::Small);
    writeLine(4, Align::Left, programVersionText(), Colour::White, TextSize::Large);
    writeLabel(5, Align::Right, "DRAG/FF", false, Colour::White, TextSize::Small);
    writeLine(5, Align::Right, "+0.0/0.0", Colour::White, TextSize::Large);
    // A separator the width of the row: what a longer one adds falls off the screen.
    writeLabel(6, Align::Left, std::string(24, '-'), false, Colour::White, TextSize::Small);
    writePromptTexts();
}

} // namespace VorlundQ8
