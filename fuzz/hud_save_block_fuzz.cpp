// The screen manager's save block: the input is the block as a saved game
// holds it. A short block changes nothing; a whole one is taken and forces
// a full redraw, and saving it again gives its first 32 words back.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gameui/hud/game_screen_gui.h"
#include "platform/base/byte_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::GameScreenGui gui;
    gui.fullRedraw = 0;
    velmora::ByteReader reader(data, size);
    const bool loaded = gui.LoadBlock(reader);
    if (loaded != (size >= 256)) __builtin_trap();
    if (!loaded) {
        if (gui.fullRedraw != 0 || gui.shownOre != 0) __builtin_trap();
        return 0;
    }
    if (gui.fullRedraw != 1) __builtin_trap();
    velmora::ByteWriter writer;
    gui.SaveBlock(writer);
    if (writer.Size() != 256 || std::memcmp(writer.Data().data(), data, 128) != 0) __builtin_trap();
    return 0;
}
