// The block-reading stream gives TagLib exactly the file's bytes, however it
// seeks and in whatever pieces it reads.
#include "app/import/ReadOnlyFileStream.h"

#include "tests/app/import/SongFixtures.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>

namespace {

using quavera::importer::ReadOnlyFileStream;
using quavera::test::TemporaryFolder;

std::string randomBytes(size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (auto& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Holds no state; the parameter is the number of bytes asked for in each read.
class ReadOnlyFileStreamTest : public ::testing::TestWithParam<unsigned long> {};

TEST_P(ReadOnlyFileStreamTest, ReadsTheFileInAnyPieceSize) {
    TemporaryFolder folder;
    const std::string bytes = randomBytes(100'003); // three blocks and a bit
    // The unnamed ofstream is destroyed at the end of the statement, which flushes and closes the
    // file before the stream opens it.
    std::ofstream(folder / "file.bin", std::ios::binary) << bytes;
    ReadOnlyFileStream stream(folder / "file.bin");
    ASSERT_TRUE(stream.isOpen());
    EXPECT_EQ(stream.length(), static_cast<long>(bytes.size()));
    std::string read;
    // Only an empty piece ends the loop. A short one is still data: in pieces of 7 the last holds
    // the single byte left after 14,286 full ones.
    for (TagLib::ByteVector piece; !(piece = stream.readBlock(GetParam())).isEmpty();)
        read.append(piece.data(), piece.size());
    EXPECT_EQ(read, bytes);
    EXPECT_EQ(stream.tell(), static_cast<long>(bytes.size()));
}

// The sizes run from a single byte, over 50,000, which is no multiple of 32,768, to 1,048,576,
// which takes the whole file at once.
INSTANTIATE_TEST_SUITE_P(PieceSizes, ReadOnlyFileStreamTest,
                         ::testing::Values(1ul, 7ul, 4096ul, 32768ul, 50000ul, 1ul << 20));

TEST(ReadOnlyFileStream, SeeksFromEveryOrigin) {
    TemporaryFolder folder;
    const std::string bytes = randomBytes(70'000);
    std::ofstream(folder / "file.bin", std::ios::binary) << bytes;
    ReadOnlyFileStream stream(folder / "file.bin");
    // The position stays where each read ended and carries over to the next call, so the checks
    // below depend on their order.
    const auto readAt = [&](long offset, TagLib::IOStream::Position from, unsigned long n) {
        stream.seek(offset, from);
        const TagLib::ByteVector piece = stream.readBlock(n);
        return std::string(piece.data(), piece.size());
    };
    // Asks for 200 bytes where only 128 are left, and gets those 128.
    EXPECT_EQ(readAt(-128, TagLib::IOStream::End, 200), bytes.substr(bytes.size() - 128));
    // Runs from 32,760 to 32,780 and so across the 32,768 mark.
    EXPECT_EQ(readAt(32760, TagLib::IOStream::Beginning, 20), bytes.substr(32760, 20));
    // Starts from 32,780, where the read before ended; 30 back is 32,750.
    EXPECT_EQ(readAt(-30, TagLib::IOStream::Current, 10), bytes.substr(32750, 10));
    // Past the end nothing is read; the next line shows that the stream can still go back.
    EXPECT_EQ(readAt(10, TagLib::IOStream::End, 10), "");
    EXPECT_EQ(readAt(0, TagLib::IOStream::Beginning, 5), bytes.substr(0, 5));
}

TEST(ReadOnlyFileStream, RefusesToWrite) {
    TemporaryFolder folder;
    std::ofstream(folder / "file.bin", std::ios::binary) << "unchanged";
    {
        ReadOnlyFileStream stream(folder / "file.bin");
        EXPECT_TRUE(stream.readOnly());
        // Had either call worked it would show: the write alone would leave "writtened", the cut
        // only two bytes.
        stream.writeBlock("written");
        stream.truncate(2);
    }
    // Read after the block has closed the stream, so that a write held back until then would be
    // seen too.
    std::ifstream in(folder / "file.bin");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "unchanged");
}

TEST(ReadOnlyFileStream, IsClosedForAFolderOrNothing) {
    TemporaryFolder folder;
    // POSIX lets a folder be opened for reading, so a successful open alone does not prove that
    // there is a file.
    EXPECT_FALSE(ReadOnlyFileStream(folder.path().string()).isOpen());
    EXPECT_FALSE(ReadOnlyFileStream(folder / "absent").isOpen());
}

} // namespace
