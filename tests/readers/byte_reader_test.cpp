// The buffered byte reader over a file: reads across buffer boundaries, the end of the
// file, and seeks after the end has been reached (the reader remembers the end, so a seek
// must make it read again).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/dos.h"
#include "readers/byte_reader.h"

namespace {

class ByteReaderFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("kaleidon-bytes-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        MutableConfig().drives = {DriveMapping{'C', folder_.string()}};
        DosReset("");
        // Longer than two buffers, so reads and seeks cross buffer boundaries.
        bytes_.resize(2 * kByteReaderBufferSize + 1000);
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<uint8_t>(i * 7 + i / 256);
        std::ofstream(folder_ / "DATA.BIN", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
        ASSERT_TRUE(ByteReaderOpen(reader_, "C:\\DATA.BIN"));
    }
    void TearDown() override
    {
        ByteReaderClose(reader_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::vector<uint8_t> bytes_;
    ByteReader reader_;
};

TEST_F(ByteReaderFileTest, ReadsToTheEndAndStaysThere)
{
    std::vector<uint8_t> got(bytes_.size() + 50);
    EXPECT_EQ(ReadBytes(reader_, got.data(), got.size()), bytes_.size());
    got.resize(bytes_.size());
    EXPECT_EQ(got, bytes_);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadByte(reader_), -1);
    EXPECT_EQ(SkipBytes(reader_, 10), 0u);
    EXPECT_EQ(TellOffset(reader_), bytes_.size());
}

TEST_F(ByteReaderFileTest, SeeksAfterTheEndReadAgain)
{
    uint8_t sink[64];
    while (ReadBytes(reader_, sink, sizeof sink) > 0) {
    }
    ASSERT_EQ(ReadByte(reader_), -1);

    // Offsets in the last buffer (in hand) and in earlier ones (read again from the file).
    for (uint64_t offset : {uint64_t{bytes_.size() - 3}, uint64_t{10}, uint64_t{kByteReaderBufferSize + 5},
                            uint64_t{bytes_.size() - 1}, uint64_t{0}}) {
        SCOPED_TRACE(offset);
        ASSERT_TRUE(SeekTo(reader_, offset));
        std::vector<uint8_t> rest(bytes_.size());
        size_t count = ReadBytes(reader_, rest.data(), rest.size());
        ASSERT_EQ(count, bytes_.size() - offset);
        EXPECT_TRUE(std::equal(rest.begin(), rest.begin() + static_cast<long>(count), bytes_.begin() + static_cast<long>(offset)));
        EXPECT_EQ(ReadByte(reader_), -1);
    }
    EXPECT_FALSE(SeekTo(reader_, bytes_.size() + 1));
    uint64_t size = 0;
    ASSERT_TRUE(ByteReaderSize(reader_, size));
    EXPECT_EQ(size, bytes_.size());
}

}  // namespace
