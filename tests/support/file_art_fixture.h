// The file art block for tests and the front-end data set ("FileHi16.blk"):
// 16-bit images placed on the 640 x 480 layout by shared entries at the
// labels the modal boxes use: 0 and 27 the box, 29 the message box's
// pointed-at button, 37 and 35 Yes (pointed at, pressed), 33 and 31 No (the
// box's top-left corner is colour-keyed, a 3 x 3 notch); and the file
// dialog's panel frames 4, 5, 7 and 8 with its control map 9 (8-bit, the
// control codes 3 to 8 over the rectangles of FileDialogPlaces).
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/surface.h"

namespace velmora::test {

struct FileArtPlaces {
    DisplayRect box{120, 120, 520, 360};
    DisplayRect button{280, 300, 360, 330};
    DisplayRect yes{180, 300, 260, 330};
    DisplayRect no{380, 300, 460, 330};
    // The start menu's panel, placed at label 1 when it has pixels (a data
    // set that holds the shell beside the dialogs).
    DisplayRect startPanel{150, 130, 490, 390};
    std::vector<uint16_t> startPanelPixels;
    // The demo set's look: the buttons carry their words ("OK", "YES",
    // "NO", the dialog's "DRIVE", "UP", "ACCEPT", "CANCEL"), and the
    // boxes show their buttons at rest (the message box its own, label 27,
    // the question box Yes and No, label 0), lit under the pointer.
    bool captions = false;
};

// Where the file dialog's controls lie in its control map.
struct FileDialogPlaces {
    DisplayRect panel{100, 60, 540, 420};
    DisplayRect drive{160, 100, 300, 125};   // 3
    DisplayRect up{310, 100, 340, 125};      // 4
    DisplayRect list{160, 166, 474, 300};    // 5 (the list area and its arrows)
    DisplayRect name{160, 320, 474, 345};    // 6
    DisplayRect accept{160, 370, 260, 400};  // 7
    DisplayRect cancel{374, 370, 474, 400};  // 8
};

// 5-5-5 colours of the art. The buttons and fields carry white words:
// each face deep enough for them to stand at 4.5:1 or more.
inline constexpr uint16_t kFileArtBoxFill = (2 << 10) | (4 << 5) | 12;
inline constexpr uint16_t kFileArtBoxEdge = (20 << 10) | (20 << 5) | 24;
inline constexpr uint16_t kFileArtYes = (2 << 10) | (12 << 5) | 3;
inline constexpr uint16_t kFileArtNo = (26 << 10) | (4 << 5) | 4;
inline constexpr uint16_t kFileArtButton = (15 << 10) | (11 << 5) | 1;
inline constexpr uint16_t kFileArtPanel = (3 << 10) | (6 << 5) | 10;

std::vector<uint8_t> FileArtBlock(const FileArtPlaces& places = FileArtPlaces());

}  // namespace velmora::test
