// A float dataref whose storage the plugin owns, registered with the simulator through accessors.
#pragma once

#include "LookupException.h"
#include "simapi/DataAccess.h"

#include <functional>
#include <string>

namespace Sablek {

class PublishedDataRef {
public:
    explicit PublishedDataRef(const std::string& name);
    ~PublishedDataRef();
    // The simulator holds this object's address: it must neither be copied nor moved.
    PublishedDataRef(const PublishedDataRef&) = delete;
    PublishedDataRef& operator=(const PublishedDataRef&) = delete;
    PublishedDataRef(PublishedDataRef&&) = delete;
    PublishedDataRef& operator=(PublishedDataRef&&) = delete;

    const std::string& name() const { return name_; }
    bool isPublished() const { return handle_ != nullptr; }

    static float readValue(void* reference);
    static void writeValue(void* reference, float value);

private:
    void publish();

    std::string name_;
    XPLMDataRef handle_ = nullptr;

public:
    // The published value; the owner assigns it whenever it changes.
    float value_ = 0.0f;
    // Told of the new value after another party wrote it; empty when not wanted. What it throws is
    // logged as an error and goes no further.
    std::function<void(float*)> on_change_;
};

} // namespace Sablek
