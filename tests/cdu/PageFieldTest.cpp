// The page base's dispatch of the line keys through a page's declared fields: one way for every page.
#include "cdu/PageBase.h"
#include "cdu/PageManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Corvane::CDU::EntryOutcome;
using Corvane::CDU::PageBase;
using Corvane::CDU::PageField;
using Corvane::CDU::PageManager;
using Corvane::CDU::Side;

namespace {

// A page of every kind of field, writing down what each was asked.
class FieldsPage : public PageBase {
public:
    explicit FieldsPage(PageManager* manager) : PageBase(manager) {
        declareField(PageField::promptAt(1, Side::Left, "PROMPT", [this] { calls.push_back("prompt"); }));
        declareField(PageField::entryAt(2, Side::Left, "TAKES", [this](const std::string& text) {
                         calls.push_back("entry " + text);
                         // "WRONG" gives Invalid and "BAD" gives Refused. In the cases below both
                         // keep the scratchpad and post INVALID ENTRY; any other text is Taken,
                         // which clears the scratchpad.
                         if (text == "WRONG")
                             return EntryOutcome::Invalid;
                         return text == "BAD" ? EntryOutcome::Refused : EntryOutcome::Taken;
                     }).selecting([this] { calls.push_back("select"); }));
        declareField(PageField::entryAt(3, Side::Left, "ERASES", [this](const std::string& text) {
                         calls.push_back("entry " + text);
                         return EntryOutcome::Taken;
                     }).erasing([this] {
            calls.push_back("erase");
            return EntryOutcome::Refused;
        }));
        declareField(PageField::entryAt(4, Side::Left, "ANSWERS", [this](const std::string&) {
            // Answered means the field has posted its own message. The dispatch then adds none and
            // leaves the scratchpad as typed. This callback records nothing, so the FieldAnswers
            // case expects no calls.
            screen().postMessage("NOT IN DATABASE");
            return EntryOutcome::Answered;
        }));
        declareField(PageField::selectAt(5, Side::Left, "SELECTS", [this] { calls.push_back("select 5"); }));
        declareField(PageField::entryAt(6, Side::Right, "READS EMPTY", [this](const std::string& text) {
                         calls.push_back("entry [" + text + "]");
                         return EntryOutcome::Refused;
                     }).takingEmpty());
        declareField(
            PageField::promptAt(1, Side::Right, "FIRST", [this] { calls.push_back("first"); }).onSubPage(0));
        declareField(PageField::promptAt(1, Side::Right, "SECOND", [this] {
                         calls.push_back("second");
                     }).onSubPage(1));
    }
    // The sub page a test wants is chosen by setting sub_page before pressing a key.
    int shownPageIndex() const override { return sub_page; }

    int sub_page = 0;
    std::vector<std::string> calls;
};

// One line-key press: the scratchpad before it, then the expected callback records, the scratchpad
// after and the message shown.
struct Press {
    const char* name;
    unsigned line;
    Side side;
    std::string scratchpad; // "DELETE" as the DEL key leaves it
    std::vector<std::string> calls;
    std::string scratchpadAfter;
    std::string message;
};

void PrintTo(const Press& press, std::ostream* out) {
    *out << press.name;
}

class FieldDispatch : public ::testing::TestWithParam<Press> {};

// pressLineKey is called directly with a line and a side, so this test checks the dispatch without
// the per-key methods.
TEST_P(FieldDispatch, GoesToTheFieldAsItsKindSays) {
    const Press& press = GetParam();
    PageManager manager;
    FieldsPage page(&manager);
    manager.setScratchpad(press.scratchpad);
    page.pressLineKey(press.line, press.side);
    EXPECT_EQ(page.calls, press.calls);
    EXPECT_EQ(manager.scratchpad(), press.scratchpadAfter);
    EXPECT_EQ(manager.currentMessage(), press.message);
}

// Taken clears the scratchpad. Refused and Invalid keep the text and post INVALID ENTRY. An empty
// press selects when the field has a select and does nothing when it lacks one. A line with no
// field, on either side, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDispatch,
    ::testing::Values(
        // A prompt reads nothing of the scratchpad and leaves it.
        Press{"PromptEmpty", 1, Side::Left, "", {"prompt"}, "", ""},
        Press{"PromptWithText", 1, Side::Left, "ABC", {"prompt"}, "ABC", ""},
        Press{"PromptWithDelete", 1, Side::Left, "DELETE", {"prompt"}, "DELETE", ""},
        Press{"EmptySelects", 2, Side::Left, "", {"select"}, "", ""},
        Press{"TextTaken", 2, Side::Left, "GOOD", {"entry GOOD"}, "", ""},
        Press{"TextRefused", 2, Side::Left, "BAD", {"entry BAD"}, "BAD", "INVALID ENTRY"},
        Press{"TextInvalid", 2, Side::Left, "WRONG", {"entry WRONG"}, "WRONG", "INVALID ENTRY"},
        // No erase of its own: DELETE is an entry like any text.
        Press{"DeleteAsEntry", 2, Side::Left, "DELETE", {"entry DELETE"}, "", ""},
        Press{"DeleteErases", 3, Side::Left, "DELETE", {"erase"}, "DELETE", "INVALID DELETE"},
        Press{"EmptyWithoutSelect", 3, Side::Left, "", {}, "", ""},
        Press{"FieldAnswers", 4, Side::Left, "KXYZ", {}, "KXYZ", "NOT IN DATABASE"},
        // A field that takes no entry takes none, and says nothing.
        Press{"SelectOnlyWithText", 5, Side::Left, "ABC", {}, "ABC", ""},
        Press{"NoField", 6, Side::Left, "ABC", {}, "ABC", ""},
        Press{"NoFieldOnTheOtherSide", 2, Side::Right, "", {}, "", ""},
        Press{"FirstSubPage", 1, Side::Right, "", {"first"}, "", ""},
        // Refused with nothing typed: nothing to correct, so nothing is said.
        Press{"EmptyAsEntry", 6, Side::Right, "", {"entry []"}, "", ""}));

TEST(FieldDispatch, TakesTheFieldOfTheSubPageShown) {
    PageManager manager;
    FieldsPage page(&manager);
    page.sub_page = 1;
    page.pressRLSK1();
    page.sub_page = 2;
    page.pressRLSK1();
    EXPECT_EQ(page.calls, std::vector<std::string>{"second"});
    EXPECT_EQ(page.fieldAt(1, Side::Right), nullptr);
}

// The base class's per-key methods feed the same dispatch. LLSK1 reaches the left prompt, LLSK5
// with an empty scratchpad reaches the select, and RLSK1 reaches the sub page 0 prompt.
TEST(FieldDispatch, EveryLineKeyReachesItsLine) {
    PageManager manager;
    FieldsPage page(&manager);
    for (void (PageBase::*key)() : {&PageBase::pressLLSK1, &PageBase::pressLLSK5, &PageBase::pressRLSK1})
        (page.*key)();
    EXPECT_EQ(page.calls, (std::vector<std::string>{"prompt", "select 5", "first"}));
}

} // namespace
