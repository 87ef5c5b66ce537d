// The loaded textures: one TextureRecord per named texture, each with one
// TextureFrame per frame of an animated texture, kept in the global
// TextureList from game start to game end.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"

namespace velmora {

class Surface;
class HostTexture;

struct TextureFrame {
    Surface* surface = nullptr;      // holds the pixels
    HostTexture* texture = nullptr;  // the device texture of that surface
    D3dTextureHandle handle = 0;     // for the current device; 0 while not loaded

    // Releases texture, then surface (each only when present), and clears
    // the three words.
    void Release();
};

struct TextureRecord {
    char* name = nullptr;  // heap string (DuplicateString), owned
    // Frames in use: the first frameCount entries of frames are good. The
    // array itself may be longer (a texture whose later frames failed keeps
    // its good ones); its length is the counted array's own count.
    int32_t frameCount = 0;
    TextureFrame* frames = nullptr;  // counted array (NewCountedArray)
    TextureRecord* next = nullptr;
};

// The head of the list of loaded textures, newest first. Global: materials,
// the fortress hexes and the model loader share the one list by name, and
// the game's teardown empties it.
extern TextureRecord* TextureList;

// The first record whose name equals name exactly (case-sensitive), or null.
TextureRecord* FindTextureByName(const char* name, TextureRecord* head);

// Releases each frame (last first) and frees the counted array; null is
// ignored.
void DestroyTextureFrames(TextureFrame* frames);

// Frees one record: name, frames and the record itself (not its successors).
void DestroyTextureRecord(TextureRecord* record);

}  // namespace velmora
