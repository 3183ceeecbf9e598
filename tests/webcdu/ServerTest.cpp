// The server on loopback with real sockets on a free port: whole and split heads, one request per
// connection, binding, dual stack, stopping with clients attached, and clients that misbehave.
#include "webcdu/server.h"

#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageManager.h"
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/Patience.h"
#include "tests/kit/SimTest.h"
#include "webcdu/OwnHostNames.h"

#include <arpa/inet.h>
#include <atomic>
#include <boost/system/system_error.hpp>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif
#endif
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Corvane::CDU::Align;
using Corvane::CDU::Colour;
using Corvane::CDU::PageManager;
using Corvane::CDU::TextSize;
using Quillon::server::CduHandOver;
using Quillon::server::ServerLimits;
using testkit::httpGet;
using testkit::LoopbackClient;
using testkit::parseHttpReply;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class ServerTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        keys_ = std::make_unique<VorlundQ8::CduKeyDatarefs>();
        manager_.writeText(0, Align::Centre, "MENU", Colour::White, TextSize::Large, 0, 0);
        docroot_.write("index.html", "<html>page</html>");
    }

    std::unique_ptr<Quillon::server::server> start(const std::string& address = "127.0.0.1",
                                                   const std::string& port = "0",
                                                   const ServerLimits& limits = ServerLimits()) {
        return std::make_unique<Quillon::server::server>(CduHandOver{&manager_, keys_.get()}, address,
                                                         docroot_.path(), port, limits);
    }

    // One request head (the blank line is added) to `address`, and its whole reply.
    static testkit::HttpReply ask(unsigned short port, const std::string& head,
                                  const std::string& address = "127.0.0.1") {
        LoopbackClient client(port, address);
        client.send(head + "\r\n\r\n");
        return parseHttpReply(client.readAll());
    }

    PageManager manager_;
    std::unique_ptr<VorlundQ8::CduKeyDatarefs> keys_;
    testkit::TempDir docroot_{"orlavex-docroot"};
    // Names a tablet may know the machine by, besides its own.
    testkit::ScopedEnvironment listedNames_{Quillon::server::hostsVariable, "cdu-panel.example, sim-pc"};
};

// A free loopback port below the system's ephemeral range (32768 and up), so that no outgoing
// connection of another process can take it between a server's stop and its restart.
unsigned short portBelowEphemeralRange() {
    for (unsigned short port = static_cast<unsigned short>(20000 + ::getpid() % 10000); port < 32768;
         ++port) {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(probe);
        if (free)
            return port;
    }
    return 0;
}

// Whether the process holds a socket descriptor (none once it has gone).
bool holdsASocket(pid_t process) {
    const std::string descriptors = "/proc/" + std::to_string(process) + "/fd";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable).string().rfind("socket:", 0) == 0)
            return true;
    }
    return false;
}

// What curl prints (`arguments` after its program name), run without a shell and without a proxy.
std::string curl(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"curl", "-sS", "--noproxy", "*", "--max-time", "10"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, "/usr/bin/curl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string printed;
    char block[4096];
    for (ssize_t count; spawned == 0 && (count = ::read(output[0], block, sizeof block)) > 0;)
        printed.append(block, static_cast<size_t>(count));
    ::close(output[0]);
    if (spawned == 0)
        ::waitpid(child, nullptr, 0);
    return printed;
}

// Resident memory of this process in kB. Under the address sanitizer freed memory first waits in its
// quarantine, so that resident memory would grow with every byte ever allocated: it is handed back
// before, and what is measured is what the process still holds.
long residentKilobytes() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    __sanitizer_purge_allocator();
#endif
#endif
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

TEST_F(ServerTest, ServesTheScreenDocumentsAndKeys) {
    const auto server = start();
    ASSERT_NE(server->port(), 0);
    const auto screen = httpGet(server->port(), "/cdu.html");
    EXPECT_EQ(screen.status, 200);
    EXPECT_EQ(screen.headers.at("Content-Type"), "text/html");
    EXPECT_EQ(screen.body, manager_.renderHtml());

    EXPECT_EQ(httpGet(server->port(), "/").body, "<html>page</html>");
    EXPECT_EQ(httpGet(server->port(), "/missing").status, 404);

    const auto key = httpGet(server->port(), "/A");
    EXPECT_EQ(key.status, 200);
    EXPECT_EQ(key.headers.at("Content-Length"), "0");
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "A");
}

TEST_F(ServerTest, AHeadSplitOverSeveralSegmentsIsAnsweredOnceComplete) {
    const auto server = start();
    LoopbackClient client(server->port());
    for (const char* piece : {"GE", "T /cdu.ht", "ml HTTP/1.0\r\nHost: localhost\r", "\n\r"}) {
        ASSERT_TRUE(client.send(piece));
        EXPECT_EQ(client.readAll(100ms), "");
        EXPECT_FALSE(client.closed());
    }
    ASSERT_TRUE(client.send("\n"));
    const auto reply = parseHttpReply(client.readAll());
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, manager_.renderHtml());
}

TEST_F(ServerTest, TheConnectionIsClosedAfterTheReplyEvenWhenKeepAliveIsAsked) {
    const auto server = start();
    LoopbackClient client(server->port());
    // A second request in the same segment is ignored, as is everything after the first head.
    ASSERT_TRUE(client.send("GET /A HTTP/1.1\r\nConnection: keep-alive\r\n\r\nGET /B HTTP/1.1\r\n\r\n"));
    const std::string bytes = client.readAll();
    EXPECT_TRUE(client.closed());
    EXPECT_EQ(parseHttpReply(bytes).status, 200);
    EXPECT_EQ(bytes.find("HTTP/1.0", 1), std::string::npos) << "one reply only";
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "A");
}

TEST_F(ServerTest, MalformedHeadsGet400) {
    const auto server = start();
    for (const std::string& head :
         {std::string("GET / HTTP/1.0\n\n"), std::string("GET /a\0b HTTP/1.0\r\n\r\n", 22),
          std::string("GET /%00 HTTP/1.0\r\n\r\n"), std::string("\r\n")}) {
        LoopbackClient client(server->port());
        client.send(head);
        const auto reply = parseHttpReply(client.readAll());
        EXPECT_EQ(reply.status, 400) << head;
        EXPECT_TRUE(client.closed());
    }
}

TEST_F(ServerTest, ABoundPortOrAnUnknownAddressFailsTheConstruction) {
    const auto first = start();
    try {
        start("127.0.0.1", std::to_string(first->port()));
        FAIL() << "a second server bound the same port";
    } catch (const boost::system::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("bind"), std::string::npos) << error.what();
    }
    EXPECT_THROW(start("no.such.host.invalid"), std::exception);
    // The first one is still serving.
    EXPECT_EQ(httpGet(first->port(), "/").status, 200);
}

TEST_F(ServerTest, TheDualStackAddressServesIPv4AndIPv6Clients) {
    std::unique_ptr<Quillon::server::server> server;
    try {
        server = start("0::0");
    } catch (const std::exception& error) {
        GTEST_SKIP() << "no IPv6 on this machine: " << error.what();
    }
    EXPECT_EQ(httpGet(server->port(), "/", "127.0.0.1").status, 200);
    EXPECT_EQ(httpGet(server->port(), "/", "::1").status, 200);
}

TEST_F(ServerTest, DestructionWithAnIdleClientReturnsAtOnce) {
    // A destruction that waited for the half-sent head would wait this long: far beyond any machine's
    // slowness, so that "at once" is told from it on a loaded machine too.
    ServerLimits limits;
    limits.readTimeout = 10 * testkit::kPatience;
    auto server = start("127.0.0.1", "0", limits);
    LoopbackClient idle(server->port());
    LoopbackClient halfway(server->port());
    halfway.send("GET /cdu.h");
    std::this_thread::sleep_for(50ms);
    const auto started = Clock::now();
    server.reset();
    EXPECT_LT(Clock::now() - started, testkit::kPatience);
    halfway.readAll();
    EXPECT_TRUE(halfway.closed());
    // A client that has said nothing was never accepted: it learns that the server has gone when it
    // speaks.
    idle.send("GET / HTTP/1.0\r\n\r\n");
    idle.readAll();
    EXPECT_TRUE(idle.closed());
}

TEST_F(ServerTest, SlowClientsAreCutAtTheReadDeadline) {
    ServerLimits limits;
    limits.readTimeout = 300ms;
    const auto server = start("127.0.0.1", "0", limits);
    LoopbackClient silent(server->port());
    LoopbackClient dripping(server->port());
    // One byte every 50 ms never completes a head within the deadline; a server that did not cut the
    // client would answer it once the head were complete, some four seconds on.
    const std::string head =
        "GET /cdu.html HTTP/1.0\r\nX-Padding: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n\r\n";
    for (char byte : head) {
        if (!dripping.send(std::string(1, byte)))
            break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(dripping.readAll(), "");
    EXPECT_TRUE(dripping.closed());
    // A client that never speaks is cut too.
    EXPECT_EQ(silent.readAll(), "");
    EXPECT_TRUE(silent.closed());
    EXPECT_EQ(httpGet(server->port(), "/").status, 200);
}

TEST_F(ServerTest, AnOversizedHeadGets400) {
    const auto server = start();
    LoopbackClient client(server->port());
    client.send("GET /cdu.html HTTP/1.0\r\nX: " + std::string(9000, 'a'));
    const auto reply = parseHttpReply(client.readAll());
    EXPECT_EQ(reply.status, 400);
    EXPECT_TRUE(client.closed());
    // A long head within the cap is fine.
    LoopbackClient fits(server->port());
    fits.send("GET / HTTP/1.0\r\nX: " + std::string(7000, 'a') + "\r\n\r\n");
    EXPECT_EQ(parseHttpReply(fits.readAll()).status, 200);
}

TEST_F(ServerTest, AThousandHostileConnectionsLeaveMemoryBoundedAndTheServerAnswering) {
    ServerLimits limits;
    limits.maxConnections = 32;
    const auto server = start("127.0.0.1", "0", limits);
    httpGet(server->port(), "/cdu.html");
    const long before = residentKilobytes();
    std::vector<std::unique_ptr<LoopbackClient>> held;
    int answeredWhileHeld = 0;
    for (int i = 0; i < 1000; ++i) {
        auto client = std::make_unique<LoopbackClient>(server->port());
        switch (i % 4) {
        case 0:
            break; // says nothing
        case 1:
            client->send("GET /cdu.html HTTP/1.0\r\nX: ");
            break;
        case 2:
            client->send(std::string(300, '\xff'));
            break;
        case 3:
            client->send("GET /cdu.html HTTP/1.0\r\n\r\n");
            break; // never reads its reply
        }
        held.push_back(std::move(client));
        if (held.size() > 200)
            held.erase(held.begin());
        if (i % 100 == 99 && httpGet(server->port(), "/cdu.html").status == 200)
            ++answeredWhileHeld;
    }
    EXPECT_EQ(answeredWhileHeld, 10);
    EXPECT_LT(residentKilobytes() - before, 16 * 1024);
    held.clear();
    EXPECT_EQ(httpGet(server->port(), "/cdu.html").body, manager_.renderHtml());
}

// A document of the largest size served, asked for by many clients that never read it, as a planted
// file draws them: the server holds no more of it than a block for each, however many they are, and
// the crew's screen is answered meanwhile, every time. A client that reads gets the document whole.
TEST_F(ServerTest, SlowReadersOfALargeDocumentNeitherFillMemoryNorKeepTheScreenFromTheCrew) {
    std::string document(Quillon::server::maxDocumentBytes, '\0');
    for (size_t i = 0; i < document.size(); ++i)
        document[i] = static_cast<char>((i * 7 + i / 8192) % 251); // each block unlike its neighbours
    docroot_.write("chart.png", document);
    const auto server = start();
    const std::string screen = manager_.renderHtml();
    httpGet(server->port(), "/cdu.html");
    const long before = residentKilobytes();
    int asked = 0;
    int lost = 0;
    const auto askForTheScreen = [&] {
        ++asked;
        lost += httpGet(server->port(), "/cdu.html").body != screen;
    };
    std::vector<std::unique_ptr<LoopbackClient>> readers;
    const auto addReader = [&] {
        readers.push_back(std::make_unique<LoopbackClient>(server->port()));
        readers.back()->send("GET /chart.png HTTP/1.0\r\n\r\n");
    };
    // As many as the server takes connections, then more.
    for (const size_t held : {64u, 200u}) {
        while (readers.size() < held) {
            addReader();
            if (readers.size() % 16 == 0)
                askForTheScreen();
        }
        for (int i = 0; i < 10; ++i)
            askForTheScreen();
    }
    // A thousand coming and going, two hundred held at a time.
    for (int i = 0; i < 1000; ++i) {
        addReader();
        readers.erase(readers.begin());
        if (i % 50 == 49)
            askForTheScreen();
    }
    EXPECT_EQ(lost, 0) << "of " << asked << " requests for the screen";
    EXPECT_LT(residentKilobytes() - before, 16 * 1024);
    readers.clear();
    const auto whole = httpGet(server->port(), "/chart.png");
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.body == document) << whole.body.size() << " bytes";
}

TEST_F(ServerTest, FailingAcceptsBackOffInsteadOfSpinning) {
    const auto server = start();
    testkit::CaptureStreams capture;
    // A client whose connection the server cannot accept while no descriptor is free.
    LoopbackClient blocked(server->port(), "127.0.0.1", false);
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    std::vector<int> filler;
    int highest = 0;
    for (int fd = 0; fd < 65536 && fd < static_cast<int>(saved.rlim_cur); ++fd)
        if (fcntl(fd, F_GETFD) != -1)
            highest = fd;
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(fd);
    blocked.connect();
    // A connection is accepted once its client has said something.
    blocked.send("GET / HTTP/1.0\r\n\r\n");

    const double cpuBefore = processCpuSeconds();
    std::this_thread::sleep_for(600ms);
    const double cpuUsed = processCpuSeconds() - cpuBefore;

    for (int fd : filler)
        ::close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_LT(cpuUsed, 0.3) << "the accept loop spun";
    EXPECT_NE(capture.err().find("accept failed"), std::string::npos);
    // Once descriptors are free again the waiting client is served.
    EXPECT_EQ(parseHttpReply(blocked.readAll()).status, 200);
}

TEST_F(ServerTest, ARestartedServerBindsTheSamePortAtOnceEvenWithAChildProcessStarted) {
    const unsigned short port = portBelowEphemeralRange();
    ASSERT_NE(port, 0);
    auto server = start("127.0.0.1", std::to_string(port));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(httpGet(port, "/cdu.html").status, 200);
    LoopbackClient idle(port);
    LoopbackClient halfway(port);
    halfway.send("GET /");
    idle.readAll(50ms);
    // A program started meanwhile (by the simulator or another plugin) inherits no socket.
    pid_t child = -1;
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "10";
    char* arguments[] = {sleepPath, seconds, nullptr};
    ASSERT_EQ(posix_spawn(&child, sleepPath, nullptr, nullptr, arguments, environ), 0);
    // posix_spawn returns before the new program has dropped its close-on-exec descriptors; until then
    // the child still holds the listening socket.
    const auto deadline = std::chrono::steady_clock::now() + testkit::kPatience;
    while (holdsASocket(child) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(holdsASocket(child)) << "the started program inherited a socket";
    server.reset();
    EXPECT_NO_THROW(server = start("127.0.0.1", std::to_string(port)));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(server);
    EXPECT_EQ(httpGet(port, "/cdu.html").status, 200);
}

// A page of a name rebound to this machine (a foreign Host) could read the screen: every request is
// refused unless its Host is a literal address, "localhost" or one of the machine's names, or it has
// none (HTTP/1.0 clients); so is every method but GET and HEAD.
TEST_F(ServerTest, AForeignHostOrAMethodOtherThanGetAndHeadIsRefused) {
    const auto server = start("0::0");
    const std::string port = std::to_string(server->port());
    const std::string machine = testkit::machineShortName();
    struct Case {
        std::string head;
        int status;
    };
    const Case cases[] = {
        {"GET /cdu.html HTTP/1.0", 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: 127.0.0.1:" + port, 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: 192.168.1.20:" + port, 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: [::1]:" + port, 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: [fd00::2]", 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: localhost:" + port, 200},
        {"GET /cdu.html HTTP/1.1\r\nhost: LocalHost", 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: " + machine + ":" + port, 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: " + machine + ".local:" + port, 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: " + machine + ".LOCAL", 200},
        {"GET /cdu.html HTTP/1.1\r\nHost: cdu-panel.example:" + port, 200}, // listed
        {"GET /cdu.html HTTP/1.1\r\nHost: Sim-PC", 200},                    // listed
        // A name rebound to this machine, and names that only look like its own.
        {"GET /cdu.html HTTP/1.1\r\nHost: evil.example:" + port, 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: evil.example:" + port + "\r\nOrigin: http://evil.example:" + port,
         403},
        {"GET /cdu.html HTTP/1.1\r\nHost: localhost.evil.example", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: 127.0.0.1.evil.example", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: " + machine + ".evil.example", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: " + machine + ".local.evil.example", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: panel.example", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: 1.2.3", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: 127.0.0.1:80x", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: ", 403},
        {"GET /cdu.html HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example", 403},
        {"GET / HTTP/1.1\r\nHost: evil.example", 403},
        {"GET /A HTTP/1.1\r\nHost: evil.example", 403},
        // Methods other than GET and HEAD.
        {"POST /A HTTP/1.0", 405},
        {"DELETE /cdu.html HTTP/1.0", 405},
        {"OPTIONS /A HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nOrigin: http://evil.example", 405},
        {"PUT / HTTP/1.1\r\nHost: 127.0.0.1:" + port, 405},
        {"get /A HTTP/1.0", 405},
        {"POST /A HTTP/1.1\r\nHost: evil.example", 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        const auto reply = ask(server->port(), c.head);
        EXPECT_EQ(reply.status, c.status) << reply.statusLine;
        if (c.status != 200) {
            EXPECT_EQ(reply.body.find("MENU"), std::string::npos);
            EXPECT_EQ(reply.body.find("page"), std::string::npos);
        }
        if (c.status == 405) {
            EXPECT_EQ(reply.statusLine, "HTTP/1.0 405 Method Not Allowed");
            EXPECT_EQ(reply.headers.count("Allow") ? reply.headers.at("Allow") : "", "GET, HEAD");
        }
    }
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "") << "a refused request pressed a key";
}

// The page and the screen change nothing: a link from another site's page opens them.
TEST_F(ServerTest, ThePageAndTheScreenAnswerRequestsFromOtherSites) {
    const auto server = start();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(server->port());
    for (const char* path : {"/", "/cdu.html"})
        for (const char* from :
             {"Referer: http://192.168.1.5:8080/dashboard.html", "Sec-Fetch-Site: cross-site",
              "Sec-Fetch-Site: same-site", "Origin: http://evil.example", "Origin: null"}) {
            SCOPED_TRACE(std::string(path) + " " + from);
            const auto reply =
                ask(server->port(), std::string("GET ") + path + " HTTP/1.1\r\n" + host + "\r\n" + from);
            EXPECT_EQ(reply.status, 200) << reply.statusLine;
        }
}

// Who may press a key, from loopback and from the machine's network address: never a page of another
// site (a foreign Origin or Referer, or a Sec-Fetch-Site that says so); from the network only the CDU's
// own page (its Origin or Referer) or a client that sends the key header; on the machine itself
// anything else too.
TEST_F(ServerTest, OnlyTheCdusOwnPageAndClientsThatSaySoPressKeysFromTheNetwork) {
    const std::string network = testkit::networkAddress();
    const auto server = start("0::0");
    const std::string port = std::to_string(server->port());
    struct Case {
        std::string headers; // with "HOST" for the address the client asks for
        int fromLoopback;
        int fromNetwork;
    };
    const Case cases[] = {
        {"", 200, 403},           // a bare HTTP/1.0 client
        {"Host: HOST", 200, 403}, // an image of another site's page that withholds its Referer
        {"Host: HOST\r\nX-Remote-CDU: key", 200, 200},
        {"Host: HOST\r\nx-remote-cdu: ", 200, 200},
        {"X-Remote-CDU: key", 200, 200},
        {"Host: HOST\r\nReferer: http://HOST/", 200, 200}, // the CDU's page before the header
        {"Host: HOST\r\nReferer: http://HOST", 200, 200},
        {"Host: HOST\r\nOrigin: http://HOST", 200, 200},
        {"Host: HOST\r\nSec-Fetch-Site: same-origin\r\nX-Remote-CDU: key", 200, 200},
        {"Host: HOST\r\nSec-Fetch-Site: none", 200, 403},
        // Another site's page: refused with the header too.
        {"Host: HOST\r\nOrigin: http://evil.example\r\nX-Remote-CDU: key", 403, 403},
        {"Host: HOST\r\norigin: null", 403, 403},
        {"Host: HOST\r\nOrigin: http://HOST/", 403, 403},
        {"Host: HOST\r\nOrigin: https://HOST", 403, 403},
        {"Host: HOST\r\nReferer: http://evil.example/cdu\r\nX-Remote-CDU: key", 403, 403},
        {"Host: HOST\r\nReferer: http://HOST0/", 403, 403},
        {"Host: HOST\r\nSec-Fetch-Site: cross-site", 403, 403},
        {"Host: HOST\r\nSec-Fetch-Site: same-site\r\nX-Remote-CDU: key", 403, 403},
        {"Origin: http://127.0.0.1:" + port, 403, 403}, // no Host to compare with
    };
    int pressed = 0;
    for (const Case& c : cases)
        for (const bool fromNetwork : {false, true}) {
            if (fromNetwork && network.empty())
                continue;
            const std::string address = fromNetwork ? network : "127.0.0.1";
            std::string headers = c.headers;
            for (size_t at; (at = headers.find("HOST")) != std::string::npos;)
                headers.replace(at, 4, address + ":" + port);
            SCOPED_TRACE(address + ": " + headers);
            const auto reply =
                ask(server->port(), "GET /A HTTP/1.1" + (headers.empty() ? "" : "\r\n" + headers), address);
            const int expected = fromNetwork ? c.fromNetwork : c.fromLoopback;
            EXPECT_EQ(reply.status, expected) << reply.statusLine;
            pressed += expected == 200;
        }
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), std::string(static_cast<size_t>(pressed), 'A'))
        << "a refused request pressed a key";
}

// A browser marks what a page sends to "localhost" and the loopback addresses with Sec-Fetch-Site, but
// sends a bare request to any other name, even one that leads to loopback (the machine's own names, a
// listed one, 0.0.0.0, an IPv4 address written as IPv6): over loopback only the former need nothing
// more, the others the page's header.
TEST_F(ServerTest, OverLoopbackOnlyLocalhostAndLoopbackAddressesPressKeysBare) {
    const auto server = start("0::0");
    const std::string port = ":" + std::to_string(server->port());
    const std::string machine = testkit::machineShortName();
    struct Case {
        std::string host;
        int bare;
    };
    const Case cases[] = {
        {"localhost" + port, 200},
        {"LocalHost", 200},
        {"127.0.0.1" + port, 200},
        {"127.1.2.3" + port, 200},
        {"[::1]" + port, 200},
        {"[0:0:0:0:0:0:0:1]" + port, 200},
        {machine + port, 403},
        {machine + ".local" + port, 403},
        {"cdu-panel.example" + port, 403},
        {"sim-pc", 403},
        {"0.0.0.0" + port, 403},
        {"[::ffff:127.0.0.1]" + port, 403},
        {"[::ffff:7f00:1]" + port, 403},
        {"[::]" + port, 403},
    };
    int pressed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(ask(server->port(), "GET /A HTTP/1.1\r\nHost: " + c.host).status, c.bare);
        EXPECT_EQ(ask(server->port(), "GET /A HTTP/1.1\r\nHost: " + c.host + "\r\nX-Remote-CDU: key").status,
                  200);
        pressed += (c.bare == 200) + 1;
    }
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), std::string(static_cast<size_t>(pressed), 'A'));
}

TEST_F(ServerTest, HeadIsAnsweredAsGetWithoutTheContent) {
    const auto server = start();
    for (const char* path : {"/", "/cdu.html", "/missing"}) {
        SCOPED_TRACE(path);
        const auto get = ask(server->port(), std::string("GET ") + path + " HTTP/1.0");
        const auto head = ask(server->port(), std::string("HEAD ") + path + " HTTP/1.0");
        EXPECT_EQ(head.status, get.status);
        EXPECT_EQ(head.headers, get.headers);
        EXPECT_EQ(head.headers.at("Content-Length"), std::to_string(get.body.size()));
        EXPECT_EQ(head.body, "");
    }
    EXPECT_EQ(ask(server->port(), "HEAD / HTTP/1.0").status, 200);
}

// HEAD only asks what GET would answer: a link checker's HEAD of a key path presses nothing.
TEST_F(ServerTest, HeadOfAKeyPathPressesNoKey) {
    const auto server = start();
    const auto head = ask(server->port(), "HEAD /E HTTP/1.0");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "");
    EXPECT_EQ(ask(server->port(), "GET /E HTTP/1.0").status, 200);
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), "E");
}

// A program presses keys the README's way: on the machine itself with a bare request, from the network
// with the key header; without it a request from the network presses nothing. curl -I is answered.
TEST_F(ServerTest, CurlPressesKeysTheWayTheReadmeSays) {
    if (::access("/usr/bin/curl", X_OK) != 0)
        GTEST_SKIP() << "curl is not installed";
    const auto server = start("0::0");
    const std::string port = std::to_string(server->port());
    const std::string status[] = {"-o", "/dev/null", "-w", "%{http_code}"};
    const auto withStatus = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), std::begin(status), std::end(status));
        return curl(arguments);
    };
    EXPECT_EQ(withStatus({"http://localhost:" + port + "/E"}), "200");
    const std::string network = testkit::networkAddress();
    if (!network.empty()) {
        EXPECT_EQ(withStatus({"-H", "X-Remote-CDU: key", "http://" + network + ":" + port + "/X"}), "200");
        EXPECT_EQ(withStatus({"http://" + network + ":" + port + "/Q"}), "403");
    }
    keys_->poll(manager_);
    EXPECT_EQ(manager_.scratchpad(), network.empty() ? "E" : "EX");

    const std::string head = curl({"-I", "http://localhost:" + port + "/"});
    EXPECT_EQ(head.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("Content-Length: 17\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("page"), std::string::npos) << head;
}

// As many clients as the server is made for, all at once: the connections are spread over the I/O
// threads (a socket moving from the accepting thread to another), none is turned away by the bound
// on live connections, and every reply is whole.
TEST_F(ServerTest, SixtyFourClientsAtOnceAreAllAnsweredWhole) {
    const auto server = start();
    const std::string screen = manager_.renderHtml();
    std::atomic<int> whole{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 64; ++c)
        clients.emplace_back([&] {
            for (int request = 0; request < 20; ++request)
                whole += httpGet(server->port(), "/cdu.html").body == screen;
        });
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(whole.load(), 64 * 20);
}
