/*
 * Keeps remote key presses that the CDU key queue refused, in arrival order, and retries them on
 * the io's thread until each is handed over or its hold limit passes. press() may run on any
 * thread, so every use of the queue and the retrying_ and stopped_ flags happens under mutex_.
 */
#include "webcdu/HeldKeyPresses.h"

#include "cdu/CduKeyDatarefs.h"

#include <boost/asio/post.hpp>
#include <utility>
#include <vector>

namespace Quillon::server {

namespace {

// Short beside a frame, so that a held press goes as soon as the poll has made room.
constexpr std::chrono::milliseconds retryInterval{1};

} // namespace

HeldKeyPresses::HeldKeyPresses(VorlundQ8::CduKeyDatarefs* keys, boost::asio::io_context& io,
                               std::chrono::milliseconds holdLimit)
    : keys_(keys), hold_limit_(holdLimit), io_(io), timer_(io) {}

bool HeldKeyPresses::press(const VorlundQ8::CduKey& key, Handed handed) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A direct push is tried only while nothing is waiting, since otherwise this press could
    // overtake an earlier held one.
    if (waiting_.empty() && keys_->pushRemoteKey(key))
        return true;
    waiting_.push_back(Waiting{&key, Clock::now() + hold_limit_, std::move(handed)});
    // retrying_ keeps a single timer chain running; posting keeps all use of timer_ on the io's
    // thread.
    if (!retrying_ && !stopped_) {
        retrying_ = true;
        boost::asio::post(io_, [this] { retryLater(); });
    }
    return false;
}

void HeldKeyPresses::retryLater() {
    timer_.expires_after(retryInterval);
    timer_.async_wait([this](const boost::system::error_code& error) {
        // When stop() cancels the timer, the wait ends with an error and retry() does not run.
        if (!error)
            retry();
    });
}

void HeldKeyPresses::retry() {
    std::vector<std::pair<Handed, bool>> answered;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopped_)
            return;
        const Clock::time_point now = Clock::now();
        while (!waiting_.empty()) {
            Waiting& first = waiting_.front();
            // Presses are taken strictly from the front, and the loop halts at the first one that
            // is neither handed over nor expired, so order is kept.
            if (keys_->pushRemoteKey(*first.key))
                answered.emplace_back(std::move(first.handed), true);
            else if (first.refusedAt <= now)
                answered.emplace_back(std::move(first.handed), false);
            else
                break;
            waiting_.pop_front();
        }
        retrying_ = !waiting_.empty();
        if (retrying_)
            retryLater();
    }
    // The Handed functions run after the lock is released, so one that calls press() again cannot
    // deadlock.
    for (auto& [handed, handedOver] : answered)
        handed(handedOver);
}

void HeldKeyPresses::stop() {
    std::deque<Waiting> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        // Swapping moves the waiting presses out so that their Handed functions are destroyed,
        // never called, outside the lock.
        dropped.swap(waiting_);
    }
    boost::system::error_code ignored;
    timer_.cancel(ignored);
}

} // namespace Quillon::server
