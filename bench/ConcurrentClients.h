// Many HTTP clients on loopback driven from one thread with non-blocking sockets: each client
// connects, sends one GET, reads the reply until the server closes, and starts over. With one thread
// for all of them, the figures are the server's, not the system's scheduling of a thread per client.
// A client may be paced: each request is then due one interval after the last one was due, and its
// latency counts from when it was due, so that a server falling behind cannot slow the clients down
// and hide it.
#pragma once

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <vector>

class ConcurrentClients {
public:
    using Clock = std::chrono::steady_clock;

    struct Completed {
        double latencyMs = 0;
        int status = 0;         // 0: no reply (refused, reset, closed early)
        bool connected = false; // false: the connection itself failed (no port, refused)
    };

    // `interval`: zero for clients that ask again at once; else each client's time between requests.
    ConcurrentClients(unsigned short port, const std::string& path, size_t clients, Clock::duration interval)
        : request_("GET " + path + " HTTP/1.0\r\n\r\n"), interval_(interval), clients_(clients) {
        address_.sin_family = AF_INET;
        address_.sin_port = htons(port);
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        poll_ = ::epoll_create1(EPOLL_CLOEXEC);
        timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (poll_ < 0 || timer_ < 0)
            throw std::runtime_error("epoll_create1 or timerfd_create failed");
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = timerEvent;
        ::epoll_ctl(poll_, EPOLL_CTL_ADD, timer_, &event);
        // Paced clients start spread over one interval, not all at once.
        const Clock::time_point now = Clock::now();
        for (size_t i = 0; i < clients_.size(); ++i)
            clients_[i].due = now + interval_ * i / clients_.size();
    }
    ~ConcurrentClients() {
        for (Client& client : clients_)
            if (client.socket >= 0)
                ::close(client.socket);
        ::close(timer_);
        ::close(poll_);
    }
    ConcurrentClients(const ConcurrentClients&) = delete;
    ConcurrentClients& operator=(const ConcurrentClients&) = delete;

    // Drives the clients until one request completes.
    Completed next() {
        for (;;) {
            startDueClients();
            if (!done_.empty()) {
                const Completed completed = done_.back();
                done_.pop_back();
                return completed;
            }
            wakeAtNextDue();
            epoll_event events[64];
            const int count = ::epoll_wait(poll_, events, 64, -1);
            for (int i = 0; i < count; ++i) {
                if (events[i].data.u64 == timerEvent) {
                    uint64_t expirations = 0;
                    (void)!::read(timer_, &expirations, sizeof expirations);
                } else {
                    progress(clients_[events[i].data.u64]);
                }
            }
        }
    }

private:
    enum class Stage { Idle, Connecting, Reading };
    struct Client {
        int socket = -1;
        Stage stage = Stage::Idle;
        bool connected = false;
        Clock::time_point due;
        std::string reply;
    };

    void startDueClients() {
        const Clock::time_point now = Clock::now();
        for (size_t i = 0; i < clients_.size(); ++i) {
            Client& client = clients_[i];
            if (client.stage != Stage::Idle || client.due > now)
                continue;
            client.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            client.reply.clear();
            if (client.socket < 0 || (::connect(client.socket, reinterpret_cast<const sockaddr*>(&address_),
                                                sizeof address_) != 0 &&
                                      errno != EINPROGRESS)) {
                finish(client);
                continue;
            }
            client.stage = Stage::Connecting;
            epoll_event event{};
            event.events = EPOLLOUT;
            event.data.u64 = i;
            ::epoll_ctl(poll_, EPOLL_CTL_ADD, client.socket, &event);
        }
    }

    // The timer goes off when the next idle client is due (the steady clock is the monotonic one),
    // to the nanosecond, without spinning.
    void wakeAtNextDue() {
        Clock::time_point next = Clock::time_point::max();
        for (const Client& client : clients_)
            if (client.stage == Stage::Idle && client.due < next)
                next = client.due;
        itimerspec when{};
        if (next != Clock::time_point::max()) {
            const auto since =
                std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count();
            when.it_value.tv_sec = static_cast<time_t>(since / 1000000000);
            when.it_value.tv_nsec = static_cast<long>(since % 1000000000);
            if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
                when.it_value.tv_nsec = 1; // zero would disarm it
        }
        ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &when, nullptr);
    }

    void progress(Client& client) {
        if (client.stage == Stage::Connecting) {
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(client.socket, SOL_SOCKET, SO_ERROR, &error, &length);
            client.connected = error == 0;
            if (error != 0 || ::send(client.socket, request_.data(), request_.size(), MSG_NOSIGNAL) !=
                                  static_cast<ssize_t>(request_.size())) {
                finish(client);
                return;
            }
            client.stage = Stage::Reading;
            epoll_event event{};
            event.events = EPOLLIN;
            event.data.u64 = static_cast<uint64_t>(&client - clients_.data());
            ::epoll_ctl(poll_, EPOLL_CTL_MOD, client.socket, &event);
            return;
        }
        char buffer[16384];
        for (;;) {
            const ssize_t count = ::recv(client.socket, buffer, sizeof buffer, 0);
            if (count > 0) {
                client.reply.append(buffer, static_cast<size_t>(count));
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            finish(client); // the server closed (or reset) the connection
            return;
        }
    }

    void finish(Client& client) {
        const Clock::time_point now = Clock::now();
        Completed completed;
        completed.latencyMs = std::chrono::duration<double, std::milli>(now - client.due).count();
        if (client.reply.size() >= 12 && client.reply.compare(0, 5, "HTTP/") == 0)
            completed.status = std::atoi(client.reply.c_str() + 9);
        completed.connected = client.connected;
        client.connected = false;
        done_.push_back(completed);
        if (client.socket >= 0)
            ::close(client.socket); // also leaves the poll set
        client.socket = -1;
        client.stage = Stage::Idle;
        client.due = interval_ == Clock::duration::zero() ? now : client.due + interval_;
    }

    static constexpr uint64_t timerEvent = ~uint64_t{0};

    const std::string request_;
    const Clock::duration interval_;
    sockaddr_in address_{};
    int poll_ = -1;
    int timer_ = -1;
    std::vector<Client> clients_;
    std::vector<Completed> done_;
};
