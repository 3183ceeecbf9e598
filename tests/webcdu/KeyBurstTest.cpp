// Key presses faster than the main thread takes them: the CDU's key queue is drained once a frame, so
// a press that finds it full waits on the server (never on the main thread) for room, up to a bound.
// Real sockets on a free port; the stand-in steps frames at 60 Hz on the test's main thread while a
// client thread sends.
#include "webcdu/server.h"

#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageManager.h"
#include "simapi/Processing.h"
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/Patience.h"
#include "tests/kit/SimTest.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <thread>

using Corvane::CDU::PageManager;
using Quillon::server::CduHandOver;
using Quillon::server::ServerLimits;
using testkit::httpGet;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Keeps every character typed, in order, however long the text grows.
class TypingRecorder : public PageManager {
public:
    void typeChar(const std::string& text) override { typed += text; }
    std::string typed;
};

class KeyBurstTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        keys_ = std::make_unique<VorlundQ8::CduKeyDatarefs>();
        XPLMRegisterFlightLoopCallback(pollKeys, -1.0f, this);
    }
    void TearDown() override {
        XPLMUnregisterFlightLoopCallback(pollKeys, this);
        SimTest::TearDown();
    }

    std::unique_ptr<Quillon::server::server> start(const ServerLimits& limits = ServerLimits()) {
        return std::make_unique<Quillon::server::server>(CduHandOver{&recorder_, keys_.get()}, "127.0.0.1",
                                                         docroot_.path(), "0", limits);
    }

    // Frames at 60 Hz until `done` holds or `limit` has passed.
    static void runFrames(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!done() && Clock::now() < end) {
            standin::step(1);
            std::this_thread::sleep_for(16ms);
        }
    }

    static float pollKeys(float, float, int, void* test) {
        auto* self = static_cast<KeyBurstTest*>(test);
        self->keys_->poll(self->recorder_);
        return -1.0f;
    }

    TypingRecorder recorder_;
    std::unique_ptr<VorlundQ8::CduKeyDatarefs> keys_;
    testkit::TempDir docroot_{"orlavex-docroot"};
};

} // namespace

TEST_F(KeyBurstTest, AThousandKeysSentAsFastAsTheSocketAllowsAreAllAppliedInOrder) {
    const auto server = start();
    const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 random(20240615);
    std::string sent;
    for (int i = 0; i < 1000; ++i)
        sent += keys[random() % keys.size()];

    std::atomic<bool> finished{false};
    std::vector<int> statuses;
    std::thread client([&] {
        for (char key : sent)
            statuses.push_back(httpGet(server->port(), std::string("/") + key).status);
        finished = true;
    });
    runFrames([&] { return finished.load(); }, testkit::kPatience);
    client.join();
    standin::step(1);

    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1000);
    EXPECT_EQ(recorder_.typed, sent);
}

TEST_F(KeyBurstTest, APressHeldPastItsBoundIsRefusedAndNeverApplied) {
    ServerLimits limits;
    limits.keyHoldLimit = 300ms;
    const auto server = start(limits);
    while (keys_->pushRemoteKey(*VorlundQ8::cduKeyForWebPath("/B"))) {
    }
    // No frame runs: the press waits, and the rest of the server answers meanwhile.
    std::atomic<int> heldStatus{0};
    const auto sentAt = Clock::now();
    std::thread client([&] { heldStatus = httpGet(server->port(), "/A").status; });
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(heldStatus.load(), 0) << "answered before there was room";
    EXPECT_EQ(httpGet(server->port(), "/cdu.html").status, 200);
    client.join();
    EXPECT_EQ(heldStatus.load(), 503);
    EXPECT_GE(Clock::now() - sentAt, 300ms);
    standin::step(2);
    EXPECT_EQ(recorder_.typed.find('A'), std::string::npos);
    EXPECT_EQ(recorder_.typed, std::string(recorder_.typed.size(), 'B'));

    // With room again a press goes through at once.
    EXPECT_EQ(httpGet(server->port(), "/C").status, 200);
    standin::step(1);
    EXPECT_EQ(recorder_.typed.back(), 'C');
}

TEST_F(KeyBurstTest, StoppingWithAPressHeldReturnsAtOnce) {
    // A stop that waited for the held press to run out would wait this long: far beyond any machine's
    // slowness, so that "at once" is told from it on a loaded machine too.
    ServerLimits limits;
    limits.keyHoldLimit = 10 * testkit::kPatience;
    auto server = start(limits);
    while (keys_->pushRemoteKey(*VorlundQ8::cduKeyForWebPath("/B"))) {
    }
    testkit::LoopbackClient held(server->port());
    held.send("GET /A HTTP/1.0\r\n\r\n");
    std::this_thread::sleep_for(50ms);
    const auto started = Clock::now();
    server.reset();
    EXPECT_LT(Clock::now() - started, testkit::kPatience);
    held.readAll();
    EXPECT_TRUE(held.closed());
    standin::step(1);
    EXPECT_EQ(recorder_.typed.find('A'), std::string::npos);
}
