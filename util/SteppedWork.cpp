#include "util/SteppedWork.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define SABLEK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SABLEK_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef SABLEK_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace Sablek {

namespace {

// Reserved, not committed: the pages are made as the work reaches them. The address sanitizer's frames
// are several times larger than the plain build's.
constexpr std::size_t kStackBytes = std::size_t(4) << 20;

// The address sanitizer is told of every change of stack, so that it checks each against its own.
void startSwitch(void** fakeStack, const void* bottom, std::size_t size) {
#ifdef SABLEK_ADDRESS_SANITIZER
    __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#else
    (void)fakeStack, (void)bottom, (void)size;
#endif
}

void finishSwitch(void* fakeStack, const void** bottomOld, std::size_t* sizeOld) {
#ifdef SABLEK_ADDRESS_SANITIZER
    __sanitizer_finish_switch_fiber(fakeStack, bottomOld, sizeOld);
#else
    (void)fakeStack, (void)bottomOld, (void)sizeOld;
#endif
}

} // namespace

struct SteppedWork::Fiber {
    std::function<void(SteppedWork&)> work;
    SteppedWork* owner = nullptr;
    ucontext_t caller{};
    ucontext_t context{};
    void* stack = nullptr;
    unsigned stackId = 0; // valgrind's
    Clock::time_point deadline;
    bool started = false;
    bool finished = false;
    bool cancelled = false;
    std::exception_ptr failure;
    // The caller's stack, as the address sanitizer gives it on each switch into the work.
    void* fakeStack = nullptr;
    const void* callerBottom = nullptr;
    std::size_t callerSize = 0;

    ~Fiber() {
        if (stack == nullptr)
            return;
#if __has_include(<valgrind/valgrind.h>)
        VALGRIND_STACK_DEREGISTER(stackId);
#endif
        ::munmap(stack, kStackBytes);
    }

    static void entry(unsigned high, unsigned low) {
        Fiber& fiber = *reinterpret_cast<Fiber*>((static_cast<std::uintptr_t>(high) << 32) |
                                                 static_cast<std::uintptr_t>(low));
        finishSwitch(nullptr, &fiber.callerBottom, &fiber.callerSize);
        try {
            fiber.work(*fiber.owner);
        } catch (...) {
            fiber.failure = std::current_exception();
        }
        fiber.finished = true;
        // This stack is never entered again.
        startSwitch(nullptr, fiber.callerBottom, fiber.callerSize);
        ::setcontext(&fiber.caller);
    }

    void begin() {
        void* memory = ::mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        stack = memory;
        // A page no one may touch below the stack: a work that runs out of it stops there.
        const long page = ::sysconf(_SC_PAGESIZE);
        ::mprotect(stack, static_cast<std::size_t>(page), PROT_NONE);
#if __has_include(<valgrind/valgrind.h>)
        stackId = VALGRIND_STACK_REGISTER(stack, static_cast<char*>(stack) + kStackBytes);
#endif
        if (::getcontext(&context) != 0)
            throw std::runtime_error("No context for stepped work");
        context.uc_stack.ss_sp = stack;
        context.uc_stack.ss_size = kStackBytes;
        context.uc_link = nullptr;
        const auto address = reinterpret_cast<std::uintptr_t>(this);
        ::makecontext(&context, reinterpret_cast<void (*)()>(&Fiber::entry), 2,
                      static_cast<unsigned>(address >> 32), static_cast<unsigned>(address & 0xffffffffu));
        started = true;
    }

    void switchIn() {
        void* callerFakeStack = nullptr;
        startSwitch(&callerFakeStack, stack, kStackBytes);
        ::swapcontext(&caller, &context);
        finishSwitch(callerFakeStack, nullptr, nullptr);
    }

    void switchOut() {
        startSwitch(&fakeStack, callerBottom, callerSize);
        ::swapcontext(&context, &caller);
        finishSwitch(fakeStack, &callerBottom, &callerSize);
    }
};

SteppedWork::SteppedWork(std::function<void(SteppedWork&)> work) : fiber_(std::make_unique<Fiber>()) {
    fiber_->work = std::move(work);
    fiber_->owner = this;
}

SteppedWork::~SteppedWork() {
    Fiber& fiber = *fiber_;
    if (!fiber.started || fiber.finished)
        return;
    fiber.cancelled = true;
    fiber.deadline = Clock::time_point::max();
    // Every pause now gives false without stopping: the work runs to its end in this call.
    fiber.switchIn();
}

bool SteppedWork::runUntil(Clock::time_point deadline) {
    Fiber& fiber = *fiber_;
    if (fiber.finished)
        return true;
    fiber.deadline = deadline;
    if (!fiber.started)
        fiber.begin();
    fiber.switchIn();
    if (fiber.finished && fiber.failure)
        std::rethrow_exception(std::exchange(fiber.failure, nullptr));
    return fiber.finished;
}

bool SteppedWork::finished() const {
    return fiber_->finished;
}

bool SteppedWork::pause() {
    Fiber& fiber = *fiber_;
    if (fiber.cancelled)
        return false;
    if (Clock::now() < fiber.deadline)
        return true;
    fiber.switchOut();
    return !fiber.cancelled;
}

} // namespace Sablek
