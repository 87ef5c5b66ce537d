// Seeds of the art-sheet fuzz target: the written main sheets of the wide
// and the narrow layouts, and a tiny sheet.
#include <cstdio>
#include <string>

#include "support/gui_sheet_writer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    using namespace velmora::test;
    const std::string folder = argv[1];
    const auto palette = GuiArtPalette();
    bool ok = WriteGuiArtImage(folder + "/gui_main.lbm", DrawGuiArtSheets(false).main, palette);
    ok = WriteGuiArtImage(folder + "/gui_low.lbm", DrawGuiArtSheets(true).main, palette) && ok;
    GuiArtImage tiny(4, 3);
    tiny.At(1, 1) = 229;
    ok = WriteGuiArtImage(folder + "/gui_tiny.lbm", tiny, palette) && ok;
    return ok ? 0 : 1;
}
