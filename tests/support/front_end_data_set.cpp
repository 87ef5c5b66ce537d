#include "support/front_end_data_set.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gui/text/font_table.h"
#include "support/art_block_writer.h"
#include "support/font_block_writer.h"
#include "support/gamedata_writer.h"
#include "support/pixel_caption.h"
#include "support/scrub_writer.h"
#include "support/sound_bank_writer.h"
#include "support/wav_writer.h"

namespace velmora::test {

// In capitals: the data set's pixel font has no small letters.
const char* const kDataTooltips[4] = {"START A GAME", "BUILD A FORTRESS", "UNIT LIBRARY", "OPTIONS"};
const char* const kDataButtonCaptions[4] = {"PLAY", "BUILD", "LIBRARY", "OPTIONS"};
const char* const kDataStartRows[7] = {"SET UP A GAME", "CAREER", "LOAD A SAVED GAME", "NETWORK GAME",
                                       "TRAINING", "-", "MAIN MENU"};
const char* const kDataBannerWords[3] = {"VELMORA", "FORTRESSES OF THE SKY", "BUILD - FLY - FIGHT"};
const char* const kDataTutorialRows[4] = {"TRAINING", "MAIN MENU", "-", "NEVER SHOW THIS AGAIN"};

namespace {

constexpr uint16_t kKey = 0x03E0;

int W(const DisplayRect& r) { return r.right - r.left; }
int H(const DisplayRect& r) { return r.bottom - r.top; }

std::vector<uint16_t> Plain(int w, int h, uint16_t colour) {
    return std::vector<uint16_t>(size_t(w) * size_t(h), colour);
}

// A rectangle with a lighter 2-pixel edge.
std::vector<uint16_t> Framed(int w, int h, uint16_t fill, uint16_t edge) {
    std::vector<uint16_t> p = Plain(w, h, fill);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) p[size_t(y * w + x)] = edge;
    return p;
}

uint16_t Lighter(uint16_t c) {
    const int r = std::min(31, ((c >> 10) & 31) + 8), g = std::min(31, ((c >> 5) & 31) + 8),
              b = std::min(31, (c & 31) + 8);
    return uint16_t((r << 10) | (g << 5) | b);
}

// The title's name plate: a plate of the night sky's blue (lighter towards
// its foot) in a gold rim, the game's name large in gold and the banner's
// motto small under it. The plate is held while the title waits; over its
// ten frames a gleam runs along the name from left to right.
constexpr int kNameScale = 4;
constexpr uint16_t kNameShadow = 0x0421;

std::vector<uint16_t> NamePlate(int w, int h, int frame) {
    std::vector<uint16_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            p[size_t(y * w + x)] = rim ? kDataTitle : uint16_t((2 << 10) | ((3 + y / 12) << 5) | (8 + y / 6));
        }
    const std::string name = kDataBannerWords[0];
    const int nameTop = 6;
    const int nameWidth = PixelTextWidth(name, kNameScale), nameLeft = (w - nameWidth) / 2;
    DrawPixelText(p, w, nameLeft, nameTop, name, kNameScale, kDataTitle, kNameShadow);
    const std::string motto = kDataBannerWords[1];
    DrawPixelText(p, w, (w - PixelTextWidth(motto, 1)) / 2, nameTop + 7 * kNameScale + 8, motto, 1, 0x7FFF,
                  kNameShadow);
    if (frame > 0) {
        const int centre = nameLeft + nameWidth * (frame - 1) / 8;
        for (int y = 2; y < h - 2; ++y)
            for (int x = std::max(2, centre - 10); x < std::min(w - 2, centre + 10); ++x)
                if (p[size_t(y * w + x)] == kDataTitle) p[size_t(y * w + x)] = 0x7FFF;
    }
    return p;
}

// One image placed at a position: a shared entry pointing at its pixels.
struct Placed {
    DisplayRect place;
    std::vector<uint16_t> pixels;
};

// A block of labels 0..count-1; labels without art are header-only.
std::vector<uint8_t> PlacedBlock(int count, const std::vector<std::pair<int, Placed>>& art) {
    ArtBlockWriter w;
    std::vector<int> owner(size_t(count), -1);
    for (size_t i = 0; i < art.size(); ++i) owner[size_t(art[i].first)] = int(i);
    for (int label = 0; label < count; ++label) {
        const int o = owner[size_t(label)];
        if (o < 0) {
            w.AddHeaderOnly("none");
            continue;
        }
        const Placed& p = art[size_t(o)].second;
        w.AddSharedImage("placed", uint32_t(count + o), W(p.place), H(p.place), 16, 4, uint16_t(p.place.left),
                         uint16_t(p.place.top));
    }
    for (const auto& a : art)
        w.AddImage("art", W(a.second.place), H(a.second.place), 16, 4, PixelBytes16(a.second.pixels));
    return w.Bytes();
}

// An arrow cursor, its tip at (tip, tip), where the shell holds the
// cursor's hot spot, and 12 rows of it under the tip; keyed outside the
// arrow.
std::vector<uint16_t> Arrow(uint16_t colour, int tip) {
    const int side = tip + 12;
    std::vector<uint16_t> p = Plain(side, side, kKey);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x <= y; ++x) p[size_t((tip + y) * side + tip + x)] = colour;
    return p;
}

// The refusing cursor: a cross of 15 x 15, its middle at the hot spot (7, 7).
std::vector<uint16_t> Cross(uint16_t colour) {
    constexpr int kSide = 15;
    std::vector<uint16_t> p = Plain(kSide, kSide, kKey);
    for (int i = 0; i < kSide; ++i) {
        p[size_t(i * kSide + i)] = colour;
        p[size_t(i * kSide + kSide - 1 - i)] = colour;
    }
    return p;
}

std::vector<uint8_t> MartBlock(const FrontEndPlaces& places) {
    std::vector<std::pair<int, Placed>> art;
    // The shell loads image 1 (the arrow) and image 5 (refusing) with their
    // hot spot at (7, 7), image 3 (pointing) at (0, 0).
    art.push_back({1, {{0, 0, 19, 19}, Arrow(0x7FFF, 7)}});
    art.push_back({3, {{0, 0, 12, 12}, Arrow(kDataTitle, 0)}});
    art.push_back({5, {{0, 0, 15, 15}, Cross(kDataStrip)}});
    // The backdrop: sky over ground.
    std::vector<uint16_t> backdrop = Plain(640, 480, kDataSky);
    if (places.skyBands)
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 640; ++x) backdrop[size_t(y * 640 + x)] = uint16_t(kDataSky + (y / 20) * 0x0021);
    for (int y = 300; y < 480; ++y)
        for (int x = 0; x < 640; ++x) backdrop[size_t(y * 640 + x)] = kDataGround;
    art.push_back({6, {{0, 0, 640, 480}, backdrop}});
    // The strip: a banner of words that scrolls round, each word centred in
    // its own share of the strip so that the wrap never cuts one; a lighter
    // rule above and below.
    const int stripW = W(places.strip), stripH = H(places.strip);
    std::vector<uint16_t> strip = Plain(stripW, stripH, kDataStrip);
    for (int x = 0; x < stripW; ++x) {
        strip[size_t(x)] = Lighter(kDataStrip);
        strip[size_t((stripH - 1) * stripW + x)] = Lighter(kDataStrip);
    }
    const int shares = int(std::size(kDataBannerWords));
    for (int i = 0; i < shares; ++i) {
        const int left = stripW * i / shares, right = stripW * (i + 1) / shares;
        const int x = left + (right - left - PixelTextWidth(kDataBannerWords[i], 1)) / 2;
        DrawPixelText(strip, stripW, x, (stripH - 7) / 2, kDataBannerWords[i], 1, 0x7FE0, 0);
    }
    art.push_back({7, {places.strip, strip}});
    // The title: the game's name plate, ten frames.
    for (int f = 0; f < 10; ++f) art.push_back({8 + f, {places.title, NamePlate(W(places.title), H(places.title), f)}});
    return PlacedBlock(18, art);
}

// The main menu's captions: two screen pixels a font pixel.
constexpr int kButtonCaptionScale = 2;

std::vector<uint8_t> ServartBlock(const FrontEndPlaces& places) {
    struct Button {
        int first, frames, rest;
    } const buttons[4] = {{29, 5, 35}, {17, 12, 37}, {0, 7, 39}, {7, 10, 41}};
    std::vector<std::pair<int, Placed>> art;
    for (int b = 0; b < 4; ++b) {
        const DisplayRect& r = places.buttons[b];
        const DisplayRect& face = places.faces[b];
        const int fx = face.left - r.left, fy = face.top - r.top;
        for (int f = 0; f < buttons[b].frames; ++f) {
            // Each frame lighter at its top as it is pressed further.
            std::vector<uint16_t> look = Framed(W(face), H(face), kDataButtons[b], Lighter(kDataButtons[b]));
            for (int y = 0; y < f * 2 && y < H(face); ++y)
                for (int x = 0; x < W(face); ++x) look[size_t(y * W(face) + x)] = Lighter(kDataButtons[b]);
            if (places.captions)
                DrawPixelCaption(look, W(face), H(face), kDataButtonCaptions[b], kButtonCaptionScale, 0x7FFF, 0);
            std::vector<uint16_t> frame = Plain(W(r), H(r), kKey);
            for (int y = 0; y < H(face); ++y)
                for (int x = 0; x < W(face); ++x)
                    frame[size_t((fy + y) * W(r) + fx + x)] = look[size_t(y * W(face) + x)];
            art.push_back({buttons[b].first + f, {r, frame}});
        }
        const DisplayRect base{face.left, face.bottom - 6, face.right, face.bottom};
        art.push_back({buttons[b].rest, {base, Plain(W(base), H(base), Lighter(kDataButtons[b]))}});
    }
    return PlacedBlock(42, art);
}

std::vector<uint8_t> FileBlock(const FrontEndPlaces& places) {
    return PlacedBlock(2, {{1, {places.panel, Framed(W(places.panel), H(places.panel), kDataPanel, 0x7FFF)}}});
}

// The ink of a font of the legible set: the highlight fonts of the font
// groups (1, 6, 8, 11, 14, 17) yellow, the unavailable font (4) grey, the
// others white.
uint8_t LegibleInk(int id) {
    if (id == 4) return kFontGreyInk;
    for (int highlight : {1, 6, 8, 11, 14, 17})
        if (highlight == id) return kFontHighlightInk;
    return kFontInk;
}

// Every font the table defines, each with every glyph (a font whose record
// lies too close after the previous one for its glyphs to fit between them
// has them after the block's last record). legible: the demo set's fonts,
// each in its ink, with room under the base line for the tails of g, j, p,
// q and y, and a blank column after each glyph where the font is drawn
// with no extra spacing, so that no two letters of a word touch.
std::vector<uint8_t> FontBlock(int block, const std::vector<PixelGlyph>& glyphs, bool legible) {
    FontBlockBuilder b;
    for (int id = 0; id < MAX_FONT_COUNT; ++id) {
        const FontDefinition& d = FontDefinitionOf(id);
        if (!d.defined || d.block != block) continue;
        FontBlockFont f;
        f.entry = d.entry;
        f.glyphs = glyphs;
        if (legible) {
            f.ink = LegibleInk(id);
            f.baseLineHeight = kDemoFontLineHeight;
            for (PixelGlyph& g : f.glyphs)
                for (std::string& row : g.rows) row.append(size_t(std::max(0, 1 - d.extraSpacing)), '.');
        }
        b.AddFont(f);
    }
    return b.Bytes();
}

std::vector<uint8_t> ScrubFile() {
    ScrubWriter scrub;
    scrub.AddPage(StringListPage(FrontEndStringLists()));
    for (int page = 1; page < 4; ++page) scrub.AddPage(StringListPage({{"-"}}));
    return scrub.Bytes();
}

// A short tone of 16-bit mono samples.
std::vector<uint8_t> Tone(double hertz, int milliseconds, double level) {
    WavSpec spec;
    spec.channels = 1;
    const int n = 22050 * milliseconds / 1000;
    std::vector<int16_t> samples(size_t(n), 0);
    for (int i = 0; i < n; ++i)
        samples[size_t(i)] = int16_t(level * 32767.0 * std::sin(2.0 * 3.14159265358979 * hertz * i / 22050.0));
    return MakeWav(spec, Pcm16(samples));
}

std::vector<uint8_t> ShellBank() {
    BankSpec spec;
    spec.samples = {{"click"}, {"refuse"}, {"press"}};
    for (int key = 0; key < 10; ++key) {
        const int16_t sample = key == 1 ? 1 : key >= 4 ? 2 : 0;
        spec.descriptors.push_back(MakeDescriptor(sample, 0, 1));
    }
    return MakeSoundBank(spec);
}

bool Write(const std::string& folder, const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = std::filesystem::path(folder) / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

std::vector<std::vector<std::string>> FrontEndStringLists() {
    std::vector<std::vector<std::string>> lists(21);
    lists[0].assign(std::begin(kDataTooltips), std::end(kDataTooltips));
    lists[18].assign(std::begin(kDataStartRows), std::end(kDataStartRows));
    lists[20].assign(std::begin(kDataTutorialRows), std::end(kDataTutorialRows));
    for (std::vector<std::string>& list : lists)
        if (list.empty()) list = {"-"};
    return lists;
}

bool WriteFrontEndDataSet(const std::string& folder, const FrontEndPlaces& places) {
    const std::vector<uint8_t> empty = PlacedBlock(1, {});
    const std::vector<PixelGlyph> glyphs = places.legibleFont ? DemoPixelFont() : FixturePixelFont();
    bool ok = Write(folder, "rdata/Font16A.blk", FontBlock(0, glyphs, places.legibleFont));
    ok = Write(folder, "rdata/Font16B.blk", FontBlock(1, glyphs, places.legibleFont)) && ok;
    ok = Write(folder, "rdata/mart.blk", MartBlock(places)) && ok;
    ok = Write(folder, "rdata/servart.blk", ServartBlock(places)) && ok;
    ok = Write(folder, "rdata/FileHi16.blk", FileBlock(places)) && ok;
    for (const char* name : {"GridHi16", "cart", "BArt1", "BArt2", "MapHi16", "PaintArt", "MultArt"})
        ok = Write(folder, std::string("rdata/") + name + ".blk", empty) && ok;
    ok = Write(folder, "rdata/scrub.bin", ScrubFile()) && ok;
    ok = Write(folder, "sound/shell.bin", ShellBank()) && ok;
    ok = Write(folder, "sound/click.wav", Tone(880.0, 60, 0.3)) && ok;
    ok = Write(folder, "sound/refuse.wav", Tone(220.0, 120, 0.3)) && ok;
    ok = Write(folder, "sound/press.wav", Tone(660.0, 90, 0.3)) && ok;
    ok = Write(folder, "music/shell/shell_mx.wav", Tone(330.0, 2000, 0.1)) && ok;
    // The game tables the shell reloads: empty tables of the right shape.
    ok = !GameDataWriter().WriteTo(folder).empty() && ok;
    return ok;
}

}  // namespace velmora::test
