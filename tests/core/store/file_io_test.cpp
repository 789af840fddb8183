/*
 * Checks the file helpers: reads past the end are filled with zeros, lengths and whole reads give
 * nothing for a missing file, and only an existing regular file counts as ordinary.
 */
#include "core/store/file_io.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace velmora::store {
namespace {

TEST(StoreFileIo, ReadsPastTheEndAsZeros) {
    testing::TempDir dir;
    const auto path = dir.path() / "file.bin";
    testing::WriteFile(path, {1, 2, 3, 4});
    // Offset 2 of a 4-byte file gives bytes 3 and 4, then two zeros for the part past the end.
    EXPECT_EQ(ReadBytesAt(path, 2, 4), (Bytes{3, 4, 0, 0}));
    EXPECT_EQ(ReadBytesAt(path, 100, 2), (Bytes{0, 0}));
    EXPECT_EQ(FileLength(path), 4u);
}

TEST(StoreFileIo, MissingFilesAndFoldersAreNotOrdinaryFiles) {
    testing::TempDir dir;
    EXPECT_FALSE(IsOrdinaryFile(dir.path()));
    EXPECT_FALSE(IsOrdinaryFile(dir.path() / "missing"));
    EXPECT_FALSE(IsOrdinaryFile(""));
    EXPECT_FALSE(ReadWholeFile(dir.path() / "missing").has_value());
    EXPECT_FALSE(FileLength(dir.path() / "missing").has_value());
}

}  // namespace
}  // namespace velmora::store
