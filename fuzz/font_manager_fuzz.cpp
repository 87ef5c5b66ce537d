// Font blocks: the input written as both font blocks ("rdata\Font16A.blk"
// and "rdata\Font16B.blk"), opened through the file layer, and every font
// id selected on a 16-bit display (each font read from its record, sheet
// and glyph entries on first use), measured, wrapped and drawn onto a
// surface smaller than the screen. A font that cannot be read is refused;
// nothing may read or write outside its sheet or the surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "gui/art/art_block.h"
#include "gui/art/art_file_cache.h"
#include "gui/surface/gui_app_link.h"
#include "gui/text/font_manager.h"
#include "gui/text/font_table.h"
#include "platform/file/file_system.h"
#include "support/gui_test_display.h"

namespace {

struct Screen {
    uint8_t phase = velmora::kGuiPhaseFrontEndRunning;
    std::unique_ptr<velmora::test::GuiTestDisplay> display;
    velmora::Surface* surface = nullptr;
    Screen() {
        velmora::LinkGuiToApp(&phase, nullptr);
        display = std::make_unique<velmora::test::GuiTestDisplay>(640, 480, 16);
        if (!display->Ok()) std::abort();
        surface = display->Make(96, 40);
        if (!surface) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static FileSystem* files = FileSystem::Create(fuzz::ScratchFolder());
    static Screen* screen = new Screen;
    (void)files;
    fuzz::WriteBytes(fuzz::ScratchFolder(), "rdata/Font16A.blk", data, size);
    fuzz::WriteBytes(fuzz::ScratchFolder(), "rdata/Font16B.blk", data, size);
    CloseArtBlockFile();
    {
        ArtBlock a, b;
        a.Open("rdata\\Font16A.blk");
        b.Open("rdata\\Font16B.blk");
        {
            FontManager fonts(&a, &b);
            TheFontManager = &fonts;
            for (int id = 0; id < MAX_FONT_COUNT; ++id) {
                if (fonts.SelectFont(id) != 0) continue;
                if (fonts.TextWidth("Abc 123") < 0 || fonts.LineHeight() < 0) std::abort();
                fonts.WrapText("THE QUICK BROWN FOX JUMPS", 60, 3);
                fonts.WidestAdvance();
                fonts.DrawText("AZ09 x", screen->surface, 70, 30);
                fonts.DrawText("\xFF\x80~", screen->surface, -5, -3);
                fonts.DrawTextInBox("WRAPPED INTO A BOX OF TEXT", screen->surface, 2, 2, 90, 38, 0);
            }
            TheFontManager = nullptr;
        }
        a.Release();
        b.Release();
    }
    CloseArtBlockFile();
    return 0;
}
