// The CDU's keys, one row each, in the order their datarefs are built: the path the remote CDU's web
// page requests, the key's dataref name ("Orlavex/CDU/" followed by it), the bezel's label and the box
// the gauge tests its clicks against, what one press does on the page manager, and the key's place in
// the datarefs' poll order. The web server, the key datarefs, the CDU gauge and the bezel image all read
// this table. Paths, dataref names and boxes are what the web page, the cockpit and the bezel image
// rely on: they stay as they are.
#pragma once

#include "cdu/PageManager.h"

#include <array>
#include <cstddef>
#include <string>

namespace VorlundQ8 {

enum class CduKeyGroup { Line, Mode, Numeric, Alphabetic };

// Pixels from the pop-up's bottom-left corner (y up): a click hits the key when left <= x < right and
// bottom <= y < top. The boxes do not overlap.
struct CduKeyBox {
    int left, right, bottom, top;
};

struct CduKey {
    const char* webPath;
    const char* datarefName;
    const char* bezelLabel; // words on lines of their own on the bezel
    CduKeyGroup group;
    CduKeyBox box;
    // A press runs the operation, or types the text when there is none.
    Corvane::CDU::PageManager::KeyOperation operation;
    const char* typed;
    // Changed datarefs are pressed in this order within one poll: digits before letters, CLR before "/".
    std::size_t pollPosition;
};

constexpr std::size_t cduKeyCount = 69;

// A key's dataref is this followed by its dataref name.
constexpr const char* cduKeyDatarefPrefix = "Orlavex/CDU/";

inline const std::array<CduKey, cduKeyCount>& cduKeys() {
    using Manager = Corvane::CDU::PageManager;
    constexpr CduKeyGroup Line = CduKeyGroup::Line, Mode = CduKeyGroup::Mode, Digit = CduKeyGroup::Numeric,
                          Letter = CduKeyGroup::Alphabetic;
    // clang-format off
    static const std::array<CduKey, cduKeyCount> keys{{
        // web path   dataref      bezel        group   box                   operation                 typed poll
        {"/LLSK1",    "LLSK1",     "L1",        Line,   {8, 42, 614, 631},    &Manager::pressLLSK1,     "",  10},
        {"/LLSK2",    "LLSK2",     "L2",        Line,   {8, 42, 580, 597},    &Manager::pressLLSK2,     "",  11},
        {"/LLSK3",    "LLSK3",     "L3",        Line,   {8, 42, 546, 563},    &Manager::pressLLSK3,     "",  12},
        {"/LLSK4",    "LLSK4",     "L4",        Line,   {8, 42, 513, 530},    &Manager::pressLLSK4,     "",  13},
        {"/LLSK5",    "LLSK5",     "L5",        Line,   {8, 42, 480, 497},    &Manager::pressLLSK5,     "",  14},
        {"/LLSK6",    "LLSK6",     "L6",        Line,   {8, 42, 446, 463},    &Manager::pressLLSK6,     "",  15},
        {"/RLSK1",    "RLSK1",     "R1",        Line,   {412, 446, 614, 631}, &Manager::pressRLSK1,     "",  16},
        {"/RLSK2",    "RLSK2",     "R2",        Line,   {412, 446, 580, 597}, &Manager::pressRLSK2,     "",  17},
        {"/RLSK3",    "RLSK3",     "R3",        Line,   {412, 446, 546, 563}, &Manager::pressRLSK3,     "",  18},
        {"/RLSK4",    "RLSK4",     "R4",        Line,   {412, 446, 513, 530}, &Manager::pressRLSK4,     "",  19},
        {"/RLSK5",    "RLSK5",     "R5",        Line,   {412, 446, 480, 497}, &Manager::pressRLSK5,     "",  20},
        {"/RLSK6",    "RLSK6",     "R6",        Line,   {412, 446, 446, 463}, &Manager::pressRLSK6,     "",  21},
        {"/A",        "A",         "A",         Letter, {176, 208, 248, 284}, nullptr,                  "A", 22},
        {"/B",        "B",         "B",         Letter, {221, 253, 248, 284}, nullptr,                  "B", 23},
        {"/C",        "C",         "C",         Letter, {266, 298, 248, 284}, nullptr,                  "C", 24},
        {"/D",        "D",         "D",         Letter, {310, 342, 248, 284}, nullptr,                  "D", 25},
        {"/E",        "E",         "E",         Letter, {356, 388, 248, 284}, nullptr,                  "E", 26},
        {"/F",        "F",         "F",         Letter, {176, 208, 205, 241}, nullptr,                  "F", 27},
        {"/G",        "G",         "G",         Letter, {221, 253, 205, 241}, nullptr,                  "G", 28},
        {"/H",        "H",         "H",         Letter, {266, 298, 205, 241}, nullptr,                  "H", 29},
        {"/I",        "I",         "I",         Letter, {310, 342, 205, 241}, nullptr,                  "I", 30},
        {"/J",        "J",         "J",         Letter, {356, 388, 205, 241}, nullptr,                  "J", 31},
        {"/K",        "K",         "K",         Letter, {176, 208, 160, 196}, nullptr,                  "K", 32},
        {"/L",        "L",         "L",         Letter, {221, 253, 160, 196}, nullptr,                  "L", 33},
        {"/M",        "M",         "M",         Letter, {266, 298, 160, 196}, nullptr,                  "M", 34},
        {"/N",        "N",         "N",         Letter, {310, 342, 160, 196}, nullptr,                  "N", 35},
        {"/O",        "O",         "O",         Letter, {356, 388, 160, 196}, nullptr,                  "O", 36},
        {"/P",        "P",         "P",         Letter, {176, 208, 114, 150}, nullptr,                  "P", 37},
        {"/Q",        "Q",         "Q",         Letter, {221, 253, 114, 150}, nullptr,                  "Q", 38},
        {"/R",        "R",         "R",         Letter, {266, 298, 114, 150}, nullptr,                  "R", 39},
        {"/S",        "S",         "S",         Letter, {310, 342, 114, 150}, nullptr,                  "S", 40},
        {"/T",        "T",         "T",         Letter, {356, 388, 114, 150}, nullptr,                  "T", 41},
        {"/U",        "U",         "U",         Letter, {176, 208, 69, 105},  nullptr,                  "U", 42},
        {"/V",        "V",         "V",         Letter, {221, 253, 69, 105},  nullptr,                  "V", 43},
        {"/W",        "W",         "W",         Letter, {266, 298, 69, 105},  nullptr,                  "W", 44},
        {"/X",        "X",         "X",         Letter, {310, 342, 69, 105},  nullptr,                  "X", 45},
        {"/Y",        "Y",         "Y",         Letter, {356, 388, 69, 105},  nullptr,                  "Y", 46},
        {"/Z",        "Z",         "Z",         Letter, {176, 208, 23, 59},   nullptr,                  "Z", 47},
        {"/1",        "1",         "1",         Digit,  {50, 82, 160, 196},   nullptr,                  "1", 0},
        {"/2",        "2",         "2",         Digit,  {92, 124, 160, 196},  nullptr,                  "2", 1},
        {"/3",        "3",         "3",         Digit,  {135, 167, 160, 196}, nullptr,                  "3", 2},
        {"/4",        "4",         "4",         Digit,  {50, 82, 114, 150},   nullptr,                  "4", 3},
        {"/5",        "5",         "5",         Digit,  {92, 124, 114, 150},  nullptr,                  "5", 4},
        {"/6",        "6",         "6",         Digit,  {135, 167, 114, 150}, nullptr,                  "6", 5},
        {"/7",        "7",         "7",         Digit,  {50, 82, 69, 105},    nullptr,                  "7", 6},
        {"/8",        "8",         "8",         Digit,  {92, 124, 69, 105},   nullptr,                  "8", 7},
        {"/9",        "9",         "9",         Digit,  {135, 167, 69, 105},  nullptr,                  "9", 8},
        {"/0",        "0",         "0",         Digit,  {92, 124, 23, 59},    nullptr,                  "0", 9},
        {"/SP",       "space",     "SP",        Letter, {221, 253, 23, 59},   nullptr,                  " ", 48},
        {"/DEL",      "delete",    "DEL",       Letter, {266, 298, 23, 59},   &Manager::pressDelete,    "",  49},
        {"/SL",       "slash",     "/",         Letter, {310, 342, 23, 59},   nullptr,                  "/", 51},
        {"/CLR",      "clear",     "CLR",       Letter, {356, 388, 23, 59},   &Manager::pressClear,     "",  50},
        {"/DOT",      "point",     ".",         Digit,  {50, 82, 23, 59},     nullptr,                  ".", 52},
        {"/MINUS",    "plusminus", "+/-",       Digit,  {135, 167, 23, 59},   &Manager::pressPlusMinus, "",  53},
        {"/MCDUMENU", "mcdu_menu", "MENU",      Mode,   {60, 114, 250, 286},  &Manager::pressMenu,      "",  54},
        {"/NEXTPAGE", "next_page", "NEXT PAGE", Mode,   {115, 169, 205, 241}, &Manager::pressNextPage,  "",  55},
        {"/INITREF",  "init_ref",  "INIT REF",  Mode,   {60, 114, 340, 376},  &Manager::pressInitRef,   "",  56},
        {"/RTE",      "rte",       "RTE",       Mode,   {115, 169, 340, 376}, &Manager::pressRte,       "",  57},
        {"/DEPARR",   "dep_arr",   "DEP ARR",   Mode,   {169, 223, 340, 376}, &Manager::pressDepArr,    "",  58},
        {"/ALTN",     "altn",      "ALTN",      Mode,   {228, 282, 340, 376}, &Manager::pressAltn,      "",  59},
        {"/VNAV",     "vnav",      "VNAV",      Mode,   {284, 338, 340, 376}, &Manager::pressVnav,      "",  60},
        {"/FIX",      "fix",       "FIX",       Mode,   {60, 114, 295, 331},  &Manager::pressFix,       "",  61},
        {"/LEGS",     "legs",      "LEGS",      Mode,   {115, 169, 295, 331}, &Manager::pressLegs,      "",  62},
        {"/HOLD",     "hold",      "HOLD",      Mode,   {169, 223, 295, 331}, &Manager::pressHold,      "",  63},
        {"/FMCCOMM",  "fmc_comm",  "FMC COMM",  Mode,   {228, 282, 295, 331}, &Manager::pressFmcComm,   "",  64},
        {"/PROG",     "prog",      "PROG",      Mode,   {284, 338, 295, 331}, &Manager::pressProg,      "",  65},
        {"/EXEC",     "exec",      "EXEC",      Mode,   {340, 394, 295, 331}, &Manager::pressExec,      "",  66},
        {"/NAVRAD",   "nav_rad",   "NAV RAD",   Mode,   {115, 169, 250, 286}, &Manager::pressNavRad,    "",  67},
        {"/PREVPAGE", "prev_page", "PREV PAGE", Mode,   {60, 114, 205, 241},  &Manager::pressPrevPage,  "",  68},
    }};
    // clang-format on
    return keys;
}

// A key's row in the table: the order the datarefs are built in. `key` is one of the table's rows.
inline std::size_t cduKeyIndex(const CduKey& key) {
    return static_cast<std::size_t>(&key - cduKeys().data());
}

// The key whose web path is `path`; null for none.
inline const CduKey* cduKeyForWebPath(const std::string& path) {
    for (const CduKey& key : cduKeys())
        if (path == key.webPath)
            return &key;
    return nullptr;
}

// One press of `key` through the page manager's key entry points.
inline void pressCduKey(Corvane::CDU::PageManager& manager, const CduKey& key) {
    if (key.operation != nullptr)
        manager.pressKey(key.operation);
    else
        manager.typeKey(key.typed);
}

} // namespace VorlundQ8
