// Opening a file of the plugin's folders (navigation data, caches, procedure and route files, tables,
// images, fonts, the server's documents) for reading. Only a regular file is read: the open does not
// wait (a named pipe or a device put in a file's place would hold open(), and the simulator with it,
// for ever), and what it opened is then refused unless it is a regular file.
#pragma once

#include <cstdint>
#include <string>

namespace Sablek {

class RegularFile {
public:
    RegularFile() = default;
    explicit RegularFile(const std::string& path);
    // `name` in the open folder `folder`, never through a symbolic link; `path` names it in messages.
    RegularFile(int folder, const std::string& name, const std::string& path);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return descriptor_ >= 0; }
    // Nothing of that name, which is no fault for a file that may be absent.
    bool missing() const { return missing_; }
    // Something other than a regular file stands there (a named pipe, a device, a socket, a folder, a
    // symbolic link where none is followed).
    bool refused() const { return refused_; }
    // Of those, a named pipe, a device or a socket: something no file of the folder should be.
    bool special() const { return special_; }
    // Why it is not open: the system's reason, or what stands there instead of a regular file.
    const std::string& reason() const { return reason_; }
    // The path and the reason, as a log line says them.
    std::string failure() const { return path_ + ": " + reason_; }
    const std::string& path() const { return path_; }

    int descriptor() const { return descriptor_; }
    // Bytes, as the file was when it was opened.
    std::uint64_t size() const { return size_; }
    void close();
    // Hands the descriptor over to the caller (to fdopen, for one), who closes it.
    int release();

private:
    void checkOpened(int descriptor);

    std::string path_;
    std::string reason_;
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
    bool missing_ = false;
    bool refused_ = false;
    bool special_ = false;
};

} // namespace Sablek
