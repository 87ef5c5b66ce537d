// The options pages as the tests drive them: the options pages' menu file
// (support/options_pages_menu.h) parsed on the headless display of the menu
// engine's tests, the grid device opened on a page, and clicks and keys
// given as the player gives them.
#pragma once

#include <string>
#include <vector>

#include "frontend/options_handlers.h"
#include "frontend/settings.h"
#include "menu/grid_fixture.h"
#include "support/options_pages_menu.h"

namespace velmora::test {

inline uint8_t KeyButtonCode(int id) { return KeyButtonCodes[id - kFirstKeyButtonId]; }

// The element of the screen whose custom id is id (or whose text is the
// name), null when none.
inline MenuElement* ElementWithId(int screen, int id) {
    for (MenuElement* e = MenuScreenAt(screen)->firstElement; e; e = e->next)
        if (e->CustomId() == id) return e;
    return nullptr;
}
inline MenuElement* ElementNamed(int screen, const char* text) {
    for (MenuElement* e = MenuScreenAt(screen)->firstElement; e; e = e->next)
        if (e->text && std::string(e->text) == text) return e;
    return nullptr;
}

// The pages parsed from a written "menu.bin" and shown in a grid device.
class OptionsPages {
public:
    explicit OptionsPages(GridWorld& world) : world_(world) {}
    ~OptionsPages() {
        TheGridDevice = nullptr;
        CloseOptionTooltip();
    }

    bool Load() {
        world_.Dir().Write("rdata/menu.bin", OptionsPagesMenu().Bytes());
        std::unique_ptr<MenuFileImage> image = LoadMenuFile();
        return image && ParseMenuFile(*image) == 1;
    }
    // Opens the device on the page and runs it until it runs.
    bool Open(int page) {
        TheGridDevice = &device;
        device.shellScreen = &shell;
        OpenGridDevicePage(page);
        return RunUntilRunning();
    }
    bool RunUntilRunning() {
        for (int frames = 0; frames < 60; ++frames) {
            world_.Quiet(630, 470);
            device.Frame();
            if (device.state == kGridRunning) return true;
        }
        return false;
    }
    // A click on the element as the player makes it, then a quiet frame.
    void Click(MenuElement* e) {
        ASSERT_NE(e, nullptr);
        world_.Input(e->drawnX + 1, e->drawnY + 1, true);
        device.Frame();
        world_.Quiet(630, 470);
        device.Frame();
    }
    // Keys pressed and let go in one frame (info words as the keyboard
    // sends them: scan code and extended bit).
    void Keys(std::initializer_list<std::pair<uint32_t, uint32_t>> keys) {
        world_.Quiet(630, 470);
        for (const auto& k : keys) KeyboardHookProc(0, k.first, k.second);
        for (const auto& k : keys) KeyboardHookProc(0, k.first, k.second | 0x80000000u);
        device.Frame();
    }
    // Picks entry `entry` of a value element through its pop-up list.
    void Choose(MenuElement* list, int entry) {
        Click(list);
        ASSERT_TRUE(device.ItemOpen());
        auto* popup = static_cast<GridPopupList*>(device.items);
        world_.Input(popup->rect.left + 14,
                     popup->rect.top + GridArtPieceAt(23).height + 6 + entry * popup->lineHeight + 1, true);
        device.Frame();
        world_.Quiet(630, 470);
        device.Frame();
    }

    GridDevice device;
    int32_t shell = 2;

private:
    GridWorld& world_;
};

}  // namespace velmora::test
