// How long a test waits for what is bound to come (a server's reply or its close, a browser's page, a
// script's result, a driver's start) before it gives up and fails. A machine at a load of 50 (builds
// and test runs side by side on eight cores) takes tens of seconds for what takes a second on a quiet
// one; every such wait ends as soon as what it waits for has come, so a quiet machine waits no longer.
#pragma once

#include <chrono>

namespace testkit {

constexpr std::chrono::seconds kPatience{120};

} // namespace testkit
