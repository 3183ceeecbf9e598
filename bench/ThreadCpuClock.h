// The CPU time the calling thread has used: what a frame costs the simulator's main thread, without
// the time other threads (a software renderer's) spend.
#pragma once

#include <ctime>

inline double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
