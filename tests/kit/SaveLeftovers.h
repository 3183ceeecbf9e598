// What saves killed before their rename leave in a folder (their temporary files, ".NAME.xxxxxx.tmp"),
// planted beside names and kinds that only look like them: a sweep must remove the first and keep the
// rest.
#pragma once

#include <string>
#include <vector>

namespace testkit {

class SaveLeftovers {
public:
    // Plants the entries in `folder` (which must exist); a link among them points to a file of
    // `outside`, a folder elsewhere.
    SaveLeftovers(const std::string& folder, const std::string& outside);

    // The planted names still in the folder, leftovers() first, then kept(), each in its order.
    std::vector<std::string> remaining() const;
    // Temporary files of saves, regular and older than a minute.
    static std::vector<std::string> leftovers();
    // The rest: a fresh one (a save may be writing it), a link, a folder and names of another pattern.
    static std::vector<std::string> kept();
    // Whether the file the link points to is still there, unchanged.
    bool linkTargetIntact() const;

private:
    std::string folder_;
    std::string linkTarget_;
};

} // namespace testkit
