// The load and save file dialog of a running game, owned by one global
// pointer while its own frame runs.
//
// Least version until the dialog is built: it remembers what it was asked
// for.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class FileDialog {
public:
    // owner: the screen that opened it (null: the game); extension without
    // the dot; mode 0 loads, 1 saves.
    FileDialog(void* owner, const char* extension, int32_t mode, uint32_t flags)
        : owner(owner), extension(extension), mode(mode), flags(flags) {}
    void* owner;
    std::string extension;
    int32_t mode;
    uint32_t flags;
    // The dialog's frame inside a game (least version: counted).
    void Frame() { ++frames; }
    int32_t frames = 0;
};

// The open dialog; null while none is open.
extern FileDialog* TheFileDialog;

}  // namespace velmora
