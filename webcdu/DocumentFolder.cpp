#include "webcdu/DocumentFolder.h"

#include "util/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Quillon::server {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    int get() const { return descriptor_; }
    bool valid() const { return descriptor_ >= 0; }

private:
    int descriptor_;
};

std::vector<std::string> pathComponents(const std::string& path) {
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            components.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

bool readAll(int descriptor, std::string& content) {
    std::string data;
    char block[512];
    for (;;) {
        const ssize_t count = ::read(descriptor, block, sizeof block);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.append(block, static_cast<size_t>(count));
        if (data.size() > maxDocumentBytes)
            return false; // grown since it was opened
    }
    content = std::move(data);
    return true;
}

} // namespace

bool readDocument(const std::string& docroot, const std::string& path, std::string& content) {
    if (path.find('\0') != std::string::npos)
        return false;
    const std::vector<std::string> components = pathComponents(path);
    if (components.empty())
        return false;
    // The folder itself may be reached through links (the aircraft may live anywhere); below it none.
    FileDescriptor folder(::open(docroot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return false;
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        if (components[i] == "..")
            return false;
        FileDescriptor next(
            ::openat(folder.get(), components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            return false;
        folder = std::move(next);
    }
    if (components.back() == "..")
        return false;
    // Never waits on a pipe placed in the folder, nor reads anything but a regular file.
    const Sablek::RegularFile file(folder.get(), components.back(), docroot + path);
    if (!file.isOpen()) {
        // Something the folder's owner put there, worth a line; a missing file, a folder or a link,
        // which any client can name, is none.
        if (file.special())
            std::cerr << "Remote CDU: not serving " << file.failure() << std::endl;
        return false;
    }
    // Each request holds its document whole until it is sent.
    if (file.size() > maxDocumentBytes) {
        std::cerr << "Remote CDU: not serving " << file.path() << ": " << file.size()
                  << " bytes, more than a document may have (" << maxDocumentBytes << ")" << std::endl;
        return false;
    }
    return readAll(file.descriptor(), content);
}

} // namespace Quillon::server
