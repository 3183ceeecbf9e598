// A real headless Chromium driven through chromedriver's WebDriver interface on loopback, for
// tests of the web pages the plugin serves: open a page, run a script, click an element, take a
// screenshot. Each step is bounded in time; the browser and its driver end with the object.
#pragma once

#include "Patience.h"
#include "SimTest.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testkit {

class BrowserSession {
public:
    static constexpr const char* chromiumPath = "/usr/bin/chromium";
    static constexpr const char* driverPath = "/usr/bin/chromedriver";
    // Both programs are installed (by the setup script).
    static bool available();

    // Starts chromedriver on a loopback port of its choice and a headless browser with a fresh
    // profile; throws std::runtime_error when either does not come up in time (minutes: a loaded
    // machine takes long). A page load or a script may take kPatience. The driver's log goes to
    // `logPath`. `browserArguments` are added to the browser's command line (such as
    // "--host-resolver-rules=MAP name.example 127.0.0.1", which gives a name an address without
    // touching the system's).
    explicit BrowserSession(const std::string& logPath,
                            const std::vector<std::string>& browserArguments = {});
    ~BrowserSession();
    BrowserSession(const BrowserSession&) = delete;
    BrowserSession& operator=(const BrowserSession&) = delete;

    void navigate(const std::string& url);
    // Runs `script` (a function body) in the page and returns its result as a JSON text
    // (a string result comes back unquoted and unescaped).
    std::string script(const std::string& body);
    // A real mouse click on the centre of the first element matching the CSS selector.
    void click(const std::string& cssSelector);
    // The visible page as PNG bytes, written to `path`; false when writing failed.
    bool screenshot(const std::string& path);

    // Calls `condition` until it holds or `timeout` runs out; returns whether it held.
    static bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

private:
    // One WebDriver command; returns the "value" member of the answer as JSON text. The driver answers
    // a page load or a script that runs out of its time with an error, within its own limits.
    std::string command(const std::string& method, const std::string& path, const std::string& body = "",
                        std::chrono::milliseconds timeout = kPatience + std::chrono::seconds(60));

    TempDir profile_{"orlavex-browser"};
    pid_t driver_ = -1;
    unsigned short port_ = 0;
    std::string driverAddress_ = "127.0.0.1";
    std::string session_;
};

} // namespace testkit
