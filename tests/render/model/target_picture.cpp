/*
 * Prepares a corner of the render target for a drawing test and turns what was drawn into text and
 * an image file. A test sets the viewport, clears the corner, draws, and reads the pixels back
 * under one of the letter rules; saving works on that copy alone and needs no device.
 */
#include "target_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/d3d/d3d_types.h"
#include "host/d3d/host_viewport.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "host/display/surface_desc.h"

namespace velmora {

char ChannelLetter(uint32_t r, uint32_t g, uint32_t b) {
    if ((r | g | b) < 16) return '.';
    const uint32_t top = std::max(r, std::max(g, b));
    const uint32_t low = std::min(r, std::min(g, b));
    // Integer arithmetic: with a top of 200 the limit is 150, so a lowest channel of 151 is still
    // grey and 150 is not.
    if (low > top * 3 / 4) return 'W';
    if (r == top && g < r / 2 && b < r / 2) return 'R';
    if (g == top && r < g / 2 && b < g / 2) return 'G';
    if (b == top && r < b / 2 && g < b / 2) return 'B';
    return 'm';
}

char LuminanceLetter(uint32_t r, uint32_t g, uint32_t b) {
    // The weights add up to 10, so white stays at 255 and the shift by four gives at most 15, the
    // last letter.
    const uint32_t luminance = (r * 3 + g * 6 + b) / 10;
    return (r | g | b) == 0 ? '.' : "0123456789ABCDEF"[luminance >> 4];
}

void SetPictureViewport(HostViewport* viewport, int width, int height) {
    D3dViewport2Data data;
    data.width = uint32_t(width);
    data.height = uint32_t(height);
    // The clip rectangle starts at its upper edge and spans twice that: 64 x 32 gives 0.5 and 1.0,
    // so y runs from 0.5 to -0.5.
    data.clipY = float(height) / float(width);
    data.clipHeight = 2.0f * float(height) / float(width);
    viewport->SetViewport2(&data);
}

void ClearTargetPicture(D3DAppInfo* info, int width, int height) {
    BltFx fx;
    DisplayRect all{0, 0, width, height};
    info->renderTarget->Blt(&all, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    if (info->zBuffer) {
        BltFx depth;
        depth.fillDepth = 0xFFFF;
        info->zBuffer->Blt(&all, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &depth);
    }
}

TargetPicture ReadTargetPicture(D3DAppInfo* info, int width, int height, PixelLetter letter) {
    TargetPicture picture;
    picture.width = width;
    picture.height = height;
    SurfaceView view;
    // On this path width and height are set but rgb and lines stay empty.
    if (Failed(info->renderTarget->LockView(&view))) return picture;
    // Zeroed, so that without a palette object each index reads as black.
    PaletteEntry entries[Palette::kEntries] = {};
    if (view.format.bitCount == 8 && PaletteObject) PaletteObject->GetEntries(0, 0, Palette::kEntries, entries);
    for (int y = 0; y < height; ++y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            uint32_t r, g, b;
            if (view.format.bitCount == 8) {
                const PaletteEntry& e = entries[view.Row(y)[x]];
                r = e.red, g = e.green, b = e.blue;
            } else {
                const uint16_t p = view.Row16(y)[x];
                // The low bits stay zero, so full white reads back as 0xF8FCF8.
                r = (p >> 11) << 3, g = ((p >> 5) & 0x3F) << 2, b = (p & 0x1F) << 3;
            }
            picture.rgb.push_back((r << 16) | (g << 8) | b);
            line += letter(r, g, b);
        }
        picture.lines.push_back(line);
    }
    info->renderTarget->Unlock();
    return picture;
}

std::string SaveTargetPicture(const TargetPicture& picture, const std::string& folder, const std::string& name) {
    std::string dir = "/tmp/velmora_" + folder + "_XXXXXX";
    if (!mkdtemp(dir.data())) return "";
    const std::string ppm = dir + "/" + name + ".ppm";
    const std::string png = dir + "/" + name + ".png";
    FILE* f = std::fopen(ppm.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (uint32_t c : picture.rgb) {
        const uint8_t px[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        std::fwrite(px, 1, 3, f);
    }
    std::fclose(f);
    // The shell creates the PNG even when the tool is missing, so the exit status decides which
    // path is returned.
    const std::string cmd = "pnmtopng '" + ppm + "' > '" + png + "' 2>/dev/null";
    return std::system(cmd.c_str()) == 0 ? png : ppm;
}

}  // namespace velmora
