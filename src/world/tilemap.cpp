/*
 * Keeps a byte image in memory with its rows in the reverse of file order, and reads or writes it
 * tile by tile. Loading checks the header against the tile size and the byte count, copies the
 * bytes and flips the rows; building the file image walks the rows backwards, which undoes that
 * flip. Tile coordinates wrap round the map, so positions outside it repeat its content.
 */
#include "world/tilemap.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"

namespace velmora {

namespace {
// A C++ remainder takes the sign of the dividend, so a negative one is moved up: -1 with 4 tiles
// gives -1, then 3. n must be above 0, which the callers check first.
int32_t Wrap(int32_t v, int32_t n) {
    const int32_t m = v % n;
    return m < 0 ? m + n : m;
}
}  // namespace

int Tilemap::LoadData(std::span<const uint8_t> file, int32_t size) {
    Free();
    // Stored before any check and left alone by Free, so after a failed load GetTile still knows
    // how many zeros to write.
    tileSize = size;
    if (file.size() < size_t(kTilemapHeaderSize) || tileSize <= 0) return 0;
    ByteReader r(file);
    r.Skip(1);
    const int32_t w = r.I16();
    const int32_t h = r.I16();
    // Checked before anything is allocated: a size that no tile fits, or
    // more bytes than the file holds.
    if (w < tileSize || h < tileSize) return 0;
    // Both sizes are positive by now, so the casts to size_t keep their values. A 4 x 4 map needs
    // 7 + 16 = 23 bytes; further bytes are ignored.
    if (size_t(w) * size_t(h) > file.size() - size_t(kTilemapHeaderSize)) return 0;
    width = w;
    height = h;
    tilesAcross = width / tileSize;
    tilesDown = height / tileSize;
    data.assign(file.begin() + kTilemapHeaderSize, file.begin() + kTilemapHeaderSize + ptrdiff_t(size_t(w) * size_t(h)));
    FlipRows();
    return 1;
}

int Tilemap::Load(const char* name, int32_t size) {
    Free();
    tileSize = size;
    FileSystem* files = GameFileSystem();
    if (!name || !*name || !files) return 0;
    GameFile* file = files->OpenFile(name, "rb", __FILE__, __LINE__);
    if (!file) return 0;
    std::vector<uint8_t> bytes;
    const bool ok = file->ReadAll(bytes);
    files->CloseFile(&file);
    return ok ? LoadData(bytes, size) : 0;
}

void Tilemap::Create(int32_t w, int32_t h, int32_t size) {
    Free();
    tileSize = size;
    if (w <= 0 || h <= 0 || size <= 0) return;
    width = w;
    height = h;
    // The division drops a partial tile: width 5 with tile size 2 gives 2 tiles, and GetTile and
    // SetTile never reach the last column.
    tilesAcross = width / tileSize;
    tilesDown = height / tileSize;
    data.assign(size_t(w) * size_t(h), 0);
}

void Tilemap::Free() {
    data = {};
    width = height = tilesAcross = tilesDown = 0;
}

void Tilemap::FillZeros() {
    for (uint8_t& b : data)
        if (b == 0) b = 1;
}

void Tilemap::GetTile(int32_t tx, int32_t ty, uint8_t* out) const {
    if (tileSize <= 0) return;
    if (data.empty() || tilesAcross <= 0 || tilesDown <= 0) {
        std::fill(out, out + size_t(tileSize) * size_t(tileSize), 0);
        return;
    }
    const int32_t x0 = Wrap(tx, tilesAcross) * tileSize, y0 = Wrap(ty, tilesDown) * tileSize;
    for (int32_t y = 0; y < tileSize; ++y)
        for (int32_t x = 0; x < tileSize; ++x)
            *out++ = data[size_t(y0 + y) * size_t(width) + size_t(x0 + x)];
}

void Tilemap::SetTile(int32_t tx, int32_t ty, const uint8_t* bytes) {
    if (data.empty() || tileSize <= 0 || tilesAcross <= 0 || tilesDown <= 0) return;
    const int32_t x0 = Wrap(tx, tilesAcross) * tileSize, y0 = Wrap(ty, tilesDown) * tileSize;
    for (int32_t y = 0; y < tileSize; ++y)
        for (int32_t x = 0; x < tileSize; ++x)
            data[size_t(y0 + y) * size_t(width) + size_t(x0 + x)] = *bytes++;
}

int Tilemap::FlipRows() {
    if (data.empty()) return 1;
    // Half the height is enough, as each swap settles two rows: of 5 rows, 0 and 4 trade places,
    // then 1 and 3, and row 2 stays.
    for (int32_t i = 0; i < height / 2; ++i)
        std::swap_ranges(data.begin() + ptrdiff_t(size_t(i) * size_t(width)),
                         data.begin() + ptrdiff_t(size_t(i + 1) * size_t(width)),
                         data.begin() + ptrdiff_t(size_t(height - 1 - i) * size_t(width)));
    return 1;
}

std::vector<uint8_t> Tilemap::FileImage() const {
    if (data.empty() || width > 32767 || height > 32767) return {};
    ByteWriter w;
    w.U8(1);
    w.I16(int16_t(width));
    w.I16(int16_t(height));
    w.U8(1);
    w.U8(0);
    std::vector<uint8_t> out = w.Data();
    // Rows bottom-up.
    for (int32_t row = height - 1; row >= 0; --row)
        out.insert(out.end(), data.begin() + ptrdiff_t(size_t(row) * size_t(width)),
                   data.begin() + ptrdiff_t(size_t(row + 1) * size_t(width)));
    return out;
}

int Tilemap::Save(const char* name) const {
    FileSystem* files = GameFileSystem();
    if (!name || !*name || !files) return 0;
    const std::vector<uint8_t> image = FileImage();
    if (image.empty()) return 0;
    const std::string temporary = std::string(name) + ".tmp";
    files->MakeFolderOf(temporary.c_str());
    GameFile* file = files->OpenFile(temporary.c_str(), "wb", __FILE__, __LINE__);
    if (!file) return 0;
    // The image goes out as one item, so a count other than 1 means the write failed and the
    // temporary file is removed.
    const size_t written = file->Write(image.data(), image.size(), 1);
    files->CloseFile(&file);
    if (written != 1) {
        files->RemoveLooseFile(temporary.c_str());
        return 0;
    }
    if (!files->RenameLooseFile(temporary.c_str(), name)) {
        files->RemoveLooseFile(temporary.c_str());
        return 0;
    }
    return 1;
}

}  // namespace velmora
