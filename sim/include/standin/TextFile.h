// Reading a text file that the simulator or the runner is given (an options file, the navaid table and
// the airports beside it): only a regular file is read, opened without waiting (a named pipe put in its
// place would hold the open for ever, a device would never end), and no further than a size that its
// kind of file never reaches.
#pragma once

#include <cstddef>
#include <string>

namespace standin {

// The whole file into `text`; false with `problem` saying why not: the system's reason ("No such file or
// directory"), what stands there instead ("a named pipe, not a regular file", "a folder, ..."), or
// "N bytes, more than the LIMIT such a file may have" for a file larger than `maxBytes`, which is
// not read at all.
bool readTextFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& problem);

} // namespace standin
