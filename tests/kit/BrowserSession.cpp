/*
 * Runs chromedriver in a process group of its own, waits for it to announce its port in its log
 * and report ready, then opens one WebDriver session on a headless Chromium. Every later step goes
 * through command, which makes a fresh one-shot HTTP/1.1 request over loopback and takes the
 * "value" member of the JSON answer. A small JSON writer and scanner, and a base64 decoder for
 * screenshots, stand in for a JSON library. The destructor deletes the session and ends the whole
 * process group, so no browser outlives the object.
 */
#include "BrowserSession.h"

#include "LoopbackClient.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testkit {

namespace {

using namespace std::chrono_literals;

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Encodes a code point below 0x10000 as one to three UTF-8 bytes; 0xE9 gives 0xC3 (0xc0 | 3) then
// 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The JSON value that starts at `at` (whitespace skipped), as text; a string is unescaped.
std::string jsonValueAt(const std::string& json, size_t at) {
    while (at < json.size() && std::isspace(static_cast<unsigned char>(json[at])))
        ++at;
    if (at >= json.size())
        return "";
    if (json[at] == '"') {
        std::string out;
        for (size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
            if (json[i] != '\\') {
                out += json[i];
                continue;
            }
            const char escaped = json[++i];
            switch (escaped) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u':
                appendUtf8(out, static_cast<unsigned>(std::stoul(json.substr(i + 1, 4), nullptr, 16)));
                // The four hex digits are skipped here, and the loop's own ++i steps past the last
                // of them.
                i += 4;
                break;
            default:
                out += escaped;
            }
        }
        return out;
    }
    // An object, array or literal: up to its matching end.
    int depth = 0;
    bool inString = false;
    size_t end = at;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (inString) {
            if (c == '\\')
                ++end;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth-- == 0)
                break;
        } else if (c == ',' && depth == 0) {
            break;
        }
        if (depth == 0 && (c == '}' || c == ']')) {
            ++end;
            break;
        }
    }
    return json.substr(at, end - at);
}

// The member `name` of the outermost object (first occurrence of its key).
std::string jsonMember(const std::string& json, const std::string& name) {
    // The first occurrence of the quoted name anywhere in the text is taken, then the value after
    // the next colon; no key or no colon gives "".
    const std::string key = "\"" + name + "\"";
    const size_t found = json.find(key);
    if (found == std::string::npos)
        return "";
    const size_t colon = json.find(':', found + key.size());
    return colon == std::string::npos ? "" : jsonValueAt(json, colon + 1);
}

// Characters outside the alphabet, '=' padding and line breaks among them, are skipped. Each
// character adds 6 bits, and a byte is emitted whenever 8 are waiting. Only the lowest bits+8 bits
// are read, so bits shifted out of `buffer` never matter. "TQ==": T=19, Q=16, buffer 1232, 12
// bits, (1232>>4)&0xff = 77 = 'M'.
std::string base64Decode(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else
            continue;
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return out;
}

// The port chromedriver chose for itself, from the line its log gives it; 0 while it has said none.
unsigned short announcedPort(const std::string& logPath) {
    // Reads the log from its start on every call; atoi stops at the first non-digit after the
    // number.
    std::ifstream log(logPath);
    const std::string said = "started successfully on port ";
    for (std::string line; std::getline(log, line);) {
        const size_t at = line.find(said);
        if (at != std::string::npos)
            return static_cast<unsigned short>(std::atoi(line.c_str() + at + said.size()));
    }
    return 0;
}

} // namespace

bool BrowserSession::available() {
    return ::access(chromiumPath, X_OK) == 0 && ::access(driverPath, X_OK) == 0;
}

BrowserSession::BrowserSession(const std::string& logPath, const std::vector<std::string>& browserArguments) {
    // The driver binds a port of its own choice and says which: a port chosen here could be taken by
    // another process before the driver binds it.
    const std::string portArgument = "--port=0";
    // The port is read from the log: a log of an earlier driver must not be read for it.
    ::unlink(logPath.c_str());
    // From here the child only sets itself up and execs; on exec failure it leaves with _exit and
    // code 127.
    driver_ = ::fork();
    if (driver_ < 0)
        throw std::runtime_error("cannot start chromedriver");
    if (driver_ == 0) {
        // Its own process group, so that the browsers it starts end with it.
        ::setpgid(0, 0);
        // Truncates the log and sends the driver's stdout and stderr to it, which is where
        // announcedPort looks for the port.
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        // Nothing of the test process (its servers' sockets above all) goes to the browser.
        for (int descriptor = 3; descriptor < 4096; ++descriptor)
            ::close(descriptor);
        ::execl(driverPath, driverPath, portArgument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(driver_, driver_);
    // Any failure below, a throw from inside waitFor included, kills the whole group and reaps the
    // driver before rethrowing.
    try {
        // The limits hold on a machine loaded by parallel builds and tests, where the driver and the
        // browser take many times their usual second to start.
        const bool ready = waitFor(
            [&] {
                // The port is taken once. Until it is announced, a driver that has already exited
                // (waitpid returns its pid) fails at once instead of waiting out kPatience.
                if (port_ == 0) {
                    port_ = announcedPort(logPath);
                    if (port_ == 0) {
                        if (::waitpid(driver_, nullptr, WNOHANG) == driver_)
                            throw std::runtime_error("chromedriver ended; see " + logPath);
                        return false;
                    }
                }
                try {
                    // "ready" is a JSON literal, so jsonValueAt returns the bare text true.
                    return jsonMember(command("GET", "/status"), "ready") == "true";
                } catch (const std::exception&) {
                    // The driver binds its port on [::1] first, and goes on without 127.0.0.1 when
                    // another process holds that port there.
                    driverAddress_ = driverAddress_ == "127.0.0.1" ? "::1" : "127.0.0.1";
                    return false;
                }
            },
            kPatience);
        if (!ready)
            throw std::runtime_error("chromedriver did not come up; see " + logPath);
        // A JSON array of browser switches with a fresh profile directory from profile_. Each
        // extra argument is quoted through jsonString.
        std::string arguments =
            "[\"--headless\",\"--no-sandbox\",\"--disable-gpu\",\"--disable-quic\",\"--no-first-run\","
            "\"--disable-background-networking\",\"--disable-component-update\",\"--disable-sync\","
            "\"--window-size=640,1000\",\"--user-data-dir=" +
            profile_.path() + "\"";
        for (const std::string& argument : browserArguments)
            arguments += "," + jsonString(argument);
        arguments += "]";
        // The driver gives a page load or a script this long before it answers with a time-out: on a
        // loaded machine the renderer answers in tens of seconds, not one.
        const std::string patienceMs =
            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(kPatience).count());
        // Launching the browser happens inside this request, so it gets a fixed 180 s rather than
        // command's default. The answer's value holds the sessionId.
        const std::string answer =
            command("POST", "/session",
                    "{\"capabilities\":{\"alwaysMatch\":{\"goog:chromeOptions\":{\"binary\":" +
                        jsonString(chromiumPath) + ",\"args\":" + arguments +
                        "},\"timeouts\":{\"pageLoad\":" + patienceMs + ",\"script\":" + patienceMs + "}}}}",
                    180s);
        session_ = jsonMember(answer, "sessionId");
        if (session_.empty())
            throw std::runtime_error("no browser session: " + answer);
    } catch (...) {
        ::kill(-driver_, SIGKILL);
        ::waitpid(driver_, nullptr, 0);
        throw;
    }
}

// A destructor must not throw, so a failed DELETE is ignored. SIGTERM goes to the whole group
// (negative pid), which is then polled every 20 ms. After 5 s the group is killed and reaped.
BrowserSession::~BrowserSession() {
    if (!session_.empty()) {
        try {
            command("DELETE", "/session/" + session_);
        } catch (const std::exception&) {
        }
    }
    ::kill(-driver_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (::waitpid(driver_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-driver_, SIGKILL);
            ::waitpid(driver_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// One connection per command. "Connection: close" makes the driver end the reply by closing, and
// Content-Length is sent only with a body-bearing method. Any status but 200 throws with the
// status line and body.
std::string BrowserSession::command(const std::string& method, const std::string& path,
                                    const std::string& body, std::chrono::milliseconds timeout) {
    LoopbackClient client(port_, driverAddress_);
    std::string request = method + " " + path + " HTTP/1.1\r\nHost: localhost:" + std::to_string(port_) +
                          "\r\nConnection: close\r\n";
    if (method != "GET")
        request +=
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    client.send(request + "\r\n" + body);
    const HttpReply reply = parseHttpReply(client.readHttpReply(timeout));
    if (reply.status != 200)
        throw std::runtime_error(method + " " + path + " answered " + reply.statusLine + ": " + reply.body);
    return jsonMember(reply.body, "value");
}

void BrowserSession::navigate(const std::string& url) {
    command("POST", "/session/" + session_ + "/url", "{\"url\":" + jsonString(url) + "}");
}

std::string BrowserSession::script(const std::string& body) {
    return command("POST", "/session/" + session_ + "/execute/sync",
                   "{\"script\":" + jsonString(body) + ",\"args\":[]}");
}

void BrowserSession::click(const std::string& cssSelector) {
    const std::string element =
        command("POST", "/session/" + session_ + "/element",
                "{\"using\":\"css selector\",\"value\":" + jsonString(cssSelector) + "}");
    // The element reference key fixed by the W3C WebDriver standard; no match leaves it empty.
    const std::string id = jsonMember(element, "element-6066-11e4-a52e-4f735466cecf");
    if (id.empty())
        throw std::runtime_error("no element " + cssSelector);
    command("POST", "/session/" + session_ + "/element/" + id + "/click", "{}");
}

bool BrowserSession::screenshot(const std::string& path) {
    // The value is a base64 JSON string, already unquoted by jsonMember.
    const std::string png = base64Decode(command("GET", "/session/" + session_ + "/screenshot"));
    std::ofstream out(path, std::ios::binary);
    out << png;
    // Written fine and longer than the 8-byte PNG signature, so an empty or truncated image does
    // not count as a screenshot.
    return static_cast<bool>(out) && png.size() > 8;
}

// The condition is tried at least once, even with a zero timeout, and then every 50 ms. An
// exception from it ends the wait and propagates to the caller.
bool BrowserSession::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

} // namespace testkit
