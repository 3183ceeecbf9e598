// The CDU key datarefs: names, momentary presses, the poll order and the remote keys.
#include "cdu/CduKeyDatarefs.h"
#include "RecordingCdu.h"
#include "tests/kit/CduScreen.h"
#include "tests/kit/SimTest.h"

#include "simapi/DataAccess.h"
#include "util/LookupException.h"

#include <memory>
#include <stdexcept>

using cdutest::RecordingManager;
using cdutest::RecordingPage;
using Corvane::CDU::PageBase;
using Corvane::CDU::PageManager;
using VorlundQ8::CduKey;
using VorlundQ8::CduKeyDatarefs;
using VorlundQ8::cduKeyForWebPath;

namespace {

// A key as the remote CDU finds it, by its web path.
const CduKey& remoteKey(const char* path) {
    // Dereferences the lookup, so each path passed here must name a key.
    return *cduKeyForWebPath(path);
}

// Written out here rather than taken from the code, so that a wrong name or order shows.
const std::vector<std::string> keysInBuildOrder = {
    "LLSK1",     "LLSK2",     "LLSK3",    "LLSK4", "LLSK5",   "LLSK6",    "RLSK1", "RLSK2", "RLSK3",
    "RLSK4",     "RLSK5",     "RLSK6",    "A",     "B",       "C",        "D",     "E",     "F",
    "G",         "H",         "I",        "J",     "K",       "L",        "M",     "N",     "O",
    "P",         "Q",         "R",        "S",     "T",       "U",        "V",     "W",     "X",
    "Y",         "Z",         "1",        "2",     "3",       "4",        "5",     "6",     "7",
    "8",         "9",         "0",        "space", "delete",  "slash",    "clear", "point", "plusminus",
    "mcdu_menu", "next_page", "init_ref", "rte",   "dep_arr", "altn",     "vnav",  "fix",   "legs",
    "hold",      "fmc_comm",  "prog",     "exec",  "nav_rad", "prev_page"};

// The order in which one poll handles keys changed together: digits first, then line keys, then
// letters and the rest. Here clear comes before slash, the reverse of the build order.
const std::vector<std::string> keysInPollOrder = {
    "1",         "2",         "3",        "4",     "5",       "6",        "7",     "8",     "9",
    "0",         "LLSK1",     "LLSK2",    "LLSK3", "LLSK4",   "LLSK5",    "LLSK6", "RLSK1", "RLSK2",
    "RLSK3",     "RLSK4",     "RLSK5",    "RLSK6", "A",       "B",        "C",     "D",     "E",
    "F",         "G",         "H",        "I",     "J",       "K",        "L",     "M",     "N",
    "O",         "P",         "Q",        "R",     "S",       "T",        "U",     "V",     "W",
    "X",         "Y",         "Z",        "space", "delete",  "clear",    "slash", "point", "plusminus",
    "mcdu_menu", "next_page", "init_ref", "rte",   "dep_arr", "altn",     "vnav",  "fix",   "legs",
    "hold",      "fmc_comm",  "prog",     "exec",  "nav_rad", "prev_page"};

std::string dataref(const std::string& key) {
    // Every key dataref is this prefix followed by the key's dataref name.
    return "Orlavex/CDU/" + key;
}

// What one press of the key reaches: the manager's operation, or the page's line key.
std::string expectedEvent(const std::string& key) {
    // Line keys reach the page by their own name; single characters, space, slash and point are
    // typed; everything else is the manager operation of that name. For example, "7" gives type:7,
    // "point" gives type:. and "next_page" gives next_page.
    if (key.rfind("LLSK", 0) == 0 || key.rfind("RLSK", 0) == 0)
        return key;
    if (key.size() == 1)
        return "type:" + key;
    if (key == "space")
        return "type: ";
    if (key == "slash")
        return "type:/";
    if (key == "point")
        return "type:.";
    return key;
}

class CduKeyDatarefsTest : public testkit::SimTest {
protected:
    // Each test starts with a RecordingPage shown, so every line key and operation lands in
    // manager_.events in press order.
    void SetUp() override {
        testkit::SimTest::SetUp();
        page_ = std::make_unique<RecordingPage>(&manager_, manager_.events);
        manager_.show(page_.get());
    }

    RecordingManager manager_;
    std::unique_ptr<RecordingPage> page_;
};

class ThrowingPage : public PageBase {
public:
    using PageBase::PageBase;
    // Throws from its left line key 1, to prove that poll survives a failing key.
    void pressLLSK1() override { throw std::runtime_error("No active route"); }
};

} // namespace

TEST(CduKeyNames, SixtyNineKeysInBuildOrder) {
    // Both lists must match the key count before positions are compared. Each table entry must
    // then have the listed name at its position, and cduKeyIndex must give that position back.
    ASSERT_EQ(keysInBuildOrder.size(), CduKeyDatarefs::keyCount);
    ASSERT_EQ(keysInPollOrder.size(), CduKeyDatarefs::keyCount);
    for (size_t i = 0; i < keysInBuildOrder.size(); ++i) {
        EXPECT_EQ(VorlundQ8::cduKeys()[i].datarefName, keysInBuildOrder[i]);
        EXPECT_EQ(VorlundQ8::cduKeyIndex(VorlundQ8::cduKeys()[i]), i);
    }
}

// The datarefs exist only while a CduKeyDatarefs lives. Each is an int, shared once and released
// at 0, and all are gone after its destructor runs.
TEST_F(CduKeyDatarefsTest, SharesEveryKeyDatarefReleasedAtZeroAndUnsharesThemAfterwards) {
    for (const std::string& key : keysInBuildOrder)
        ASSERT_FALSE(standin::hasDataRef(dataref(key))) << key;
    {
        CduKeyDatarefs keys;
        for (const std::string& key : keysInBuildOrder) {
            ASSERT_TRUE(standin::hasDataRef(dataref(key))) << key;
            EXPECT_EQ(standin::dataRefTypes(dataref(key)), xplmType_Int) << key;
            EXPECT_EQ(standin::sharerCount(dataref(key)), 1) << key;
            EXPECT_EQ(standin::getInt(dataref(key)), 0) << key;
        }
        // The names are exact, case included.
        EXPECT_FALSE(standin::hasDataRef("Orlavex/CDU/llsk1"));
        EXPECT_FALSE(standin::hasDataRef("Orlavex/cdu/A"));
        EXPECT_FALSE(standin::hasDataRef("Orlavex/CDU/NEXT_PAGE"));
    }
    for (const std::string& key : keysInBuildOrder)
        EXPECT_FALSE(standin::hasDataRef(dataref(key))) << key;
}

TEST_F(CduKeyDatarefsTest, AKeyDatarefOfAnotherTypeFailsConstructionAndLeavesNothingShared) {
    // LLSK1 and 0 come before space in the build order, so they were already shared when
    // construction failed. Both must be unshared again, while the float dataref, which the keys do
    // not own, remains.
    standin::addDataRef(dataref("space"), xplmType_Float, true);
    EXPECT_THROW(CduKeyDatarefs keys, Sablek::IncompatibleTypeException);
    EXPECT_FALSE(standin::hasDataRef(dataref("LLSK1")));
    EXPECT_FALSE(standin::hasDataRef(dataref("0")));
    EXPECT_TRUE(standin::hasDataRef(dataref("space")));
}

TEST_F(CduKeyDatarefsTest, AReadOnlyKeyDatarefFailsConstruction) {
    // It exists as an int but is not writable, so the key cannot be released and construction
    // throws.
    standin::addDataRef(dataref("exec"), xplmType_Int, false);
    EXPECT_THROW(CduKeyDatarefs keys, Sablek::NotWriteableException);
}

TEST_F(CduKeyDatarefsTest, AnExistingKeyDatarefIsUsedAndReleasedAtZero) {
    // The cockpit model may publish a key dataref before the plugin starts.
    standin::addDataRef(dataref("A"), xplmType_Int, true);
    // It is set to 1 before construction. Construction writes 0 without sharing the dataref, so
    // sharerCount is 0 and the first poll sees no press.
    standin::setInt(dataref("A"), 1);
    CduKeyDatarefs keys;
    EXPECT_EQ(standin::getInt(dataref("A")), 0);
    EXPECT_EQ(standin::sharerCount(dataref("A")), 0);
    keys.poll(manager_);
    EXPECT_TRUE(manager_.events.empty());
}

TEST_F(CduKeyDatarefsTest, ReleasedValueIsWhatTheOwnerReadsBackNotZero) {
    // A cockpit whose EXEC switch has no position 0: a write of 0 leaves it at 1.
    struct Switch {
        int position = 2;
    } execSwitch;
    // An accessor with an int getter and setter owned by the test; the setter turns a write of 0
    // into 1, so the released value reads back as 1.
    XPLMDataRef owned = XPLMRegisterDataAccessor(
        dataref("exec").c_str(), xplmType_Int, 1,
        [](void* refcon) { return static_cast<Switch*>(refcon)->position; },
        [](void* refcon, int value) { static_cast<Switch*>(refcon)->position = value == 0 ? 1 : value; },
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &execSwitch,
        &execSwitch);
    {
        CduKeyDatarefs keys;
        EXPECT_EQ(execSwitch.position, 1);
        keys.poll(manager_);
        EXPECT_TRUE(manager_.events.empty()) << "resting at its released value is no press";

        // 2 and -1 differ from the released value 1, so each presses exec. The setter turns 0 into
        // 1, which equals released, so 0 is no press. After each poll the switch is back at 1.
        for (int value : {2, -1, 0}) {
            manager_.events.clear();
            standin::setInt(dataref("exec"), value);
            keys.poll(manager_);
            const auto expected = value == 0 ? std::vector<std::string>{} : std::vector<std::string>{"exec"};
            EXPECT_EQ(manager_.events, expected) << value;
            EXPECT_EQ(execSwitch.position, 1) << value;
        }
    }
    // Not ours: left to its owner.
    EXPECT_TRUE(standin::isAccessor(dataref("exec")));
    XPLMUnregisterDataAccessor(owned);
}

TEST_F(CduKeyDatarefsTest, EveryKeyPressesItsOwnOperationOnceAndIsReleased) {
    CduKeyDatarefs keys;
    for (const std::string& key : keysInBuildOrder) {
        manager_.events.clear();
        standin::setInt(dataref(key), 1);
        keys.poll(manager_);
        EXPECT_EQ(manager_.events, std::vector<std::string>{expectedEvent(key)}) << key;
        EXPECT_EQ(standin::getInt(dataref(key)), 0) << key;
    }
}

// Only the value at poll time matters. 1, 5 and -1 each type one A, several writes ending at 7
// still type one, and writes ending at 0 type nothing. The dataref is then 0, so the second poll
// adds nothing.
TEST_F(CduKeyDatarefsTest, AnyValueOtherThanReleasedIsOnePress) {
    CduKeyDatarefs keys;
    struct Case {
        std::vector<int> writes;
        std::string scratchpad;
    };
    for (const Case& c : {Case{{1}, "A"}, Case{{5}, "A"}, Case{{-1}, "A"}, Case{{0}, ""},
                          Case{{1, 2, 7}, "A"}, Case{{1, 0}, ""}}) {
        manager_.setScratchpad("");
        for (int value : c.writes)
            standin::setInt(dataref("A"), value);
        keys.poll(manager_);
        EXPECT_EQ(manager_.scratchpad(), c.scratchpad) << c.writes.back();
        EXPECT_EQ(standin::getInt(dataref("A")), 0);
        keys.poll(manager_);
        EXPECT_EQ(manager_.scratchpad(), c.scratchpad) << "pressed again without a write";
    }
}

TEST_F(CduKeyDatarefsTest, KeysChangedBeforeOnePollArePressedInPollOrder) {
    // With every key set before one poll, events come in poll order, not build order.
    CduKeyDatarefs keys;
    for (const std::string& key : keysInBuildOrder)
        standin::setInt(dataref(key), 1);
    keys.poll(manager_);
    std::vector<std::string> expected;
    for (const std::string& key : keysInPollOrder)
        expected.push_back(expectedEvent(key));
    EXPECT_EQ(manager_.events, expected);

    // With a plain manager this shows as typing: 1 is polled before A even though A was set first,
    // giving 1A.
    PageManager plain;
    standin::setInt(dataref("A"), 1);
    standin::setInt(dataref("1"), 1);
    keys.poll(plain);
    EXPECT_EQ(plain.scratchpad(), "1A");
}

TEST_F(CduKeyDatarefsTest, KeysMeetTheMessageRulesOfTheScratchpad) {
    // While a message shows, typing B leaves the scratchpad at N and row 13 keeps the message,
    // padded to 24 characters. Clear then removes the message and row 13 shows N again. Delete
    // finally sets the scratchpad to DELETE.
    CduKeyDatarefs keys;
    manager_.typeChar("N");
    manager_.postMessage("INVALID ENTRY");
    standin::setInt(dataref("B"), 1);
    keys.poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "N");
    EXPECT_EQ(testkit::cduRowText(manager_, 13), "INVALID ENTRY           ");

    standin::setInt(dataref("clear"), 1);
    keys.poll(manager_);
    EXPECT_FALSE(manager_.hasMessages());
    EXPECT_EQ(testkit::cduRowText(manager_, 13), "N                       ");

    standin::setInt(dataref("delete"), 1);
    keys.poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "DELETE");
}

TEST_F(CduKeyDatarefsTest, RemoteKeysArriveInArrivalOrderBeforeTheDatarefs) {
    // Queued keys go first in arrival order, the repeated A included, and then the changed dataref
    // 2 follows, giving A, 1, A, 2. The poll empties the queue, so the second poll types nothing.
    CduKeyDatarefs keys;
    PageManager plain;
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/A")));
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/1")));
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/A")));
    standin::setInt(dataref("2"), 1);
    keys.poll(plain);
    EXPECT_EQ(plain.scratchpad(), "A1A2");
    // The remote keys were pressed directly; no dataref was left pressed.
    for (const std::string& key : keysInBuildOrder)
        EXPECT_EQ(standin::getInt(dataref(key)), 0) << key;
    keys.poll(plain);
    EXPECT_EQ(plain.scratchpad(), "A1A2");
}

// The cockpit and a browser both pressing EXEC between two frames is one press, not two.
TEST_F(CduKeyDatarefsTest, AKeyPressedRemotelyAndThroughItsDatarefInOneFrameIsOnePress) {
    // exec and B arrive both from the queue and from their datarefs, and each is pressed once, in
    // queue order. C then follows from its dataref, and all three datarefs are reset.
    CduKeyDatarefs keys;
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/EXEC")));
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/B")));
    standin::setInt(dataref("exec"), 1);
    standin::setInt(dataref("B"), 1);
    standin::setInt(dataref("C"), 1);
    keys.poll(manager_);
    EXPECT_EQ(manager_.events, (std::vector<std::string>{"exec", "type:B", "type:C"}));
    for (const char* key : {"exec", "B", "C"})
        EXPECT_EQ(standin::getInt(dataref(key)), 0) << key;
    // In the next frame the dataref alone presses again.
    standin::setInt(dataref("exec"), 1);
    keys.poll(manager_);
    EXPECT_EQ(manager_.events, (std::vector<std::string>{"exec", "type:B", "type:C", "exec"}));
}

TEST_F(CduKeyDatarefsTest, RemoteKeysPressWhatTheirDatarefsPress) {
    CduKeyDatarefs keys;
    // Web paths such as /MCDUMENU differ from the dataref name mcdu_menu but press the same
    // operation.
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/MCDUMENU")));
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/RLSK2")));
    keys.poll(manager_);
    EXPECT_EQ(manager_.events, (std::vector<std::string>{"mcdu_menu", "RLSK2"}));
}

TEST_F(CduKeyDatarefsTest, ARemoteFloodIsBoundedAndTheExtraPressesDropped) {
    // Of capacity + 50 pushes, exactly capacity are accepted and the rest return false. One poll
    // types every accepted X and empties the queue, so a later Y fits.
    CduKeyDatarefs keys;
    PageManager plain;
    const size_t capacity = VorlundQ8::RemoteKeyQueue::defaultCapacity;
    size_t accepted = 0;
    for (size_t i = 0; i < capacity + 50; ++i)
        accepted += keys.pushRemoteKey(remoteKey("/X")) ? 1 : 0;
    EXPECT_EQ(accepted, capacity);
    keys.poll(plain);
    EXPECT_EQ(plain.scratchpad(), std::string(capacity, 'X'));
    // Drained: room again.
    EXPECT_TRUE(keys.pushRemoteKey(remoteKey("/Y")));
    keys.poll(plain);
    EXPECT_EQ(plain.scratchpad(), std::string(capacity, 'X') + "Y");
}

TEST_F(CduKeyDatarefsTest, AKeyWhoseHandlerThrowsIsReleasedAndTheOthersStillRun) {
    // LLSK1 throws, pressed from both the queue and its dataref. Poll catches the error and logs
    // it to stderr. It still types C from the queue and then B from its dataref, and it leaves
    // LLSK1 released so the next poll presses nothing.
    CduKeyDatarefs keys;
    ThrowingPage page(&manager_);
    manager_.show(&page);
    testkit::CaptureStreams capture;
    standin::setInt(dataref("LLSK1"), 1);
    standin::setInt(dataref("B"), 1);
    keys.pushRemoteKey(remoteKey("/LLSK1"));
    keys.pushRemoteKey(remoteKey("/C"));
    EXPECT_NO_THROW(keys.poll(manager_));
    EXPECT_EQ(manager_.scratchpad(), "CB");
    EXPECT_EQ(standin::getInt(dataref("LLSK1")), 0);
    manager_.events.clear();
    keys.poll(manager_);
    EXPECT_TRUE(manager_.events.empty()) << "the failed key must not press again";
    EXPECT_NE(capture.err().find("CDU key LLSK1 failed: No active route"), std::string::npos)
        << capture.err();
}

TEST_F(CduKeyDatarefsTest, KeysWithoutACurrentPageDoNothing) {
    // A plain PageManager with no page shown: line keys and page operations do nothing and do not
    // throw, and their datarefs are still released to 0.
    CduKeyDatarefs keys;
    PageManager plain;
    for (const char* key : {"LLSK1", "RLSK6", "next_page", "exec"})
        standin::setInt(dataref(key), 1);
    EXPECT_NO_THROW(keys.poll(plain));
    EXPECT_EQ(standin::getInt(dataref("LLSK1")), 0);
}
