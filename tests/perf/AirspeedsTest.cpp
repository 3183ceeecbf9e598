/*
 * Checks the conversions between Mach, true and calibrated airspeed, and the speed schedules built
 * on them. machToAirspeeds gives a true airspeed and, through an optional pointer, the calibrated
 * one; calibratedToTrueAirspeed goes the other way; AirAtAltitude holds one altitude's air so that
 * many speeds convert against it. Formulas worked afresh in double precision here must match both
 * paths bit for bit. The schedule tests pin econ speeds by cost index, the climb Mach bands, the
 * restricted and flap-limited climb speeds, and the phases in which Mach governs.
 */
#include "perf/Airspeeds.h"
#include "perf/SpeedSchedules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace VorlundQ8;

namespace {

// At sea level and Mach 0.5, true and calibrated agree; at 35000 ft the calibrated speed is far
// below the true one. The pointer starts at -1, so a call that never writes it fails. The same
// call without the pointer must give the same true airspeed.
TEST(Airspeeds, MachToAirspeedsAnchors) {
    struct Case {
        float altitudeFt, mach, trueKt, calibratedKt, toleranceKt;
    };
    const Case cases[] = {
        {0, 0.5f, 330.7f, 330.7f, 0.1f},
        {35000, 0.84f, 484, 287, 0.6f},
        {0, 0, 0, 0, 1e-3f},
    };
    for (const auto& c : cases) {
        float calibrated = -1;
        EXPECT_NEAR(machToAirspeeds(c.altitudeFt, c.mach, &calibrated), c.trueKt, c.toleranceKt)
            << c.altitudeFt;
        EXPECT_NEAR(calibrated, c.calibratedKt, c.toleranceKt) << c.altitudeFt;
        EXPECT_FLOAT_EQ(machToAirspeeds(c.altitudeFt, c.mach),
                        machToAirspeeds(c.altitudeFt, c.mach, &calibrated));
    }
}

// The two heights lie half a foot either side of 36089.24 ft, where formulaAir switches branch, so
// a jump in either branch would show here.
TEST(Airspeeds, ContinuousAcrossTheTropopauseAndIsothermalAbove) {
    const float tropopause = 36089.24f;
    float below = 0, above = 0;
    const float tasBelow = machToAirspeeds(tropopause - 0.5f, 0.85f, &below);
    const float tasAbove = machToAirspeeds(tropopause + 0.5f, 0.85f, &above);
    EXPECT_NEAR(tasBelow, tasAbove, 0.01f);
    EXPECT_NEAR(below, above, 0.02f);
    // Above it the temperature and so the true airspeed of a Mach stay put; the CAS keeps falling.
    float high = 0;
    // Exact equality: above that height the true airspeed of a Mach depends only on the constant
    // temperature.
    EXPECT_FLOAT_EQ(machToAirspeeds(41000, 0.85f, &high), tasAbove);
    EXPECT_LT(high, above - 20);
}

// A calibrated airspeed's true airspeed is the true airspeed of the Mach with that calibrated
// airspeed, at every height: the conversion goes back the way machToAirspeeds comes.
TEST(Airspeeds, CalibratedToTrueAirspeedUndoesTheMachConversion) {
    // The switch height itself is among these. The tolerance is 0.1 percent of the true airspeed,
    // about 0.5 kt at 480 kt.
    for (const float altitudeFt : {0.0f, 10000.0f, 25000.0f, 36089.24f, 41000.0f})
        for (const float mach : {0.3f, 0.55f, 0.78f, 0.86f}) {
            float calibratedKt = 0;
            const float trueKt = machToAirspeeds(altitudeFt, mach, &calibratedKt);
            EXPECT_NEAR(calibratedToTrueAirspeed(altitudeFt, calibratedKt), trueKt, 1e-3f * trueKt)
                << altitudeFt << " ft, Mach " << mach;
        }
    EXPECT_NEAR(calibratedToTrueAirspeed(0, 250), 250, 0.01f) << "at sea level the two agree";
    EXPECT_NEAR(calibratedToTrueAirspeed(31000, 302), 476, 1) << "Mach 0.81 at FL310";
}

// The conversions as the standard atmosphere's formulas give them, worked out afresh for every speed:
// the reference for the atmosphere worked out once per altitude.
struct FormulaAir {
    double temperatureK, pressurePa;
};
// Below 36089.24 ft the temperature falls linearly from 288.15 K and the pressure is a power of
// the temperature ratio. Above it the temperature holds at 216.65 K and the pressure decays
// exponentially. At 0 ft this gives 288.15 K and 101325 Pa.
FormulaAir formulaAir(float altitudeFt) {
    const double altitude = altitudeFt;
    if (altitude <= 36089.24) {
        const double temperatureK = 288.15 - 0.0019812 * altitude;
        return {temperatureK, 101325.0 * std::pow(288.15 / temperatureK, -5.2558775)};
    }
    return {216.65, 22632.229 * std::exp((36089.24 - altitude) * 4.8063442e-5)};
}
struct FormulaAirspeeds {
    float trueKt;
    float calibratedKt;
};
// The true airspeed scales with Mach and the root of the temperature. The calibrated one is the
// sea-level speed with the same impact pressure. At 0 ft the ratio is (1 + 0.2 M²)^3.5 − 1, and
// undoing it leaves sqrt(5) × a × sqrt(0.2 M²): M times the sea-level speed of sound, the same as
// the true airspeed.
FormulaAirspeeds formulaMachToAirspeeds(float altitudeFt, float mach) {
    const FormulaAir air = formulaAir(altitudeFt);
    const double seaLevelSpeedOfSoundKt = std::sqrt(115800.05) * 1.9438444;
    const double impactPressureRatio = (std::pow(1 + 0.2 * mach * mach, 3.5) - 1) * air.pressurePa / 101325.0;
    return {static_cast<float>(std::sqrt(4325.738 * air.temperatureK) * mach * 0.59248376),
            static_cast<float>(std::sqrt(5.0) * seaLevelSpeedOfSoundKt *
                               std::sqrt(std::pow(impactPressureRatio + 1, 2.0 / 7.0) - 1))};
}
// The inverse path runs in three steps. The calibrated speed gives a sea-level impact pressure.
// That pressure over the altitude's static pressure gives the Mach. The Mach at the altitude's
// temperature gives the true airspeed.
float formulaCalibratedToTrueAirspeed(float altitudeFt, float calibratedKt) {
    const FormulaAir air = formulaAir(altitudeFt);
    const double ratio = calibratedKt / (std::sqrt(115800.05) * 1.9438444);
    const double impactPressurePa = 101325.0 * (std::pow(1 + 0.2 * ratio * ratio, 3.5) - 1);
    const double mach = std::sqrt(5.0 * (std::pow(impactPressurePa / air.pressurePa + 1, 2.0 / 7.0) - 1));
    return static_cast<float>(std::sqrt(4325.738 * air.temperatureK) * mach * 0.59248376);
}

// Compares bit patterns instead of using ==, so 0 and -0 differ and a NaN matches only the same
// NaN pattern.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The air at an altitude, worked out once for many speeds (and its table of the crossover levels), gives
// every conversion to the last bit as the formulas do afresh, below, across and above the tropopause.
TEST(Airspeeds, TheAirAtAnAltitudeGivesWhatTheFormulasGiveToTheLastBit) {
    // 137.5 is exact in float, so stepping from -1000 to 45000 ft adds no rounding. The switch
    // height and the feet either side are added because the branch changes there.
    std::vector<float> altitudes;
    for (float altitudeFt = -1000; altitudeFt <= 45000; altitudeFt += 137.5f)
        altitudes.push_back(altitudeFt);
    for (float altitudeFt : {36089.24f, 36089.0f, 36090.0f})
        altitudes.push_back(altitudeFt);
    int compared = 0;
    for (const float altitudeFt : altitudes) {
        const AirAtAltitude air(altitudeFt);
        // About 49 Machs at each of about 338 heights gives some 16500 comparisons, which the
        // final count guards.
        for (float mach = 0.3f; mach < 0.96f; mach += 0.0137f) {
            const FormulaAirspeeds expected = formulaMachToAirspeeds(altitudeFt, mach);
            float calibratedKt = 0;
            const float trueKt = machToAirspeeds(altitudeFt, mach, &calibratedKt);
            ASSERT_TRUE(sameBits(trueKt, expected.trueKt) && sameBits(calibratedKt, expected.calibratedKt))
                << altitudeFt << " ft, Mach " << mach;
            ASSERT_TRUE(sameBits(air.trueAirspeedOfMach(mach), expected.trueKt));
            ASSERT_TRUE(sameBits(air.calibratedAirspeedOfMach(MachCompression(mach)), expected.calibratedKt));
            ++compared;
        }
        for (float calibratedKt = 120; calibratedKt < 360; calibratedKt += 7.3f) {
            const float expected = formulaCalibratedToTrueAirspeed(altitudeFt, calibratedKt);
            ASSERT_TRUE(sameBits(calibratedToTrueAirspeed(altitudeFt, calibratedKt), expected))
                << altitudeFt << " ft, " << calibratedKt << " kt";
            ASSERT_TRUE(sameBits(air.trueAirspeedOfCalibrated(calibratedKt), expected));
        }
    }
    for (int level = 0; level < AirAtAltitude::crossoverLevels; ++level) {
        const float altitudeFt = static_cast<float>(18000 + 100 * level);
        const MachCompression mach(0.78f);
        ASSERT_TRUE(sameBits(AirAtAltitude::ofCrossoverLevel(level).calibratedAirspeedOfMach(mach),
                             formulaMachToAirspeeds(altitudeFt, 0.78f).calibratedKt))
            << altitudeFt << " ft";
    }
    EXPECT_GT(compared, 15000);
}

// Between the indices shown the speeds follow straight lines. From 0 to 50 the climb speed gains
// 18 kt, 0.36 per index, so 49 gives 297.64 and -1 extends the line to 279.64. 999 continues
// beyond 200, while 1000 gives a set of its own.
TEST(SpeedSchedules, EconSpeedsFollowTheCostIndex) {
    struct Case {
        int costIndex;
        double climbKt, descentKt;
        float descentMach;
    };
    const Case cases[] = {
        {-1, 279.64, 249.54, 0.69966f},
        {0, 280, 250, 0.700f},
        {49, 297.64, 272.54, 0.71666f},
        {50, 298, 273, 0.717f},
        {100, 315, 296, 0.733f},
        {200, 323, 305, 0.767f},
        {999, 327.99375, 311.99125, 0.859884f},
        {1000, 300, 280, 0.72f},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(econClimbSpeed(c.costIndex), c.climbKt) << c.costIndex;
        EXPECT_DOUBLE_EQ(econDescentSpeed(c.costIndex), c.descentKt) << c.costIndex;
        EXPECT_NEAR(econDescentMach(c.costIndex), c.descentMach, 1e-5f) << c.costIndex;
    }
}

// Below index 30 the cruise Mach is scaled by 0.87 + 0.13 × index/30, but not below 0.77. At 80 a
// cruise Mach of 0.8 gives 0.824, 1.03 times it, while 0.84 gives 0.86. At 130 and 200 the result
// is 0.86 whatever the cruise Mach.
TEST(SpeedSchedules, EconClimbMachBands) {
    struct Case {
        int costIndex;
        float cruiseMach, expected;
    };
    const Case cases[] = {
        // 0.84 x 0.87 = 0.7308 is below the 0.77 floor.
        {0, 0.84f, 0.77f},
        {20, 0.84f, 0.84f * (0.87f + 0.13f * 20 / 30)},
        {29, 0.8f, 0.8f * (0.87f + 0.13f * 29 / 30)},
        {30, 0.8f, 0.8f},
        {80, 0.84f, 0.86f},
        {80, 0.8f, 0.824f},
        {130, 0.7f, 0.86f},
        {200, 0.84f, 0.86f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(econClimbMach(c.costIndex, c.cruiseMach), c.expected, 1e-6f)
            << c.costIndex << " " << c.cruiseMach;
}

TEST(SpeedSchedules, MaxAngleClimbSpeed) {
    EXPECT_DOUBLE_EQ(maxAngleClimbSpeed(150000), 195);
    EXPECT_DOUBLE_EQ(maxAngleClimbSpeed(350000), 260);
}

// The cases read as VREF30 plus 80, so 190 gives 270. Below the limit height this is held at 250,
// and 150 is raised to 250. The flap limit then caps the speed by band: 0.5 and 1 give 260, 5
// gives 240, 5.1 gives 225.
TEST(SpeedSchedules, RestrictedAndFlapLimitedClimbSpeeds) {
    const SpeedLimits standard; // 250 kt below 10000 ft, no restriction
    SpeedLimits restricted;
    restricted.restriction_alt_ft = 5000;
    restricted.restriction_kt = 210;
    struct Case {
        const char* name;
        double altitudeFt;
        float vref30Kt;
        // A reference member; the cases bind to standard and restricted, which outlive the loop.
        const SpeedLimits& limits;
        float flapAngle;
        double restrictedKt, flapLimitedKt;
    };
    const Case cases[] = {
        {"below the transition, raised to 250", 8000, 150, standard, 0, 250, 250},
        {"below the transition, limited to 250", 8000, 190, standard, 0, 250, 250},
        {"above the transition", 12000, 190, standard, 0, 270, 270},
        {"raised to 250 above the transition", 12000, 150, standard, 0, 250, 250},
        {"below a pilot restriction", 4000, 190, restricted, 0, 210, 210},
        {"above a pilot restriction", 6000, 190, restricted, 0, 250, 250},
        {"flaps just out", 12000, 190, standard, 0.5f, 270, 260},
        {"flaps 5 exactly: the 240-kt limit", 12000, 190, standard, 5, 270, 240},
        {"flaps 5.1: the 225-kt limit", 12000, 190, standard, 5.1f, 270, 225},
        {"flaps 1 exactly: the 260-kt limit", 12000, 190, standard, 1, 270, 260},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(restrictedClimbSpeed(c.altitudeFt, c.vref30Kt, c.limits), c.restrictedKt) << c.name;
        EXPECT_DOUBLE_EQ(flapLimitedClimbSpeed(c.altitudeFt, c.vref30Kt, c.limits, c.flapAngle),
                         c.flapLimitedKt)
            << c.name;
    }
}

// Phases are cast from 0 to 6. Climb phases 2 to 4 and descent phases 5 and 6 use Mach at FL350
// with a 300-kt schedule. No phase does at FL200, where that Mach's calibrated speed exceeds 300.
TEST(SpeedSchedules, MachGovernsOnlyInItsPhasesAndAboveTheCrossover) {
    // 0.78 gives about 255 kt CAS at FL350 and about 360 kt at FL200.
    for (int number = 0; number <= 6; ++number) {
        const VnavPhase phase = static_cast<VnavPhase>(number);
        const bool climb = number >= 2 && number <= 4, descent = number >= 5;
        EXPECT_EQ(climbSpeedIsMach(phase, 35000, 0.78f, 300), climb) << number;
        EXPECT_EQ(descentSpeedIsMach(phase, 35000, 0.78f, 300), descent) << number;
        EXPECT_FALSE(climbSpeedIsMach(phase, 20000, 0.78f, 300)) << number;
        EXPECT_FALSE(descentSpeedIsMach(phase, 20000, 0.78f, 300)) << number;
    }
}

} // namespace
