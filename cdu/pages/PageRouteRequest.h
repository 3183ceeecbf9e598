// PageRouteRequest: ROUTE REQUEST, the entries of the routes folder six to a page; a line key loads its
// file into the displayed route (active or not, or the active route's pending modification) and shows
// RTE page 1.
#pragma once

#include "cdu/pages/FMSPageBase.h"

#include <boost/filesystem/path.hpp>

#include <vector>

namespace VorlundQ8 {

class PageRouteRequest : public FMSPageBase {
public:
    static constexpr int filesPerPage = 6;

    // Lines 1-6 load the file shown on them.
    explicit PageRouteRequest(PageContext& context);

    // Lists the folder's entries, sorted; the page shown stays as it was, within the new list.
    void enter() override;
    void update(bool entering) override;
    void pressNextPage() override;
    void pressPrevPage() override;
    int shownPageIndex() const override { return page_index_; }

private:
    // Line 1-6 of the page shown; nothing on a line without a file.
    void loadRoute(int line);

    std::vector<boost::filesystem::path> files_;
    int page_index_ = 0;
    int page_count_ = 1;
    // The folder could not be read: "NO FILES" stays shown.
    bool listing_failed_ = false;
};

} // namespace VorlundQ8
