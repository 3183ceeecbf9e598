/*
 * Publishes a one-element float dataref whose reads and writes reach this object through two
 * static callbacks, each handed the object's address as its reference. The constructor registers
 * at once and throws when the simulator refuses. The destructor unregisters, so the simulator
 * stops calling into the object before its storage goes. A write stores the new value before
 * on_change_ runs, so the handler finds it in value_.
 */
#include "PublishedDataRef.h"

#include "Log.h"

#include <exception>

namespace Sablek {

PublishedDataRef::PublishedDataRef(const std::string& name) : name_(name) {
    publish();
}

PublishedDataRef::~PublishedDataRef() {
    if (handle_ != nullptr) {
        XPLMUnregisterDataAccessor(handle_);
        handle_ = nullptr;
    }
}

void PublishedDataRef::publish() {
    // The object is both the read and the write reference. The accessors for the other value types
    // stay null, so only float reads and writes come here.
    handle_ = XPLMRegisterDataAccessor(name_.c_str(), xplmType_Float, 1, nullptr, nullptr, &readValue,
                                       &writeValue, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, this, this);
    if (handle_ == nullptr)
        throw DataRefNotPublishedException();
}

float PublishedDataRef::readValue(void* reference) {
    return static_cast<PublishedDataRef*>(reference)->value_;
}

void PublishedDataRef::writeValue(void* reference, float value) {
    auto* self = static_cast<PublishedDataRef*>(reference);
    self->value_ = value;
    if (!self->on_change_)
        return;
    // Called by the simulator: nothing may leave. The written value stays published.
    try {
        self->on_change_(&self->value_);
    } catch (const std::exception& error) {
        LogMessage() << logError << "Dataref " << self->name_
                     << ": its change could not be handled: " << error.what() << logEnd;
    } catch (...) {
        LogMessage() << logError << "Dataref " << self->name_ << ": its change could not be handled"
                     << logEnd;
    }
}

} // namespace Sablek
