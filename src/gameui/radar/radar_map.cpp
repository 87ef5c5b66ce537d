// The radar's map: loaded from the world's "radar.lbm", else drawn from
// the mountain outlines and written there for the next game.
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "gameui/art/gui_art.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/radar/radar.h"
#include "image/lbm_file.h"
#include "platform/file/file_system.h"
#include "world/mountain_shape_list.h"
#include "world/world_loading.h"

namespace velmora {

RadarMapCentre TheRadarMapCentre;
SpriteSpans RadarFaceSpans;

namespace {

// A map side beyond this (or an extent that is not finite) is not drawn
// from the outlines: a small map round the origin serves instead.
constexpr float kLargestMapSide = 4096.0f;

struct MapExtent {
    float width = 8.0f;
    float height = 8.0f;
    int16_t centreX = 0;
    int16_t centreZ = 0;
};

template <typename F>
void ForEachMountainOutline(F f) {
    for (const MountainShape& shape : MountainShapeList) {
        if (shape.ledge) continue;
        for (const Outline& outline : shape.outlines)
            if (!outline.points.empty()) f(outline);
    }
}

MapExtent ComputeExtent() {
    bool any = false;
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool finite = true;
    ForEachMountainOutline([&](const Outline& outline) {
        for (const GridPoint& p : outline.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
                finite = false;
                continue;
            }
            if (!any) {
                minX = maxX = p.x;
                minZ = maxZ = p.z;
                any = true;
            }
            minX = std::fmin(minX, p.x);
            maxX = std::fmax(maxX, p.x);
            minZ = std::fmin(minZ, p.z);
            maxZ = std::fmax(maxZ, p.z);
        }
    });
    MapExtent e;
    if (!any || !finite) return e;
    const float left = minX * kRadarMapScale - 4.0f, right = maxX * kRadarMapScale + 4.0f;
    const float bottom = minZ * kRadarMapScale - 4.0f, top = maxZ * kRadarMapScale + 4.0f;
    const float width = right - left, height = top - bottom;
    if (!(width >= 1.0f && width <= kLargestMapSide && height >= 1.0f && height <= kLargestMapSide)) return e;
    const float cx = std::trunc(left + width * 0.5f), cz = std::trunc(bottom + height * 0.5f);
    if (cx < -32768.0f || cx > 32767.0f || cz < -32768.0f || cz > 32767.0f) return e;
    e.width = width;
    e.height = height;
    e.centreX = int16_t(cx);
    e.centreZ = int16_t(cz);
    return e;
}

std::string MapPath() { return WorldDirectory + "\\radar.lbm"; }

const uint8_t* GuiPalette() {
    const GuiSheet* first = GuiSheets[0];
    return first && first->palette.size() == 768 ? first->palette.data() : nullptr;
}

// Reads the map file into a new sheet; null when it cannot be read. The
// map's pixels are indices of the game's palette, whatever palette the file
// carries (a map saved by a paint program keeps the game's colours).
GuiSheet* LoadMap(const std::string& path) {
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    int32_t width = 0, height = 0;
    const int result = ReadLbmFile(path.c_str(), pixels, palette, width, height);
    GuiSheet* sheet = nullptr;
    if (result == 0 && pixels && palette && width >= 1 && height >= 1 && width <= int32_t(kLargestMapSide) &&
        height <= int32_t(kLargestMapSide)) {
        const uint8_t* game = GuiPalette();
        sheet = new (std::nothrow) GuiSheet(int16_t(width), int16_t(height), game ? game : palette);
        if (sheet) {
            sheet->pixels.assign(pixels, pixels + size_t(width) * size_t(height));
            sheet->BuildRows();
        }
    }
    delete[] pixels;
    delete[] palette;
    return sheet;
}

GuiSheet* DrawMap(const MapExtent& e) {
    const uint8_t* palette = GuiPalette();
    if (!palette) return nullptr;
    const int32_t width = int32_t(e.width), height = int32_t(e.height);
    GuiSheet* sheet = new (std::nothrow) GuiSheet(int16_t(width), int16_t(height), palette);
    if (!sheet || !sheet->HasPixels8()) {
        delete sheet;
        return nullptr;
    }
    // The line routine is pointed at the map (8-bit) and given back after.
    const DrawTargetState savedTarget = DrawTarget;
    const DrawPrimitiveSet savedTable = DrawPrimitiveTable;
    SelectDrawPrimitives(8);
    AttachDrawTarget(sheet->pixels.data(), width, width, height);
    const ClipRect clip{0, 0, width, height};
    const uint8_t colour = GuiColours[22];
    auto pixel = [&](const GridPoint& p, int32_t* x, int32_t* y) {
        *x = width / 2 + int32_t(std::trunc(p.x * kRadarMapScale)) - e.centreX;
        *y = height / 2 + e.centreZ - int32_t(std::trunc(p.z * kRadarMapScale));
    };
    ForEachMountainOutline([&](const Outline& outline) {
        const size_t n = outline.points.size();
        for (size_t i = 0; i < n; ++i) {
            int32_t x0, y0, x1, y1;
            pixel(outline.points[i], &x0, &y0);
            pixel(outline.points[(i + 1) % n], &x1, &y1);
            DrawPrimitiveTable.DrawLine(x0, y0, x1, y1, colour, clip);
        }
    });
    DrawTarget = savedTarget;
    DrawPrimitiveTable = savedTable;
    return sheet;
}

// Written under a temporary name and renamed, so a failed write never
// leaves a damaged map behind. A failure is no error: the map in memory
// serves this game.
void WriteMap(const std::string& path, const GuiSheet& sheet) {
    FileSystem* files = GameFileSystem();
    if (!files) return;
    const std::string temporary = path + ".tmp";
    files->MakeFolderOf(temporary.c_str());
    if (WriteLbmFile(temporary.c_str(), sheet.pixels.data(), sheet.palette.data(), sheet.width, sheet.height) != 0) {
        files->RemoveLooseFile(temporary.c_str());
        return;
    }
    if (!files->RenameLooseFile(temporary.c_str(), path.c_str())) files->RemoveLooseFile(temporary.c_str());
}

}  // namespace

void InitRadar() {
    RadarFaceSpans.Release();
    if (CurrentGuiSprites.main) RadarFaceSpans.Build(CurrentGuiSprites.main[kRadarFaceSprite]);
    const MapExtent extent = ComputeExtent();
    TheRadarMapCentre = RadarMapCentre{extent.centreX, extent.centreZ};
    delete RadarSheet;
    RadarSheet = nullptr;

    const std::string path = MapPath();
    FileSystem* files = GameFileSystem();
    bool exists = false;
    if (files) {
        if (GameFile* file = files->OpenFile(path.c_str(), "rb", "Radar", __LINE__)) {
            files->CloseFile(&file);
            exists = true;
        }
    }
    GuiSheet* map = exists ? LoadMap(path) : nullptr;
    if (!map) {
        // Missing, or present but unreadable: drawn again and rewritten.
        map = DrawMap(extent);
        if (map) WriteMap(path, *map);
    }
    if (!map) return;
    if (GuiDisplayBits == 16) {
        map->BuildColourTable(GuiDisplay565);
        map->Make16Bit(0);
    }
    RadarSheet = map;
}

}  // namespace velmora
