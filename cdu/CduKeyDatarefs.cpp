#include "cdu/CduKeyDatarefs.h"

#include "cdu/PageManager.h"
#include "util/Log.h"

#include <exception>

namespace VorlundQ8 {

using Corvane::CDU::PageManager;

namespace {

const char* const datarefPrefix = "Orlavex/CDU/";

struct KeyDefinition {
    std::string name;
    // Either an operation of the page manager or a text typed into the scratchpad.
    void (PageManager::*operation)();
    std::string typed;
};

// In the order the datarefs are built.
const std::vector<KeyDefinition>& keyTable() {
    static const std::vector<KeyDefinition> table = [] {
        std::vector<KeyDefinition> keys;
        void (PageManager::*const leftKeys[])() = {&PageManager::pressLLSK1, &PageManager::pressLLSK2,
                                                   &PageManager::pressLLSK3, &PageManager::pressLLSK4,
                                                   &PageManager::pressLLSK5, &PageManager::pressLLSK6};
        void (PageManager::*const rightKeys[])() = {&PageManager::pressRLSK1, &PageManager::pressRLSK2,
                                                    &PageManager::pressRLSK3, &PageManager::pressRLSK4,
                                                    &PageManager::pressRLSK5, &PageManager::pressRLSK6};
        for (int i = 0; i < 6; ++i)
            keys.push_back({"LLSK" + std::to_string(i + 1), leftKeys[i], ""});
        for (int i = 0; i < 6; ++i)
            keys.push_back({"RLSK" + std::to_string(i + 1), rightKeys[i], ""});
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            keys.push_back({std::string(1, letter), nullptr, std::string(1, letter)});
        for (char digit : std::string("1234567890"))
            keys.push_back({std::string(1, digit), nullptr, std::string(1, digit)});
        keys.push_back({"space", nullptr, " "});
        keys.push_back({"delete", &PageManager::pressDelete, ""});
        keys.push_back({"slash", nullptr, "/"});
        keys.push_back({"clear", &PageManager::pressClear, ""});
        keys.push_back({"point", nullptr, "."});
        keys.push_back({"plusminus", &PageManager::pressPlusMinus, ""});
        keys.push_back({"mcdu_menu", &PageManager::pressMenu, ""});
        keys.push_back({"next_page", &PageManager::pressNextPage, ""});
        keys.push_back({"init_ref", &PageManager::pressInitRef, ""});
        keys.push_back({"rte", &PageManager::pressRte, ""});
        keys.push_back({"dep_arr", &PageManager::pressDepArr, ""});
        keys.push_back({"altn", &PageManager::pressAltn, ""});
        keys.push_back({"vnav", &PageManager::pressVnav, ""});
        keys.push_back({"fix", &PageManager::pressFix, ""});
        keys.push_back({"legs", &PageManager::pressLegs, ""});
        keys.push_back({"hold", &PageManager::pressHold, ""});
        keys.push_back({"fmc_comm", &PageManager::pressFmcComm, ""});
        keys.push_back({"prog", &PageManager::pressProg, ""});
        keys.push_back({"exec", &PageManager::pressExec, ""});
        keys.push_back({"nav_rad", &PageManager::pressNavRad, ""});
        keys.push_back({"prev_page", &PageManager::pressPrevPage, ""});
        return keys;
    }();
    return table;
}

// Changed datarefs are pressed in this order within one poll.
const std::vector<size_t>& pollOrder() {
    static const std::vector<size_t> order = [] {
        std::vector<std::string> names;
        for (char digit : std::string("1234567890"))
            names.emplace_back(1, digit);
        for (int i = 1; i <= 6; ++i)
            names.push_back("LLSK" + std::to_string(i));
        for (int i = 1; i <= 6; ++i)
            names.push_back("RLSK" + std::to_string(i));
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            names.emplace_back(1, letter);
        for (const char* name : {"space", "delete", "clear", "slash", "point", "plusminus", "mcdu_menu", "next_page",
                                 "init_ref", "rte", "dep_arr", "altn", "vnav", "fix", "legs", "hold", "fmc_comm",
                                 "prog", "exec", "nav_rad", "prev_page"})
            names.emplace_back(name);
        std::vector<size_t> indexes;
        for (const std::string& name : names)
            indexes.push_back(static_cast<size_t>(CduKeyDatarefs::keyIndex(name)));
        return indexes;
    }();
    return order;
}

} // namespace

CduKeyDatarefs::CduKeyDatarefs() {
    const auto& table = keyTable();
    keys_.reserve(table.size());
    for (const KeyDefinition& key : table)
        keys_.emplace_back(datarefPrefix + key.name, Sablek::DataRefCore::ReadWrite, true, false);
    for (auto& key : keys_) {
        key.set(0);
        key.last_value_ = key.get();
    }
}

CduKeyDatarefs::~CduKeyDatarefs() {
    while (!keys_.empty())
        keys_.pop_back();
}

int CduKeyDatarefs::keyIndex(const std::string& keyName) {
    const auto& table = keyTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].name == keyName)
            return static_cast<int>(i);
    return -1;
}

const std::string& CduKeyDatarefs::keyName(size_t index) { return keyTable().at(index).name; }

bool CduKeyDatarefs::pushRemoteKey(const std::string& keyName) {
    const int key = keyIndex(keyName);
    return key >= 0 && remote_keys_.push(key);
}

void CduKeyDatarefs::press(PageManager& manager, size_t key) {
    const KeyDefinition& definition = keyTable()[key];
    try {
        if (definition.operation != nullptr)
            manager.pressKey(definition.operation);
        else
            manager.typeKey(definition.typed);
    } catch (const std::exception& e) {
        Sablek::LogMessage() << Sablek::logError << "CDU key " << definition.name << " failed: " << e.what()
                             << Sablek::logEnd;
    } catch (...) {
        Sablek::LogMessage() << Sablek::logError << "CDU key " << definition.name << " failed" << Sablek::logEnd;
    }
}

// A key that the remote CDU pressed and the cockpit wrote in the same frame is one press: both
// reached the same key between two polls.
void CduKeyDatarefs::poll(PageManager& manager) {
    std::vector<bool> pressedRemotely(keys_.size(), false);
    for (int key : remote_keys_.drain()) {
        press(manager, static_cast<size_t>(key));
        pressedRemotely[static_cast<size_t>(key)] = true;
    }
    for (size_t key : pollOrder()) {
        Sablek::DataRef<int>& dataref = keys_[key];
        if (dataref.get() == dataref.last_value_)
            continue;
        if (!pressedRemotely[key])
            press(manager, key);
        dataref.set(dataref.last_value_);
    }
}

} // namespace VorlundQ8
