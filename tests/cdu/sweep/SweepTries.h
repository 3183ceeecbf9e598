// What a forked child of the sweep does, and what it writes back to the parent as records (fields split
// by 0x1f, records by 0x1e):
//  - probing a screen: the way to it, NEXT PAGE through its sub-pages and once beyond, PREV PAGE back;
//    "subpage" records for the sub-pages found and "finding" records for rules 1, 2 and 5;
//  - trying entries on one sub-page: "try" when a try starts, "finding" records, and "stopped" with the
//    last try run. A fork per try is the cost of the sweep, so a child goes on to the next try as long
//    as the last one left the CDU and the flight as they were (a refused entry, a key without action);
//    the first try that changed anything ends the child, and the next try starts in a new one.
#pragma once

#include "FieldTable.h"
#include "ScreenRules.h"
#include "SweepCockpit.h"
#include "SweepScreens.h"

#include "cdu/PageIds.h"

#include <functional>
#include <string>
#include <vector>

namespace sweeptest {

using Writer = std::function<void(const std::string&)>;

std::string record(const std::vector<std::string>& fields);
std::vector<std::vector<std::string>> records(const std::string& text);

// A sub-page as the sweep visits it.
struct SubPage {
    std::string name;
    VorlundQ8::PageId page;
    int subPage;
    Path path;
};

void probe(SweepCockpit& cockpit, const Screen& screen, const Writer& write);

struct Try {
    Key key;
    TriedEntry entry;
};

// The tries from `first` on, until one changes the state or all are done.
void runTries(SweepCockpit& cockpit, const SubPage& subPage, const std::vector<Try>& tries, std::size_t first,
              const Writer& write);

} // namespace sweeptest
