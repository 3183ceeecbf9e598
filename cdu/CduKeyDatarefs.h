// CduKeyDatarefs: one int dataref per CDU key, "Orlavex/CDU/" followed by the key's name, so that
// the 3D cockpit presses a key by writing its dataref. Each behaves as a momentary push button:
// any value other than the released one is one press on the next poll(), which writes the
// released value back.
//
// Keys from the remote CDU server: its thread calls pushRemoteKey() with the key of the key table
// that it found for the request; the press waits in a bounded queue that poll() drains on the main
// thread before it reads the datarefs, in arrival order, so that "A" then "1" typed remotely arrive
// as "A1". The server's thread never touches a dataref or the page manager.
//
// Each press goes through the page manager's key entry point, which holds the screen lock, so that
// the remote screen never shows a page half rewritten by a key. A key whose handler throws is logged and
// skipped; the others of the same poll still run and its dataref is released all the same.
#pragma once

#include "cdu/CduKeys.h"
#include "cdu/RemoteKeyQueue.h"
#include "util/DataRef.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VorlundQ8 {

class CduKeyDatarefs {
public:
    static constexpr size_t keyCount = cduKeyCount;

    // Opens (shares when missing) the 69 datarefs, writes 0 to each and keeps the value read back
    // as its released value. A dataref of another type, or one that cannot be written, fails the
    // construction with the DataRef's LookupException; the datarefs shared so far are unshared.
    CduKeyDatarefs();
    // Releases the datarefs in reverse order.
    ~CduKeyDatarefs();
    CduKeyDatarefs(const CduKeyDatarefs&) = delete;
    CduKeyDatarefs& operator=(const CduKeyDatarefs&) = delete;

    // Main thread, once per FMS update: first the remote keys in arrival order, then every key whose
    // dataref differs from its released value, in the fixed poll order (digits, line keys, letters,
    // space, delete, clear, slash, point, plus-minus, then the function keys), each pressed once on
    // `manager`; a changed dataref of a key the remote CDU pressed in this poll is only released.
    void poll(Corvane::CDU::PageManager& manager);

    // Any thread. Queues one press of `key`, a row of cduKeys(); false when the queue is full.
    bool pushRemoteKey(const CduKey& key);

private:
    void press(Corvane::CDU::PageManager& manager, size_t key);

    std::vector<Sablek::DataRef<int>> keys_;
    RemoteKeyQueue remote_keys_;
};

} // namespace VorlundQ8
