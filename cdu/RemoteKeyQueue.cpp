/*
 * A mutex-guarded deque of pointers into the key table: push() refuses a key once capacity is
 * reached, and drain() moves every entry out under the same lock.
 */
#include "cdu/RemoteKeyQueue.h"

namespace VorlundQ8 {

RemoteKeyQueue::RemoteKeyQueue(size_t capacity) : capacity_(capacity) {}

bool RemoteKeyQueue::push(const CduKey& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keys_.size() >= capacity_)
        return false;
    keys_.push_back(&key);
    return true;
}

std::vector<const CduKey*> RemoteKeyQueue::drain() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<const CduKey*> keys(keys_.begin(), keys_.end());
    keys_.clear();
    return keys;
}

} // namespace VorlundQ8
