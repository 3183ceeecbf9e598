// Reading a static document of the server's document folder by a request path, safely: the path
// is walked one component at a time below the folder without following symbolic links, and only a
// regular file is read, so that no name, link or special file leads outside the folder or blocks
// the server's thread.
#pragma once

#include "webcdu/WebReply.h"

#include <cstddef>
#include <string>

namespace Quillon::server {

// A document larger than this is not served (the page and its images take a few kilobytes).
constexpr size_t maxDocumentBytes = 4u << 20;

// `path` is the decoded request path ("/", then components separated by "/"). Returns false when
// it does not name a regular file inside `docroot` (missing, a folder, a symbolic link anywhere
// on the way, a device or pipe, unreadable, larger than maxDocumentBytes); `reply` is then untouched.
// Else the document becomes the reply's body: read into its content when it fits a block
// (WebReply::blockBytes), else left open as its file, so that a request holds no more of a document than
// a block, however many clients ask for it and however slowly they read.
bool readDocument(const std::string& docroot, const std::string& path, WebReply& reply);

} // namespace Quillon::server
