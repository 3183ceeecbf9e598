// Which connection gives way at the server's connection cap, over real loopback sockets. The I/O
// service does not run while the connections are handed to the manager, so that a request head can
// arrive in a connection's socket and wait there unread, as it does while the server's threads are
// busy; clients bound to 127.0.0.2 and 127.0.0.3 stand for other machines.
#include "webcdu/ConnectionManager.h"

#include "cdu/CduKeyDatarefs.h"
#include "cdu/PageManager.h"
#include "tests/kit/LoopbackClient.h"
#include "tests/kit/Patience.h"
#include "tests/kit/SimTest.h"
#include "webcdu/RequestHandler.h"
#include "webcdu/connection.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using boost::asio::ip::tcp;
using Corvane::CDU::PageManager;
using Quillon::server::CduHandOver;
using Quillon::server::ConnectionManager;
using Quillon::server::RequestHandler;
using Quillon::server::ServerLimits;
using testkit::LoopbackClient;
using testkit::parseHttpReply;
using namespace std::chrono_literals;

namespace {

const std::string screenRequest = "GET /cdu.html HTTP/1.0\r\n\r\n";

class ConnectionCapTest : public testkit::SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        keys_ = std::make_unique<VorlundQ8::CduKeyDatarefs>();
        handler_ = std::make_unique<RequestHandler>(docroot_.path(), CduHandOver{&screen_, keys_.get()});
        acceptor_.open(tcp::v4());
        acceptor_.bind(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
        acceptor_.listen();
    }
    void TearDown() override {
        if (runner_.joinable()) {
            boost::asio::post(io_, [this] { manager_->stopAll(); });
            runner_.join();
        }
        SimTest::TearDown();
    }

    // A manager for `cap` connections on one thread.
    void makeManager(size_t cap) { manager_ = std::make_unique<ConnectionManager>(cap, 1, live_, shares_); }

    // A client from `source`, whose connection the manager has been given.
    std::unique_ptr<LoopbackClient> connect(const std::string& source = "127.0.0.1") {
        auto client = std::make_unique<LoopbackClient>(acceptor_.local_endpoint().port(), "127.0.0.1", false);
        client->bindSource(source);
        client->connect();
        tcp::socket socket(io_);
        acceptor_.accept(socket);
        // As the server's only thread does: one without room closes the newcomer.
        const auto peer = socket.remote_endpoint().address();
        if (manager_->makeRoom(peer) == ConnectionManager::Room::Made)
            manager_->start(std::make_shared<Quillon::server::connection>(std::move(socket), peer, *manager_,
                                                                          *handler_, limits_));
        return client;
    }
    // Bytes a client sent reach its connection's socket at once on loopback; they stay there unread.
    static void sendUnread(LoopbackClient& client, const std::string& bytes) {
        ASSERT_TRUE(client.send(bytes));
        std::this_thread::sleep_for(50ms);
    }
    // From now on the I/O service runs on a thread of its own; the manager is its.
    void serve() {
        runner_ = std::thread([this] { io_.run(); });
    }

    // Whether the server closes the connection: it is waited for.
    static bool closedByTheServer(LoopbackClient& client) {
        client.readAll();
        return client.closed();
    }
    // Whether the connection stays open for a while.
    static bool keptOpen(LoopbackClient& client) {
        client.readAll(500ms);
        return !client.closed();
    }
    static int answer(LoopbackClient& client) { return parseHttpReply(client.readAll()).status; }

    PageManager screen_;
    std::unique_ptr<VorlundQ8::CduKeyDatarefs> keys_;
    testkit::TempDir docroot_{"orlavex-docroot"};
    std::unique_ptr<RequestHandler> handler_;
    ServerLimits limits_;
    boost::asio::io_context io_;
    tcp::acceptor acceptor_{io_};
    std::atomic<size_t> live_{0};
    Quillon::server::AddressShares shares_;
    std::unique_ptr<ConnectionManager> manager_;
    std::thread runner_;
};

} // namespace

// A request head that has arrived is answered, even while it still waits in its socket to be read:
// at the cap a connection that has sent nothing gives way, or else the newcomer.
TEST_F(ConnectionCapTest, ARequestWhoseHeadHasArrivedIsNeverEvicted) {
    makeManager(2);
    auto waiting = connect();
    auto idle = connect();
    sendUnread(*waiting, screenRequest);
    auto newcomer = connect();
    sendUnread(*newcomer, screenRequest);
    auto refused = connect(); // both have their heads in: no room
    serve();
    EXPECT_EQ(answer(*waiting), 200);
    EXPECT_EQ(answer(*newcomer), 200);
    EXPECT_TRUE(closedByTheServer(*idle));
    EXPECT_TRUE(closedByTheServer(*refused));
}

// The client holding the most connections gives way first, its slowest sender (the one silent the
// longest) before the others; a newcomer of that client is turned away rather than take the place of
// a client holding fewer.
TEST_F(ConnectionCapTest, TheAddressHoldingTheMostConnectionsGivesWayFirstItsSlowestSenderFirst) {
    makeManager(4);
    auto lone = connect("127.0.0.1");
    auto sending = connect("127.0.0.2");
    auto silent = connect("127.0.0.2");
    auto lastSilent = connect("127.0.0.2");
    ASSERT_TRUE(sending->send("GET /cdu"));
    io_.run_for(100ms); // read: it sent after the other two came
    auto other = connect("127.0.0.3");
    EXPECT_TRUE(closedByTheServer(*silent));
    EXPECT_TRUE(keptOpen(*lone));

    // The many-connection client's remaining ones have their heads in; the newcomer of that client is
    // turned away rather than take the place of the two that hold one each.
    sendUnread(*sending, ".html HTTP/1.0\r\n\r\n");
    sendUnread(*lastSilent, screenRequest);
    auto greedy = connect("127.0.0.2");
    serve();
    EXPECT_TRUE(closedByTheServer(*greedy));
    EXPECT_EQ(answer(*sending), 200);
    EXPECT_EQ(answer(*lastSilent), 200);
    EXPECT_TRUE(keptOpen(*lone));
    EXPECT_TRUE(keptOpen(*other));
}

// A client reaching a dual-stack socket over IPv4 is counted with the same client over IPv4 alone.
TEST(AddressShares, AnIpv4MappedAddressCountsAsItsIpv4Address) {
    using boost::asio::ip::make_address;
    Quillon::server::AddressShares shares;
    auto mapped = shares.join(make_address("::ffff:127.0.0.2"));
    auto plain = shares.join(make_address("127.0.0.2"));
    auto other = shares.join(make_address("::1"));
    EXPECT_EQ(mapped.connections(), 2u);
    EXPECT_EQ(shares.connections(make_address("127.0.0.2")), 2u);
    EXPECT_EQ(other.connections(), 1u);
    plain.reset();
    EXPECT_EQ(mapped.connections(), 1u);
    mapped.reset();
    EXPECT_EQ(shares.connections(make_address("::ffff:127.0.0.2")), 0u);
}
