// HeadingReference: the reference of the headings and tracks in use, as "Orlavex/fms/heading_ref"
// holds it. The IRS writes it; the autopilot and the display read it.
#pragma once

#include <optional>

namespace VorlundQ8 {

enum class HeadingReference : int { Magnetic = 0, True = 1 };

// The reference a value of the dataref names; none for any other value, which another writer of the
// shared dataref may leave there.
constexpr std::optional<HeadingReference> headingReferenceFrom(int value) {
    switch (value) {
    case static_cast<int>(HeadingReference::Magnetic):
        return HeadingReference::Magnetic;
    case static_cast<int>(HeadingReference::True):
        return HeadingReference::True;
    default:
        return std::nullopt;
    }
}

} // namespace VorlundQ8
