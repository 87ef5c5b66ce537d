#include "gui/art/art_file_cache.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/file_system.h"

namespace velmora {
namespace {

// The source name the file layer records for the art-block opens.
constexpr const char* kSourceName = "pellam";

// Loads read a few bytes at a time from records that lie one after the
// other: reads are served from a window of the file kept in memory.
constexpr size_t kWindowBytes = 64 * 1024;

struct ArtFile {
    std::string name;
    std::vector<uint8_t> window;
    uint64_t windowStart = 0;
    GameFile* file = nullptr;  // through the file layer
    uint64_t layer = 0;        // the serial of the layer that opened file
    std::FILE* plain = nullptr;
    uint64_t size = 0;
    int32_t opens = 0;
};

ArtFile g_file;

// A file layer deletes the files still open with itself: a file held from a
// layer that is gone (destroyed, or replaced by another) is forgotten, never
// read or closed again.
void ForgetFileOfGoneLayer() {
    if (!g_file.file) return;
    const FileSystem* files = GameFileSystem();
    if (files && files->Serial() == g_file.layer) return;
    g_file.file = nullptr;
    g_file.name.clear();
    g_file.size = 0;
    g_file.window.clear();
}

bool Seek(uint64_t position) {
    if (g_file.file) return g_file.file->Seek(long(position), kSeekSet) == 0;
    if (g_file.plain) return std::fseek(g_file.plain, long(position), SEEK_SET) == 0;
    return false;
}

}  // namespace

void CloseArtBlockFile() {
    ForgetFileOfGoneLayer();
    if (g_file.file) {
        if (FileSystem* files = GameFileSystem())
            files->CloseFile(&g_file.file);
        else
            delete g_file.file;
    }
    if (g_file.plain) std::fclose(g_file.plain);
    g_file.file = nullptr;
    g_file.plain = nullptr;
    g_file.name.clear();
    g_file.size = 0;
    g_file.window.clear();
}

bool ArtFileOpen(const char* name) {
    if (!name || !*name) return false;
    ForgetFileOfGoneLayer();
    if ((g_file.file || g_file.plain) && g_file.name == name) return Seek(0);
    CloseArtBlockFile();
    if (FileSystem* files = GameFileSystem()) {
        g_file.file = files->OpenFile(name, "rb", kSourceName, __LINE__);
        g_file.layer = files->Serial();
        if (g_file.file && !g_file.file->IsOpen()) files->CloseFile(&g_file.file);
        if (g_file.file) {
            const long size = g_file.file->Size();
            g_file.size = size > 0 ? uint64_t(size) : 0;
        }
    } else {
        g_file.plain = std::fopen(name, "rb");
        if (g_file.plain && std::fseek(g_file.plain, 0, SEEK_END) == 0) {
            const long size = std::ftell(g_file.plain);
            g_file.size = size > 0 ? uint64_t(size) : 0;
        }
    }
    if (!g_file.file && !g_file.plain) return false;
    ++g_file.opens;
    g_file.name = name;
    return Seek(0);
}

namespace {

bool ReadAt(uint64_t position, void* out, size_t n) {
    if (!Seek(position)) return false;
    if (g_file.file) return g_file.file->Read(out, 1, n) == n;
    if (g_file.plain) return std::fread(out, 1, n, g_file.plain) == n;
    return false;
}

}  // namespace

bool ArtFileRead(uint64_t position, void* out, size_t n) {
    ForgetFileOfGoneLayer();
    if (position > g_file.size || n > g_file.size - position) return false;
    if (n == 0) return true;
    std::vector<uint8_t>& w = g_file.window;
    if (position >= g_file.windowStart && position + n <= g_file.windowStart + w.size()) {
        std::memcpy(out, w.data() + (position - g_file.windowStart), n);
        return true;
    }
    if (n <= kWindowBytes) {
        const size_t fill = size_t(std::min<uint64_t>(kWindowBytes, g_file.size - position));
        w.resize(fill);
        if (!ReadAt(position, w.data(), fill)) {
            w.clear();
            return false;
        }
        g_file.windowStart = position;
        std::memcpy(out, w.data(), n);
        return true;
    }
    if (!Seek(position)) return false;
    if (g_file.file) return g_file.file->Read(out, 1, n) == n;
    if (g_file.plain) return std::fread(out, 1, n, g_file.plain) == n;
    return false;
}

uint64_t ArtFileSize() {
    ForgetFileOfGoneLayer();
    return g_file.size;
}

int32_t ArtFileOpenCount() { return g_file.opens; }

}  // namespace velmora
