/*
 * Pins down the names under which cuts and shapes are cached, for the most part by comparing built
 * strings with literal ones, and the longest directory a ModelManager keeps.
 */
#include "world/model_cache_name.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "world/model_manager.h"

namespace velmora {
namespace {

// A placement: scale s on the diagonal, translation (x, y, z).
void PlacementAt(float m[16], float x, float z, float s) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    m[0] = m[5] = m[10] = s;
    m[15] = 1.0f;
    m[12] = x;
    m[13] = 12.0f;
    m[14] = z;
}

TEST(ModelCacheName, SliceNamesFromTranslationAndScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // S is three times s here. The name holds x and z cut to whole numbers in four hex digits
    // each: a larger positive value keeps its first four (70000 is 0x11170, giving 1117), a
    // negative one its last four (-2 is 0xfffffffe, giving fffe). Small S is multiplied by 8, so 3
    // becomes 24 or 0x18; 300 is 0x12c and keeps 12.
    const struct {
        float x, z, s;
        const char* extension;
        const char* name;
    } cases[] = {
        {300.7f, -2.0f, 1.0f, ".m", "012cfffe.m18"},  // S 3 -> 24
        {-1.0f, 0.0f, 4.0f, ".p", "ffff0000.p0c"},    // S 12 stays
        {70000.0f, 5.0f, 1.0f, ".m", "11170005.m18"}, // cut to the first 4
        {0.0f, 0.0f, 0.0f, ".m", "00000000.m00"},     // S 0 is not scaled
        {3e9f, -3e9f, 100.0f, ".m", "7fff0000.m12"},  // saturated, S 300 cut
        {nan, inf, nan, ".p", "00007fff.p00"},
    };
    for (const auto& c : cases) {
        float m[16];
        PlacementAt(m, c.x, c.z, c.s);
        EXPECT_EQ(BuildCacheName(m, c.extension), c.name) << c.x << " " << c.z << " " << c.s;
    }
}

TEST(ModelCacheName, AVerticalMoveKeepsTheName) {
    float a[16], b[16];
    PlacementAt(a, 40.0f, 80.0f, 1.0f);
    PlacementAt(b, 40.0f, 80.0f, 1.0f);
    b[13] = 900.0f;
    EXPECT_EQ(BuildCacheName(a, ".m"), BuildCacheName(b, ".m"));
}

TEST(ModelCacheName, ShapeNamesUseTheLastEightCharactersAndTheKindInHex) {
    EXPECT_EQ(BuildShapeCacheName("rock", 2), "rock.H2");
    EXPECT_EQ(BuildShapeCacheName("mountain_big", 10), "tain_big.Ha");
    EXPECT_EQ(BuildShapeCacheName("abcdefgh", 255), "abcdefgh.Hff");
    EXPECT_EQ(BuildShapeCacheName(nullptr, 0), ".H0");
}

TEST(ModelCacheName, ATooLongDirectoryGivesNoCacheDirectory) {
    ModelManager bank;
    // 139 characters are kept and 140 are dropped whole, not shortened. SetName returns 1 both
    // times, so only Name tells them apart.
    const std::string fits(139, 'd');
    EXPECT_EQ(bank.SetName(fits.c_str()), 1);
    EXPECT_EQ(std::string(bank.Name()), fits);
    const std::string over(140, 'd');
    EXPECT_EQ(bank.SetName(over.c_str()), 1);
    EXPECT_EQ(std::string(bank.Name()), "");
    bank.SetName("worlds/one");
    bank.SetName(nullptr);
    EXPECT_EQ(std::string(bank.Name()), "");
}

}  // namespace
}  // namespace velmora
