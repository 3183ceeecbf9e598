// CompanyRouteLoad: a company route read into a route a step a frame, as the procedure pages read an
// airport's procedure file: the first step when the crew asks for the route, then a share of each frame
// until the file is read, so that no frame waits for a large one. A file as small as a company route of
// some dozens of legs is read at once, on any machine, as the crew's next keys expect. The route read
// goes into the route that was displayed when it was asked for; a new request gives the last one up.
#pragma once

#include "cdu/pages/CompanyRouteFiles.h"
#include "cdu/pages/RouteSlot.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvane::Navigation {
class RouteFileReading;
}

namespace VorlundQ8 {

class PageContext;
class FMSPerformance;

class CompanyRouteLoad {
public:
    using Outcome = CompanyRouteFiles::Outcome;
    // The time a frame gives to reading a route file.
    static constexpr std::chrono::milliseconds kReadPerFrame{10};
    // A file no larger is read when it is asked for: a few milliseconds (a company route of 16 legs takes a
    // fifth of it).
    static constexpr std::uint64_t kReadAtOnceBytes = 512 * 1024;

    CompanyRouteLoad();
    ~CompanyRouteLoad();
    CompanyRouteLoad(const CompanyRouteLoad&) = delete;
    CompanyRouteLoad& operator=(const CompanyRouteLoad&) = delete;

    // Opens the file at `path` for the displayed route and reads it for a frame's share of time: NotFound
    // ("ROUTE NOT FOUND", nothing else changed) when it does not open; Reading while the rest waits for
    // the next frames; else what CompanyRouteFiles::load gives once the file is read.
    Outcome start(PageContext& context, FMSPerformance& performance, const std::string& path);
    // On every frame: reads on while a read is under way, and ends it as start says.
    void step(PageContext& context, FMSPerformance& performance);
    // A read under way into the route of `slot`.
    bool loadingInto(RouteSlot slot) const { return reading_ != nullptr && slot_ == slot; }

    std::chrono::nanoseconds read_per_frame_ = kReadPerFrame;

private:
    Outcome readOn(PageContext& context, FMSPerformance& performance,
                   std::chrono::steady_clock::time_point deadline);

    std::unique_ptr<Corvane::Navigation::RouteFileReading> reading_;
    RouteSlot slot_ = RouteSlot::None;
};

} // namespace VorlundQ8
