/*
 * Reports a table file that cannot be opened, and checks the archive's leading signature length
 * before the archive allocates for it.
 */
#include "PerformanceTableFile.h"

#include "simapi/Utilities.h"

#include <boost/archive/archive_exception.hpp>

#include <cctype>
#include <cstdint>

namespace VorlundQ8 {

void refuseTableFile(const Sablek::RegularFile& file) {
    XPLMDebugString(("[Vorlund Orlavex] Cannot read " + file.failure() + "\n").c_str());
    throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
}

void checkArchiveSignatureLength(std::istream& stream) {
    if (!stream)
        return;
    // The size is found by seeking; a stream that cannot seek is left to the archive.
    stream.seekg(0, std::ios::end);
    const std::streamoff size = stream.tellg();
    stream.seekg(0, std::ios::beg);
    if (!stream || size < 0)
        return;

    // Leading blanks, then the decimal length; at most 19 digits keep the value inside 64 bits.
    std::uint64_t length = 0;
    int digits = 0;
    int next = stream.get();
    while (next != EOF && std::isspace(next))
        next = stream.get();
    for (; next != EOF && std::isdigit(next) && digits < 19; next = stream.get(), ++digits)
        length = length * 10 + static_cast<std::uint64_t>(next - '0');
    const bool endsWithBlank = next != EOF && std::isspace(next);
    const std::streamoff consumed = stream.tellg();
    // Reading to the end sets the fail state, and without this clear the rewind would fail.
    stream.clear();
    stream.seekg(0, std::ios::beg);
    if (digits == 0 && next == EOF)
        return; // empty: the archive reports its own input-stream error
    // A 100-byte file that starts with "  9 " has consumed 4 bytes, so any length up to 96 passes.
    // A twentieth digit ends the loop on a non-blank and is refused.
    if (digits == 0 || !endsWithBlank || consumed < 0 || length > static_cast<std::uint64_t>(size - consumed))
        throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature);
}

} // namespace VorlundQ8
