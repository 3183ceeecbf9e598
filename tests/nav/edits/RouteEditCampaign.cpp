/*
 * Runs a sequence of drawn route edits against a fresh flight and stops at the first rule a step
 * breaks. Each step is applied and logged, then every route is checked for refusals that changed
 * it, broken invariants and dangling links. After that come the frames the step is followed by,
 * with each frame's kept legs compared to a full computation, and then the settling and copy
 * checks. `runApart` repeats a run in a forked child that reports over a pipe, so a crash becomes
 * a finding at the step under way. `shrink` cuts a failing sequence down, and `report` and
 * `transcript` turn runs into text.
 */
#include "RouteEditCampaign.h"

#include "EditedFlight.h"
#include "RouteEditChecks.h"
#include "SampleWorld.h"

#include "nav/FlightRoute.h"
#include "nav/KeptLegs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <utility>

// The leak check of the address sanitizer, where it is linked in: run in the process that ran the edits.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace routeedits {

using Corvane::Navigation::FlightRoute;

namespace {

// Rule names of findings made here; `report` compares a finding's rule with `kCrash` to decide
// whether to show the child's output.
const char kCrash[] = "a run of edits ends as a run, not a crash";
const char kKeptLegs[] = "what a route keeps of a frame is what computing every leg afresh gives";

} // namespace

// The world is loaded once and lent to the `EditedFlight` of every run, including those in forked
// children, which inherit it.
Campaign::Campaign() : world_(std::make_unique<SampleWorld>()) {}
Campaign::~Campaign() = default;

std::vector<std::string> Campaign::operations() {
    return EditedFlight::operations();
}

std::vector<Step> Campaign::randomSteps(std::uint64_t seed, std::size_t count) {
    return EditedFlight::draw(seed, count);
}

namespace {

// While it lives, every frame of every route also computes in full what it keeps, and compares.
class KeptLegsChecked {
public:
    // Registers this object's `check_`, so copying is deleted: a copy would hold a check that
    // nothing writes to.
    KeptLegsChecked() { Corvane::Navigation::KeptLegs::setCheck(&check_); }
    ~KeptLegsChecked() { Corvane::Navigation::KeptLegs::setCheck(nullptr); }
    KeptLegsChecked(const KeptLegsChecked&) = delete;
    KeptLegsChecked& operator=(const KeptLegsChecked&) = delete;

    // The first difference found since the last call; none when there is none.
    std::optional<std::string> difference() {
        // Reports only the first difference, then resets `check_`, so the next call sees only what
        // frames found after this one.
        if (check_.differenceCount == 0)
            return std::nullopt;
        const std::string first = check_.differences.front();
        check_ = Corvane::Navigation::KeptLegs::Check();
        return first;
    }

private:
    Corvane::Navigation::KeptLegs::Check check_;
};

} // namespace

std::optional<Finding> Campaign::run(const std::vector<Step>& steps, std::vector<std::string>* log,
                                     const std::function<void(const std::string&)>& logged,
                                     Coverage* coverage) {
    // Each run starts from a fresh flight, which is why shrunk or shortened sequences can be
    // replayed.
    EditedFlight flight(*world_);
    KeptLegsChecked kept;
    for (std::size_t n = 0; n < steps.size(); ++n) {
        const Step& step = steps[n];
        if (logged)
            logged(std::string(1, '\0') + EditedFlight::kindOf(step));
        std::string what;
        std::string refusal;
        FlightRoute* edited = nullptr;
        std::string before;
        // Once an operation is known to have changed the flight, it need not be shown again.
        const bool uncovered =
            coverage != nullptr && coverage->operations.count(EditedFlight::kindOf(step)) == 0;
        // A fingerprint is taken only while coverage is tracked and the operation is not yet known
        // to change the flight.
        const std::string flightBefore = uncovered ? flight.fingerprint() : std::string();
        try {
            edited = flight.routeEditedBy(step);
            // The route's written text before the edit, compared afterwards if the edit is
            // refused.
            before = edited != nullptr ? routeText(*edited) : std::string();
            what = flight.apply(step, edited);
            if (std::getenv("ORLAVEX_ROUTE_EDIT_ROUTES") != nullptr)
                what += "\n" + flight.describeRoutes();
        } catch (const std::exception& error) {
            refusal = error.what();
            what = "refused: " + refusal;
        }
        if (log != nullptr)
            log->push_back(what);
        if (logged)
            logged(what);
        const auto found = [&](const std::string& rule, const std::string& detail) {
            return Finding{n, rule, detail};
        };
        const std::string broken = flight.takeBrokenPromise();
        // A broken promise counts only for an accepted step; a refused step is judged on whether
        // it left the route unchanged.
        if (refusal.empty() && !broken.empty())
            return found("an edit does what it says", broken);
        if (!refusal.empty() && edited != nullptr) {
            const std::string after = routeText(*edited);
            if (after != before)
                return found("an edit completes or leaves the route as it was",
                             "refused (" + refusal +
                                 ") after changing the route: " + firstDifference(before, after));
        }
        // Structural checks run on every route after every step, whether or not frames follow.
        for (FlightRoute* each : flight.routes()) {
            if (const std::optional<std::string> broken = brokenInvariant(*each))
                return found("the route holds together", *broken);
            if (const std::optional<std::string> link = linkToRemovedLeg(*each, flight.state()))
                return found("no leg links to a removed leg", *link);
        }
        // An operation counts as covered only when it was accepted and the flight's fingerprint
        // actually changed.
        if (uncovered && refusal.empty() && flight.fingerprint() != flightBefore)
            coverage->operations.insert(EditedFlight::kindOf(step));
        if (coverage != nullptr)
            for (FlightRoute* each : flight.routes())
                for (const Corvane::Navigation::Waypoint& leg : each->waypoints())
                    coverage->legs.insert(legKindOf(leg));
        // Each frame is followed at once by the kept-legs comparison, so a difference is reported
        // at this step.
        const int frames = EditedFlight::framesAfter(step);
        for (int frame = 0; frame < frames; ++frame) {
            flight.frame();
            if (const std::optional<std::string> difference = kept.difference())
                return found(kKeptLegs, *difference);
        }
        // The next step comes before the next frame: the routes are checked after the frame that follows
        // it, which their own frames here would take the place of.
        if (frames == 0)
            continue;
        for (FlightRoute* each : flight.routes()) {
            if (const std::optional<Finding> computed = checkComputation(*each, flight.state()))
                return Finding{n, computed->rule, computed->detail};
            // `checkComputation` runs frames of its own on the route, so the kept-legs check is
            // read again after each route.
            if (const std::optional<std::string> difference = kept.difference())
                return found(kKeptLegs, *difference);
        }
    }
    return std::nullopt;
}

namespace {

// A run's finding or step, as a line on the pipe from the process that runs it.
constexpr char kField = '\x1f';
// Line breaks in a message become record separators, so each message is exactly one line on the
// pipe; `manyLines` undoes this on the other side.
constexpr char kNewline = '\x1e';

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', kNewline);
    return text;
}
std::string manyLines(std::string text) {
    std::replace(text.begin(), text.end(), kNewline, '\n');
    return text;
}

// Loops over partial writes, and gives up silently when a write returns zero or fails.
void writeAll(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0)
            return;
        done += static_cast<std::size_t>(written);
    }
}

// Keeps the text after the `lines`-th newline from the end; with "a\nb\nc\n" and 2, the trailing
// newline counts as one, giving "c\n". With too few newlines the whole text is returned.
std::string tail(const std::string& text, std::size_t lines) {
    std::size_t at = text.size();
    while (lines-- > 0 && at > 0)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos || at == text.size() ? text : text.substr(at + 1);
}

} // namespace

// In a process of its own, so that a run that crashes (or that a sanitizer stops) is a finding like any
// other: the steps it logged before tell where.
std::optional<Finding> Campaign::runApart(const std::vector<Step>& steps, std::vector<std::string>* log,
                                          std::string* output) {
    int channel[2];
    // Without a pipe nothing can be run, and this is reported as a finding at step 0.
    if (::pipe(channel) != 0)
        return Finding{0, "the campaign runs", "no pipe"};
    // Flushing before the fork keeps buffered output from being written by both processes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The child's stdout and stderr go to a file in `output_dir_`, which the parent reads once
        // the child has ended.
        if (output != nullptr) {
            const int file =
                ::open((output_dir_.path() + "/output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(file, 1);
            ::dup2(file, 2);
        }
        // B lines carry the kind of a step begun, L lines the text of a step done, and one F line
        // the finding, with its fields split by `kField`.
        const std::optional<Finding> finding = run(steps, nullptr, [&](const std::string& line) {
            writeAll(channel[1], (line[0] == '\0' ? "B" + line.substr(1) : "L" + oneLine(line)) + "\n");
        });
        if (finding)
            writeAll(channel[1], "F" + std::to_string(finding->step) + kField + oneLine(finding->rule) +
                                     kField + oneLine(finding->detail) + "\n");
        // The weak symbol is non-null only when the leak sanitizer is linked; the check runs in
        // the child, which has just done the edits.
        if (__lsan_do_leak_check != nullptr)
            __lsan_do_leak_check();
        // `_exit` skips the stdio flush, so it is done here.
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(channel[1]);
    // Reading stops at end of file, which comes once the child's write end closes; this relies on
    // the parent having closed its own copy above.
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::optional<Finding> finding;
    // `begun` and `logged` count B and L lines; a begun step without a logged line is the one a
    // crash stopped.
    std::size_t begun = 0, logged = 0;
    std::string underWay;
    std::istringstream lines(received);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        if (line[0] == 'B') {
            ++begun;
            underWay = line.substr(1);
        } else if (line[0] == 'L') {
            ++logged;
            if (log != nullptr)
                log->push_back(manyLines(line.substr(1)));
        } else if (line[0] == 'F') {
            // An F line is "F<step><sep><rule><sep><detail>"; the step is the digits between F and
            // the first separator.
            const std::size_t first = line.find(kField), second = line.find(kField, first + 1);
            finding = Finding{std::stoul(line.substr(1, first - 1)),
                              manyLines(line.substr(first + 1, second - first - 1)),
                              manyLines(line.substr(second + 1))};
        }
    }
    if (output != nullptr) {
        std::ifstream file(output_dir_.path() + "/output");
        *output = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A signal or a nonzero exit replaces any F-line finding with a crash finding.
    const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ended) {
        const std::string how = WIFSIGNALED(status)
                                    ? "by signal " + std::to_string(WTERMSIG(status))
                                    : "with exit status " + std::to_string(WEXITSTATUS(status));
        if (log != nullptr && logged < begun)
            log->push_back(underWay + ": under way");
        // The last step begun is the one that crashed: with 3 B lines it is step index 2.
        return Finding{begun > 0 ? begun - 1 : 0, kCrash, "the run ended " + how + " in the last step"};
    }
    return finding;
}

std::vector<Step> Campaign::shrink(std::vector<Step> steps, const std::string& rule) {
    // A candidate counts only if it breaks the same rule, and `at` takes the step where it broke.
    const auto breaks = [&](const std::vector<Step>& candidate, std::size_t* at) {
        const std::optional<Finding> finding = runApart(candidate);
        if (!finding || finding->rule != rule)
            return false;
        *at = finding->step;
        return true;
    };
    std::size_t at = 0;
    if (!breaks(steps, &at))
        return steps;
    // Steps after the failing one are never needed: a failure at index 7 keeps 8 steps.
    steps.resize(at + 1);
    // Chunks start at half the steps and halve after a pass that removed nothing; the search ends
    // after such a pass with chunk 1.
    for (std::size_t chunk = std::max<std::size_t>(1, steps.size() / 2);;) {
        bool shorter = false;
        for (std::size_t start = 0; start < steps.size();) {
            std::vector<Step> candidate = steps;
            candidate.erase(candidate.begin() + static_cast<long>(start),
                            candidate.begin() + static_cast<long>(std::min(steps.size(), start + chunk)));
            // On success `start` stays put, since later steps have moved into the removed place;
            // otherwise the chunk is kept and skipped.
            if (!candidate.empty() && breaks(candidate, &at)) {
                candidate.resize(at + 1);
                steps = candidate;
                shorter = true;
            } else {
                start += chunk;
            }
        }
        if (!shorter) {
            if (chunk == 1)
                break;
            chunk = std::max<std::size_t>(1, chunk / 2);
        }
    }
    return steps;
}

std::string Campaign::report(std::uint64_t seed, std::size_t count) {
    const std::vector<Step> steps = randomSteps(seed, count);
    const std::optional<Finding> finding = runApart(steps);
    if (!finding)
        return std::string();
    const std::vector<Step> shortest = shrink(steps, finding->rule);
    std::vector<std::string> log;
    std::string output;
    // The shortest sequence is rerun to log each step and collect output; if it no longer breaks
    // anything, the original finding is shown.
    const std::optional<Finding> again = runApart(shortest, &log, &output);
    const Finding& shown = again ? *again : *finding;
    std::ostringstream text;
    // The step number and count are those of the original, unshrunk run.
    text << "seed " << seed << " breaks \"" << shown.rule << "\" at step " << finding->step + 1 << " of "
         << count << "; the shortest sequence found that still breaks it, " << shortest.size() << " steps:\n";
    for (std::size_t n = 0; n < log.size(); ++n)
        text << "  " << n + 1 << ". " << log[n] << "\n";
    text << "  " << shown.detail << "\n";
    if (shown.rule == kCrash)
        text << "  its last output:\n" << tail(output, 40);
    return text.str();
}

std::string Campaign::transcript(std::uint64_t seed, std::size_t count) {
    std::vector<std::string> log;
    // Unlike `report`, the drawn sequence is not shrunk: the transcript is the whole run up to its
    // end or its finding.
    const std::optional<Finding> finding = runApart(randomSteps(seed, count), &log);
    std::ostringstream text;
    for (std::size_t n = 0; n < log.size(); ++n)
        text << "  " << n + 1 << ". " << log[n] << "\n";
    if (finding)
        text << "  breaks \"" << finding->rule << "\": " << finding->detail << "\n";
    return text.str();
}

} // namespace routeedits
