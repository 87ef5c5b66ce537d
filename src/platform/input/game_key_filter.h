// GameKeyFilter: the game's handler of the window's key, character and
// mouse messages while a game or the builder runs. It feeds the world
// editor's key queue, the chat line and the focus TextLine, and keeps the
// game mouse position.
//
// The editor queue, the chat line, the application mode, the modal-box
// state and the default window procedure belong to other parts of the
// program; they are reached through the hooks below, which their owners
// register (an unset hook means: that part is absent).
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

inline constexpr uint32_t kWmKeyDown = 0x0100;
inline constexpr uint32_t kWmChar = 0x0102;
inline constexpr uint32_t kWmSysKeyDown = 0x0104;
inline constexpr uint32_t kWmMouseMoveMessage = 0x0200;

// The application modes in which the chat line takes keys (the values of
// the program's AppMode: in the builder, in a game).
inline constexpr int kKeyFilterModeBuilder = 2;
inline constexpr int kKeyFilterModeInGame = 8;

struct GameKeyFilterHooks {
    // The world editor's key queue (EditorKeyQueue / PushEditorKey).
    std::function<bool()> editorQueueEnabled;
    std::function<void(uint32_t key, int64_t lParam)> pushEditorKey;
    // The chat line (ChatInput): null functions while no chat line exists;
    // each returns non-zero when it took the key or character.
    std::function<int(uint64_t wParam, int64_t lParam)> chatOnKey;
    std::function<int(uint64_t wParam, int64_t lParam)> chatOnChar;
    // The application mode (AppMode) and whether a modal box is open.
    std::function<int()> appMode;
    std::function<bool()> modalBoxOpen;
    // The default window procedure for the main window.
    std::function<int64_t(uint32_t message, uint64_t wParam, int64_t lParam)> defWindowProc;
};

void SetGameKeyFilterHooks(GameKeyFilterHooks hooks);
GameKeyFilterHooks& CurrentGameKeyFilterHooks();

int64_t GameKeyFilter(uint32_t message, uint64_t wParam, int64_t lParam);

}  // namespace velmora
