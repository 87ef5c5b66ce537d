// Recorders for the HUD panels' tests without a display: the texts, the
// sprites and the sounds the panels produce, and measurable fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gameui/art/gui_sprite.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/text/bitmap_font.h"
#include "platform/sound/game_sound.h"

namespace velmora::test {

struct DrawnText {
    int font;
    uint8_t colour;
    int32_t x;
    int32_t y;
    std::string text;
};

struct DrawnSprite {
    int32_t x;
    int32_t y;
    GuiSprite sprite;
    int keyed;
};

struct PlayedSound {
    int key;
    int volume;  // 1 for a sound of the default class
    bool operator==(const PlayedSound&) const = default;
};

// Installs the recorders in the primitive table and as the sound sink, and
// gives the fonts glyphs of width 3 (height 5, 6, 10) without pixels, so
// texts measure; everything is restored by the destructor.
class HudRecorders : public GameSoundSink {
public:
    HudRecorders();
    ~HudRecorders() override;
    HudRecorders(const HudRecorders&) = delete;
    HudRecorders& operator=(const HudRecorders&) = delete;

    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int id) override { sounds.push_back({id, 1}); }
    void PlaySoundKey(int) override {}
    void PlaySoundVolPan(int key, int volume, int) override { sounds.push_back({key, volume}); }

    void Clear() {
        texts.clear();
        sprites.clear();
        sounds.clear();
    }
    // The texts drawn, in order.
    std::vector<std::string> Texts() const;
    // The first drawn text equal to s, or null.
    const DrawnText* Find(const std::string& s) const;

    static HudRecorders* current;
    std::vector<DrawnText> texts;
    std::vector<DrawnSprite> sprites;
    std::vector<PlayedSound> sounds;

private:
    DrawPrimitiveSet savedTable_;
    BitmapFont savedFonts_[kGuiFontCount];
};

}  // namespace velmora::test
