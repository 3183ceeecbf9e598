// The shipped web page in a real headless Chromium against a server in this process: the page
// shows the CDU screen, a click on a key reaches the scratchpad through the key queue, and the page
// survives the server going away and coming back (a plugin reload). Writes a screenshot.
#include "webcdu/server.h"

#include "cdu/CduKeyDatarefs.h"
#include "cdu/CduKeys.h"
#include "cdu/PageManager.h"
#include "tests/kit/BrowserSession.h"
#include "tests/kit/CduScreen.h"
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/Patience.h"
#include "tests/kit/SimTest.h"
#include "webcdu/OwnHostNames.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;
using Quillon::server::CduHandOver;
using testkit::BrowserSession;
using namespace std::chrono_literals;

namespace {

const std::string docroot = std::string(ORLAVEX_RESOURCES_DIR) + "/docroot";
const std::string pictures = std::string(ORLAVEX_BINARY_DIR) + "/tests/webcdu/pictures";

// The page's screen, one line of 24 characters per row.
const char* const shownRowsScript = R"(
  const rows = [];
  for (let row = 0; row < 16; ++row) {
    let text = "";
    for (let column = 0; column < 24; ++column) {
      const id = "R" + String(row).padStart(2, "0") + "C" + String(column).padStart(2, "0");
      text += document.getElementById(id).textContent || " ";
    }
    rows.push(text);
  }
  return rows.join("\n");)";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

class BrowserTest : public testkit::SimTest {
protected:
    void SetUp() override {
        if (!BrowserSession::available())
            GTEST_SKIP() << BrowserSession::chromiumPath << " or " << BrowserSession::driverPath
                         << " is not installed";
        SimTest::SetUp();
        keys_ = std::make_unique<VorlundQ8::CduKeyDatarefs>();
        boost::filesystem::create_directories(pictures);
    }

    std::unique_ptr<Quillon::server::server> start(CduHandOver cdu, const std::string& port = "0",
                                                   const std::string& address = "127.0.0.1",
                                                   const std::string& folder = docroot) {
        return std::make_unique<Quillon::server::server>(cdu, address, folder, port);
    }
    CduHandOver cdu() { return CduHandOver{&manager_, keys_.get()}; }

    // Whether the page comes to show exactly the manager's rows.
    bool showsScreen(BrowserSession& browser) {
        return BrowserSession::waitFor(
            [&] {
                const auto shown = splitLines(browser.script(shownRowsScript));
                if (shown.size() != PageManager::rowCount)
                    return false;
                for (unsigned row = 0; row < PageManager::rowCount; ++row)
                    if (shown[row] != testkit::cduRowText(manager_, row))
                        return false;
                return true;
            },
            testkit::kPatience);
    }
    // Whether the keys polled on the main thread bring the scratchpad to `text`.
    bool scratchpadBecomes(const std::string& text) {
        return BrowserSession::waitFor(
            [&] {
                keys_->poll(manager_);
                return manager_.scratchpad() == text;
            },
            testkit::kPatience);
    }
    std::string state(BrowserSession& browser) {
        return browser.script("return document.getElementById('status').dataset.state;");
    }

    PageManager manager_;
    std::unique_ptr<VorlundQ8::CduKeyDatarefs> keys_;
};

} // namespace

TEST_F(BrowserTest, ThePageShowsTheScreenSendsKeysAndSurvivesAReload) {
    manager_.writeText(0, Align::Centre, "BROWSER TEST", Colour::White, TextSize::Large, 0, 0);
    manager_.writeText(1, Align::Left, " REMOTE", Colour::White, TextSize::Small, 0, 0);
    manager_.writeText(2, Align::Left, "<INDEX", Colour::Green, TextSize::Large, 0, 0);
    manager_.writeText(12, Align::Right, "PAGE 1/2>", Colour::Cyan, TextSize::Large, 0, 0);
    auto server = start(cdu());
    const unsigned short port = server->port();

    BrowserSession browser(pictures + "/chromedriver.log");
    browser.navigate("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(showsScreen(browser)) << browser.script(shownRowsScript);
    EXPECT_EQ(state(browser), "connected");
    EXPECT_EQ(browser.script("return getComputedStyle(document.getElementById('R02C00')).color;"),
              "rgb(0, 128, 0)");
    EXPECT_EQ(browser.script("return getComputedStyle(document.getElementById('R01C01')).fontSize;"), "14px");

    // Clicks arrive in order on the main thread's poll, and the page then shows the scratchpad.
    for (const char* key : {"W", "3", "SL"})
        browser.click(std::string("button[data-key=\"") + key + "\"]");
    ASSERT_TRUE(scratchpadBecomes("W3/")) << manager_.scratchpad();
    ASSERT_TRUE(showsScreen(browser)) << browser.script(shownRowsScript);
    browser.script("window.scrollTo(0, 0);");
    EXPECT_TRUE(browser.screenshot(pictures + "/browser-cdu.png"));

    // The plugin goes away: the page says so instead of showing a stale screen as live.
    server.reset();
    EXPECT_TRUE(BrowserSession::waitFor([&] { return state(browser) == "disconnected"; }, testkit::kPatience))
        << state(browser);
    EXPECT_TRUE(browser.screenshot(pictures + "/browser-cdu-disconnected.png"));

    // It comes back without its FMS, then whole: the page follows without being reloaded.
    server = start(CduHandOver{}, std::to_string(port));
    EXPECT_TRUE(BrowserSession::waitFor([&] { return state(browser) == "unavailable"; }, testkit::kPatience))
        << state(browser);
    server.reset();
    manager_.clearScreen();
    manager_.writeText(0, Align::Centre, "AFTER RELOAD", Colour::Amber, TextSize::Large, 0, 0);
    server = start(cdu(), std::to_string(port));
    EXPECT_TRUE(showsScreen(browser)) << browser.script(shownRowsScript);
    EXPECT_EQ(state(browser), "connected");
    browser.click("button[data-key=\"EXEC\"]");
    EXPECT_TRUE(BrowserSession::waitFor([&] { return state(browser) == "connected"; }, testkit::kPatience));
}

// The page is built with the plugin's key table: a button for each key, asking for its path, and the
// computer's keyboard types what the CDU key of the same character types.
TEST_F(BrowserTest, TheButtonsAreTheKeysOfTheKeyTableAndTheKeyboardTypesThroughThem) {
    auto server = start(cdu());
    BrowserSession browser(pictures + "/chromedriver-keys.log");
    browser.navigate("http://127.0.0.1:" + std::to_string(server->port()) + "/");
    ASSERT_TRUE(showsScreen(browser)) << browser.script(shownRowsScript);
    std::vector<std::string> paths;
    for (const VorlundQ8::CduKey& key : VorlundQ8::cduKeys())
        paths.emplace_back(key.webPath);
    std::sort(paths.begin(), paths.end());
    std::string expected;
    for (const std::string& path : paths)
        expected += path + " ";
    EXPECT_EQ(browser.script("return [...document.querySelectorAll('button')]"
                             ".map(button => '/' + button.dataset.key).sort().join(' ') + ' ';"),
              expected);

    browser.script(R"(
      for (const key of ["w", "3", "/", " ", "-", ".", "Backspace"])
        document.dispatchEvent(new KeyboardEvent("keydown", {key}));
      return true;)");
    EXPECT_TRUE(scratchpadBecomes("W3/ -")) << manager_.scratchpad();
}

// A tablet on the network loads the page by the machine's address and drives the CDU; a page of
// another site open in the same browser cannot press a key, however it asks (an image, a script, a
// frame, a fetch or a form, each with and without its Referer) and by whatever name or address it
// reaches the CDU: loopback, the network address, the machine's names and a listed one (all of which
// the browser here resolves to loopback, where it marks no request), 0.0.0.0 and loopback written as
// IPv6.
TEST_F(BrowserTest, ThePageWorksFromTheNetworkAndNoOtherSiteCanPressItsKeys) {
    const std::string address = testkit::networkAddress();
    const testkit::ScopedEnvironment listed(Quillon::server::hostsVariable, "cdu-panel.example");
    manager_.writeText(0, Align::Centre, "FROM THE NETWORK", Colour::White, TextSize::Large, 0, 0);
    const auto server = start(cdu(), "0", address.empty() ? "127.0.0.1" : "0.0.0.0");
    const std::string port = std::to_string(server->port());
    const std::string machine = testkit::machineShortName();
    BrowserSession browser(pictures + "/chromedriver-network.log",
                           {"--host-resolver-rules=MAP " + machine + " 127.0.0.1, MAP " + machine +
                            ".local 127.0.0.1, MAP cdu-panel.example 127.0.0.1"});
    std::vector<std::string> cduSites;
    for (const std::string& name :
         {std::string("127.0.0.1"), machine, machine + ".local", std::string("cdu-panel.example"),
          std::string("0.0.0.0"), std::string("[::ffff:127.0.0.1]")})
        cduSites.push_back("http://" + name + ":" + port);
    if (!address.empty()) {
        cduSites.push_back("http://" + address + ":" + port);
        browser.navigate(cduSites.back() + "/");
        ASSERT_TRUE(showsScreen(browser)) << browser.script(shownRowsScript);
        EXPECT_EQ(state(browser), "connected");
        browser.click("button[data-key=\"K\"]");
        ASSERT_TRUE(scratchpadBecomes("K")) << manager_.scratchpad();
    }
    const std::string typed = manager_.scratchpad();

    // Another site's page, served from another port.
    testkit::TempDir otherFolder("orlavex-other-site");
    otherFolder.write("index.html", "<html><body>another site</body></html>");
    const auto otherSite = start(CduHandOver{}, "0", "127.0.0.1", otherFolder.path());
    for (const std::string& target : cduSites) {
        SCOPED_TRACE(target);
        browser.navigate("http://localhost:" + std::to_string(otherSite->port()) + "/");
        browser.script("const target = '" + target + "';" + R"(
          const attempts = [];
          // Done when it loads or fails, or after a while for what tells neither.
          const settled = (element, start) => new Promise(done => {
            element.onload = element.onerror = done;
            setTimeout(done, 3000);
            start(element);
          });
          for (const policy of ["", "no-referrer"]) {
            attempts.push(settled(new Image(), probe => {
              probe.referrerPolicy = policy;
              probe.src = target + "/X";
            }));
            attempts.push(settled(document.createElement("script"), script => {
              script.referrerPolicy = policy;
              script.src = target + "/X";
              document.body.append(script);
            }));
            attempts.push(settled(document.createElement("iframe"), frame => {
              frame.referrerPolicy = policy;
              frame.src = target + "/X";
              document.body.append(frame);
            }));
            attempts.push(fetch(target + "/X", {mode: "no-cors", referrerPolicy: policy}));
            attempts.push(fetch(target + "/X", {method: "POST", mode: "no-cors", referrerPolicy: policy}));
            for (const method of ["GET", "POST"]) {
              const sink = document.createElement("iframe");
              sink.name = "sink" + method + policy;
              const form = document.createElement("form");
              form.method = method;
              form.action = target + "/X";
              form.target = sink.name;
              if (policy) form.rel = "noreferrer";
              document.body.append(sink, form);
              form.submit();
            }
          }
          // A script's own requests: a cross-origin read, and the page's header, which needs a preflight.
          attempts.push(fetch(target + "/X"));
          attempts.push(fetch(target + "/X", {headers: {"X-Remote-CDU": "key"}}));
          Promise.allSettled(attempts).then(() => { window.attempted = true; });
          return true;)");
        ASSERT_TRUE(BrowserSession::waitFor(
            [&] { return browser.script("return window.attempted === true;") == "true"; },
            testkit::kPatience));
        std::this_thread::sleep_for(500ms); // the forms' requests have no completion to wait for
        keys_->poll(manager_);
        EXPECT_EQ(manager_.scratchpad(), typed) << "another site pressed a key";
    }
}

// A tablet that knows the machine by its multicast DNS name, or by a name listed for it, gets the page
// and drives the CDU. (The browser gets the names' address from its command line, not from a DNS.)
TEST_F(BrowserTest, ThePageWorksByTheMachinesDotLocalNameAndByAListedName) {
    const std::string address = testkit::networkAddress();
    const testkit::ScopedEnvironment listed(Quillon::server::hostsVariable, "cdu-panel.example");
    manager_.writeText(0, Align::Centre, "BY NAME", Colour::White, TextSize::Large, 0, 0);
    const auto server = start(cdu(), "0", address.empty() ? "127.0.0.1" : "0.0.0.0");
    const std::string local = testkit::machineShortName() + ".local";
    const std::string reached = address.empty() ? "127.0.0.1" : address;
    BrowserSession browser(
        pictures + "/chromedriver-names.log",
        {"--host-resolver-rules=MAP " + local + " " + reached + ", MAP cdu-panel.example " + reached});
    std::string typed;
    for (const auto& [name, key] :
         {std::pair<std::string, std::string>{local, "L"}, {"cdu-panel.example", "P"}}) {
        SCOPED_TRACE(name);
        browser.navigate("http://" + name + ":" + std::to_string(server->port()) + "/");
        ASSERT_TRUE(showsScreen(browser)) << browser.script(shownRowsScript);
        EXPECT_EQ(state(browser), "connected");
        browser.click("button[data-key=\"" + key + "\"]");
        typed += key;
        EXPECT_TRUE(scratchpadBecomes(typed)) << manager_.scratchpad();
    }
}

// A link on another site's page (a dashboard on another port or machine) opens the CDU's page, which
// then works as when its address was typed.
TEST_F(BrowserTest, ALinkFromAnotherSiteOpensThePage) {
    const std::string address = testkit::networkAddress();
    manager_.writeText(0, Align::Centre, "LINKED", Colour::White, TextSize::Large, 0, 0);
    const auto server = start(cdu(), "0", address.empty() ? "127.0.0.1" : "0.0.0.0");
    const std::string cduSite =
        "http://" + (address.empty() ? "127.0.0.1" : address) + ":" + std::to_string(server->port());
    testkit::TempDir otherFolder("orlavex-dashboard");
    otherFolder.write("index.html",
                      "<html><body><a id=\"cdu\" href=\"" + cduSite + "/\">CDU</a></body></html>");
    const auto dashboard = start(CduHandOver{}, "0", "127.0.0.1", otherFolder.path());

    BrowserSession browser(pictures + "/chromedriver-link.log");
    browser.navigate("http://localhost:" + std::to_string(dashboard->port()) + "/");
    browser.click("#cdu");
    ASSERT_TRUE(showsScreen(browser)) << browser.script(shownRowsScript);
    EXPECT_EQ(state(browser), "connected");
    browser.click("button[data-key=\"J\"]");
    EXPECT_TRUE(scratchpadBecomes("J")) << manager_.scratchpad();
}
