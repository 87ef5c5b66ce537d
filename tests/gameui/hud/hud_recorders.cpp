/*
 * Stands in for the drawing table, the fonts and the sound sink while a recorder lives. The
 * drawing callbacks are plain functions, so they reach the recorder's lists through the static
 * current pointer and drop the call when it is null.
 */
#include "gameui/hud/hud_recorders.h"

namespace velmora::test {

HudRecorders* HudRecorders::current = nullptr;

namespace {
void RecordText(int font, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect&) {
    // The text is kept as a std::string copy, so the caller may reuse its buffer.
    if (HudRecorders::current) HudRecorders::current->texts.push_back({font, colour, x, y, text});
}
void RecordSprite(int32_t x, int32_t y, const GuiSprite& sprite, const ClipRect&, int keyed) {
    if (HudRecorders::current) HudRecorders::current->sprites.push_back({x, y, sprite, keyed});
}
void IgnoreSpan(int32_t, int32_t, int32_t, uint8_t, const ClipRect&) {}
}  // namespace

HudRecorders::HudRecorders() {
    savedTable_ = DrawPrimitiveTable;
    // Saved whole before the overwrite below, so glyph widths a test changes later are undone too.
    for (int f = 0; f < kGuiFontCount; ++f) savedFonts_[f] = GuiFonts[f];
    DrawPrimitiveTable = DrawPrimitiveSet{};
    DrawPrimitiveTable.DrawText = RecordText;
    DrawPrimitiveTable.BlitSprite = RecordSprite;
    DrawPrimitiveTable.DrawHSpan = IgnoreSpan;
    DrawPrimitiveTable.DrawVSpan = IgnoreSpan;
    const int32_t heights[kGuiFontCount] = {5, 6, 10};
    for (int f = 0; f < kGuiFontCount; ++f) {
        GuiFonts[f] = BitmapFont{};
        GuiFonts[f].height = heights[f];
        for (int c = 32; c < 128; ++c) GuiFonts[f].glyphs[c].width = 3;
    }
    current = this;
    SetGameSoundSink(this);
}

// One recorder at a time: the sink and current end as null, not as an earlier recorder.
HudRecorders::~HudRecorders() {
    SetGameSoundSink(nullptr);
    current = nullptr;
    DrawPrimitiveTable = savedTable_;
    for (int f = 0; f < kGuiFontCount; ++f) GuiFonts[f] = savedFonts_[f];
}

std::vector<std::string> HudRecorders::Texts() const {
    std::vector<std::string> out;
    for (const DrawnText& t : texts) out.push_back(t.text);
    return out;
}

// The pointer goes into texts, so Clear or another drawn text can invalidate it.
const DrawnText* HudRecorders::Find(const std::string& s) const {
    for (const DrawnText& t : texts)
        if (t.text == s) return &t;
    return nullptr;
}

}  // namespace velmora::test
