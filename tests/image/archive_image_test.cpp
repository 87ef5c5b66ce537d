// Pictures come from the game's archives as well as from loose files: the
// readers go through the file layer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "image/image_file.h"
#include "image/lbm_file.h"
#include "image_test_util.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "support/pcx_writer.h"
#include "support/zpr_writer.h"

namespace velmora {
namespace {

class CountingObserver : public FileObserver {
public:
    void OnFileData(int direction, const char* name, long bytes) override {
        if (direction == 1) {
            names.push_back(name);
            total += bytes;
        }
    }
    std::vector<std::string> names;
    long total = 0;
};

TEST(ArchiveImageTest, PicturesLoadFromArchivesAndLooseFilesThroughTheFileLayer) {
    testing::TempDir dir;
    const std::vector<uint8_t> palette = testing::TestPalette();
    std::vector<uint8_t> pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 7);
    const std::vector<uint8_t> lbm = BuildLbmFile(pixels.data(), palette.data(), 40, 30);
    testing::PcxFixture pcx;
    pcx.width = 40;
    pcx.height = 30;
    pcx.bytesPerLine = 40;
    pcx.pixels = pixels;
    pcx.palette = palette;

    test::ZprWriter archive;
    archive.AddLh5(".\\orvinart\\radar.lbm", lbm);
    archive.AddStored(".\\pics\\title.pcx", testing::BuildPcx(pcx));
    ASSERT_EQ(mkdir(dir.File("DATA").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    ASSERT_TRUE(archive.WriteFile(dir.File("DATA/DATA0000.ZPR")));

    FileSystem* files = FileSystem::Create(dir.Path());
    ASSERT_NE(files, nullptr);
    CountingObserver observer;
    AddFileObserver(&observer);

    testing::ImagePtr fromLbm(LoadImageFile(nullptr, ".\\ORVINART\\Radar.LBM"));
    ASSERT_NE(fromLbm, nullptr);
    EXPECT_EQ(testing::Pixels(*fromLbm), pixels);
    testing::ImagePtr fromPcx(LoadImageFile(nullptr, ".\\pics\\title.pcx"));
    ASSERT_NE(fromPcx, nullptr);
    EXPECT_EQ(testing::Pixels(*fromPcx), pixels);
    EXPECT_EQ(observer.names.size(), 2u);
    EXPECT_EQ(observer.total, long(lbm.size() + testing::BuildPcx(pcx).size()));

    // Written pictures land as loose files under the root, Windows names
    // and all, and read back the same.
    ASSERT_EQ(WriteLbmFile(".\\out\\radar.lbm", pixels.data(), palette.data(), 40, 30), 0);
    EXPECT_EQ(testing::ReadBytes(dir.File("out/radar.lbm")), lbm);
    testing::ImagePtr back(LoadImageFile(nullptr, "out\\RADAR.lbm"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(testing::Pixels(*back), pixels);

    RemoveFileObserver(&observer);
    // Back to the file layer the other tests of this program use.
    ASSERT_NE(FileSystem::Create("/"), nullptr);
}

}  // namespace
}  // namespace velmora
