// A byte image cut into square tiles. The ground uses tiles of 2 x 2 bytes,
// one per ground cell and one byte per quarter: the ground's tile map
// (which tile each quarter shows) and its mask (".msk", which quarters are
// drawn).
//
// File, little-endian: 1 (not checked), width (i16), height (i16), 1 and 0
// (not checked), then width x height bytes with the rows bottom-up.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

inline constexpr int32_t kTilemapHeaderSize = 7;

class Tilemap {
public:
    // Sets the tile size and loads the file; on any failure (an empty or
    // unknown name, a short file, a size of 0 or less, below the tile size,
    // or beyond the file's data) nothing is loaded and nothing reported.
    // 1 when loaded.
    int Load(const char* name, int32_t tileSize);
    // The same from a file image.
    int LoadData(std::span<const uint8_t> file, int32_t tileSize);
    // Zero-filled data (nothing for sizes or a tile size of 0 or less).
    void Create(int32_t width, int32_t height, int32_t tileSize);
    void Free();
    // Every 0 byte becomes 1.
    void FillZeros();
    // Tile (tx mod across, ty mod down), row by row; tile size^2 zeros
    // without data.
    void GetTile(int32_t tx, int32_t ty, uint8_t* out) const;
    void SetTile(int32_t tx, int32_t ty, const uint8_t* bytes);
    // Writes the file under a temporary name and renames it over the old
    // one, so a failed write keeps the old file. 1 on success, 0 for an
    // empty name, no data, or a failed write.
    int Save(const char* name) const;
    // The file image (empty without data or beyond the 16-bit sizes).
    std::vector<uint8_t> FileImage() const;
    // Swaps row i with row height - 1 - i.
    int FlipRows();

    bool HasData() const { return !data.empty(); }

    int32_t tileSize = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t tilesAcross = 0;
    int32_t tilesDown = 0;
    std::vector<uint8_t> data;
};

}  // namespace velmora
