// The career's front-end data for tests and the demo data set: cart.blk
// (the career pages' backdrop, highlights, zone mask and page pictures),
// MapHi16.blk (the mission map's backdrop parts, buttons and valley
// pictures), scrub.bin with career records for missions 0..3 and the
// string-list pages 0..3 (the career's texts on page 2), and the world
// label layers of valleys 0 and 5.
// Also scripted shell input: mouse moves and clicks, keys, frames.
//
// Header only: the test programs that include it link the 2D layer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/input/host_keyboard.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "support/art_block_writer.h"
#include "support/button_captions.h"
#include "support/layer_file_writer.h"
#include "support/scrub_writer.h"
#include "support/temp_dir.h"
#include "support/wav_writer.h"

namespace velmora::test {

// The zones of the fixture's mask at 640 x 480 {left, top, right, bottom}.
struct CareerZoneRect {
    int left, top, right, bottom;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};
inline constexpr CareerZoneRect kCareerZones[6] = {
    {300, 10, 340, 50},    // byte 9: no zone
    {20, 420, 130, 470},   // 1 return
    {200, 420, 270, 470},  // 2 back
    {370, 420, 440, 470},  // 3 forward
    {500, 420, 620, 470},  // 4 play
    {500, 10, 620, 50},    // 5 unit library
};
// The map's buttons as the fixture places them.
inline constexpr CareerZoneRect kMapButton1{421, 380, 619, 416};
inline constexpr CareerZoneRect kMapButton2{421, 425, 619, 461};
// The words the demo set's art writes on the career pages' zones (control
// = zone number) and on the mission map's two buttons: button 1 goes on to
// the game from the career pages and back from the set-up screen, hence
// its neutral word.
inline constexpr ButtonCaption kCareerZoneCaptions[5] = {{1, {"MAIN MENU", ""}},
                                                         {2, {"PREVIOUS", "PAGE"}},
                                                         {3, {"NEXT", "PAGE"}},
                                                         {4, {"PLAY GAME", ""}},
                                                         {5, {"UNIT LIBRARY", ""}}};
inline constexpr ButtonCaption kMapButtonCaptions[2] = {{1, {"CONTINUE", ""}}, {2, {"BACK", ""}}};
// The faces of the captioned buttons at rest and under the pointer.
inline constexpr uint16_t kCareerButtonFace = (5 << 10) | (8 << 5) | 16;
inline constexpr uint16_t kCareerButtonLit = (29 << 10) | (24 << 5) | 11;
inline constexpr int kCareerPictureA = 40;  // 80 x 60
inline constexpr int kCareerPictureB = 41;  // 50 x 50

// A warm ramp (1..127), a cool ramp (128..249) and bright signs (250..254).
inline std::vector<uint8_t> CareerPalette() {
    std::vector<uint8_t> rgb(765, 0);
    for (int i = 0; i < 255; ++i) {
        int r, g, b;
        if (i < 128) r = i * 2, g = i * 3 / 2, b = i / 2;
        else if (i < 250) r = (i - 128) / 3, g = (i - 128) * 3 / 2, b = (i - 128) * 2;
        else r = 255, g = 230 - (i - 250) * 40, b = 60 + (i - 250) * 30;
        rgb[size_t(i) * 3] = uint8_t(std::min(r, 255));
        rgb[size_t(i) * 3 + 1] = uint8_t(std::min(g, 255));
        rgb[size_t(i) * 3 + 2] = uint8_t(std::min(b, 255));
    }
    return rgb;
}

// An 8-bit picture: f(x, y) gives the palette index.
template <typename F>
std::vector<uint8_t> Pixels8(int w, int h, F f) {
    std::vector<uint8_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * size_t(w) + size_t(x)] = uint8_t(f(x, y));
    return p;
}

template <typename F>
std::vector<uint8_t> Pixels16(int w, int h, F f) {
    std::vector<uint16_t> p(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[size_t(y) * size_t(w) + size_t(x)] = uint16_t(f(x, y));
    return PixelBytes16(p);
}

inline uint16_t Rgb555(int r, int g, int b) { return uint16_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)); }

// An 8-bit picture of the career palette in 5-5-5 colours.
inline std::vector<uint16_t> CareerColours(const std::vector<uint8_t>& indices) {
    const std::vector<uint8_t> rgb = CareerPalette();
    std::vector<uint16_t> out(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) {
        const uint8_t* c = &rgb[size_t(indices[i]) * 3];
        out[i] = Rgb555(c[0], c[1], c[2]);
    }
    return out;
}

// Copies a picture of r's size into a wider one at r's place.
inline void PasteAt(std::vector<uint16_t>& picture, int width, const CareerZoneRect& r,
                    const std::vector<uint16_t>& part) {
    const int w = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            picture[size_t(y * width + x)] = part[size_t((y - r.top) * w + (x - r.left))];
}

// A captioned button of the rectangle's size, at rest or lit.
inline std::vector<uint16_t> CareerButton(const CareerZoneRect& r, const ButtonCaption& caption, bool lit) {
    return CaptionedButton(r.right - r.left, r.bottom - r.top, lit ? kCareerButtonLit : kCareerButtonFace, &caption);
}

// A block whose directory indices are fixed: entries[i] is added at
// index i (header-only records fill the gaps); shared images name owners
// appended after them.
struct IndexedBlock {
    ArtBlockWriter writer;
    int next = 0;
    void PadTo(int index) {
        while (next < index) writer.AddHeaderOnly("pad" + std::to_string(next++));
    }
    void Image(int index, int w, int h, int bits, const std::vector<uint8_t>& px, uint16_t palette = 65535) {
        PadTo(index);
        writer.AddImage("img" + std::to_string(index), w, h, bits, bits == 8 ? 2 : 0, px, palette);
        ++next;
    }
    // Shared image at index, its owner at ownerIndex (> every fixed index).
    void Placed(int index, int ownerIndex, int x, int y, int w, int h, int bits, uint16_t palette = 65535) {
        PadTo(index);
        writer.AddSharedImage("at" + std::to_string(index), uint32_t(ownerIndex), w, h, bits, bits == 8 ? 2 : 0,
                              uint16_t(x), uint16_t(y), palette);
        ++next;
    }
};

// cart.blk: 0 zone mask, 21 backdrop, the ten highlights at their zones,
// the two page pictures; the palette last. captioned (the demo set's
// look): the backdrop in 16-bit colour carries a button with its words on
// every zone, and the highlights are those buttons lit (the dim back and
// forward highlights the buttons at rest, so that the page-turn buttons
// pulse); otherwise the highlights are thin bars over the zones' tops.
inline std::vector<uint8_t> CartBlock(bool captioned = false) {
    IndexedBlock b;
    constexpr int kOwners = 50, kPalette = 70;
    b.Image(0, 640, 480, 8, Pixels8(640, 480, [](int x, int y) {
        for (int z = 0; z < 6; ++z) {
            const CareerZoneRect& r = kCareerZones[z];
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return z == 0 ? 9 : z;
        }
        return 0;
    }));
    // Highlights: labels and the zone each marks (2, 18, 20 spare).
    const int labels[10] = {4, 6, 8, 2, 10, 12, 16, 14, 18, 20};
    const int zones[10] = {1, 2, 3, 0, 4, 5, 2, 3, 0, 0};
    // The size of a highlight: the whole zone for a captioned button.
    auto height = [&](int i) {
        const CareerZoneRect& r = kCareerZones[zones[i]];
        return captioned && zones[i] > 0 ? r.bottom - r.top : 6;
    };
    const int bits = captioned ? 16 : 8;
    const uint16_t palette = captioned ? 65535 : kPalette;
    // A dark leather desk with a lighter page area of the warm ramp: the
    // pages' words are white and yellow, so the page stays dark enough for
    // both to stand at 4.5:1 or more (an ochre page gave white 2.5:1).
    const std::vector<uint8_t> desk = Pixels8(640, 480, [](int x, int y) {
        const bool page = x >= 40 && x < 600 && y >= 70 && y < 410;
        return page ? 44 + ((x / 4 + y / 4) & 3) : 12 + (y / 48) + ((x / 8 + y / 8) & 1);
    });
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < 10; ++i) order.emplace_back(labels[i], i);
    std::sort(order.begin(), order.end());
    for (auto [label, i] : order) {
        if (label > 21) continue;
        const CareerZoneRect& r = kCareerZones[zones[i]];
        b.Placed(label, kOwners + i, r.left, r.top, r.right - r.left, height(i), bits, palette);
        if (label != 20) continue;
        if (!captioned) {
            b.Image(21, 640, 480, 8, desk, kPalette);
            continue;
        }
        std::vector<uint16_t> backdrop = CareerColours(desk);
        for (const ButtonCaption& c : kCareerZoneCaptions)
            PasteAt(backdrop, 640, kCareerZones[c.control], CareerButton(kCareerZones[c.control], c, false));
        b.Image(21, 640, 480, 16, PixelBytes16(backdrop));
    }
    b.PadTo(40);
    b.Image(kCareerPictureA, 80, 60, 16, Pixels16(80, 60, [](int x, int y) { return Rgb555(200 - y * 2, 40 + x, 60); }));
    b.Image(kCareerPictureB, 50, 50, 16, Pixels16(50, 50, [](int x, int y) { return Rgb555(40, 80 + x * 2, 120 + y * 2); }));
    b.PadTo(kOwners);
    for (int i = 0; i < 10; ++i) {
        const CareerZoneRect& r = kCareerZones[zones[i]];
        const int w = r.right - r.left;
        const int brightness = i < 6 ? 250 : 253;
        if (!captioned) {
            b.Image(kOwners + i, w, 6, 8, Pixels8(w, 6, [&](int, int) { return brightness; }), kPalette);
        } else if (zones[i] == 0) {
            b.Image(kOwners + i, w, 6, 16, PixelBytes16(std::vector<uint16_t>(size_t(w) * 6, kCareerButtonLit)));
        } else {
            // The first six are the lit highlights, the two after them the
            // page-turn buttons' dim phase.
            const ButtonCaption& c = kCareerZoneCaptions[zones[i] - 1];
            b.Image(kOwners + i, w, height(i), 16, PixelBytes16(CareerButton(r, c, i < 6)));
        }
    }
    b.PadTo(kPalette);
    b.writer.AddPalette("palette", CareerPalette());
    return b.writer.Bytes();
}

// MapHi16.blk: 1 backdrop, 5 goals plate, 3 and 7 the buttons, 11 and 9
// the scroll arrows, valley pictures 13 (valley 0), 21 (valley 5) and 19
// (valley 10 and every number outside the table), and in the captioned
// look one for every valley. captioned (the demo
// set's look): the backdrop in 16-bit colour carries button 1 with its
// word, the buttons' pictures are them lit, and the scroll arrows
// are buttons of the scroll areas' size (27 pixels at 640 x 480) with an
// arrow; otherwise the buttons are frames shown only under the pointer.
// `pictures` replaces the made-up valley pictures of their labels.
// A valley picture given in place of the made-up one of its label: 5-5-5
// pixels, width x height.
struct ValleyPictureArt {
    int label = 0;
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
};

inline std::vector<uint8_t> MapBlock(bool captioned = false, const std::vector<ValleyPictureArt>& pictures = {}) {
    IndexedBlock b;
    constexpr int kOwners = 40, kPalette = 60;
    constexpr int kArrowSide = 27;
    auto valley = [](int seed) {
        return Pixels16(258, 258, [seed](int x, int y) {
            const int dx = x - 129, dy = y - 129;
            const bool river = std::abs(dx - (dy * seed) / 7 + (dy * dy) / 300) < 4;
            const bool peak = ((x * 7 + y * 3 + seed * 11) % 97) < 3 && (dx * dx + dy * dy) > 6000;
            if (river) return Rgb555(40, 90, 200);
            if (peak) return Rgb555(200, 200, 210);
            return Rgb555(50 + (x + seed * 5) % 40, 110 + (y % 50), 50);
        });
    };
    const std::vector<uint8_t> backdrop = Pixels8(640, 480, [](int x, int y) {
        const bool map = x >= 15 && x < 388 && y >= 70 && y < 335;
        return map ? 5 : 140 + ((x / 16 + y / 16) & 1) * 4 + y / 60;
    });
    const int bits = captioned ? 16 : 8;
    const uint16_t palette = captioned ? 65535 : kPalette;
    const int arrow = captioned ? kArrowSide : 12;
    if (captioned) {
        std::vector<uint16_t> colours = CareerColours(backdrop);
        // Button 1 answers wherever the map is shown; button 2 only from the
        // career pages, where the map draws its picture.
        PasteAt(colours, 640, kMapButton1, CareerButton(kMapButton1, kMapButtonCaptions[0], false));
        b.Image(1, 640, 480, 16, PixelBytes16(colours));
    } else {
        b.Image(1, 640, 480, 8, backdrop, kPalette);
    }
    b.Placed(3, kOwners + 0, kMapButton1.left, kMapButton1.top, 198, 36, bits, palette);
    b.Placed(5, kOwners + 1, 421, 75, 198, 173, 8, kPalette);
    b.Placed(7, kOwners + 2, kMapButton2.left, kMapButton2.top, 198, 36, bits, palette);
    b.Placed(9, kOwners + 3, 0, 0, arrow, arrow, bits, palette);
    b.Placed(11, kOwners + 4, 0, 0, arrow, arrow, bits, palette);
    // The valleys' pictures by label (valley 0 -> 13, 5 -> 21, 10 and
    // every number outside the table -> 19); the demo set's look has one
    // for every valley a mission plays in.
    const int valleySeeds[12][2] = {{13, 1}, {15, 2}, {17, 6}, {19, 4}, {21, -3}, {23, 5},
                                    {25, -1}, {27, 3}, {29, -5}, {31, 7}, {33, -2}, {35, 8}};
    for (const auto& [label, seed] : valleySeeds) {
        if (!captioned && label != 13 && label != 19 && label != 21) continue;
        const ValleyPictureArt* given = nullptr;
        for (const ValleyPictureArt& p : pictures)
            if (p.label == label) given = &p;
        if (given) b.Image(label, given->width, given->height, 16, PixelBytes16(given->pixels));
        else b.Image(label, 258, 258, 16, valley(seed));
    }
    b.PadTo(kOwners);
    if (captioned) {
        b.Image(kOwners + 0, 198, 36, 16, PixelBytes16(CareerButton(kMapButton1, kMapButtonCaptions[0], true)));
    } else {
        b.Image(kOwners + 0, 198, 36, 8, Pixels8(198, 36, [](int x, int y) { return (x < 2 || y < 2 || x > 195 || y > 33) ? 250 : 0; }), kPalette);
    }
    b.Image(kOwners + 1, 198, 173, 8, Pixels8(198, 173, [](int, int y) { return 180 + y / 20; }), kPalette);
    if (captioned) {
        b.Image(kOwners + 2, 198, 36, 16, PixelBytes16(CareerButton(kMapButton2, kMapButtonCaptions[1], true)));
        // A triangle a third of the side high in the button's middle,
        // pointing down (label 9) or up (label 11).
        for (bool up : {false, true}) {
            std::vector<uint16_t> p = CaptionedButton(kArrowSide, kArrowSide, kCareerButtonFace, nullptr);
            const int c = kArrowSide / 2, half = kArrowSide / 3;
            for (int row = 0; row <= half; ++row) {
                const int y = up ? c - half / 2 + row : c + half / 2 - row;
                for (int x = c - row; x <= c + row; ++x) p[size_t(y * kArrowSide + x)] = kCareerButtonLit;
            }
            b.Image(kOwners + 3 + (up ? 1 : 0), kArrowSide, kArrowSide, 16, PixelBytes16(p));
        }
    } else {
        b.Image(kOwners + 2, 198, 36, 8, Pixels8(198, 36, [](int x, int y) { return (x < 2 || y < 2 || x > 195 || y > 33) ? 251 : 0; }), kPalette);
        b.Image(kOwners + 3, 12, 12, 8, Pixels8(12, 12, [](int x, int y) { return y >= x / 2 && y < 12 - x / 2 ? 0 : 252; }), kPalette);
        b.Image(kOwners + 4, 12, 12, 8, Pixels8(12, 12, [](int x, int y) { return y < x / 2 || y >= 12 - x / 2 ? 0 : 252; }), kPalette);
    }
    b.PadTo(kPalette);
    b.writer.AddPalette("palette", CareerPalette());
    return b.writer.Bytes();
}

// The page programs of a mission: page 0 a picture and text flowing round
// it, page 1 a second picture and text, page 2 text only.
inline std::vector<uint8_t> CareerMissionRecord(int mission) {
    const std::string m = std::to_string(mission);
    PageProgram p0, p1, p2;
    p0.Picture(kCareerPictureA, 80, 100)
        .Text(60, 90, 500, 300,
              "ORDERS FOR MISSION " + m + " THE VALLEY LIES OPEN TO THE NORTH AND THE ENEMY HOLDS THE PASS BEYOND "
              "THE RIVER TAKE YOUR FORTRESS UP THE EAST BANK AND CUT THEIR SUPPLY BEFORE THE SNOW")
        .Narration("brief" + m + ".wav")
        .End();
    p1.Picture(kCareerPictureB, 450, 120)
        .Text(60, 100, 520, 280, "THE SCOUTS REPORT THREE FORTRESSES 2 OF THEM BUILDING ON THE RIDGE WATCH THE SKY")
        .End();
    p2.Text(60, 100, 520, 280, "GOOD LUCK COMMANDER").End();
    return CareerRecordBytes({p0.Bytes(), p1.Bytes(), p2.Bytes()});
}

// The mission texts of string-list page 2: list 0 the goals heading, list
// k the mission of running number k (title, briefing, two entries the map
// does not show, three goals; an empty string would end the list), and,
// when setupText is given, the description the set-up screen shows after
// the goals. `goals` words the three goals of every mission. firstTitle,
// when given, names the mission of running number 1 (the table's first
// mission, which the demo set plays as its skirmish).
inline std::vector<uint8_t> CareerTextPage(const std::string& setupText = "",
                                           const std::array<std::string, 3>& goals = {"TAKE THE PASS", "DESTROY THE DEPOT",
                                                                                      "KEEP THE FORTRESS"},
                                           const std::string& firstTitle = "") {
    std::vector<std::vector<std::string>> lists;
    lists.push_back({"MISSION GOALS"});
    for (int k = 1; k <= 4; ++k)
        lists.push_back({"VALLEY RAID " + std::to_string(k),
                         "THE ENEMY HAS TAKEN THE NORTH PASS. DRIVE THEM OUT BEFORE THEIR REINFORCEMENTS ARRIVE. "
                         "KEEP YOUR FORTRESS CLEAR OF THE RIDGE GUNS AND WATCH THE RIVER CROSSING. THE DEPOT BEYOND THE FORD "
                         "FEEDS THEIR FORTRESSES: DESTROY IT AND THE PASS IS YOURS. SCOUTS SAY TWO FORTRESSES GUARD THE "
                         "RIDGE AND A THIRD WAITS SOUTH OF THE RIVER. DO NOT LOSE YOUR OWN.",
                         "RADIO CALL SIGN RED", "RADIO CALL SIGN BLUE", goals[0], goals[1], goals[2]});
    if (!setupText.empty())
        for (size_t k = 1; k < lists.size(); ++k) lists[k].push_back(setupText);
    if (!firstTitle.empty()) lists[1][0] = firstTitle;
    return StringListPage(lists);
}

// page0: the lists of string-list page 0 (the front end's tooltips and
// start menu rows when the career runs in the whole shell).
inline std::vector<uint8_t> CareerScrub(const std::vector<std::vector<std::string>>& page0 = {{"ZERO"}}) {
    ScrubWriter w;
    for (int m = 0; m < 4; ++m) w.AddFrontRecord(CareerMissionRecord(m));
    w.AddPage(StringListPage(page0));
    w.AddPage(StringListPage({{"ONE"}}));
    w.AddPage(CareerTextPage());
    // Start-up reads pages 0..3.
    w.AddPage(StringListPage({{"-"}}));
    return w.Bytes();
}

// Named points of valley 0 ("greyvale") and 5 ("queens"), one for each
// placement character.
inline std::vector<uint8_t> ValleyLabelLayer() {
    auto point = [](float x, float z, const std::string& label) {
        LayerObjectSpec s;
        s.position[0] = x;
        s.position[2] = -z;
        s.label = label;
        return s;
    };
    return LayerFileWriter()
        .Objects({point(-4000, 5000, "@NORTH PASS^"), point(3500, 2000, "$DEPOT^"), point(-5000, -3000, "#FORD^"),
                  point(2500, -5500, "*RIDGE^")})
        .End()
        .Bytes();
}

// Writes the data under folder ("rdata/..." and the worlds' label
// layers); scrub.bin's page 0 holds page0.
inline void WriteCareerData(const std::string& folder,
                            const std::vector<std::vector<std::string>>& page0 = {{"ZERO"}}) {
    auto write = [&folder](const std::string& relative, const std::vector<uint8_t>& bytes) {
        const std::filesystem::path p = std::filesystem::path(folder) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write("rdata/cart.blk", CartBlock());
    write("rdata/MapHi16.blk", MapBlock());
    write("rdata/scrub.bin", CareerScrub(page0));
    write("worlds/greyvale/world.LAY", ValleyLabelLayer());
    write("worlds/queens/world.LAY", ValleyLabelLayer());
    // Mission 1's first page names its narration.
    write("sound/career/brief1.wav", MakeWav(WavSpec{}, RampPcm16(4410)));
}
inline void WriteCareerData(const TempDir& dir) { WriteCareerData(dir.Path()); }

// Scripted input as the shell's frame takes it.
class ShellInput {
public:
    ShellInput() {
        HostResetAsyncKeys();
        keys_ = std::make_unique<KeyboardReader>();
        mouse_ = std::make_unique<MouseReader>();
        FlushMouseInput();
    }
    void Move(int x, int y) { ProcessMouseMessage(kWmMouseMove, x, y); }
    void Click(int x, int y) {
        Move(x, y);
        ProcessMouseMessage(kWmLeftButtonDown, x, y);
        ProcessMouseMessage(kWmLeftButtonUp, x, y);
    }
    // A key goes down after the snapshot (the frame then sees it newly
    // pressed) and up before the next snapshot.
    void Key(uint8_t vk) {
        Deliver(vk, false);
        held_.push_back(vk);
    }
    // The snapshots a shell frame starts from (mouse events before it are
    // this frame's clicks).
    void Snapshot() {
        for (uint8_t vk : held_) Deliver(vk, true);
        held_.clear();
        SnapshotKeyboard(*keys_);
        SnapshotMouse(*mouse_);
    }

private:
    static void Deliver(uint8_t vk, bool up) {
        HostKeyEvent e;
        e.virtualKey = vk;
        e.keyUp = up;
        HostDeliverKeyEvent(e);
    }
    std::vector<uint8_t> held_;
    std::unique_ptr<KeyboardReader> keys_;
    std::unique_ptr<MouseReader> mouse_;
};

}  // namespace velmora::test
