/*
 * Routes window messages to the registered hooks and the focus TextLine in a fixed order: editor
 * queue, then chat, then text line. A key or character the chat takes goes no further, though the
 * editor queue may already have received it. While scripted input is on, the editor, the chat and
 * the mouse position are skipped, but the text line still gets its input. The hooks sit in one
 * global set, and an empty one is passed over.
 */
#include "platform/input/game_key_filter.h"

#include "platform/base/link_registry.h"

#include "platform/input/game_keys.h"
#include "platform/input/text_line.h"

namespace velmora {

namespace {
// Registered by the owners of the editor, chat and window parts; global
// because the filter is a plain window-message handler.
GameKeyFilterHooks g_keyFilterHooks;

const LinkTableRegistration kGameKeyFilterLinkTable("GameKeyFilterHooks", [] {
    const GameKeyFilterHooks initial;
    return LinkSlotList{VELMORA_LINK_SLOT(g_keyFilterHooks, initial, editorQueueEnabled),
                        VELMORA_LINK_SLOT(g_keyFilterHooks, initial, pushEditorKey),
                        VELMORA_LINK_SLOT(g_keyFilterHooks, initial, chatOnKey),
                        VELMORA_LINK_SLOT(g_keyFilterHooks, initial, chatOnChar),
                        VELMORA_LINK_SLOT(g_keyFilterHooks, initial, appMode),
                        VELMORA_LINK_SLOT(g_keyFilterHooks, initial, modalBoxOpen),
                        VELMORA_LINK_SLOT(g_keyFilterHooks, initial, defWindowProc)};
});

constexpr uint64_t kF12 = 123;

bool ChatActive() {
    if (!g_keyFilterHooks.appMode) return false;
    const int mode = g_keyFilterHooks.appMode();
    return mode == kKeyFilterModeInGame || mode == kKeyFilterModeBuilder;
}

bool EditorQueueEnabled() { return g_keyFilterHooks.editorQueueEnabled && g_keyFilterHooks.editorQueueEnabled(); }
}  // namespace

// Replaces the whole set, so a hook left empty in the argument becomes unset.
void SetGameKeyFilterHooks(GameKeyFilterHooks hooks) { g_keyFilterHooks = std::move(hooks); }
GameKeyFilterHooks& CurrentGameKeyFilterHooks() { return g_keyFilterHooks; }

int64_t GameKeyFilter(uint32_t message, uint64_t wParam, int64_t lParam) {
    switch (message) {
        case kWmKeyDown: {
            if (!IsScriptedInputOn()) {
                if (EditorQueueEnabled() && g_keyFilterHooks.pushEditorKey) {
                    // Key codes are raised by 256 to keep them apart from characters 32 to 127 in
                    // the same queue: key 65 goes in as 321, character 65 as 65.
                    g_keyFilterHooks.pushEditorKey(uint32_t(wParam + 256), lParam);
                }
                if (g_keyFilterHooks.chatOnKey && ChatActive() && g_keyFilterHooks.chatOnKey(wParam, lParam) != 0) return 1;
            }
            if (TextLine* line = FocusTextLine()) line->OnKey(int(wParam));
            // F12 ends here and does not reach the default window procedure.
            if (wParam == kF12) return 1;
            return g_keyFilterHooks.defWindowProc ? g_keyFilterHooks.defWindowProc(message, wParam, lParam) : 0;
        }
        case kWmChar: {
            // An open modal box keeps characters from the editor and the chat, but not from the
            // focus text line.
            const bool modal = g_keyFilterHooks.modalBoxOpen && g_keyFilterHooks.modalBoxOpen();
            if (!IsScriptedInputOn() && !modal) {
                if (wParam >= 32 && wParam <= 127 && EditorQueueEnabled() && g_keyFilterHooks.pushEditorKey) {
                    g_keyFilterHooks.pushEditorKey(uint32_t(wParam), lParam);
                }
                if (g_keyFilterHooks.chatOnChar && ChatActive() && g_keyFilterHooks.chatOnChar(wParam, lParam) != 0) return 1;
            }
            if (TextLine* line = FocusTextLine()) line->OnChar(int(wParam));
            return 1;
        }
        case kWmMouseMoveMessage:
            if (!IsScriptedInputOn()) {
                // x is the low 16 bits of lParam and y the next 16: 0x00640140 gives x 320, y 100.
                GameMousePos.x.store(int32_t(uint16_t(lParam & 0xFFFF)));
                GameMousePos.y.store(int32_t(uint16_t((lParam >> 16) & 0xFFFF)));
            }
            return 1;
        default:
            return 1;
    }
}

}  // namespace velmora
