// The end of a death test's child. _exit skips what a process does at its exit, the address
// sanitizer's leak check among them, so that a child ending that way is never checked: this makes the
// check first, and a leak ends the child with the sanitizer's exit code instead of `status`.
#pragma once

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ORLAVEX_TESTKIT_LEAK_CHECK 1
#endif
#endif

namespace testkit {

[[noreturn]] inline void exitLeakChecked(int status) {
#ifdef ORLAVEX_TESTKIT_LEAK_CHECK
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace testkit
