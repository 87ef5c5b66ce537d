/*
 * Writes the option pages' menu definitions screen by screen. AddScreen returns the screen's
 * number and AddElement takes it, so the order of the AddScreen calls fixes the page numbers that
 * kOptionsPage, kKeyPage and kMissionPickPage stand for. OptionEntries supplies the words for the
 * options' value lists. A new screen belongs after the existing ones, or these constants no longer
 * match.
 */
#include "support/options_pages_menu.h"

#include <cstdint>

#include "frontend/options_handlers.h"

namespace velmora::test {

// Options 0 to 7 belong to ids 22 to 29. Id 85 is asked for as option 10 and gets OFF and ON from
// the default case, as options 1, 3 and 4 do.
std::vector<std::string> OptionEntries(int option) {
    switch (option) {
        case 0: case 2: return {"LOW", "MID", "HIGH"};
        case 5: return {"RA", "RB", "RC", "RD", "RE"};
        case 6: return {"NORMAL", "ALTA", "ALTB"};
        case 7: {
            std::vector<std::string> v;
            // Gives thirteen entries, "VA" to "VM".
            for (char c = 'A'; c <= 'M'; ++c) v.push_back(std::string("V") + c);
            return v;
        }
        default: return {"OFF", "ON"};
    }
}

MenuFileWriter OptionsPagesMenu() {
    MenuFileWriter w;
    w.AddElement(w.AddScreen(0, 0, 200, 100), LabelRecord(MenuPrefix{0, 270, 220, 0}, "ROOT"));
    // Page 1: the options.
    const int o = w.AddScreen(0, 0, 600, 440);
    w.AddElement(o, LabelRecord(MenuPrefix{0, 30, 24, 0}, "CONFIGNAME"));
    for (int i = 0; i < 8; ++i)
        w.AddElement(o, ValueListRecord(MenuPrefix{0, 30 + 72 * i, 50, 0}, 0, uint8_t(22 + i), OptionEntries(i)));
    w.AddElement(o, ValueListRecord(MenuPrefix{0, 30, 80, 0}, 0, 85, OptionEntries(10)));
    // Each row takes eleven consecutive ids: 30 to 40, 41 to 51 and 52 to 62. The captions "A" to
    // "K" repeat in every row, so only the id tells the rows apart; row 1, level 2 is "C" with id
    // 43.
    for (int row = 0; row < 3; ++row)
        for (int level = 0; level <= 10; ++level)
            w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 100 + 40 * level, 110 + 24 * row, 0},
                                                std::string(1, char('A' + level)), 4, uint8_t(30 + 11 * row + level)));
    const char* commands[4] = {"QUIT", "ACCEPT", "CANCEL", "DEFAULTS"};
    // The ids 15 to 18 follow the order of the names, which makes CANCEL 17, the id the key page's
    // CANCEL uses too.
    for (int i = 0; i < 4; ++i)
        w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 30 + 100 * i, 200, 0}, commands[i], 4, uint8_t(15 + i)));
    w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 430, 200, 0}, "NET", 4, 63));
    w.AddElement(o, PageButtonRecord(MenuPrefix{0, 30, 230, 0}, 64, "RESTART", 0));
    w.AddElement(o, PageButtonRecord(MenuPrefix{0, 130, 230, 0}, -65, "LINKA", 0));
    w.AddElement(o, PageButtonRecord(MenuPrefix{0, 230, 230, 0}, -66, "LINKB", 0));
    w.AddElement(o, PageButtonRecord(MenuPrefix{0, 330, 230, 0}, 67, "END", 0));
    w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 30, 260, 0}, "INGAME", 6, 68));
    w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 130, 260, 0}, "FRONTEND", 6, 69));
    const char* files[5] = {"SAVEFORT", "SAVEGAME", "LOAD", "SAVESET", "LOADSET"};
    // The ids again follow the array's order, 80 to 84, so LOAD is 82.
    for (int i = 0; i < 5; ++i)
        w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 30 + 110 * i, 290, 0}, files[i], 4, uint8_t(80 + i)));
    w.AddElement(o, PageButtonRecord(MenuPrefix{0, 30, 320, 0}, 0, "KEYS", 2));
    // Ids no handler takes.
    w.AddElement(o, ValueListRecord(MenuPrefix{0, 30, 350, 0}, 0, 19, {"NONE"}));
    w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 130, 350, 0}, "SPARE", 4, 71));
    w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 230, 350, 0}, "SPARE", 4, 86));
    w.AddElement(o, CommandButtonRecord(MenuPrefix{0, 330, 350, 0}, "SPARE", 4, 117));
    // Page 2: the keys.
    const int k = w.AddScreen(0, 0, 600, 440);
    for (int i = 0; i < kKeyButtonCount; ++i)
        w.AddElement(k, CommandButtonRecord(MenuPrefix{0, 30 + 110 * (i % 5), 40 + 24 * (i / 5), 0}, "KEY", 4,
                                            uint8_t(kFirstKeyButtonId + i)));
    w.AddElement(k, CommandButtonRecord(MenuPrefix{0, 30, 300, 0}, "Restore Default Keys", 4, 0));
    w.AddElement(k, PageButtonRecord(MenuPrefix{0, 300, 300, 0}, 0, "Accept Keys", 0));
    w.AddElement(k, CommandButtonRecord(MenuPrefix{0, 450, 300, 0}, "CANCEL", 4, 17));
    // The pages the links lead to.
    const char* others[4] = {"NARROWKEYS", "MISSING", "FIVE", "SIX"};
    // These become screens 3 to 6 in turn, so "FIVE" is screen 5 and receives the mission pick.
    for (const char* text : others) {
        const int s = w.AddScreen(0, 0, 200, 100);
        w.AddElement(s, LabelRecord(MenuPrefix{0, 280, 230, 0}, text));
        // The mission pick chooses the next game's mission: it lives on a
        // page of its own, not on the options page a running game opens.
        if (s == kMissionPickPage)
            w.AddElement(s, ValueListRecord(MenuPrefix{0, 250, 260, 0}, 0, 70, {"MA", "MB", "MC", "MD", "ME", "MF"}));
    }
    return w;
}

}  // namespace velmora::test
