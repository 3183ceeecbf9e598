// Opening the files of the plugin's folders: only a regular file opens, anything else in its place is
// refused at once with what it is, and the stream over it reads and seeks as a file stream does.
#include "util/RegularFile.h"
#include "util/RegularFileStream.h"

#include "tests/kit/NamedPipe.h"
#include "tests/kit/SimTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Sablek::RegularFile;
using Sablek::RegularFileStream;

class RegularFileTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return folder_.path() + "/" + name; }
    testkit::TempDir folder_;
};

TEST_F(RegularFileTest, OnlyARegularFileOpens) {
    folder_.write("file", "twelve bytes");
    folder_.write("folder/inside", "");
    ::symlink(at("file").c_str(), at("link").c_str());
    // A socket bound in the folder, as a program may leave one.
    const int socketDescriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = at("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(socketDescriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    testkit::NamedPipe pipe(at("pipe"));
    const struct {
        std::string path;
        const char* reason; // null: it opens
        bool missing;
        bool special;
    } cases[] = {
        {at("file"), nullptr, false, false},
        // The folders themselves may be reached through links: a path's link is followed.
        {at("link"), nullptr, false, false},
        {at("none"), "No such file or directory", true, false},
        {at("folder"), "a folder, not a regular file", false, false},
        {at("pipe"), "a named pipe, not a regular file", false, true},
        {at("socket"), "No such device or address", false, false},
        {"/dev/null", "a device, not a regular file", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const RegularFile file(c.path);
        EXPECT_EQ(file.isOpen(), c.reason == nullptr);
        EXPECT_EQ(file.missing(), c.missing);
        EXPECT_EQ(file.special(), c.special);
        if (c.reason == nullptr) {
            EXPECT_GE(file.descriptor(), 0);
            EXPECT_EQ(file.size(), 12u);
            // Opened without waiting, read as usual: blocking again.
            EXPECT_EQ(::fcntl(file.descriptor(), F_GETFL) & O_NONBLOCK, 0);
        } else {
            EXPECT_EQ(file.descriptor(), -1);
            EXPECT_EQ(file.reason(), c.reason);
            EXPECT_EQ(file.failure(), c.path + ": " + c.reason);
        }
    }
    EXPECT_FALSE(pipe.heldAReader());
    ::close(socketDescriptor);
}

// Within an open folder (the server's documents) a name is never followed through a link.
TEST_F(RegularFileTest, InAFolderALinkIsRefused) {
    folder_.write("file", "twelve bytes");
    ::symlink(at("file").c_str(), at("link").c_str());
    const int folder = ::open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const RegularFile file(folder, "file", "shown/file");
    EXPECT_TRUE(file.isOpen());
    const RegularFile link(folder, "link", "shown/link");
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(link.refused());
    EXPECT_FALSE(link.special());
    EXPECT_EQ(link.failure(), "shown/link: a symbolic link, not a regular file");
    ::close(folder);
}

TEST_F(RegularFileTest, TheStreamReadsAndSeeksAsAFileStream) {
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += std::to_string(i) + "\n";
    folder_.write("numbers", content);
    RegularFileStream in(at("numbers"));
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "0");
    EXPECT_EQ(in.tellg(), 2);
    in.seekg(0, std::ios::end);
    EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(content.size()));
    // Far into the file, past what one read holds.
    in.seekg(static_cast<std::streamoff>(content.find("\n4000\n") + 1));
    std::getline(in, line);
    EXPECT_EQ(line, "4000");
    in.seekg(0);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(whole, content);

    RegularFileStream folder(folder_.path());
    EXPECT_FALSE(folder);
    EXPECT_EQ(folder.file().reason(), "a folder, not a regular file");
}

} // namespace
