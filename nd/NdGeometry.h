// NdGeometry: where the pictures of the navigation display sit on its 500 x 450 texture.
#pragma once

namespace VorlundQ8 {

// Where the aircraft sits on the texture.
constexpr float ndCentreX = 250.0f;
constexpr float ndExpandedAircraftY = 93.5f;
constexpr float ndCentredAircraftY = 200.0f;

} // namespace VorlundQ8
