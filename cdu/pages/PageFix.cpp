#include "cdu/pages/PageFix.h"

namespace VorlundQ8 {

PageFix::PageFix(FMSPageManager* manager) : manager_(manager) {}

void PageFix::clear() {}

} // namespace VorlundQ8
