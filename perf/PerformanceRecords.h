// The records of the performance tables. Their serialize functions define the table files'
// layout: the plugin reads and tools/perfgen writes through exactly these.
#pragma once

namespace VorlundQ8 {

// Take-off speeds in knots; in the correction tables signed knots to add.
struct VSPEEDS {
    float v1 = 0, vr = 0, v2 = 0;
    template <class Archive> void serialize(Archive& archive, unsigned /*version*/) {
        archive& v1;
        archive& vr;
        archive& v2;
    }
};

// Landing reference speeds for flap 30, 25 and 20, knots.
struct REFSPEEDS {
    float vref30 = 0, vref25 = 0, vref20 = 0;
    template <class Archive> void serialize(Archive& archive, unsigned /*version*/) {
        archive& vref30;
        archive& vref25;
        archive& vref20;
    }
};

// Time, fuel and distance to climb to (or descend through) an altitude.
struct CLBDATA {
    float time_min = 0, fuel_lb = 0, distance_nm = 0;
    template <class Archive> void serialize(Archive& archive, unsigned /*version*/) {
        archive& time_min;
        archive& fuel_lb;
        archive& distance_nm;
    }
};

// Long-range cruise at one weight and altitude; the fuel flow is for one engine.
struct CRZDATA {
    float n1_pct = 0, mach = 0, speed_kt = 0, fuel_flow_kg_h = 0;
    template <class Archive> void serialize(Archive& archive, unsigned /*version*/) {
        archive& n1_pct;
        archive& mach;
        archive& speed_kt;
        archive& fuel_flow_kg_h;
    }
};

// Record arithmetic of the route predictions.
inline CLBDATA operator*(const CLBDATA& data, float factor) {
    return {data.time_min * factor, data.fuel_lb * factor, data.distance_nm * factor};
}
inline CRZDATA operator*(const CRZDATA& data, float factor) {
    return {data.n1_pct * factor, data.mach * factor, data.speed_kt * factor, data.fuel_flow_kg_h * factor};
}
inline CRZDATA operator+(const CRZDATA& a, const CRZDATA& b) {
    return {a.n1_pct + b.n1_pct, a.mach + b.mach, a.speed_kt + b.speed_kt,
            a.fuel_flow_kg_h + b.fuel_flow_kg_h};
}

} // namespace VorlundQ8
