/*
 * Counts live connections per client address under one mutex. join finds or creates the address's
 * entry, adds one and returns a Share; resetting or destroying that Share calls leave, which
 * subtracts one and drops the entry at zero. A moved Share hands over its place and empties the
 * source, so each join is undone exactly once.
 */
#include "webcdu/AddressShares.h"

namespace Quillon::server {

AddressShares::Share::Share(Share&& other) noexcept
    : shares_(other.shares_), address_(other.address_), entry_(other.entry_) {
    // The moved-from Share's reset then does nothing, so the count drops only once.
    other.shares_ = nullptr;
    other.entry_ = nullptr;
}

AddressShares::Share& AddressShares::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        // Gives up this Share's own place before taking the other's.
        reset();
        shares_ = other.shares_;
        address_ = other.address_;
        entry_ = other.entry_;
        other.shares_ = nullptr;
        other.entry_ = nullptr;
    }
    return *this;
}

size_t AddressShares::Share::connections() const {
    return entry_ != nullptr ? entry_->connections.load(std::memory_order_relaxed) : 0;
}

void AddressShares::Share::reset() {
    if (shares_ != nullptr)
        shares_->leave(address_, entry_);
    shares_ = nullptr;
    entry_ = nullptr;
}

AddressShares::Share AddressShares::join(const boost::asio::ip::address& address) {
    const boost::asio::ip::address client = clientAddress(address);
    std::lock_guard<std::mutex> lock(mutex_);
    // A new address gets an empty pointer here, filled just below.
    std::unique_ptr<Entry>& entry = entries_[client];
    if (!entry)
        entry = std::make_unique<Entry>();
    entry->connections.fetch_add(1, std::memory_order_relaxed);
    return Share(this, client, entry.get());
}

size_t AddressShares::connections(const boost::asio::ip::address& address) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = entries_.find(clientAddress(address));
    return found != entries_.end() ? found->second->connections.load(std::memory_order_relaxed) : 0;
}

void AddressShares::leave(const boost::asio::ip::address& address, Entry* entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    // fetch_sub returns the previous count; 1 means this was the last connection, so the entry
    // goes, under the mutex so no join interleaves.
    if (entry->connections.fetch_sub(1, std::memory_order_relaxed) == 1)
        entries_.erase(address);
}

boost::asio::ip::address AddressShares::clientAddress(const boost::asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    return address;
}

} // namespace Quillon::server
