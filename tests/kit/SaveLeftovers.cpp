/*
 * Plants the sample entries a leftover sweep is tested against and reports afterwards what is left
 * of them. The constructor creates each entry and backdates its modification time, so that age
 * separates the older save files from the fresh one. remaining() checks each planted name without
 * following links. linkTargetIntact() reads the link's target back to see that the sweep did not
 * reach through the link. The names in leftovers() and kept() are the ones the constructor plants,
 * so the three must change together.
 */
#include "SaveLeftovers.h"

#include <boost/filesystem.hpp>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <time.h>

namespace testkit {

namespace {

namespace fs = boost::filesystem;

// The target's content, compared whole by linkTargetIntact(): any change to the target, or its
// removal, makes the comparison fail.
const char kLinkTargetContent[] = "not the folder's to remove";

// Sets the entry's own modification time (a link's, not its target's) that many seconds back.
void makeOlder(const std::string& path, int seconds) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // utimensat takes the access time first, then the modification time, so only the modification
    // time moves back; 120 gives a stamp two minutes old.
    timespec times[2] = {now, now};
    times[1].tv_sec -= seconds;
    // AT_SYMLINK_NOFOLLOW ages the link itself, so a link looks old while its target keeps a time
    // of its own.
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot age " + path);
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    // The stream is checked after the write, so a file that could not be opened or written throws
    // instead of leaving the fixture half planted.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

std::vector<std::string> SaveLeftovers::leftovers() {
    return {".KT.x7k2q9.tmp", ".KSEAKGEG.0a1b2c.tmp"};
}

std::vector<std::string> SaveLeftovers::kept() {
    return {".KT.fresh1.tmp", ".KT.link01.tmp", ".KT.dir001.tmp", ".KT.tmp", "KT.TMP"};
}

SaveLeftovers::SaveLeftovers(const std::string& folder, const std::string& outside)
    : folder_(folder), linkTarget_(outside + "/target") {
    const std::string at = folder + "/";
    // As big as the route files that saves leave.
    writeFile(at + ".KT.x7k2q9.tmp", std::string(82 * 1024, 'x'));
    // 120 seconds is older than a minute, but not by much, so a sweep with that threshold must
    // still take it.
    makeOlder(at + ".KT.x7k2q9.tmp", 120);
    writeFile(at + ".KSEAKGEG.0a1b2c.tmp", "<?xml");
    makeOlder(at + ".KSEAKGEG.0a1b2c.tmp", 3600);
    // Left at the current time: the fresh file a save may still be writing.
    writeFile(at + ".KT.fresh1.tmp", "<?xml");
    writeFile(linkTarget_, kLinkTargetContent);
    makeOlder(linkTarget_, 3600);
    // The target exists and is aged before the link is made, and the link is then aged like the
    // others, so only its kind sets it apart from a leftover.
    fs::create_symlink(linkTarget_, at + ".KT.link01.tmp");
    makeOlder(at + ".KT.link01.tmp", 3600);
    fs::create_directory(at + ".KT.dir001.tmp");
    makeOlder(at + ".KT.dir001.tmp", 3600);
    for (const char* other : {".KT.tmp", "KT.TMP"}) {
        writeFile(at + other, "");
        makeOlder(at + other, 3600);
    }
}

std::vector<std::string> SaveLeftovers::remaining() const {
    std::vector<std::string> names = leftovers();
    for (const std::string& name : kept())
        names.push_back(name);
    std::vector<std::string> present;
    for (const std::string& name : names) {
        boost::system::error_code error;
        // symlink_status does not follow links, so a link counts as present even without its
        // target; a missing entry gives file_not_found through the error code instead of throwing.
        if (fs::symlink_status(folder_ + "/" + name, error).type() != fs::file_not_found)
            present.push_back(name);
    }
    return present;
}

bool SaveLeftovers::linkTargetIntact() const {
    std::ifstream in(linkTarget_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str() == kLinkTargetContent;
}

} // namespace testkit
