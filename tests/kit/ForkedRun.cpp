/*
 * Runs caller-supplied work in a forked child that writes its text into a pipe, while the parent
 * collects that text until the pipe closes or a deadline passes. When the work returns or throws,
 * the child flushes its streams and leaves through `_exit` or the leak-checked exit. The parent
 * kills a child that times out and always reaps it, then turns the wait status into either a
 * completed run or a one-line description of how the child ended.
 */
#include "tests/kit/ForkedRun.h"

#include "tests/kit/LeakCheckedExit.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testkit {

namespace {

// Loops over partial writes. Any error or a zero-byte write ends the loop quietly, so the text may
// arrive cut short.
void writeAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t now = ::write(descriptor, text.data() + written, text.size() - written);
        if (now <= 0)
            return;
        written += static_cast<std::size_t>(now);
    }
}

// A signal is checked before a normal exit, so a sanitizer's kill is reported as a signal.
std::string endingOf(int status) {
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    return "ended oddly";
}

} // namespace

ForkedResult runForked(const std::function<void(const std::function<void(const std::string&)>&)>& work,
                       double timeoutSeconds, bool leakChecked) {
    int channel[2];
    // If the pipe cannot be made, nothing is forked.
    if (::pipe(channel) != 0)
        return {"", false, "no pipe"};
    // What the parent has buffered must not be written twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {"", false, "no fork"};
    }
    if (child == 0) {
        ::close(channel[0]);
        const int out = channel[1];
        int status = 0;
        try {
            // The writer captures only the descriptor, so it works in the child without any of the
            // parent's objects.
            work([out](const std::string& text) { writeAll(out, text); });
        } catch (const std::exception& error) {
            writeAll(out, std::string("exception in the try: ") + error.what() + "\n");
            // Exit status 3 marks a thrown exception; the parent reports it as "exit status 3"
            // after the text written here.
            status = 3;
        } catch (...) {
            writeAll(out, "exception in the try\n");
            status = 3;
        }
        ::close(out);
        // `_exit` does not flush stdio, so output buffered by the work would otherwise be lost.
        std::fflush(nullptr);
        // No destructors or exit handlers: the state may be the parent's.
        if (leakChecked)
            exitLeakChecked(status);
        ::_exit(status);
    }
    ::close(channel[1]);
    ForkedResult result{"", false, ""};
    // The deadline is fixed once; 2.5 seconds becomes 2500 ms for the whole read, not for each
    // poll.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
    bool timedOut = false;
    char buffer[4096];
    // End of file arrives only because the parent closed its own write end just above, once the
    // child has closed or lost its end.
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd waitFor{channel[0], POLLIN, 0};
        const int ready = ::poll(&waitFor, 1, static_cast<int>(left));
        // A failed poll, such as one interrupted by a signal, is retried against the same
        // deadline.
        if (ready < 0)
            continue;
        if (ready == 0) {
            timedOut = true;
            break;
        }
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        // Zero means the child closed the pipe, normally by ending; a read error also ends the
        // collection.
        if (got <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    // Retries until the child is reaped, so no zombie is left behind.
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (timedOut)
        result.failure = "did not end within " + std::to_string(static_cast<int>(timeoutSeconds)) + " s";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result.completed = true;
    else
        result.failure = endingOf(status);
    return result;
}

} // namespace testkit
