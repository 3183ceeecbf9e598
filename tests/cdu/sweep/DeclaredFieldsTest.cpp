// The sweep's table against the fields the pages declare: every declared field has its row, and every
// key the table gives a use stands on a declared field, so that a field the sweep leaves out, or one it
// tries that the page no longer has, shows here. The table keeps its own expectations of what each
// field takes; the pages say only that the field is there.
#include "FieldTable.h"

#include "cdu/pages/FMSPageBase.h"
#include "cdu/pages/FMSPageManager.h"
#include "nav/FixOverlay.h"
#include "nav/FlightPlans.h"
#include "standin/Control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sweeptest {
namespace {

using Corvane::CDU::PageField;
using Corvane::CDU::Side;
using VorlundQ8::PageId;

Key keyOf(unsigned line, Side side) {
    return lineKeys.at((side == Side::Left ? 0 : 6) + line - 1);
}

std::string where(PageId page, int subPage, Key key) {
    return "page " + std::to_string(static_cast<int>(page)) + " sub-page " + std::to_string(subPage) + " " +
           keyName(key);
}

// The pages as the product builds them, without an FMS: the table only needs what they declare.
class DeclaredFields : public ::testing::Test {
protected:
    void SetUp() override {
        standin::reset();
        manager_ = std::make_unique<VorlundQ8::FMSPageManager>(VorlundQ8::PageSystems{}, &plans_, &overlay_);
    }
    const VorlundQ8::FMSPageBase& page(PageId id) const { return *manager_->pageById(id); }

    Corvane::Navigation::FlightPlans plans_{nullptr, nullptr};
    Corvane::Navigation::FixOverlay overlay_;
    std::unique_ptr<VorlundQ8::FMSPageManager> manager_;
};

TEST_F(DeclaredFields, EveryDeclaredFieldHasItsRowInTheTable) {
    for (int number = 0; number < VorlundQ8::FMSPageManager::pageCount; ++number) {
        const PageId id = static_cast<PageId>(number);
        for (const PageField& field : page(id).fields()) {
            const Key key = keyOf(field.line, field.side);
            const int subPage = field.subPage < 0 ? field.fromSubPage : field.subPage;
            EXPECT_NE(fieldFor(id, subPage, key).use, KeyUse::Nothing)
                << where(id, subPage, key) << " (" << field.name << ") is not in the table";
        }
    }
}

TEST_F(DeclaredFields, EveryKeyTheTableUsesIsADeclaredField) {
    int declaringPages = 0;
    for (const Field& row : fieldTable()) {
        if (row.use == KeyUse::Nothing)
            continue;
        // Pages that still take their keys through handlers of their own declare nothing.
        const std::vector<PageField>& fields = page(row.page).fields();
        if (fields.empty())
            continue;
        bool declared = false;
        for (const PageField& field : fields)
            declared = declared || (keyOf(field.line, field.side) == row.key &&
                                    (field.subPage < 0 || row.subPage < 0 || field.subPage == row.subPage));
        EXPECT_TRUE(declared) << where(row.page, row.subPage, row.key) << " (" << row.takes
                              << ") is declared by no field";
    }
    for (int id = 0; id < VorlundQ8::FMSPageManager::pageCount; ++id)
        declaringPages += page(static_cast<PageId>(id)).fields().empty() ? 0 : 1;
    EXPECT_GT(declaringPages, 0);
}

} // namespace
} // namespace sweeptest
