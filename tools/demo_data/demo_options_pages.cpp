#include "demo_options_pages.h"

#include "frontend/options_handlers.h"

namespace velmora::demo {

namespace {

std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> v;
    for (int n = first; n <= last; ++n) v.push_back(std::to_string(n));
    return v;
}

test::MenuPrefix At(int x, int y) { return test::MenuPrefix{0, x, y, 0}; }
// Centred on x.
constexpr uint32_t kCentred = 2;
test::MenuPrefix Centred(int x, int y) { return test::MenuPrefix{kCentred, x, y, 0}; }

}  // namespace

const char* const kDemoVolumeCaptions[3] = {"EFFECTS VOLUME", "MUSIC VOLUME", "INTERFACE VOLUME"};

const std::vector<DemoOptionRow>& DemoOptionRows() {
    static const std::vector<DemoOptionRow> rows = {
        {22, "MODEL DETAIL", {"LOW", "MEDIUM", "HIGH"}},
        {23, "DISPLAY SWITCH A", {"OFF", "ON"}},
        {24, "GROUND AND FOG", {"LOW", "MEDIUM", "HIGH"}},
        {25, "COLOUR DEPTH", {"8 BITS", "16 BITS"}},
        {26, "DISPLAY SWITCH B", {"OFF", "ON"}},
        {27, "RESOLUTION", {"640x480 QUARTER", "640x480 HALF", "640x480", "800x600", "1024x768"}},
        {28, "3D DEVICE", {"STANDARD", "FIRST OTHER", "SECOND OTHER"}},
        // Shown as the stored value less four: the first entry is 4.
        {29, "SOUND VOICES", Numbers(4, 16)},
        {85, "JOYSTICK", {"OFF", "ON"}},
    };
    return rows;
}

const std::vector<std::string>& DemoKeyActions() {
    // The game keys of the key buttons: Up, Down, Left, Right, Home, End,
    // W, E, Pgup, Pgdn, V, C, H, X, -, +, comma, full stop, Space, R, I, B,
    // M, F5, F7, F8, F6.
    static const std::vector<std::string> actions = {
        "FORWARD",      "BACK",          "TURN LEFT",     "TURN RIGHT",   "ZOOM IN",     "ZOOM OUT",
        "VIEW LEFT",    "VIEW RIGHT",    "PITCH UP",      "PITCH DOWN",   "BUILD CAMERA", "ATTACK CAMERA",
        "TARGET LEVEL", "FIRING ARCS",   "SMALLER VIEW",  "LARGER VIEW",  "COARSER X",   "COARSER Y",
        "FIRE",         "REPAIR ALARM",  "BUILD QUEUE",   "BUILD MODE",   "MAP",         "RESTART",
        "WORLD EDITOR", "SAVE GAME",     "SAVE FORTRESS",
    };
    return actions;
}

void AddDemoOptionsPages(test::MenuFileWriter& w) {
    // Page 1: the options.
    const int o = w.AddScreen(0, 0, 600, 440);
    w.AddElement(o, test::LabelRecord(At(kDemoOptionsLeft, 24), "CONFIGNAME"));
    int y = kDemoOptionsFirstRow;
    for (const DemoOptionRow& row : DemoOptionRows()) {
        w.AddElement(o, test::LabelRecord(At(kDemoOptionsLeft, y), row.caption));
        w.AddElement(o, test::ValueListRecord(At(kDemoOptionsValueX, y), 0, row.id, row.values));
        y += kDemoOptionsRowStep;
    }
    y += kDemoOptionsRowStep / 2;
    for (int r = 0; r < 3; ++r, y += kDemoOptionsRowStep) {
        w.AddElement(o, test::LabelRecord(At(kDemoOptionsLeft, y), kDemoVolumeCaptions[r]));
        for (int level = 0; level <= 10; ++level)
            w.AddElement(o, test::CommandButtonRecord(At(kDemoOptionsValueX + kDemoLevelStep * level, y),
                                                      std::to_string(level), 4, uint8_t(30 + 11 * r + level)));
    }
    y += kDemoOptionsRowStep;
    // The files of settings, fortresses and games.
    const char* files[5] = {"SAVE FORTRESS", "SAVE GAME", "LOAD", "SAVE SETTINGS", "LOAD SETTINGS"};
    const int fileX[5] = {40, 170, 280, 340, 480};
    for (int i = 0; i < 5; ++i)
        w.AddElement(o, test::CommandButtonRecord(At(fileX[i], y), files[i], 4, uint8_t(80 + i)));
    y += 2 * kDemoOptionsRowStep;
    // The key page: its link picks the narrow page on small screens.
    w.AddElement(o, test::PageButtonRecord(At(kDemoOptionsLeft, y), -66, "KEYS", 0));
    w.AddElement(o, test::CommandButtonRecord(At(170, y), "DEFAULT SETTINGS", 4, 18));
    y += 2 * kDemoOptionsRowStep;
    // Accept and cancel close the page; quit leaves the program.
    w.AddElement(o, test::PageButtonRecord(At(kDemoOptionsLeft, y), 16, "ACCEPT", 0));
    w.AddElement(o, test::PageButtonRecord(At(170, y), 17, "CANCEL", 0));
    w.AddElement(o, test::CommandButtonRecord(At(480, y), "QUIT", 4, 15));
    y += 2 * kDemoOptionsRowStep;
    // In a game: the mission again from its start, or the game ended for
    // the front end.
    w.AddElement(o, test::PageButtonRecord(At(kDemoOptionsLeft, y), 64, "RESTART", 0));
    w.AddElement(o, test::PageButtonRecord(At(170, y), 67, "END GAME", 0));

    // Page 2: the keys, each action beside the key bound to it.
    const int k = w.AddScreen(0, 0, 600, 440);
    w.AddElement(k, test::LabelRecord(At(kDemoKeyColumnX[0], 24), "KEYS: CLICK A KEY, THEN PRESS THE NEW ONE"));
    for (int i = 0; i < kKeyButtonCount; ++i) {
        const int x = kDemoKeyColumnX[i / kDemoKeyRows], y = kDemoKeyFirstRow + kDemoKeyRowStep * (i % kDemoKeyRows);
        w.AddElement(k, test::LabelRecord(At(x, y), DemoKeyActions()[size_t(i)]));
        w.AddElement(k, test::CommandButtonRecord(At(x + kDemoKeyButtonOffset, y), "KEY", 4,
                                                  uint8_t(kFirstKeyButtonId + i)));
    }
    const int bottom = kDemoKeyFirstRow + kDemoKeyRowStep * (kDemoKeyRows + 1);
    w.AddElement(k, test::CommandButtonRecord(At(40, bottom), "Restore Default Keys", 4, 0));
    w.AddElement(k, test::PageButtonRecord(At(300, bottom), 0, "Accept Keys", 0));
    // Cancel puts the keys back as they were and goes back to the options.
    w.AddElement(k, test::PageButtonRecord(At(480, bottom), -17, "CANCEL", 1));
    // Page 3: the key page of small screens; page 4: keys left unbound.
    // Each a box in the middle of the screen, its words centred in it.
    const int narrow = w.AddScreen(0, 0, kDemoNoticeWidth, kDemoNoticeHeight);
    w.AddElement(narrow, test::LabelRecord(Centred(320, 200), "THE KEYS NEED A LARGER SCREEN"));
    w.AddElement(narrow, test::PageButtonRecord(Centred(320, 240), 0, "BACK", 1));
    const int missing = w.AddScreen(0, 0, kDemoNoticeWidth, kDemoNoticeHeight);
    w.AddElement(missing, test::LabelRecord(Centred(320, 200), "EVERY ACTION NEEDS A KEY"));
    w.AddElement(missing, test::PageButtonRecord(Centred(320, 240), 0, "BACK TO THE KEYS", 2));
    // Pages 5 and 6: no command of the demo leads there.
    for (int s = 0; s < 2; ++s) w.AddElement(w.AddScreen(0, 0, 200, 100), test::LabelRecord(At(280, 230), " "));
}

}  // namespace velmora::demo
