#include "webcdu/DocumentFolder.h"

#include "util/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <memory>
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

// A document of at most a block, whole; false when it has grown beyond a block since it was opened.
bool readSmall(int descriptor, std::string& content) {
    char block[WebReply::blockBytes + 1];
    size_t count = 0;
    while (count < sizeof block) {
        const ssize_t read = ::read(descriptor, block + count, sizeof block - count);
        if (read == 0)
            break;
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        count += static_cast<size_t>(read);
    }
    if (count > WebReply::blockBytes)
        return false;
    content.assign(block, count);
    return true;
}

} // namespace

bool readDocument(const std::string& docroot, const std::string& path, WebReply& reply) {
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
    auto file = std::make_shared<Sablek::RegularFile>(folder.get(), components.back(), docroot + path);
    if (!file->isOpen()) {
        // Something the folder's owner put there, worth a line; a missing file, a folder or a link,
        // which any client can name, is none.
        if (file->special())
            std::cerr << "Remote CDU: not serving " << file->failure() << std::endl;
        return false;
    }
    if (file->size() > maxDocumentBytes) {
        std::cerr << "Remote CDU: not serving " << file->path() << ": " << file->size()
                  << " bytes, more than a document may have (" << maxDocumentBytes << ")" << std::endl;
        return false;
    }
    if (file->size() > WebReply::blockBytes) {
        reply.content.clear();
        reply.fileBytes = file->size();
        reply.file = std::move(file);
        return true;
    }
    std::string content;
    if (!readSmall(file->descriptor(), content))
        return false;
    reply.content = std::move(content);
    reply.file.reset();
    reply.fileBytes = 0;
    return true;
}

} // namespace Quillon::server
