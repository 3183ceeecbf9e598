// The entry sweep: every line key of every CDU page and sub-page, in three states of the flight, with an
// empty scratchpad, DEL, a valid value, the smallest and largest values and one beyond each, and the
// wrong formats (FieldTable.h); NEXT PAGE and PREV PAGE through every sub-page. After every key the
// whole screen, the entry's fate and the active flight are held to the rules of ScreenRules.h; a
// failure names the state, the screen, the key, the entry and shows the screen.
//
// Each state is built once per shard and every try runs in a child forked from it (ForkedRun.h). The
// tries are dealt out to the shards so that the suite runs them side by side. Under the sanitizers,
// where a try costs several times as much and CI has two cores, every eighth try runs only (the rules
// and the code paths are the same, the entries sampled) and each state has one shard, since building
// the state and probing its screens would otherwise be repeated for a share of tries that small.
#include "ForkedRun.h"
#include "ScreenRules.h"
#include "SweepCockpit.h"
#include "SweepScreens.h"
#include "SweepTries.h"

#include "tests/kit/SamplePlugin.h"

#include "core/FMS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace sweeptest {

namespace {

using VorlundQ8::PageId;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

constexpr int shardsPerState = sanitized ? 1 : 4;
constexpr int sanitizedSampling = 8;
constexpr double tryTimeoutSeconds = sanitized ? 120.0 : 30.0;

// Which findings an exception or a known failure covers; a part left empty covers any: a rule, a page
// (None any) or a screen of that name whatever its sub-page, a sub-page (0-based), keys (none: every key
// and the screen as shown), the kinds of entries tried (entryKind), the sweep's states, what the key's
// field takes in the state shown, whether predictions were valid, and a text the finding's detail
// contains.
struct Selection {
    std::string rule;
    PageId page = PageId::None;
    std::string screen;
    int subPage = -1;
    std::vector<Key> keys;
    std::vector<std::string> entries;
    std::vector<SweepState> states;
    std::optional<FieldNow> field;
    std::optional<bool> predictions;
    std::string detailContains;
};

// A selection written as a sentence: findings(rule, detail).on(page).byKeys({...}).withEntries({...}).
class Findings {
public:
    Findings(const char* rule, const char* detailContains) {
        selection_.rule = rule;
        selection_.detailContains = detailContains;
    }
    Findings& on(PageId page) {
        selection_.page = page;
        return *this;
    }
    Findings& onScreen(const char* screen) {
        selection_.screen = screen;
        return *this;
    }
    Findings& onSubPage(int subPage) {
        selection_.subPage = subPage;
        return *this;
    }
    Findings& byKeys(std::vector<Key> keys) {
        selection_.keys = std::move(keys);
        return *this;
    }
    Findings& withEntries(std::vector<std::string> kinds) {
        selection_.entries = std::move(kinds);
        return *this;
    }
    Findings& inStates(std::vector<SweepState> states) {
        selection_.states = std::move(states);
        return *this;
    }
    Findings& whileTheField(FieldNow now) {
        selection_.field = now;
        return *this;
    }
    Findings& withPredictions(bool valid) {
        selection_.predictions = valid;
        return *this;
    }
    operator Selection() const { return selection_; }

private:
    Selection selection_;
};

Findings findings(const char* rule, const char* detailContains) {
    return Findings(rule, detailContains);
}

// A rule that does not hold on a page because the page's own rule says so: the rule's named exception.
struct Exception {
    Selection findings;
    const char* reason;
};

// On the active route's own LEGS and FPLN HOLD pages, a constraint is written straight into the route
// shown: the page is the active one, not an inactive route or page.
constexpr const char* constraintInShownRoute =
    "a speed or altitude constraint goes straight into the route LEGS shows, the active route included, "
    "without a modification, as the LEGS page is specified";

// The LEGS page drawn afresh after a key left it in its RTE DATA view: the title of that view is in the
// finding's rows after the key, never in the legs drawn afresh.
constexpr const char* routeDataIsAView =
    "RTE DATA is a view of the LEGS page chosen with R6 and left with L6, and the page is entered in "
    "its legs view, as it is specified: drawn afresh it is a new visit";

constexpr const char* refusedSilently = "without a message";
const std::vector<SweepState> parked = {SweepState::ParkedNoRoute, SweepState::ParkedWithRoute};
const std::vector<SweepState> airborne = {SweepState::Airborne, SweepState::AirborneNoPredictions};
// Figures out of a field's range, and figures of more digits than it has, which are out of it too.
const std::vector<std::string> outOfRange = {entryKind::belowSmallest, entryKind::aboveLargest,
                                             entryKind::tooManyDigits};

std::vector<Exception> buildPageRuleExceptions() {
    using namespace entryKind;
    std::vector<Exception> exceptions = {
        {findings(rule::refusal, refusedSilently).whileTheField(FieldNow::NoAction).withEntries({text, del}),
         "a line key that its page gives no action does nothing: what was typed, DEL included, stays in the "
         "scratchpad and no message is posted, as every page's table of keys gives it"},
        {findings(rule::refusal, refusedSilently)
             .on(PageId::Route)
             .byKeys({Key::L4})
             .whileTheField(FieldNow::TakesNothing),
         "SAVE does nothing on the RTE page of a route that is not the one to activate, where the page "
         "does not offer it, as RTE page 1 is specified"},
        {findings(rule::refusal, refusedSilently)
             .onScreen("RTE 1 DATA")
             .byKeys({Key::L1, Key::L2, Key::L3, Key::L4, Key::L5}),
         "LEGS in its RTE DATA view gives its left line keys no action: what was typed stays, as the LEGS "
         "page is specified"},
        {findings(rule::refusal, refusedSilently)
             .on(PageId::PosInit)
             .byKeys({Key::R5})
             .whileTheField(FieldNow::TakesNothing),
         "SET INERTIAL POS does nothing unless the IRS waits for its position, the position typed kept, as "
         "POS INIT is specified"},
        {findings(rule::refusal, refusedSilently)
             .on(PageId::NavRadio)
             .byKeys({Key::L2, Key::R2})
             .whileTheField(FieldNow::TakesNothing),
         "a receiver's course line does nothing while the receiver tunes itself, as NAV RADIO is specified"},
        {findings(rule::refusal, refusedSilently)
             .on(PageId::FixInfo)
             .byKeys({Key::L2, Key::L3, Key::L4})
             .whileTheField(FieldNow::TakesNothing),
         "FIX INFO's radial and distance lines do nothing while the page has no fix, as it is specified"},
        {findings(rule::refusal, refusedSilently)
             .on(PageId::ThrustLimit)
             .byKeys({Key::L1})
             .inStates(airborne)
             .whileTheField(FieldNow::TakesNothing),
         "in the air THRUST LIM's assumed temperature line does nothing, as the page is specified"},
        {findings(rule::refusal, "DELETE stays in the scratchpad without a message")
             .on(PageId::Takeoff)
             .onSubPage(0)
             .byKeys({Key::L3})
             .withEntries({del}),
         "DEL on TAKEOFF REF's CG forgets the CG and leaves DELETE in the scratchpad, as the CG entry's rule "
         "gives it"},
        {findings(rule::refusal, "but the scratchpad lost it")
             .on(PageId::ThrustLimit)
             .byKeys({Key::L1})
             .inStates(parked)
             .withEntries(outOfRange),
         "an assumed temperature outside -49 to 64 posts INVALID ENTRY and clears the scratchpad, as the "
         "THRUST LIM page is specified"},
        {findings(rule::refusal, "accepted as a radial")
             .on(PageId::FixInfo)
             .byKeys({Key::L2, Key::L3, Key::L4})
             .withEntries({belowSmallest, aboveLargest, tooManyDigits, signWhereNone}),
         "FIX INFO takes any whole number of degrees as a radial, modulo 360, as the page is specified: -1 "
         "is the radial 359 and 360 the radial 000"},
        {findings(rule::refusal, "but the scratchpad lost it")
             .on(PageId::RefNavData)
             .byKeys({Key::L4, Key::L5, Key::R4, Key::R5})
             .withEntries({digitsForIdent, loneSlash, sevenCharacters, signWhereNone, decimalWhereNone}),
         "an inhibit entry that is no navaid or not in the database empties the scratchpad after its "
         "message, as the REF NAV DATA page is specified"},
        {findings(rule::freshDraw, "REF NAV DATA drawn afresh differs"),
         "REF NAV DATA drops its shown entry whenever it is entered, unless a selection is pending, as the "
         "page is specified: drawn afresh it is a new visit"},
        {findings(rule::activeFlight, "the active route changed without EXEC:")
             .onScreen("RTE 1 LEGS")
             .byKeys({Key::R1, Key::R2, Key::R3, Key::R4, Key::R5})
             .withEntries({valid, smallest, largest, del}),
         constraintInShownRoute},
        {findings(rule::activeFlight, "the active route changed without EXEC:")
             .onScreen("FPLN HOLD")
             .byKeys({Key::R1, Key::R2, Key::R3, Key::R4, Key::R5})
             .withEntries({valid, smallest, largest, del}),
         constraintInShownRoute},
        {findings(rule::freshDraw, "RTE 1 DATA").on(PageId::Legs), routeDataIsAView},
        {findings(rule::freshDraw, "RTE 2 DATA").on(PageId::Legs), routeDataIsAView},
        {findings(rule::freshDraw, "RTE drawn afresh differs in rows 7, 8;")
             .on(PageId::Route)
             .byKeys({Key::R4}),
         "RTE page 1 shows RTE COPY COMPLETE from the copy until the page is entered again, as it is "
         "specified: drawn afresh it is a new visit, which offers RTE COPY again"},
        {findings(rule::pageCount, "on DES").withPredictions(false),
         "before predictions are available the DES page shows neither title nor page number, as it is "
         "specified"},
    };
    for (PageId page : {PageId::Climb, PageId::Cruise, PageId::Descent}) {
        exceptions.push_back({findings(rule::refusal, "DELETE stays in the scratchpad without a message")
                                  .on(page)
                                  .byKeys({Key::L2})
                                  .withEntries({del}),
                              "DEL on the VNAV pages' speed line returns to the econ speed and leaves DELETE "
                              "in the scratchpad, "
                              "as the speed entry's rule gives it"});
        exceptions.push_back({findings(rule::refusal, "but the scratchpad lost it")
                                  .on(page)
                                  .byKeys({Key::L2})
                                  .withEntries({belowSmallest, aboveLargest, tooManyDigits, signWhereNone}),
                              "the VNAV pages' speed entry clears the scratchpad after INVALID ENTRY for a "
                              "number out of range, as it is specified: the crew retypes a speed whole"});
        exceptions.push_back({findings(rule::refusal, "accepted as a speed in knots or /Mach")
                                  .on(page)
                                  .byKeys({Key::L2})
                                  .withEntries({decimalWhereNone}),
                              "the VNAV pages' speed entry reads a CAS as a decimal number and selects it "
                              "truncated, as it is specified"});
        exceptions.push_back({findings(rule::readback, "taken, but its line")
                                  .on(page)
                                  .byKeys({Key::L2, Key::L4, Key::R3})
                                  .withEntries({valid, smallest, largest, decimalWhereNone})
                                  .withPredictions(false),
                              "the VNAV pages take a speed, a restriction and TRANS ALT before predictions "
                              "are available but show them only with predictions, as they are specified"});
    }
    return exceptions;
}

const std::vector<Exception> pageRuleExceptions = buildPageRuleExceptions();

// Faults that others are fixing: known until their work is on main.
struct KnownFailure {
    const char* owner;
    Selection findings;
};

const std::vector<KnownFailure> knownFailures = {};

// Faults the sweep found that are not fixed yet, by screen: none open now; a fault found stays listed here
// until its fix is in.
const std::vector<Selection> notFixedYet = {};

// A finding as the parent records it.
struct Report {
    std::string rule, state, screen, key, entry, detail, picture;
    PageId page;
    Key pressed;
    bool keyed;
    SweepState sweepState = SweepState::ParkedNoRoute;
    int subPage = -1;
    std::string entryKind{}; // a try's
    std::string fieldNow{};  // a try's: what the key's field took in the state shown
    bool predictions = false;
};

// ORLAVEX_SWEEP_SCREENS, screen names split by commas, sweeps those screens alone: a page under repair.
bool screenSwept(const std::string& name) {
    const char* chosen = std::getenv("ORLAVEX_SWEEP_SCREENS");
    if (chosen == nullptr || *chosen == '\0')
        return true;
    std::stringstream names(chosen);
    for (std::string one; std::getline(names, one, ',');)
        if (one == name)
            return true;
    return false;
}

struct Shard {
    SweepState state;
    int index;
};

std::string shardName(const ::testing::TestParamInfo<Shard>& info) {
    static const char* const states[] = {"ParkedNoRoute", "ParkedWithRoute", "Airborne",
                                         "AirborneNoPredictions"};
    return std::string(states[static_cast<int>(info.param.state)]) + "_" + std::to_string(info.param.index);
}

std::vector<Shard> allShards() {
    std::vector<Shard> shards;
    for (SweepState state : {SweepState::ParkedNoRoute, SweepState::ParkedWithRoute, SweepState::Airborne,
                             SweepState::AirborneNoPredictions})
        for (int index = 0; index < shardsPerState; ++index)
            shards.push_back({state, index});
    return shards;
}

// The screen a report names, without its sub-page number.
std::string screenOf(const Report& report) {
    static const std::regex subPage(" [0-9]+/[0-9]+$");
    return std::regex_replace(report.screen, subPage, "");
}

template <class Item> bool among(const std::vector<Item>& items, const Item& item) {
    return items.empty() || std::find(items.begin(), items.end(), item) != items.end();
}

bool covers(const Selection& selection, const Report& report) {
    const bool byTries = !selection.keys.empty() || !selection.entries.empty() || selection.field;
    return (selection.rule.empty() || report.rule == selection.rule) &&
           (selection.page == PageId::None || report.page == selection.page) &&
           (selection.screen.empty() || screenOf(report) == selection.screen) &&
           (selection.subPage < 0 || report.subPage == selection.subPage) && (!byTries || report.keyed) &&
           among(selection.keys, report.pressed) && among(selection.entries, report.entryKind) &&
           among(selection.states, report.sweepState) &&
           (!selection.field || report.fieldNow == fieldNowName(*selection.field)) &&
           (!selection.predictions || report.predictions == *selection.predictions) &&
           report.detail.find(selection.detailContains) != std::string::npos;
}

class EntrySweep : public testkit::LoadedPluginTest, public ::testing::WithParamInterface<Shard> {
protected:
    // A fork is the cost of the sweep, and it grows with the threads of the process forked: each page
    // written after a fork makes every processor that ran one of them drop its cached translations. The
    // software rasteriser's workers are the most of them, and the sweep draws nothing once its state is
    // built: the rasteriser draws on the calling thread instead.
    static void SetUpTestSuite() { ::setenv("LP_NUM_THREADS", "0", 0); }

    void report(Report found);
    void summarize();

    std::vector<Report> faults_, known_, excepted_, open_;
    std::set<std::size_t> openUsed_;
};

void EntrySweep::report(Report found) {
    found.sweepState = GetParam().state;
    for (const Exception& exception : pageRuleExceptions)
        if (covers(exception.findings, found)) {
            excepted_.push_back(found);
            return;
        }
    for (const KnownFailure& known : knownFailures)
        if (covers(known.findings, found)) {
            known_.push_back(found);
            return;
        }
    for (std::size_t open = 0; open < notFixedYet.size(); ++open)
        if (covers(notFixedYet[open], found)) {
            open_.push_back(found);
            openUsed_.insert(open);
            return;
        }
    faults_.push_back(found);
}

// A fault is one breach of a rule by one key of one page, whatever sub-page, entry or figure showed it:
// its detail without the texts and figures that differ from one showing to the next.
std::string faultOf(const Report& found) {
    static const std::regex variable("\\[[^\\]]*\\]|\"[^\"]*\"|[0-9]+");
    return found.rule + " | " + pageName(found.page) + " | " + (found.keyed ? found.key : "shown") + " | " +
           std::regex_replace(found.detail, variable, "#");
}

// One failure per fault, with its first screen and every entry and sub-page that showed it; the counts
// per rule and page.
void EntrySweep::summarize() {
    std::map<std::string, std::vector<const Report*>> faults;
    for (const Report& found : faults_)
        faults[faultOf(found)].push_back(&found);
    std::map<std::string, int> byRule, byPage;
    for (const auto& [fault, reports] : faults) {
        const Report& first = *reports.front();
        std::set<std::string> entries, screens;
        for (const Report* one : reports) {
            entries.insert(one->entry);
            screens.insert(one->screen);
        }
        const auto joined = [](const std::set<std::string>& texts) {
            std::string all;
            for (const std::string& text : texts)
                all += (all.empty() ? "" : "; ") + text;
            return all;
        };
        ADD_FAILURE() << "rule " << first.rule << " broken in state \"" << first.state << "\" on "
                      << joined(screens)
                      << (first.keyed ? ", key " + first.key + " with " + joined(entries)
                                      : std::string(" as shown"))
                      << ":\n  " << first.detail << "\n"
                      << first.picture;
        ++byRule[first.rule];
        ++byPage[pageName(first.page)];
    }
    std::ostringstream tally;
    tally << "entry sweep, " << stateName(GetParam().state) << " shard " << GetParam().index << ": "
          << faults.size() << " faults (" << known_.size() << " known findings of others' work, "
          << open_.size() << " of faults not fixed yet, " << excepted_.size()
          << " excepted by their pages' own rules)\n";
    for (const auto& [rule, count] : byRule)
        tally << "  rule " << rule << ": " << count << "\n";
    for (const auto& [page, count] : byPage)
        tally << "  page " << page << ": " << count << "\n";
    tally << "  faults not fixed yet seen here:";
    for (std::size_t open : openUsed_)
        tally << " " << open;
    tally << "\n";
    std::printf("%s", tally.str().c_str());
}

TEST_P(EntrySweep, EveryKeyOfEveryPage) {
    const Shard shard = GetParam();
    std::unique_ptr<SweepCockpit> cockpit;
    try {
        cockpit = std::make_unique<SweepCockpit>(aircraft_, shard.state);
    } catch (const std::exception& error) {
        FAIL() << "the state was not reached: " << error.what();
    }
    const std::string state = stateName(shard.state);

    // The screens and their sub-pages; each shard finds them, the first reports rules 1, 2 and 5 on them.
    std::vector<SubPage> subPages;
    std::set<std::string> seenSubPages;
    for (const Screen& screen : sweepScreens()) {
        if (!screenSwept(screen.name))
            continue;
        const ForkedResult probed =
            runForked([&](const Writer& write) { probe(*cockpit, screen, write); }, tryTimeoutSeconds);
        if (!probed.completed) {
            if (shard.index == 0)
                report({rule::broken, state, screen.name, "", "", "probing the screen: " + probed.failure,
                        probed.output, screen.page, Key::Clear, false});
            continue;
        }
        for (const std::vector<std::string>& fields : records(probed.output)) {
            if (fields[0] == "unreached") {
                if (screen.needsRoute && hasRoute(shard.state) && shard.index == 0)
                    report({rule::broken, state, screen.name, "", "", "no way reaches the screen", "",
                            screen.page, Key::Clear, false});
            } else if (fields[0] == "subpage") {
                const PageId page = static_cast<PageId>(std::stoi(fields[5]));
                const int index = std::stoi(fields[6]);
                Path path = screen.ways[std::stoul(fields[2])];
                path.insert(path.end(), std::stoul(fields[3]),
                            fields[4] == "next" ? Key::NextPage : Key::PrevPage);
                const std::string identity =
                    std::to_string(static_cast<int>(page)) + "/" + std::to_string(index) + "/" + fields[1];
                if (seenSubPages.insert(identity).second)
                    subPages.push_back({fields[1], page, index, path});
            } else if (fields[0] == "finding" && shard.index == 0) {
                Report found{fields[1], state,     screen.name, "",         "",
                             fields[2], fields[3], screen.page, Key::Clear, false};
                found.predictions = fields[6] == "1";
                report(found);
            }
        }
    }
    EXPECT_FALSE(subPages.empty());

    // The tries, dealt out to the shards: each sub-page's tries in a row of forked children.
    int tries = 0, children = 0;
    long dealt = 0;
    for (const SubPage& subPage : subPages) {
        std::vector<Try> mine;
        for (Key key : lineKeys)
            for (const TriedEntry& entry : entriesFor(fieldFor(subPage.page, subPage.subPage, key))) {
                const long number = dealt++;
                if (number % shardsPerState != shard.index)
                    continue;
                if (sanitized && (number / shardsPerState) % sanitizedSampling != 0)
                    continue;
                mine.push_back({key, entry});
            }
        tries += static_cast<int>(mine.size());
        const auto entryName = [&mine](std::size_t number) {
            const TriedEntry& entry = mine[number].entry;
            return entry.text.empty() ? entry.kind : entry.kind + " \"" + entry.text + "\"";
        };
        for (std::size_t next = 0; next < mine.size();) {
            ++children;
            const ForkedResult tried =
                runForked([&](const Writer& write) { runTries(*cockpit, subPage, mine, next, write); },
                          tryTimeoutSeconds);
            std::size_t current = next, stopped = next;
            bool ended = false;
            for (const std::vector<std::string>& fields : records(tried.output)) {
                if (fields[0] == "try") {
                    current = std::stoul(fields[1]);
                } else if (fields[0] == "stopped") {
                    stopped = std::stoul(fields[1]);
                    ended = true;
                } else if (fields[0] == "finding") {
                    const std::size_t number = std::stoul(fields[4]);
                    Report found{fields[1],         state,     subPage.name, keyName(mine[number].key),
                                 entryName(number), fields[2], fields[3],    subPage.page,
                                 mine[number].key,  true};
                    found.subPage = subPage.subPage;
                    found.entryKind = mine[number].entry.kind;
                    found.fieldNow = fields[5];
                    found.predictions = fields[6] == "1";
                    report(found);
                }
            }
            if (!tried.completed || !ended) {
                report({rule::broken, state, subPage.name, keyName(mine[current].key), entryName(current),
                        "the try " +
                            (tried.completed ? std::string("ended without its last record") : tried.failure),
                        "", subPage.page, mine[current].key, true});
                stopped = current;
            }
            next = std::max(stopped + 1, next + 1);
        }
    }
    std::printf("entry sweep, %s shard %d: %zu sub-pages, %d tries in %d children\n", state.c_str(),
                shard.index, subPages.size(), tries, children);
    summarize();
}

INSTANTIATE_TEST_SUITE_P(States, EntrySweep, ::testing::ValuesIn(allShards()), shardName);

} // namespace

} // namespace sweeptest
