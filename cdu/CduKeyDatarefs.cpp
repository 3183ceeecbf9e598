/*
 * Builds one dataref per key-table row, in row order, so `keys_[i]` belongs to `cduKeys()[i]`, and
 * each poll turns remote presses and changed datarefs into page-manager key presses. The
 * constructor records each dataref's released value. poll() first drains the remote queue, then
 * scans the datarefs in poll order, presses each changed one and writes its released value back.
 * press() catches whatever a key handler throws, so one failing key does not stop the rest of the
 * poll.
 */
#include "cdu/CduKeyDatarefs.h"

#include "cdu/CduKeys.h"
#include "cdu/PageManager.h"
#include "util/Log.h"

#include <array>
#include <exception>

namespace VorlundQ8 {

using Corvane::CDU::PageManager;

namespace {

// The keys' numbers in poll order.
const std::array<size_t, cduKeyCount>& pollOrder() {
    // Inverts the table's pollPosition into a list of row numbers, built once on first use: row 38
    // ("/1") has position 0, so order[0] is 38. Each position from 0 to 68 must appear in exactly
    // one row.
    static const std::array<size_t, cduKeyCount> order = [] {
        std::array<size_t, cduKeyCount> keys{};
        for (size_t key = 0; key < cduKeyCount; ++key)
            keys[cduKeys()[key].pollPosition] = key;
        return keys;
    }();
    return order;
}

} // namespace

CduKeyDatarefs::CduKeyDatarefs() {
    keys_.reserve(cduKeyCount);
    for (const CduKey& key : cduKeys())
        keys_.emplace_back(cduKeyDatarefPrefix + std::string(key.datarefName), Sablek::DataRefCore::ReadWrite,
                           true, false);
    // The value read back after writing 0 becomes the released value that poll() compares against.
    for (auto& key : keys_) {
        key.set(0);
        key.last_value_ = key.get();
    }
}

CduKeyDatarefs::~CduKeyDatarefs() {
    // Pops from the back so the datarefs are released in the reverse of their construction order.
    while (!keys_.empty())
        keys_.pop_back();
}

bool CduKeyDatarefs::pushRemoteKey(const CduKey& key) {
    return remote_keys_.push(key);
}

void CduKeyDatarefs::press(PageManager& manager, size_t key) {
    const CduKey& definition = cduKeys()[key];
    try {
        pressCduKey(manager, definition);
    } catch (const std::exception& e) {
        Sablek::LogMessage() << Sablek::logError << "CDU key " << definition.datarefName
                             << " failed: " << e.what() << Sablek::logEnd;
    } catch (...) {
        Sablek::LogMessage() << Sablek::logError << "CDU key " << definition.datarefName << " failed"
                             << Sablek::logEnd;
    }
}

// A key that the remote CDU pressed and the cockpit wrote in the same frame is one press: both
// reached the same key between two polls.
void CduKeyDatarefs::poll(PageManager& manager) {
    std::array<bool, cduKeyCount> pressedRemotely{};
    for (const CduKey* remote : remote_keys_.drain()) {
        const size_t key = cduKeyIndex(*remote);
        press(manager, key);
        pressedRemotely[key] = true;
    }
    for (size_t key : pollOrder()) {
        Sablek::DataRef<int>& dataref = keys_[key];
        // An unchanged dataref means no press; a value held across polls counts once, because it
        // is written back below.
        if (dataref.get() == dataref.last_value_)
            continue;
        if (!pressedRemotely[key])
            press(manager, key);
        // Released even when the handler threw, since press() catches it, so the next poll sees no
        // change.
        dataref.set(dataref.last_value_);
    }
}

} // namespace VorlundQ8
