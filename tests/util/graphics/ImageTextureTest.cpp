// Image textures from real BMP and TGA files in a temporary folder, read back from OpenGL.
#include "util/graphics/ImageTexture.h"
#include "tests/kit/GraphicsTest.h"

#include <GL/glew.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void putLittleEndian(Bytes& bytes, std::uint32_t value, int count) {
    // Appends the low `count` bytes of value, least significant first: 513 with count 2 gives 1,
    // 2.
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An uncompressed TGA: `pixels` as stored (BGR or BGRA, rows bottom-up).
Bytes tga(int width, int height, int bits, const Bytes& pixels, unsigned char imageType = 2) {
    // The first 12 bytes of the 18-byte TGA header: no id, no colour map, the image type at index
    // 2, and zero colour-map and origin fields. Width and height follow at offsets 12 and 14, then
    // the bits per pixel and a descriptor giving 8 alpha bits for 32-bit images.
    Bytes file = {0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putLittleEndian(file, static_cast<std::uint32_t>(width), 2);
    putLittleEndian(file, static_cast<std::uint32_t>(height), 2);
    file.push_back(static_cast<unsigned char>(bits));
    // Only 32-bit images declare alpha bits. For every other depth the descriptor is 0.
    file.push_back(bits == 32 ? 8 : 0);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Width and height are signed, so a case can store a negative, top-down height.
struct BmpLayout {
    std::int32_t width, height;
    int bitCount = 24;
    std::uint32_t gap = 0;         // bytes between the headers and the pixels
    std::int64_t claimedSize = -1; // the header's file size; -1 = the real one
    std::int64_t pixelOffset = -1; // -1 = right after the headers and the gap
};

// A BMP: `rows` as stored (BGR, each padded to 4 bytes, bottom-up).
Bytes bmp(const BmpLayout& layout, const Bytes& rows, const char* magic = "BM") {
    const std::uint32_t offset =
        static_cast<std::uint32_t>(layout.pixelOffset >= 0 ? layout.pixelOffset : 54 + layout.gap);
    const std::uint32_t size = static_cast<std::uint32_t>(
        layout.claimedSize >= 0 ? layout.claimedSize : 54 + layout.gap + rows.size());
    // The two magic bytes come first, then the file size, 4 reserved bytes and the pixel offset.
    // The information header follows: its own size of 40, the width, the height, 1 plane, the bit
    // count and no compression.
    Bytes file = {static_cast<unsigned char>(magic[0]), static_cast<unsigned char>(magic[1])};
    putLittleEndian(file, size, 4);
    putLittleEndian(file, 0, 4);
    putLittleEndian(file, offset, 4);
    putLittleEndian(file, 40, 4);
    putLittleEndian(file, static_cast<std::uint32_t>(layout.width), 4);
    putLittleEndian(file, static_cast<std::uint32_t>(layout.height), 4);
    putLittleEndian(file, 1, 2);
    putLittleEndian(file, static_cast<std::uint32_t>(layout.bitCount), 2);
    putLittleEndian(file, 0, 4); // no compression
    // Five zero fields make up the rest of the 40-byte information header.
    for (int i = 0; i < 5; ++i)
        putLittleEndian(file, 0, 4);
    // The gap is filled with 0xEE. A reader that ignored the pixel offset would pick these bytes
    // up, and the comparison would catch it.
    file.insert(file.end(), layout.gap, 0xEE); // not pixels: must not be read as such
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

Bytes truncated(Bytes bytes, size_t length) {
    // The Bytes argument is taken by value, so only this copy is cut.
    bytes.resize(length);
    return bytes;
}

class ImageTextureTest : public testkit::GraphicsTest {
protected:
    std::string write(const std::string& name, const Bytes& bytes) {
        // Returns the path of the written file, which is also the path the error messages must
        // name.
        return files_.write(name, std::string(bytes.begin(), bytes.end()));
    }
    testkit::TempDir files_;
};

// Each failure names the file and what is wrong with it.
TEST_F(ImageTextureTest, FailuresHaveTheirMessagesAndLeaveNoTexture) {
    const Bytes twoByTwo(2 * 2 * 3, 7);
    // Each 2-pixel row has 6 bytes of pixels and is padded to 8, so 16 bytes in all.
    const Bytes bmpRows(2 * 8, 7); // 2 x 2, rows of 6 bytes padded to 8
    const char* const notTga = "not an uncompressed true-colour TGA";
    const char* const tgaPixels = "a TGA needs at least one pixel of 24 or 32 bits";
    const char* const tgaShort = "the TGA holds fewer pixels than its header gives";
    const char* const notBmp = "not an uncompressed 24-bit BMP";
    const char* const bmpShort = "the BMP holds fewer pixels than its headers give";
    struct Case {
        std::string name;
        Bytes content;
        const char* reason;
    };
    // "header-cut.tga" stops at 15 of the 18 header bytes. "pixels-cut.tga" is one byte short of
    // its 12 pixel bytes. "huge.tga" claims 65535 × 65535 × 4 bytes. Among the BMP cases, 30 bytes
    // cut into the 54-byte headers, and 54 + 15 is one byte short of 16. "claims-more.bmp" states
    // a size of 170 for a 70-byte file. "claims-too-little.bmp" needs 8 rows of 24 bytes but
    // states a size of only 60.
    const Case cases[] = {
        {"image.png", twoByTwo, "neither a BMP nor a TGA"},
        {"short.tga", Bytes(10, 0), notTga},
        {"rle.tga", tga(2, 2, 24, twoByTwo, 10), notTga},
        {"header-cut.tga", truncated(tga(2, 2, 24, twoByTwo), 15), notTga},
        {"sixteen-bits.tga", tga(2, 2, 16, Bytes(8, 0)), tgaPixels},
        {"no-width.tga", tga(0, 2, 24, twoByTwo), tgaPixels},
        {"pixels-cut.tga", truncated(tga(2, 2, 24, twoByTwo), 18 + 11), tgaShort},
        {"huge.tga", tga(65535, 65535, 32, twoByTwo), tgaShort},
        {"short.bmp", Bytes(10, 0), "the BMP file header is cut short"},
        {"no-info.bmp", truncated(bmp({2, 2}, bmpRows), 30), "the BMP information header is cut short"},
        {"magic.bmp", bmp({2, 2}, bmpRows, "MB"), notBmp},
        {"bits.bmp", bmp({2, 2, 32}, bmpRows), notBmp},
        {"no-width.bmp", bmp({0, 2}, bmpRows), notBmp},
        {"top-down.bmp", bmp({2, -2}, bmpRows), notBmp},
        {"pixels-cut.bmp", truncated(bmp({2, 2}, bmpRows), 54 + 15), bmpShort},
        {"claims-more.bmp", bmp({2, 2, 24, 0, 54 + 16 + 100}, bmpRows), bmpShort},
        // The header's own sizes leave less room than the pixels need, whatever the file holds.
        {"claims-too-little.bmp", bmp({8, 8, 24, 0, 60}, Bytes(8 * 24, 7)), bmpShort},
        {"offset-past-end.bmp", bmp({2, 2, 24, 0, -1, 5000}, bmpRows), bmpShort},
        {"huge.bmp", bmp({1 << 30, 1 << 30}, bmpRows), bmpShort},
    };
    // Every refusal must throw runtime_error with exactly the given message. The check after it
    // requires that no OpenGL texture outlives the failure.
    const auto expectRefused = [](const std::string& path, const std::string& message) {
        try {
            Sablek::ImageTexture image(path);
            ADD_FAILURE() << path << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_TRUE(standin::liveTextures().empty()) << path;
    };
    for (const Case& c : cases) {
        const std::string path = write(c.name, c.content);
        // Files that open but cannot be decoded report "Cannot read image", the path, and the
        // reason.
        expectRefused(path, "Cannot read image " + path + ": " + c.reason);
    }
    // Files that do not open, or are no regular file: never waited on, never read.
    ::mkfifo((files_.path() + "/pipe.tga").c_str(), 0644);
    // Writing a file inside folder.bmp makes folder.bmp a directory.
    write("folder.bmp/inside", twoByTwo);
    const struct {
        const char* name;
        const char* reason;
    } unopened[] = {{"missing.tga", "No such file or directory"},
                    {"missing.bmp", "No such file or directory"},
                    {"pipe.tga", "a named pipe, not a regular file"},
                    {"folder.bmp", "a folder, not a regular file"}};
    for (const auto& c : unopened) {
        const std::string path = files_.path() + "/" + c.name;
        // These files report "Cannot open image" instead, with the reason they could not be
        // opened.
        expectRefused(path, "Cannot open image " + path + ": " + c.reason);
    }
}

TEST_F(ImageTextureTest, OddWidth24BitTgaReadsBackExactly) {
    // 3 x 2, BGR rows bottom-up.
    const Bytes stored = {0, 0, 255, 0, 255, 0, 255, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    Sablek::ImageTexture image(write("odd.tga", tga(3, 2, 24, stored)));
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 2);
    EXPECT_EQ(image.bitsPerPixel(), 24u);
    standin::Picture picture = standin::readTexture(image.texture());
    ASSERT_EQ(picture.width, 3);
    const std::vector<std::uint8_t> expected = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                                                30,  20, 10, 255, 60, 50,  40, 255, 90, 80, 70,  255};
    EXPECT_EQ(picture.rgba, expected);
}

TEST_F(ImageTextureTest, AlphaSurvivesIn32BitTga) {
    // Alpha is kept byte for byte, including 0 and 64, while the colour bytes swap: 1, 2, 3 reads
    // back as 3, 2, 1.
    const Bytes stored = {1, 2, 3, 0, 4, 5, 6, 64, 7, 8, 9, 128, 10, 11, 12, 255};
    Sablek::ImageTexture image(write("alpha.tga", tga(2, 2, 32, stored)));
    standin::Picture picture = standin::readTexture(image.texture());
    const std::vector<std::uint8_t> expected = {3, 2, 1, 0, 6, 5, 4, 64, 9, 8, 7, 128, 12, 11, 10, 255};
    EXPECT_EQ(picture.rgba, expected);
}

TEST_F(ImageTextureTest, PaddedBmpIsReadFromItsPixelOffset) {
    // 2 x 2: rows of 6 bytes and 2 of padding; 16 bytes lie between the headers and the pixels.
    const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 30, 20, 10, 0, 0};
    BmpLayout layout{2, 2};
    layout.gap = 16;
    // With a gap of 16 the pixel offset is 70. rowPadding is 8 − 6 = 2.
    Sablek::ImageTexture image(write("padded.bmp", bmp(layout, rows)));
    EXPECT_EQ(image.rowPadding(), 2);
    standin::Picture picture = standin::readTexture(image.texture());
    ASSERT_EQ(picture.width, 2);
    const std::vector<std::uint8_t> expected = {255, 0, 0,   255, 0,  255, 0,  255,
                                                0,   0, 255, 255, 10, 20,  30, 255};
    EXPECT_EQ(picture.rgba, expected);
}

TEST_F(ImageTextureTest, BmpRowsKeepTheirPaddingAfterTheSwap) {
    // 3 x 2: rows of 9 bytes of pixels and 3 of padding.
    Bytes rows;
    for (int row = 0; row < 2; ++row) {
        for (int pixel = 0; pixel < 3; ++pixel)
            rows.insert(rows.end(),
                        {static_cast<unsigned char>(pixel), 100, static_cast<unsigned char>(200 + row)});
        rows.insert(rows.end(), {0, 0, 0});
    }
    Sablek::ImageTexture image(write("three.bmp", bmp({3, 2}, rows)));
    EXPECT_EQ(image.rowPadding(), 3);
    ASSERT_EQ(image.pixels().size(), 24u);
    const Bytes expected = {200, 100, 0, 200, 100, 1, 200, 100, 2, 0, 0, 0,
                            201, 100, 0, 201, 100, 1, 201, 100, 2, 0, 0, 0};
    EXPECT_EQ(image.pixels(), expected);
}

TEST_F(ImageTextureTest, FormatFollowsTheFileNameNotTheFolder) {
    const Bytes stored = {0, 0, 255, 0, 255, 0, 255, 0, 0, 10, 20, 30};
    // A TGA in a folder whose name holds ".bmp".
    Sablek::ImageTexture inFolder(write("skins.bmp/panel.tga", tga(2, 2, 24, stored)));
    EXPECT_EQ(inFolder.width(), 2);
    // ".bmp" anywhere in the file's name makes it a bitmap, before ".tga".
    const Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 30, 20, 10, 0, 0};
    // With ".bmp" earlier in the name, BMP contents load, and TGA contents under the same kind of
    // name are refused.
    Sablek::ImageTexture bitmap(write("panel.bmp.tga", bmp({2, 2}, rows)));
    EXPECT_EQ(bitmap.rowPadding(), 2);
    EXPECT_THROW(Sablek::ImageTexture(write("other.bmp.tga", tga(2, 2, 24, stored))), std::runtime_error);
}

TEST_F(ImageTextureTest, DestructionDeletesTheTexture) {
    GLuint texture = 0;
    {
        // A 1 × 1 24-bit TGA. Its texture must exist while the image does and be deleted with it.
        Sablek::ImageTexture image(write("one.tga", tga(1, 1, 24, {1, 2, 3})));
        texture = static_cast<GLuint>(image.texture());
        ASSERT_TRUE(glIsTexture(texture));
    }
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_TRUE(standin::liveTextures().empty());
}

} // namespace
