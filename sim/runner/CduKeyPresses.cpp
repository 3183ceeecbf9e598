/*
 * Turns the --keys text into the datarefs of CDU keys, in the order they are pressed.
 * parseCduKeyPresses splits off the time, then walks the comma list token by token. A quoted token
 * is typed one character per key through keyTyping, and any other token is looked up by name in
 * cduKeyNames. At the first bad token it sets the reason and returns false, and `presses` keeps
 * whatever keys were added before it.
 */
#include "CduKeyPresses.h"

#include "OptionText.h"

#include "CduKeyList.h"

#include <cctype>

namespace runner {

namespace {

// The char goes through unsigned char, so a byte above 127 never reaches toupper as a negative
// value.
std::string upperCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// This is a linear search that compares after upper-casing, so "rte" and "Rte" both find RTE; the
// first entry with that name wins.
const CduKeyName* keyNamed(const std::string& name) {
    const std::string upper = upperCase(name);
    for (const CduKeyName& key : cduKeyNames)
        if (upper == key.name)
            return &key;
    return nullptr;
}

// The key that types `character` into the scratchpad; null for none.
const CduKeyName* keyTyping(char character) {
    switch (character) {
    case ' ':
        return keyNamed("SP");
    case '/':
        return keyNamed("SL");
    case '.':
        return keyNamed("DOT");
    case '-':
        return keyNamed("MINUS");
    default:
        // A lower-case letter finds its key too, since keyNamed upper-cases it; any other
        // punctuation has no key.
        return std::isalnum(static_cast<unsigned char>(character)) ? keyNamed(std::string(1, character))
                                                                   : nullptr;
    }
}

// The names of the keys that are not a single letter, digit or line key, for the message that
// refuses an unknown one.
std::string keyNames() {
    // Single letters, digits and line keys are summed up in this fixed prefix, so the loop adds
    // only the longer names.
    std::string names = "LLSK1-6, RLSK1-6, A-Z, 0-9";
    for (const CduKeyName& key : cduKeyNames) {
        const std::string name = key.name;
        if (name.size() > 1 && !key.lineKey)
            names += ", " + name;
    }
    return names;
}

bool addText(const std::string& text, std::vector<std::string>& datarefs, std::string& reason) {
    for (char character : text) {
        const CduKeyName* key = keyTyping(character);
        if (key == nullptr) {
            // Typing stops at the first character that has no key.
            reason = std::string("no CDU key types '") + character + "'";
            return false;
        }
        datarefs.push_back(key->dataref);
    }
    return true;
}

} // namespace

bool parseCduKeyPresses(const std::string& text, CduKeyPresses& presses, std::string& reason) {
    presses.given = text;
    presses.datarefs.clear();
    std::string list;
    if (!splitAtSeconds(text, presses.atSeconds, list)) {
        reason = "SECONDS:KEY,KEY,... expected";
        return false;
    }
    std::size_t at = 0;
    while (true) {
        const std::size_t comma = list.find(',', at);
        const std::string token =
            list.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // The token must be at least two characters long, so a lone quote is not read as empty
        // text. An empty pair of quotes types nothing, and a list holding only "" ends in "no key
        // to press".
        if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
            if (!addText(token.substr(1, token.size() - 2), presses.datarefs, reason))
                return false;
        } else if (token.empty()) {
            reason = "an empty key in the list";
            return false;
        } else if (const CduKeyName* key = keyNamed(token)) {
            presses.datarefs.push_back(key->dataref);
        } else {
            reason = "no CDU key " + token + " (keys: " + keyNames() + "; \"TEXT\" types TEXT)";
            return false;
        }
        // The last token has no comma after it. A trailing comma leaves an empty last token, which
        // is refused above.
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    if (presses.datarefs.empty()) {
        reason = "no key to press";
        return false;
    }
    return true;
}

} // namespace runner
