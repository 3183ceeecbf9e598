// RemoteKeyQueue: CDU key presses handed from the remote CDU server's thread to the main thread, as
// the keys of the key table (cduKeys()). Bounded, so that a flood of requests cannot grow memory: a
// press that finds the queue full is dropped and push() says so. The main thread drains it, oldest
// first.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace VorlundQ8 {

struct CduKey;

class RemoteKeyQueue {
public:
    static constexpr size_t defaultCapacity = 64;

    explicit RemoteKeyQueue(size_t capacity = defaultCapacity);

    // Any thread. false when the queue is full (the press is dropped). `key` is a row of cduKeys().
    bool push(const CduKey& key);
    // Any thread (the main thread in use): the queued keys in arrival order; the queue is left empty.
    std::vector<const CduKey*> drain();
    size_t capacity() const { return capacity_; }

private:
    const size_t capacity_;
    std::mutex mutex_;
    std::deque<const CduKey*> keys_;
};

} // namespace VorlundQ8
