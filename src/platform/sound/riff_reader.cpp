/*
 * Finds chunks in a RIFF file: DescendRiff checks the outer header and yields the parent whose
 * range FindRiffChunk then walks. Sizes are cut to the space that exists, and a failed seek or
 * short read gives false.
 */
#include "platform/sound/riff_reader.h"

#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"

namespace velmora {

namespace {

bool ReadHeader(GameFile& file, uint8_t* out, size_t n) {
    size_t got = file.Read(out, 1, n);
    NotifyFileRead(&file, long(got));
    return got == n;
}

}  // namespace

bool DescendRiff(GameFile& file, uint32_t formType, RiffChunk& out) {
    long fileSize = file.Size();
    if (fileSize < 12 || file.Seek(0, kSeekSet) != 0) return false;
    uint8_t h[12];
    if (!ReadHeader(file, h, sizeof h)) return false;
    if (LoadU32LE(h) != MakeFourCC('R', 'I', 'F', 'F') || LoadU32LE(h + 8) != formType) return false;
    out.id = LoadU32LE(h);
    out.formType = formType;
    out.dataOffset = 12;
    // The form type counts in the size; a size beyond the file is cut to it
    // (streams written on the fly leave the sizes unfinished).
    uint64_t size = LoadU32LE(h + 4);
    // The stored size counts the 4 bytes of form type already passed: in a 100-byte file a stored
    // 92 leaves 88, just the space after the 12-byte header.
    size = size >= 4 ? size - 4 : 0;
    uint64_t avail = uint64_t(fileSize) - 12;
    out.size = uint32_t(size < avail ? size : avail);
    return true;
}

// Each search starts at the parent's first chunk, so chunks can be asked for in any order; on
// success the file stands at the chunk's data.
bool FindRiffChunk(GameFile& file, const RiffChunk& parent, uint32_t id, RiffChunk& out) {
    uint64_t pos = uint64_t(parent.dataOffset);
    const uint64_t end = pos + parent.size;
    while (pos + 8 <= end) {
        if (file.Seek(long(pos), kSeekSet) != 0) return false;
        uint8_t h[8];
        if (!ReadHeader(file, h, sizeof h)) return false;
        uint32_t chunkId = LoadU32LE(h);
        uint64_t size = LoadU32LE(h + 4);
        uint64_t data = pos + 8;
        if (chunkId == id) {
            out.id = chunkId;
            out.size = uint32_t(data + size <= end ? size : end - data);
            out.dataOffset = long(data);
            out.formType = 0;
            return true;
        }
        // An odd size is followed by a pad byte: data at 20 with size 5 puts the next header at
        // 26.
        pos = data + size + (size & 1);  // chunks are word-aligned
    }
    return false;
}

}  // namespace velmora
