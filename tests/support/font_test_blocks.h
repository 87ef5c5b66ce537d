// The fixture fonts of the 2D tests: blocks A and B written with the
// fixture pixel font at the font table's indices (fonts 0, 5, 6, 10, 12 in
// A; 8, 18, 20 and 22 in B, font 20 with a base line height of 0), opened
// from a temporary data folder through the file layer, and a FontManager
// on them installed as TheFontManager.
//
// Header only: the test programs that include it link the 2D layer.
#pragma once

#include <memory>

#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/text/font_manager.h"
#include "platform/file/file_system.h"
#include "support/font_block_writer.h"
#include "support/temp_dir.h"

namespace velmora::test {

inline FontBlockFont FixtureFont(int entry, uint16_t baseLine = 7) {
    FontBlockFont f;
    f.entry = entry;
    f.glyphs = FixturePixelFont();
    f.baseLineHeight = baseLine;
    return f;
}

// extra: further font entries of the block (fonts a test needs besides
// the usual ones).
inline std::vector<uint8_t> FixtureFontBlockA(const std::vector<int>& extra = {}) {
    FontBlockBuilder a;
    for (int entry : {95, 383, 479, 967, 1163}) a.AddFont(FixtureFont(entry));
    for (int entry : extra) a.AddFont(FixtureFont(entry));
    return a.Bytes();
}

inline std::vector<uint8_t> FixtureFontBlockB(const std::vector<int>& extra = {}) {
    FontBlockBuilder b;
    for (int entry : {195, 293, 607, 703}) b.AddFont(FixtureFont(entry));
    b.AddFont(FixtureFont(415, 0));
    for (int entry : extra) b.AddFont(FixtureFont(entry));
    return b.Bytes();
}

// Writes both blocks as "rdata\Font16A.blk" and "rdata\Font16B.blk" under
// dir, mounts dir as the file layer's root, opens them and makes the
// manager.
class FixtureFonts {
public:
    explicit FixtureFonts(const TempDir& dir, const std::vector<int>& extraA = {}, const std::vector<int>& extraB = {})
        : FixtureFonts(dir, FixtureFontBlockA(extraA), FixtureFontBlockB(extraB)) {}
    // The same with blocks of the test's own.
    FixtureFonts(const TempDir& dir, const std::vector<uint8_t>& blockA, const std::vector<uint8_t>& blockB) {
        dir.Write("rdata/Font16A.blk", blockA);
        dir.Write("rdata/Font16B.blk", blockB);
        CloseArtBlockFile();
        FileSystem::Create(dir.Path());
        a_.Open("rdata\\Font16A.blk");
        b_.Open("rdata\\Font16B.blk");
        manager_ = std::make_unique<FontManager>(&a_, &b_);
        TheFontManager = manager_.get();
    }
    ~FixtureFonts() {
        TheFontManager = nullptr;
        manager_.reset();
        a_.Release();
        b_.Release();
        CloseArtBlockFile();
        FileSystem::Destroy();
    }
    FixtureFonts(const FixtureFonts&) = delete;
    FixtureFonts& operator=(const FixtureFonts&) = delete;

    FontManager& Fonts() { return *manager_; }
    ArtBlock& A() { return a_; }
    ArtBlock& B() { return b_; }

private:
    ArtBlock a_;
    ArtBlock b_;
    std::unique_ptr<FontManager> manager_;
};

}  // namespace velmora::test
