// A builder session for tests: a headless display (640 x 480 unless asked) with the
// modal boxes' art and fonts (the panel's 19 and 20, the file dialog's 7
// and 13 among them), a fortress game (fixed seed, hand-set clock)
// whose one fortress stands away from the origin, turned, followed by the
// view, and an open FortBuilder over it; scripted mouse and keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/recording_fakes.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/temp_dir.h"

namespace velmora::test {

class BuilderSession {
public:
    // withArt: the builder's and the dialog's art blocks are written too;
    // the display is width x height.
    explicit BuilderSession(bool withArt = false, int32_t width = 640, int32_t height = 480);
    ~BuilderSession();

    // One frame: the mouse at (x, y), a click when asked, a key going down,
    // then the builder's frame and the modal box.
    void Frame(int32_t x, int32_t y, bool click = false, uint8_t key = 0, bool hold = false);
    // Answers the open modal box (2 Yes, 1 No) through its callback.
    static void Answer(uint8_t result);
    // The text of the open modal box ("" when none).
    static std::string BoxText();
    int Count(int sound) const;
    void ClearSounds() { sounds.played.clear(); }
    std::string Folder() const { return dir.Path(); }

    TempDir dir;
    std::unique_ptr<GuiTestDisplay> display;
    std::unique_ptr<FixtureFonts> fonts;
    std::unique_ptr<FortGameFixture> game;
    RecordingSoundSink sounds;
    std::unique_ptr<KeyboardReader> keys;
    std::unique_ptr<MouseReader> mouse;
    Fort* fort = nullptr;
    FortBuilder builder;
};

// The design "human" the builder resets to (a few hexes, tech 1).
extern const FortDesign kHumanDesign;

}  // namespace velmora::test
