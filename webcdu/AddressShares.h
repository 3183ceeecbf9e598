// AddressShares: how many of the server's live connections each client address holds while they wait
// for their heads, on all its I/O threads together, so that at the connection cap the client holding
// the most gives way first.
// An address is a machine as the server sees it: an IPv4 address (also when it reaches a dual-stack
// socket as an IPv4-mapped IPv6 one) or a whole IPv6 address. Several machines behind one address
// (a NAT, or every client of the machine itself on loopback) count as one.
#pragma once

#include <atomic>
#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

namespace Quillon::server {

class AddressShares {
    struct Entry {
        std::atomic<size_t> connections{0};
    };

public:
    // One connection's place in its address's count, given up when it is destroyed or reset.
    class Share {
    public:
        Share() = default;
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        ~Share() { reset(); }
        // Connections its address holds, this one included; any thread.
        size_t connections() const;
        void reset();

    private:
        friend class AddressShares;
        Share(AddressShares* shares, const boost::asio::ip::address& address, Entry* entry)
            : shares_(shares), address_(address), entry_(entry) {}
        AddressShares* shares_ = nullptr;
        boost::asio::ip::address address_;
        Entry* entry_ = nullptr;
    };

    AddressShares() = default;
    AddressShares(const AddressShares&) = delete;
    AddressShares& operator=(const AddressShares&) = delete;

    // Any thread.
    Share join(const boost::asio::ip::address& address);
    size_t connections(const boost::asio::ip::address& address) const;

    // The address by which a client is counted: an IPv4-mapped IPv6 address as the IPv4 one.
    static boost::asio::ip::address clientAddress(const boost::asio::ip::address& address);

private:
    void leave(const boost::asio::ip::address& address, Entry* entry);

    mutable std::mutex mutex_;
    std::map<boost::asio::ip::address, std::unique_ptr<Entry>> entries_;
};

} // namespace Quillon::server
