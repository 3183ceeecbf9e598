/*
 * Shows only the title it was given at construction, centred, when the page is entered, and
 * declares no fields.
 */
#include "cdu/pages/PlaceholderPage.h"

#include "cdu/ScreenCell.h"

#include <utility>

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

PlaceholderPage::PlaceholderPage(FMSPageManager* manager, std::string title)
    : FMSPageBase(manager), title_(std::move(title)) {}

void PlaceholderPage::enter() { writeTitle(title_, Align::Centre, Colour::White, TextSize::Large); }

} // namespace VorlundQ8
