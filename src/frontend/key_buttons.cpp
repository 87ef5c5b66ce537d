// The key configuration page: key buttons showing the key bound to their
// game key, the prompt that binds a new one, and the page's two commands.
#include <cstring>

#include "frontend/options_handlers.h"
#include "frontend/options_page_state.h"
#include "frontend/settings.h"
#include "menu/grid_device.h"
#include "menu/menu_element_types.h"
#include "gui/surface/gui_display.h"
#include "gui/text/tooltip_box.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"

namespace velmora {

MenuElement* KeyPromptButton = nullptr;

namespace {

constexpr uint8_t kKeyEscape = 27;
constexpr int kKeysMissingScreen = 4;
constexpr int kKeysAcceptedScreen = 1;
constexpr int kPromptBoxWidth = 320;

TooltipBox* g_promptBox = nullptr;

void DeletePromptBox() {
    delete g_promptBox;
    g_promptBox = nullptr;
}

// The first font of the element's font group.
uint8_t GroupBase(uint8_t font) {
    if (font <= 4) return 0;
    if (font <= 6) return 5;
    if (font >= 10 && font <= 12) return 10;
    if (font >= 13 && font <= 15) return 13;
    if (font >= 16 && font <= 18) return 16;
    return font;
}

void EmptyKeyQueue() {
    while (PopKeyEvent(nullptr, nullptr)) {
    }
}

// The next key the prompt takes: a modifier press (its generic code and
// the left or right code that follows it) is passed over, Shift, then Alt,
// then Control; Enter followed by the keypad marker is the keypad Enter.
// False when the queue runs dry first.
bool NextPromptKey(uint8_t* key) {
    if (!PopKeyEvent(key, nullptr)) return false;
    struct Modifier {
        uint8_t generic, left, right;
    };
    static const Modifier kSkipped[3] = {{kVkShift, kVkLeftShift, kVkRightShift},
                                         {kVkMenu, kVkLeftMenu, kVkRightMenu},
                                         {kVkControl, kVkLeftControl, kVkRightControl}};
    for (const Modifier& m : kSkipped) {
        if (*key == m.generic) {
            if (!PopKeyEvent(key, nullptr)) return false;
            if (*key == m.left || *key == m.right)
                if (!PopKeyEvent(key, nullptr)) return false;
        } else if (*key == m.left || *key == m.right) {
            if (!PopKeyEvent(key, nullptr)) return false;
        }
    }
    if (*key == kVkReturn) {
        uint8_t following = 0;
        *key = PopKeyEvent(&following, nullptr) && following == kVkKeypadEnter ? kVkKeypadEnter : kVkReturn;
    }
    return true;
}

void Bind(uint8_t code, uint8_t key) {
    uint8_t* remap = FrontEndSettings.keyRemap;
    // A key serves one game key: the others it was bound to lose it.
    for (int i = 0; i < kKeyButtonCount; ++i)
        if (KeyButtonCodes[i] != code && remap[KeyButtonCodes[i]] == key) remap[KeyButtonCodes[i]] = 0;
    remap[code] = key;
    SetCurrentName(&FrontEndSettings);
}

}  // namespace

bool IsKeyPromptActive() { return KeyPromptButton != nullptr; }

void CloseKeyPrompt() {
    KeyPromptButton = nullptr;
    DeletePromptBox();
}

bool ShowKeyPrompt() {
    MenuElement* button = KeyPromptButton;
    if (!button) return false;
    if (!g_promptBox) {
        g_promptBox = new TooltipBox;
        g_promptBox->Build(GetMouseX(), GetMouseY(), kKeyPromptText, 0, kPromptBoxWidth);
    }
    g_promptBox->Draw(GuiBackSurface);
    uint8_t key = 0;
    if (!NextPromptKey(&key)) return false;
    const int index = button->CustomId() - kFirstKeyButtonId;
    if (key != kKeyEscape) {
        if (KeyNameTable[key].bindable && index >= 0 && index < kKeyButtonCount) {
            Bind(KeyButtonCodes[index], key);
            PlayGridSound(kGridSoundClick);
        } else {
            PlayGridSound(kGridSoundRefuse);
        }
    }
    KeyPromptButton = nullptr;
    RefreshOptionsPages();
    DeletePromptBox();
    return true;
}

void KeyButtonHandler(MenuElement* e, int reason) {
    const int index = e->CustomId() - kFirstKeyButtonId;
    if (index < 0 || index >= kKeyButtonCount) return;
    switch (reason) {
        case kMenuReasonDraw:
        case kMenuReasonLoad:
        case kMenuReasonBound:
        case kMenuReasonRelease: {
            const char* name = KeyNameTable[FrontEndSettings.keyRemap[KeyButtonCodes[index]]].name;
            if (!e->text || std::strcmp(e->text, name) != 0) e->SetOwnText(name);
            e->fontId = GroupBase(e->fontId);
            break;
        }
        case kMenuReasonClick:
            if (KeyPromptButton || !ClickedThisFrame()) break;
            KeyPromptButton = e;
            EmptyKeyQueue();
            break;
        default: break;
    }
}

void RestoreDefaultKeysHandler(MenuElement*, int reason) {
    if (reason != kMenuReasonClick || !ClickedThisFrame()) return;
    SetDefaultKeyMap(FrontEndSettings.keyRemap);
    SetCurrentName(&FrontEndSettings);
    RequestPageRedraw();
}

void AcceptKeysHandler(MenuElement* e, int reason) {
    if (reason != kMenuReasonClick || !ClickedThisFrame()) return;
    bool unbound = false;
    for (int i = 0; i < kKeyButtonCount; ++i) unbound = unbound || FrontEndSettings.keyRemap[KeyButtonCodes[i]] == 0;
    auto* link = dynamic_cast<MenuPageButton*>(e);
    if (link) link->targetScreen = uint8_t(unbound ? kKeysMissingScreen : kKeysAcceptedScreen);
    if (!unbound) AcceptEditedSettings();
}

}  // namespace velmora
