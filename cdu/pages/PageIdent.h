// PageIdent: the IDENT page: aircraft model, engine rating, navigation data cycle and validity,
// program version.
#pragma once

#include "cdu/pages/FMSPageBase.h"
#include "navdb/CycleDate.h"

#include <string>

namespace VorlundQ8 {

class PageIdent : public FMSPageBase {
public:
    explicit PageIdent(PageContext& context);

    void enter() override;
};

// "JAN10/FEB7/12" for a cycle valid from 10 JAN to 7 FEB 2012.
std::string validityText(const Corvane::Database::CycleDate& from, const Corvane::Database::CycleDate& to);

} // namespace VorlundQ8
