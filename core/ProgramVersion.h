// The program's version: the plugin's description and the CDU's IDENT page show the same text.
#pragma once

#include <cstdio>
#include <string>

namespace VorlundQ8 {

constexpr int programVersionMajor = 1;
constexpr int programVersionMinor = 0;
constexpr int programVersionPatch = 1;
// Names the build; the stand-in's builds call themselves so.
constexpr const char* programBuildIdentifier = "standin";

// "1.0.1-standin"
inline std::string programVersionText() {
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d.%d-%s", programVersionMajor, programVersionMinor,
                  programVersionPatch, programBuildIdentifier);
    return text;
}

} // namespace VorlundQ8
