// Replacing a file whole: the new contents go to a temporary file beside it, which is synced and then
// renamed over it, so that a failure or a kill at any moment leaves either the old file or the new one.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace Sablek {

// The temporary file could not be created at all (no folder, no permission), as opposed to one that
// was created and then failed.
class FileCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes `contents` to `path`. The temporary file is created exclusively under a name of its own and
// never through a symbolic link, so that nothing planted in the folder is written through. Throws
// FileCreateError, or std::runtime_error naming the file and the reason; the old file then stays and
// the temporary file is gone. First removes the leftovers of earlier replacements in the folder.
void replaceFile(const std::string& path, std::string_view contents);

// Whether a file name is that of such a temporary file: a hidden name ending in ".tmp" that no
// file name typed on the CDU can have. One left by a kill is no file of the folder's own.
bool isTemporaryFileName(const std::string& fileName);

// Removes from `folder` the temporary files that replacements killed before their rename left: regular
// files of that name older than a minute (a younger one may be another process's replacement under
// way). A symbolic link, a folder or anything else of such a name stays, and no link is followed. Quiet:
// a folder that cannot be read or written keeps them.
void removeLeftoverTemporaryFiles(const std::string& folder);

} // namespace Sablek
