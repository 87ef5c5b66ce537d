#include "gui/art/art_file_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/file/file_system.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// The held art file belongs to the file layer that opened it; the layer
// deletes its open files with itself. The cache must not read, rewind or
// close that file after the layer is gone.
class ArtFileCacheTest : public ::testing::Test {
protected:
    void TearDown() override {
        CloseArtBlockFile();
        FileSystem::Destroy();
    }
    static std::string ReadAll() {
        std::string text(size_t(ArtFileSize()), '\0');
        if (!ArtFileRead(0, text.data(), text.size())) return "(unread)";
        return text;
    }
    test::TempDir first_, second_;
};

TEST_F(ArtFileCacheTest, AFileOfADestroyedLayerIsForgottenAndTheNextLayerServesTheName) {
    first_.Write("rdata/art.blk", std::string("first layer"));
    second_.Write("rdata/art.blk", std::string("the second one"));

    ASSERT_NE(FileSystem::Create(first_.Path()), nullptr);
    ASSERT_TRUE(ArtFileOpen("rdata\\art.blk"));
    EXPECT_EQ(ReadAll(), "first layer");
    const int32_t opens = ArtFileOpenCount();

    // Replaced by another layer: the same name is a new open there (the
    // old stream is neither rewound nor closed; under the address
    // sanitizer either would be a use after free).
    ASSERT_NE(FileSystem::Create(second_.Path()), nullptr);
    ASSERT_TRUE(ArtFileOpen("rdata\\art.blk"));
    EXPECT_EQ(ArtFileOpenCount(), opens + 1);
    EXPECT_EQ(ReadAll(), "the second one");

    // Destroyed with no layer after it: nothing is held any more.
    FileSystem::Destroy();
    EXPECT_EQ(ArtFileSize(), 0u);
    char byte = 0;
    EXPECT_FALSE(ArtFileRead(0, &byte, 1));
    CloseArtBlockFile();
}

TEST_F(ArtFileCacheTest, TheSameLayerKeepsTheStreamForTheSameName) {
    first_.Write("rdata/art.blk", std::string("kept"));
    ASSERT_NE(FileSystem::Create(first_.Path()), nullptr);
    ASSERT_TRUE(ArtFileOpen("rdata\\art.blk"));
    const int32_t opens = ArtFileOpenCount();
    ASSERT_TRUE(ArtFileOpen("rdata\\art.blk"));
    EXPECT_EQ(ArtFileOpenCount(), opens);
    EXPECT_EQ(ReadAll(), "kept");
}

}  // namespace
}  // namespace velmora
