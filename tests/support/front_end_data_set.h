// The front end's data set, plain and our own: the eleven shell art blocks
// (fonts with the fixture pixel font at every defined font, the main
// menu's backdrop, banner strip, cursors and buttons in flat colours, the
// title's animated name plate), the start menu's panel ("FileHi16.blk"), the string lists
// ("scrub.bin" pages 0 to 3 with the tooltips and the start menu rows), the
// shell's sound bank with its click sounds, a short music loop and the
// game tables (empty) the shell reloads. Written
// by the tests and by tools/demo_data into a data folder.
#pragma once

#include <string>
#include <vector>

#include "host/display/surface.h"

namespace velmora::test {

// Where the main menu's art lies on the 640 x 480 layout.
struct FrontEndPlaces {
    DisplayRect title{200, 90, 440, 150};
    // Its size: a share as wide as the title's window onto it (182 pixels,
    // drawn at 228, 42) for each banner word, so that the window at rest
    // and whenever it has scrolled by a share shows one word whole.
    DisplayRect strip{0, 0, 3 * 182, 16};
    DisplayRect buttons[4] = {{30, 380, 190, 470}, {200, 370, 320, 460}, {330, 370, 480, 460},
                              {480, 360, 640, 470}};
    // The part of each button's image that is drawn (the rest is keyed):
    // inside the rectangle where the main menu takes the button's clicks,
    // so that a click anywhere on the drawn button answers.
    DisplayRect faces[4] = {{121, 381, 190, 470}, {211, 371, 310, 450}, {361, 371, 450, 450},
                            {491, 381, 580, 470}};
    DisplayRect panel{150, 130, 490, 390};
    // The sky of the backdrop in bands growing lighter towards the horizon
    // instead of one colour (the demo set's backdrop).
    bool skyBands = false;
    // Every font drawn with the demo set's legible font (lower case and
    // signs) instead of the fixture font the tests' pictures are drawn in.
    bool legibleFont = false;
    // The main menu's buttons carry their captions (kDataButtonCaptions).
    bool captions = false;
};

// 5-5-5 colours of the art.
inline constexpr uint16_t kDataSky = (3 << 10) | (6 << 5) | 14;
inline constexpr uint16_t kDataGround = (4 << 10) | (10 << 5) | 4;
inline constexpr uint16_t kDataTitle = (28 << 10) | (24 << 5) | 6;
inline constexpr uint16_t kDataStrip = (20 << 10) | (4 << 5) | 4;
// The main menu's four buttons (play, build, library, options): deep
// enough for their white words to stand at 7:1 or more on them.
inline constexpr uint16_t kDataButtons[4] = {(3 << 10) | (12 << 5) | 4, (15 << 10) | (8 << 5) | 2,
                                             (5 << 10) | (8 << 5) | 18, (11 << 10) | (11 << 5) | 12};
inline constexpr uint16_t kDataPanel = (6 << 10) | (6 << 5) | 10;

// Line height of the demo set's fonts: seven rows and two under the base
// line for the letters' tails.
inline constexpr uint16_t kDemoFontLineHeight = 9;

// The rows of the start menu's two lists and the buttons' tooltips.
extern const char* const kDataTooltips[4];
extern const char* const kDataButtonCaptions[4];
extern const char* const kDataStartRows[7];
extern const char* const kDataTutorialRows[4];
// The words of the main menu's scrolling banner, each in its own share of
// the strip (each must fit its share at the pixel font's own size).
extern const char* const kDataBannerWords[3];

// The lists of scrub.bin's page 0: the tooltips (list 0), the start
// menu's rows (18) and the tutorial rows (20); "-" fills the others.
std::vector<std::vector<std::string>> FrontEndStringLists();

// Writes the set under folder (rdata\..., sound\..., music\...): every file
// but the menu definitions. False when a file cannot be written.
bool WriteFrontEndDataSet(const std::string& folder, const FrontEndPlaces& places = FrontEndPlaces());

}  // namespace velmora::test
