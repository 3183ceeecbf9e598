// The BMP and TGA reader behind the image textures; the first byte chooses the format.
#include "FuzzSupport.h"

#include "util/graphics/ImageFile.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const bool bitmap = (data[0] & 1) == 0;
    const std::string path = fuzz::writeFile(bitmap ? "image.bmp" : "image.tga", data + 1, size - 1);
    try {
        Sablek::ImageFile image(path,
                                bitmap ? Sablek::ImageFile::Format::Bmp : Sablek::ImageFile::Format::Tga);
    } catch (const std::exception&) {
        // A file that is not a usable image is refused with a message.
    }
    return 0;
}
