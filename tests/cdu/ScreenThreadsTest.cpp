// The two crossings between the remote CDU's thread and the main thread: the screen read while
// pages rewrite it, and key presses handed over. Also built with the thread sanitizer.
#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageBase.h"
#include "cdu/PageManager.h"
#include "standin/Control.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageBase;
using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;
using VorlundQ8::CduKeyDatarefs;

namespace {

// Rewrites its whole page with one digit per update, row by row, so that a screen taken half way
// through an update would show two digits.
class DigitPage : public PageBase {
public:
    using PageBase::PageBase;
    void update(bool) override { writeAll(); }
    void pressLLSK1() override { writeAll(); }

private:
    void writeAll() {
        const std::string row(24, static_cast<char>('0' + generation_++ % 10));
        writeTitle(row, Align::Left, Colour::White, TextSize::Large);
        for (unsigned line = 1; line <= 6; ++line) {
            writeLabel(line, Align::Left, row, false, Colour::White, TextSize::Small);
            writeLine(line, Align::Left, row, Colour::White, TextSize::Large);
        }
    }
    int generation_ = 0;
};

// Built as the product page manager is: it overrides the frame's hook and a key, blanks the page
// before the page rewrites it, and never locks; the base's entry points make each frame and key
// appear whole.
class DigitManager : public PageManager {
public:
    void show(PageBase* page) { current_page_ = page; }
    void pressLLSK1() override {
        clearPageRows();
        PageManager::pressLLSK1();
    }

protected:
    void updateScreen() override {
        clearPageRows();
        PageManager::updateScreen();
    }
};

// The digits shown on rows 0 to 12 of a rendering.
std::string pageDigits(const std::string& html) {
    std::string digits;
    for (size_t at = html.find("id=\"R"); at != std::string::npos; at = html.find("id=\"R", at + 1)) {
        const int row = std::stoi(html.substr(at + 5, 2));
        if (row <= 12)
            digits += html[html.find("\">", at) + 2];
    }
    return digits;
}

} // namespace

TEST(ScreenThreads, RemoteThreadRendersAndPushesKeysWhileTheMainThreadWritesAndPolls) {
    standin::reset();
    DigitManager manager;
    DigitPage page(&manager);
    manager.show(&page);
    CduKeyDatarefs keys;
    manager.update();

    constexpr int remoteKeyCount = 300;
    std::atomic<bool> mainDone{false};
    std::atomic<int> renders{0};
    std::atomic<int> pushed{0};
    std::atomic<int> mixedRenders{0};
    std::string accepted; // written by the remote thread only, read after join

    std::thread remote([&] {
        const char* paths[] = {"/A", "/1", "/SP", "/B", "/SL"};
        const char typed[] = {'A', '1', ' ', 'B', '/'};
        int attempt = 0;
        while (!mainDone.load()) {
            const std::string digits = pageDigits(manager.renderHtml());
            if (digits.size() != 13 * 24 || digits.find_first_not_of(digits[0]) != std::string::npos)
                ++mixedRenders;
            ++renders;
            if (attempt < remoteKeyCount) {
                if (keys.pushRemoteKey(*VorlundQ8::cduKeyForWebPath(paths[attempt % 5])))
                    accepted += typed[attempt % 5];
                ++attempt;
                pushed = attempt;
            }
        }
    });

    // Bounded by frames, not by time: go on until the other thread has had its share.
    for (int frame = 0; frame < 200000; ++frame) {
        manager.update();
        if (frame % 7 == 0)
            standin::setInt("Orlavex/CDU/LLSK1", 1);
        keys.poll(manager);
        if (frame >= 300 && renders.load() >= 100 && pushed.load() >= remoteKeyCount)
            break;
    }
    mainDone = true;
    remote.join();
    keys.poll(manager);

    EXPECT_EQ(mixedRenders.load(), 0) << "a rendering showed a page half rewritten";
    EXPECT_GE(renders.load(), 100);
    EXPECT_FALSE(accepted.empty());
    EXPECT_EQ(manager.scratchpad(), accepted) << "remote keys out of arrival order";
    EXPECT_EQ(standin::offThreadCalls(), 0) << standin::lastOffThreadCall();
}
