// The server's threads against the main thread: browsers read the screen and press keys while the
// main thread rewrites the page and polls the keys, the first presses waiting on the server for room
// in a full key queue. The server never calls the simulator (the stand-in counts calls from other
// threads). Also built with the thread sanitizer.
#include "webcdu/server.h"

#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageBase.h"
#include "cdu/PageManager.h"
#include "standin/Control.h"
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/Patience.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageBase;
using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;

namespace {

// Rewrites its title with a counter on every update.
class CountingPage : public PageBase {
public:
    using PageBase::PageBase;
    void update(bool) override {
        writeTitle("FRAME " + std::to_string(++frames_), Align::Left, Colour::White, TextSize::Large);
    }

private:
    int frames_ = 0;
};

class CountingManager : public PageManager {
public:
    void show(PageBase* page) { current_page_ = page; }
};

} // namespace

TEST(ServerThreads, ClientsReadAndPressWhileTheMainThreadRunsFrames) {
    standin::reset();
    CountingManager manager;
    CountingPage page(&manager);
    manager.show(&page);
    VorlundQ8::CduKeyDatarefs keys;
    manager.update();
    char docroot[] = "/tmp/orlavex-docroot-XXXXXX";
    ASSERT_NE(::mkdtemp(docroot), nullptr);

    std::atomic<int> screens{0}, pressed{0}, refused{0}, failures{0};
    std::atomic<bool> clientsDone{false};
    while (keys.pushRemoteKey(*VorlundQ8::cduKeyForWebPath("/B"))) {
    }
    {
        // A held press waits for room as long as the main thread takes to poll: on a loaded machine (and
        // under the thread sanitizer) that can be far beyond the default hold.
        Quillon::server::ServerLimits limits;
        limits.keyHoldLimit = testkit::kPatience;
        Quillon::server::server server(Quillon::server::CduHandOver{&manager, &keys}, "127.0.0.1", docroot,
                                       "0", limits);
        std::vector<std::thread> clients;
        for (int c = 0; c < 4; ++c) {
            clients.emplace_back([&, c] {
                for (int request = 0; request < 150; ++request) {
                    const bool key = (request + c) % 3 == 0;
                    const auto reply = testkit::httpGet(server.port(), key ? "/X" : "/cdu.html");
                    if (reply.status == 200 && key)
                        ++pressed;
                    else if (reply.status == 200 && reply.body.find(">F</div>") != std::string::npos &&
                             reply.headers.at("Content-Length") == std::to_string(reply.body.size()))
                        ++screens;
                    else if (reply.status == 503 && key)
                        ++refused;
                    else if (++failures < 5)
                        ADD_FAILURE() << "status " << reply.status << " [" << reply.statusLine << "] "
                                      << reply.body.substr(0, 80);
                }
            });
        }
        std::thread waiter([&] {
            for (auto& client : clients)
                client.join();
            clientsDone = true;
        });
        // The first key presses find the queue full and wait; then frames until the clients are
        // done, bounded by count.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int frame = 0; frame < 1000000 && !clientsDone; ++frame) {
            manager.update();
            keys.poll(manager);
            if (frame % 16 == 0)
                manager.setScratchpad("");
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        waiter.join();
    }
    keys.poll(manager);
    ::rmdir(docroot);

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(screens.load() + pressed.load() + refused.load(), 600);
    EXPECT_EQ(refused.load(), 0) << "a press waiting for room was refused";
    EXPECT_GT(screens.load(), 0);
    EXPECT_GT(pressed.load(), 0);
    EXPECT_EQ(standin::offThreadCalls(), 0) << standin::lastOffThreadCall();
}
