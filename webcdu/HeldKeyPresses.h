// HeldKeyPresses: remote key presses that found the CDU's key queue full. The main thread drains
// that queue once a frame, so a client typing faster than one queue a frame would otherwise lose
// keys; instead each such press waits here, in arrival order, and is handed over as soon as a poll
// has made room, so that no later press overtakes it. A press still waiting after the hold limit is
// refused. The main thread never waits for the server: the server's side retries on a short timer.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace VorlundQ8 {
class CduKeyDatarefs;
struct CduKey;
} // namespace VorlundQ8

namespace Quillon::server {

class HeldKeyPresses {
public:
    // Called once with whether the press was handed over (false: refused after the hold limit).
    using Handed = std::function<void(bool handedOver)>;

    // `io`: the service whose thread retries and calls the Handed functions.
    HeldKeyPresses(VorlundQ8::CduKeyDatarefs* keys, boost::asio::io_context& io,
                   std::chrono::milliseconds holdLimit);
    HeldKeyPresses(const HeldKeyPresses&) = delete;
    HeldKeyPresses& operator=(const HeldKeyPresses&) = delete;

    // Any thread. `key` is a row of the key table. true when the press was handed over at once
    // (`handed` is not called); false when it waits, and `handed` is called later on the io's thread,
    // unless the server stops first.
    bool press(const VorlundQ8::CduKey& key, Handed handed);

    // The io's thread: drops the waiting presses without calling them and retries no more.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    struct Waiting {
        const VorlundQ8::CduKey* key;
        Clock::time_point refusedAt;
        Handed handed;
    };

    void retryLater();
    void retry();

    VorlundQ8::CduKeyDatarefs* const keys_;
    const std::chrono::milliseconds hold_limit_;
    boost::asio::io_context& io_;
    boost::asio::steady_timer timer_;
    std::mutex mutex_;
    std::deque<Waiting> waiting_;
    bool retrying_ = false;
    bool stopped_ = false;
};

} // namespace Quillon::server
