// PlaceholderPage: stands in the page table for a page whose class is not built yet. It shows the
// page's title and takes no key, so that every page id leads somewhere sane.
#pragma once

#include "cdu/pages/FMSPageBase.h"

#include <string>

namespace VorlundQ8 {

class PlaceholderPage : public FMSPageBase {
public:
    PlaceholderPage(FMSPageManager* manager, std::string title);

    void enter() override;

    const std::string& title() const { return title_; }

private:
    const std::string title_;
};

} // namespace VorlundQ8
