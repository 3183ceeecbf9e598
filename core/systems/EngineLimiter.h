// EngineLimiter: keeps the two engines from exceeding the thrust-limit N1 that the performance
// object publishes, and the throttle levers at or above flight idle in the air. With a lever well
// forward and the engine spooled up it overrides the simulator's throttles and servoes each engine's
// effective throttle so that its N1 settles just above the limit; otherwise it hands them back.
#pragma once

#include "core/CarriedOverState.h"
#include "core/SysBase.h"
#include "util/DataRef.h"

#include <array>
#include <vector>

namespace VorlundQ8 {

class EngineLimiter : public SysBase {
public:
    static constexpr int knotCount = 9;
    // Nine FMS N1 knots followed by the nine simulator N1 knots they map to.
    using ConversionTable = std::array<float, 2 * knotCount>;

    // Binds the simulator's engine datarefs and the published thrust limit. The limiter servoes
    // through `servo`, which outlives it.
    EngineLimiter(int simulatorVersion, EngineLimiterServo& servo);
    // Gives the simulator its throttles back.
    ~EngineLimiter() override;
    EngineLimiter(const EngineLimiter&) = delete;
    EngineLimiter& operator=(const EngineLimiter&) = delete;

    // Levers of engines 1 to 3 to idle; also the start-running operation.
    void init() override;
    void update(float elapsedSeconds) override;
    void startRunning() override;

    // The table of the simulator's engine model: version 9700 and earlier, or 9701 and later.
    static const ConversionTable& conversionTable(int simulatorVersion);
    // FMS N1 to simulator N1 by straight lines between the knots; the first and last lines carry
    // on beyond the table. NaN stays NaN.
    static float simulatorN1(float fmsN1, const ConversionTable& table);

    // Percent; element 0 engine 1, element 1 engine 2.
    Sablek::DataRef<std::vector<float>> n1_;
    // The pilot's levers, 0 to 1.
    Sablek::DataRef<std::vector<float>> throttle_levers_;
    // What the engines get while the override is on.
    Sablek::DataRef<std::vector<float>> effective_throttles_;
    Sablek::DataRef<int> throttle_override_;
    Sablek::DataRef<int> on_ground_;
    // FMS N1 limit, percent; 0 or less means none.
    Sablek::DataRef<float> thrust_limit_;
    int simulator_version_;

private:
    void holdFlightIdleInTheAir(std::vector<float>& levers);
    bool engineSpooledUp(const std::vector<float>& levers, float engine1N1) const;
    void updateTarget();
    void servoEngine(int engine, const std::vector<float>& levers, const std::vector<float>& effective);

    EngineLimiterServo& servo_;
};

} // namespace VorlundQ8
