// A folder this process cannot write into while the object lives, even as root, who passes over
// permission bits: the folder is made read-only, and a process running as root takes another user's
// file-system identity for the time, which drops that power (the calling thread only).
#pragma once

#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace testkit {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder);
    // Gives the folder its permissions and the thread its identity back.
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether creating a file in the folder really fails; false where root cannot take another
    // identity (no capability to), and the test must then be skipped.
    bool deniesWrites() const { return denies_; }

private:
    std::string folder_;
    mode_t savedMode_ = 0;
    bool changedIdentity_ = false;
    bool denies_ = false;
};

} // namespace testkit
