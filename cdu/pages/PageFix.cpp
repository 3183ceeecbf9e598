#include "cdu/pages/PageFix.h"

#include "cdu/ScreenCell.h"

namespace VorlundQ8 {

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::TextSize;

PageFix::PageFix(FMSPageManager* manager) : FMSPageBase(manager) {}

void PageFix::enter() { writeTitle("FIX INFO", Align::Centre, Colour::White, TextSize::Large); }

void PageFix::clear() {}

} // namespace VorlundQ8
