// The performance table files: one table of the ten kinds, chosen by the first byte, read as the
// performance object reads it at start-up, then looked up as the predictions and pages do.
#include "perf/PerformanceTables.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

using VorlundQ8::PerformanceTables;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int chosen = data[0] % 10;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    PerformanceTables tables;
    int index = 0;
    VorlundQ8::forEachTableFile(tables, [&](const char*, auto& table) {
        if (index++ != chosen)
            return;
        std::istringstream stream(text);
        try {
            VorlundQ8::readTable(stream, table);
        } catch (const std::exception&) {
            // A damaged table stops the start-up with the performance-file message.
        }
    });
    // Inside, on and outside the keys the generated tables have; errors are the look-ups' own.
    for (const double value : {-60.0, 0.0, 15.0, 1000.0, 41000.0, 80000.0, 350000.0}) {
        const auto lookUp = [](auto&& lookUp) {
            try {
                lookUp();
            } catch (const std::exception&) {
            }
        };
        lookUp([&] { tables.takeoffN1(value, 15.0); });
        lookUp([&] { tables.climbN1(value, value / 1000.0); });
        lookUp([&] { tables.maxContinuousN1(value, -value / 1000.0); });
        lookUp([&] { tables.takeoffSpeeds(value * 10.0); });
        lookUp([&] { tables.takeoffSpeedAdjustment(value, 30.0); });
        lookUp([&] { tables.v1Mcg(value, 15.0); });
        lookUp([&] { tables.referenceSpeeds(value * 10.0); });
        lookUp([&] { tables.climbData(value, 200000.0); });
        lookUp([&] { tables.cruiseData(value, value * 5.0); });
        lookUp([&] { tables.optimumAltitude(value * 5.0); });
        lookUp([&] { tables.maximumAltitude(value * 5.0); });
    }
    return 0;
}
