// PageField: one line-select field of a page, declared once: its line and side, its name (the label
// above it, or the prompt it shows), and what its key does. The page base dispatches every line key
// through the page's fields, the same way on every page:
//  - a prompt acts whatever the scratchpad holds, and reads none of it;
//  - an empty scratchpad selects (a copy into the scratchpad, a choice) where the field selects, or is
//    an entry like any text where the field reads the empty scratchpad too;
//  - DELETE erases where the field erases, and is otherwise an entry like any text;
//  - a text is the field's entry: taken (the scratchpad cleared), refused ("INVALID ENTRY", or "INVALID
//    DELETE" for DELETE, the scratchpad kept for correction; "INVALID ENTRY" for whatever was typed where
//    the page's own rule says so), or answered by the field itself;
//  - what a field does not declare does nothing, and so does a line with no field.
#pragma once

#include <functional>
#include <string>

namespace Corvane::CDU {

enum class Side { Left, Right };

// What a field made of an entry or a DELETE.
enum class EntryOutcome {
    Taken,    // the scratchpad is cleared
    Refused,  // "INVALID ENTRY" ("INVALID DELETE"), the scratchpad kept; nothing when it is empty
    Invalid,  // "INVALID ENTRY" whatever was typed, DELETE and an empty scratchpad too
    Answered, // the field has said what it had to say (a message of its own, a scratchpad it set)
};

struct PageField {
    using Action = std::function<void()>;
    using Entry = std::function<EntryOutcome(const std::string& text)>;
    using Erase = std::function<EntryOutcome()>;

    unsigned line = 0; // 1 to 6
    Side side = Side::Left;
    std::string name;
    // A prompt's text as its line shows it ("<INDEX"), large and white; empty where the page writes the
    // line itself.
    std::string shows;
    int subPage = -1;    // the page's sub-page (shownPageIndex) it stands on; -1 on every one
    int fromSubPage = 0; // with subPage -1: the first sub-page it stands on
    Action prompt;
    Action select;
    Entry entry;
    Erase erase;
    bool entryWhenEmpty = false;

    static PageField promptAt(unsigned line, Side side, std::string name, Action action);
    static PageField entryAt(unsigned line, Side side, std::string name, Entry entry);
    static PageField selectAt(unsigned line, Side side, std::string name, Action select);
    PageField& onSubPage(int index);
    // On every sub-page from `index` on.
    PageField& onSubPagesFrom(int index);
    // Whether it stands on the sub-page.
    bool standsOn(int shownSubPage) const {
        return subPage < 0 ? shownSubPage >= fromSubPage : subPage == shownSubPage;
    }
    PageField& selecting(Action action);
    PageField& erasing(Erase action);
    PageField& showing(std::string text);
    // An empty scratchpad is an entry too ("" handed to the entry).
    PageField& takingEmpty();

    // What the sweep and the reports name: a prompt, or a field that takes entries.
    bool takesEntries() const { return static_cast<bool>(entry); }
};

} // namespace Corvane::CDU
