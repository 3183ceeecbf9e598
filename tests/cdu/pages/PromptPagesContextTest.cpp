// Pages on a context of their own, with no FMS: what the prompts of MCDU MENU and INIT/REF INDEX ask for,
// whatever the scratchpad holds, and that every field they declare is a prompt.
#include "FakePageContext.h"

#include "cdu/pages/PageIndex.h"
#include "cdu/pages/PageMenu.h"

#include <gtest/gtest.h>

using Corvane::CDU::PageBase;
using Corvane::CDU::Side;
using VorlundQ8::PageId;

namespace {

struct PromptCase {
    unsigned line;
    Side side;
    PageId shows;
};

// Each key leads to its page, with the scratchpad empty or holding a text or DELETE, which stays.
void expectPromptsLead(PageBase& page, cdutest::FakePageContext& context,
                       const std::vector<PromptCase>& cases) {
    for (const PromptCase& prompt : cases)
        for (const char* typed : {"", "ABC", "DELETE"}) {
            SCOPED_TRACE(std::string(prompt.side == Side::Left ? "L" : "R") + std::to_string(prompt.line) +
                         " with \"" + typed + "\"");
            context.requests.clear();
            context.screen().setScratchpad(typed);
            page.pressLineKey(prompt.line, prompt.side);
            ASSERT_EQ(context.requests.size(), 1u);
            EXPECT_EQ(context.requests[0].page, prompt.shows);
            EXPECT_EQ(context.requests[0].subPage, -1);
            EXPECT_EQ(context.screen().scratchpad(), typed);
            EXPECT_FALSE(context.screen().hasMessages());
        }
}

// A line with no field takes nothing and asks for nothing.
void expectNothingElse(PageBase& page, cdutest::FakePageContext& context,
                       const std::vector<PromptCase>& cases) {
    for (unsigned line = 1; line <= 6; ++line)
        for (Side side : {Side::Left, Side::Right}) {
            bool declared = false;
            for (const PromptCase& prompt : cases)
                declared = declared || (prompt.line == line && prompt.side == side);
            if (declared)
                continue;
            context.requests.clear();
            context.screen().setScratchpad("ABC");
            page.pressLineKey(line, side);
            EXPECT_TRUE(context.requests.empty()) << "line " << line;
            EXPECT_EQ(context.screen().scratchpad(), "ABC");
        }
}

TEST(PromptPagesOnAContext, IndexLeadsToItsPages) {
    cdutest::FakePageContext context;
    VorlundQ8::PageIndex page(context);
    const std::vector<PromptCase> cases = {
        {1, Side::Left, PageId::Ident},       {2, Side::Left, PageId::PosInit},
        {3, Side::Left, PageId::PerfInit},    {4, Side::Left, PageId::ThrustLimit},
        {5, Side::Left, PageId::Takeoff},     {6, Side::Left, PageId::Approach},
        {1, Side::Right, PageId::RefNavData}, {2, Side::Right, PageId::Alternate},
    };
    expectPromptsLead(page, context, cases);
    expectNothingElse(page, context, cases);
    EXPECT_EQ(page.fields().size(), cases.size());
    for (const auto& field : page.fields())
        EXPECT_FALSE(field.takesEntries()) << field.name;
}

TEST(PromptPagesOnAContext, MenuLeadsToIdent) {
    cdutest::FakePageContext context;
    VorlundQ8::PageMenu page(context);
    const std::vector<PromptCase> cases = {{1, Side::Left, PageId::Ident}};
    expectPromptsLead(page, context, cases);
    expectNothingElse(page, context, cases);
}

} // namespace
