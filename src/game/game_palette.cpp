/*
 * Loads the world palette into CurrentPalette, then passes it on to the palette object and, where
 * needed, the surfaces. The order matters, since SetEntries copies from the table just filled.
 */
#include "game/game_palette.h"

#include "platform/debug/report_error.h"
#include "host/display/display_result.h"
#include "host/display/surface.h"
#include "render/framework/current_palette.h"
#include "render/framework/d3d_app.h"
#include "render/palette/world_palette.h"
#include "render/framework/display_flags.h"

namespace velmora {

void SetGamePalette() {
    LoadWorldPalette(CurrentPalette);
    // Without a palette object the table is still filled.
    if (!PaletteObject) return;
    if (Failed(PaletteObject->SetEntries(0, 0, Palette::kEntries, CurrentPalette)))
        ReportError("Can't set entries for lpPalette");
    if (!DisplayPalettized || Use16BitTextures) return;
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info) return;
    if (info->backBuffer && Failed(info->backBuffer->SetPalette(PaletteObject)))
        ReportError("Can't assign lpPalette to BackBuffer");
    if (info->frontBuffer && Failed(info->frontBuffer->SetPalette(PaletteObject)))
        ReportError("Can't assign lpPalette to FrontBuffer");
    // The render target can be the back buffer itself, which already has the palette by now.
    if (info->renderTarget && info->renderTarget != info->backBuffer &&
        Failed(info->renderTarget->SetPalette(PaletteObject)))
        ReportError("Can't assign lpPalette to BackBuffer3d");
}

}  // namespace velmora
