/*
 * Saves the folder's mode and makes it 0555, and if running as root takes the user nobody's
 * file-system identity. It then tries to create a probe file, and the outcome of that attempt sets
 * deniesWrites. The destructor gives back the identity first, then the mode.
 */
#include "ReadOnlyFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/fsuid.h>
#include <unistd.h>

namespace testkit {

namespace {
// The user "nobody".
constexpr uid_t kOtherUser = 65534;
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    struct stat status {};
    ::stat(folder.c_str(), &status);
    // Keeps the permission and special bits without the file-type bits, for the chmod in the
    // destructor.
    savedMode_ = status.st_mode & 07777;
    ::chmod(folder.c_str(), 0555);
    if (::geteuid() == 0) {
        ::setfsuid(kOtherUser);
        // setfsuid answers the identity it had; asking again tells whether the change took.
        changedIdentity_ = static_cast<uid_t>(::setfsuid(kOtherUser)) == kOtherUser;
    }
    const std::string probe = folder + "/.read-only-probe";
    const int descriptor = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // The probe decides, not the chmod; a probe that was created is closed and removed at once.
    denies_ = descriptor < 0;
    if (descriptor >= 0) {
        ::close(descriptor);
        ::unlink(probe.c_str());
    }
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // The identity is restored before the chmod, because chmod is checked against the file-system
    // identity.
    if (changedIdentity_)
        ::setfsuid(0);
    ::chmod(folder_.c_str(), savedMode_);
}

} // namespace testkit
