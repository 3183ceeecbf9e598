// A file's bytes as a string, for tests that compare what was written with what they expect.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace testkit {

// Empty when the file cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace testkit
