// What each line key of each CDU page takes, as the pages' own entry rules give it: one table, by page,
// sub-page and key. A key is one of three uses:
//  - Nothing: the page gives it no action; pressed with anything in the scratchpad it leaves the screen,
//    the scratchpad and the flight as they were;
//  - Prompt: an action or a page change that does not read the scratchpad (a selection, a toggle, a copy
//    into the scratchpad);
//  - Entry: a field that takes what is typed. Its row gives a valid value, the smallest and largest it
//    takes and one beyond each, what kind of text it is, and how its line shows an accepted entry.
// Keys a page does not list are Nothing.
#pragma once

#include "SweepKeys.h"

#include "cdu/PageIds.h"

#include <functional>
#include <string>
#include <vector>

namespace sweeptest {

struct Observation;

enum class KeyUse { Nothing, Prompt, Entry };
enum class TextKind { Number, Ident, AnyText };

// Whether a field takes an entry in what the screen shows now.
enum class Acceptance { Takes, Refuses, Either };

// How the sweep means an entry to fare.
enum class Expect { Take, Refuse, Either };

// The kinds of entries tried, as the reports and the exceptions name them.
namespace entryKind {
constexpr const char* empty = "an empty scratchpad";
constexpr const char* del = "DEL";
constexpr const char* text = "a text";
constexpr const char* valid = "a valid value";
constexpr const char* smallest = "the smallest value";
constexpr const char* largest = "the largest value";
constexpr const char* belowSmallest = "a value below the smallest";
constexpr const char* aboveLargest = "a value above the largest";
constexpr const char* loneSlash = "a lone /";
constexpr const char* longerThanLine = "more characters than its line shows";
constexpr const char* lettersForDigits = "letters for digits";
constexpr const char* tooManyDigits = "too many digits";
constexpr const char* digitsForIdent = "digits for an ident";
constexpr const char* signWhereNone = "a sign where none belongs";
constexpr const char* decimalWhereNone = "a decimal point where none belongs";
constexpr const char* sevenCharacters = "seven or more characters";
} // namespace entryKind

struct TriedEntry {
    std::string kind; // one of entryKind, or a field's own
    std::string text; // what is typed; "" an empty scratchpad, "DELETE" the DEL key
    Expect expect;
};

struct Field {
    VorlundQ8::PageId page = VorlundQ8::PageId::None;
    int subPage = -1; // 0-based; -1 on every sub-page
    Key key = Key::L1;
    KeyUse use = KeyUse::Nothing;
    std::string takes; // what the field takes, as the reports name it
    TextKind kind = TextKind::Number;
    std::string valid, smallest, largest, belowSmallest, aboveLargest;
    bool decimals = false;   // a decimal point belongs in its entries
    bool sign = false;       // a sign belongs in its entries
    std::size_t longest = 0; // AnyText: the most characters its line shows
    // The texts its line shows after the entry was taken; none when the line does not show it at once.
    std::function<std::vector<std::string>(const std::string& entry)> readback;
    // Whether it takes entries in the state shown; always when not given.
    std::function<Acceptance(const Observation& before)> acceptance;
    // Entries of its own rules, tried besides the ones every field of its kind gets.
    std::vector<TriedEntry> ownEntries;
};

// The field of a key on a page and sub-page; a Nothing field when the table lists none.
const Field& fieldFor(VorlundQ8::PageId page, int subPage, Key key);

// What a key does with an entry in the state shown: nothing (the page gives it no action), a prompt's
// action, or an entry field that takes entries now, takes none now, or may take them.
enum class FieldNow { NoAction, Prompt, Takes, TakesNothing, MayTake };
FieldNow fieldNow(const Field& field, const Observation& shown);
std::string fieldNowName(FieldNow now);

// The entries tried on a key of that use: an empty scratchpad, DEL and a text on every key, and on an
// entry field its valid value, its smallest and largest and one beyond each, and the wrong formats
// (letters for digits, too many digits, a lone '/', a sign or a decimal point where none belongs, seven
// or more characters).
std::vector<TriedEntry> entriesFor(const Field& field);

// The whole table, for a check of its own consistency.
const std::vector<Field>& fieldTable();

} // namespace sweeptest
