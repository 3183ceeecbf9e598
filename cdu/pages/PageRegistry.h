// The pages of the CDU, one of each id, built from one table of page id and factory
// (PageRegistry.cpp, the only file that includes the pages). A new page is its own pair of files, its
// id and one row of that table.
#pragma once

#include "cdu/PageIds.h"

#include <array>
#include <memory>

namespace VorlundQ8 {

class FMSPageBase;
class PageContext;

constexpr int registeredPageCount = 29;
using RegisteredPages = std::array<std::unique_ptr<FMSPageBase>, registeredPageCount>;

// Every page, at the index of its id; each is handed the context of the manager that owns it and
// outlives it.
RegisteredPages buildPages(PageContext& context);

} // namespace VorlundQ8
