/*
 * Checks fileCrc32 against the standard CRC-32 check values and against Boost's crc_32_type over
 * random data. It also checks that hashing starts from the stream's current position and that a
 * read failure throws a runtime_error with a fixed message.
 */
#include "navdb/FileCrc32.h"

#include "NavdataFolder.h"

#include <boost/crc.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

using Corvane::Database::fileCrc32;

namespace {
std::uint32_t crcOf(const std::string& bytes) {
    std::istringstream stream(bytes);
    // The seed is 1 here and 0 in the position test, yet both expect 0xCBF43926, so the passed
    // value acts only as output.
    std::uint32_t crc = 1;
    fileCrc32(stream, crc);
    return crc;
}
} // namespace

TEST(FileCrc32, GivesTheStandardCheckValues) {
    EXPECT_EQ(crcOf("123456789"), 0xCBF43926u);
    EXPECT_EQ(crcOf(""), 0u);
    EXPECT_EQ(crcOf("a"), 0xE8B7BE43u);
}

TEST(FileCrc32, AgreesWithAReferenceOverChunkBoundaries) {
    // A fixed seed makes each run hash the same bytes, so a failure repeats.
    std::mt19937 random(7);
    // Lengths around the 8192-byte chunks and the eight-byte steps.
    for (std::size_t length : {1u, 7u, 8u, 9u, 8191u, 8192u, 8193u, 16384u + 5u, 100000u}) {
        std::string bytes(length, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        boost::crc_32_type reference;
        reference.process_bytes(bytes.data(), bytes.size());
        EXPECT_EQ(crcOf(bytes), reference.checksum()) << length;
    }
}

TEST(FileCrc32, StartsAtTheStreamsPosition) {
    std::istringstream stream("xx123456789");
    // Skipping "xx" leaves exactly "123456789", whose checksum is the standard check value.
    stream.seekg(2);
    std::uint32_t crc = 0;
    fileCrc32(stream, crc);
    EXPECT_EQ(crc, 0xCBF43926u);
}

TEST(FileCrc32, AReadErrorIsARuntimeError) {
    navdbtest::NavdataFolder folder;
    // A folder opens as a file here but cannot be read.
    std::ifstream folderStream(folder.cache(), std::ios::binary);
    ASSERT_TRUE(folderStream.is_open());
    std::uint32_t crc = 0;
    try {
        fileCrc32(folderStream, crc);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Error reading file for CRC generation.");
    }
}
