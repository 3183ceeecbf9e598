// Hostile clients of the remote CDU on loopback, driven by a thread of their own with non-blocking
// sockets, each kind keeping its number of connections up: a connection the server closes is opened
// again at once.
// - idle: connects and says nothing;
// - slowloris: sends a request head one byte a second (each on its own phase) and never ends it;
// - flood: sends a whole request at once and never reads the reply.
// All connect from one source address (any of 127/8 on loopback), which stands for one machine, or each
// from an address of its own (127.1.x.y), as many machines do.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

class AttackClients {
public:
    using Clock = std::chrono::steady_clock;

    struct Counts {
        size_t idle = 0;
        size_t slowloris = 0;
        size_t flood = 0;
    };

    // `source`: an IPv4 address of loopback, or `manyAddresses`.
    static constexpr const char* manyAddresses = "many";

    AttackClients(unsigned short port, const std::string& source, Counts counts)
        : many_addresses_(source == manyAddresses) {
        target_.sin_family = AF_INET;
        target_.sin_port = htons(port);
        target_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        source_.sin_family = AF_INET;
        if (!many_addresses_ && ::inet_pton(AF_INET, source.c_str(), &source_.sin_addr) != 1)
            throw std::runtime_error("not an IPv4 address: " + source);
        poll_ = ::epoll_create1(EPOLL_CLOEXEC);
        timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (poll_ < 0 || timer_ < 0 || wake_ < 0)
            throw std::runtime_error("epoll_create1, timerfd_create or eventfd failed");
        watch(timer_, EPOLLIN, timerEvent);
        watch(wake_, EPOLLIN, wakeEvent);
        const itimerspec tick{{0, 10'000'000}, {0, 10'000'000}};
        ::timerfd_settime(timer_, 0, &tick, nullptr);
        const auto add = [&](Kind kind, size_t count) {
            for (size_t i = 0; i < count; ++i)
                attackers_.push_back(Attacker{kind});
        };
        add(Kind::Idle, counts.idle);
        add(Kind::Slowloris, counts.slowloris);
        add(Kind::Flood, counts.flood);
        for (size_t i = 0; i < attackers_.size(); ++i)
            open(i);
        thread_ = std::thread([this] { run(); });
    }
    ~AttackClients() {
        stop_ = true;
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        thread_.join();
        for (const Attacker& attacker : attackers_)
            if (attacker.socket >= 0)
                ::close(attacker.socket);
        ::close(wake_);
        ::close(timer_);
        ::close(poll_);
    }
    AttackClients(const AttackClients&) = delete;
    AttackClients& operator=(const AttackClients&) = delete;

    // Connections opened so far (each close by the server is followed by a new one).
    size_t connectionsOpened() const { return opened_.load(); }
    // Connections the attackers hold that the server has accepted and not closed (or that still wait
    // in its backlog: the client cannot tell).
    size_t connectedNow() const { return connected_.load(); }

private:
    enum class Kind { Idle, Slowloris, Flood };
    struct Attacker {
        explicit Attacker(Kind attackerKind) : kind(attackerKind) {}
        Kind kind;
        int socket = -1;
        bool connected = false;
        size_t sent = 0;
        Clock::time_point nextByte;
    };

    static constexpr uint64_t timerEvent = ~uint64_t{0};
    static constexpr uint64_t wakeEvent = ~uint64_t{0} - 1;

    void watch(int descriptor, uint32_t events, uint64_t data) {
        epoll_event event{};
        event.events = events;
        event.data.u64 = data;
        ::epoll_ctl(poll_, EPOLL_CTL_ADD, descriptor, &event);
    }

    void open(size_t index) {
        Attacker& attacker = attackers_[index];
        attacker.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        attacker.connected = false;
        attacker.sent = 0;
        // Each slowloris on its own phase within the second.
        attacker.nextByte = Clock::now() + std::chrono::milliseconds(index * 7919 % 1000);
        if (attacker.socket < 0)
            return;
        const int yes = 1;
        ::setsockopt(attacker.socket, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
        sockaddr_in source = source_;
        if (many_addresses_)
            source.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | static_cast<uint32_t>(index + 1));
        if (::bind(attacker.socket, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0 ||
            (::connect(attacker.socket, reinterpret_cast<const sockaddr*>(&target_), sizeof target_) != 0 &&
             errno != EINPROGRESS)) {
            ::close(attacker.socket);
            attacker.socket = -1;
            return; // tried again on the next tick
        }
        ++opened_;
        watch(attacker.socket, EPOLLOUT | EPOLLIN | EPOLLRDHUP, index);
    }

    void reopen(size_t index) {
        Attacker& attacker = attackers_[index];
        if (attacker.socket >= 0)
            ::close(attacker.socket);
        if (attacker.connected)
            --connected_;
        attacker.socket = -1;
        attacker.connected = false;
        if (!stop_)
            open(index);
    }

    void progress(size_t index, uint32_t events) {
        Attacker& attacker = attackers_[index];
        if (events & (EPOLLERR | EPOLLHUP | EPOLLRDHUP)) {
            reopen(index);
            return;
        }
        if (events & EPOLLIN) {
            // The server's reply or its close; an idle or slow attacker is only told off by a close.
            char buffer[4096];
            const ssize_t count = ::recv(attacker.socket, buffer, sizeof buffer, 0);
            if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR) ||
                attacker.kind != Kind::Flood) {
                reopen(index);
                return;
            }
        }
        if ((events & EPOLLOUT) && !attacker.connected) {
            attacker.connected = true;
            ++connected_;
            epoll_event event{};
            event.events = EPOLLRDHUP | (attacker.kind == Kind::Flood ? 0u : EPOLLIN);
            event.data.u64 = index;
            ::epoll_ctl(poll_, EPOLL_CTL_MOD, attacker.socket, &event);
            if (attacker.kind == Kind::Flood) {
                static const std::string request = "GET /cdu.html HTTP/1.0\r\n\r\n";
                ::send(attacker.socket, request.data(), request.size(), MSG_NOSIGNAL);
            }
        }
    }

    // A head that never ends: a request line, then header lines without the blank line.
    static char slowByte(size_t sent) {
        static const std::string start = "GET /cdu.html HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        static const std::string line = "X-a: b\r\n";
        return sent < start.size() ? start[sent] : line[(sent - start.size()) % line.size()];
    }

    void tick() {
        const Clock::time_point now = Clock::now();
        for (size_t i = 0; i < attackers_.size(); ++i) {
            Attacker& attacker = attackers_[i];
            if (attacker.socket < 0) {
                open(i);
                continue;
            }
            if (attacker.kind != Kind::Slowloris || !attacker.connected || attacker.nextByte > now)
                continue;
            const char byte = slowByte(attacker.sent++);
            if (::send(attacker.socket, &byte, 1, MSG_NOSIGNAL) != 1) {
                reopen(i);
                continue;
            }
            attacker.nextByte += std::chrono::seconds(1);
        }
    }

    void run() {
        epoll_event events[256];
        while (!stop_) {
            const int count = ::epoll_wait(poll_, events, 256, -1);
            for (int i = 0; i < count; ++i) {
                if (events[i].data.u64 == timerEvent) {
                    uint64_t expirations = 0;
                    (void)!::read(timer_, &expirations, sizeof expirations);
                    tick();
                } else if (events[i].data.u64 != wakeEvent) {
                    progress(static_cast<size_t>(events[i].data.u64), events[i].events);
                }
            }
        }
    }

    const bool many_addresses_;
    sockaddr_in target_{};
    sockaddr_in source_{};
    int poll_ = -1;
    int timer_ = -1;
    int wake_ = -1;
    std::vector<Attacker> attackers_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> opened_{0};
    std::atomic<size_t> connected_{0};
    std::thread thread_;
};
