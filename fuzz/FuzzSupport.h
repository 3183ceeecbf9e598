// What every fuzz target needs: a folder of its own process for the files a parser must read from
// disk, and the project's sample files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fuzz {

// Created on first use under $TMPDIR, else in memory (/dev/shm) where there is one, else under /tmp,
// and removed when the process ends, so that parallel fuzzing jobs never share a file. A file
// rewritten on every input costs a disk flush on some file systems.
inline const std::string& workFolder() {
    // Never destroyed: the exit handler below still needs it.
    static const std::string* folder = [] {
        const char* variable = std::getenv("TMPDIR");
        std::string base = variable != nullptr && *variable != '\0'    ? variable
                           : std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                                       : "/tmp";
        std::string pattern = base + "/orlavex-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a work folder under " + pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(workFolder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

// Writes the bytes to <work folder>/<name>, whose folder must exist, and returns that path.
inline std::string writeFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = workFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

// A file of the repository, such as "resources/navdata/Airports.txt".
inline std::string sourceFile(const std::string& relative) {
    return std::string(ORLAVEX_SOURCE_DIR) + "/" + relative;
}

} // namespace fuzz
