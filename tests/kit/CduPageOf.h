// A CDU page as its own type, for a test that reads what the page keeps: std::out_of_range for an id of
// no page, std::bad_cast for a page of another type. The product itself never casts its pages.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "cdu/pages/FMSPageManager.h"

#include <stdexcept>

namespace testkit {

template <class Page> Page& cduPageOf(const VorlundQ8::FMSPageManager& manager, VorlundQ8::PageId id) {
    VorlundQ8::FMSPageBase* found = manager.pageById(id);
    if (found == nullptr)
        throw std::out_of_range("no page of that id");
    return dynamic_cast<Page&>(*found);
}

} // namespace testkit
