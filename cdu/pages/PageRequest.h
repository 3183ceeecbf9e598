// What one page asks of the page manager when it leads to another: show page P, on its sub-page n (the
// page's own count from 0) or on the item of its route at index i, as that page reads them. The page
// shown takes what it understands of the request before it shows; the rest stays as it was.
#pragma once

#include "cdu/PageIds.h"

namespace VorlundQ8 {

struct PageRequest {
    PageId page = PageId::Menu;
    int subPage = -1;    // -1: the page's own choice
    int routeIndex = -1; // -1: none
};

} // namespace VorlundQ8
