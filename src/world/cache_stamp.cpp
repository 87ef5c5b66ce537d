/*
 * Stamps cache data with a fingerprint and a checksum, tests such a stamp, and reads and writes
 * whole cache files. AppendCacheStamp must come last, once all the data is in the writer, because
 * CacheStampMatches expects nothing after the stamp.
 */
#include "world/cache_stamp.h"

#include "platform/file/file_system.h"
#include "platform/file/game_file.h"

namespace velmora {

// The product wraps modulo 2^64. With size 0 the incoming hash comes back unchanged, so calls can
// be chained.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

void AppendCacheStamp(ByteWriter& out, uint64_t fingerprint) {
    // Taken before the first stamp field is written, so the checksum covers the data alone.
    const uint64_t checksum = Fnv1a64(out.Data().data(), out.Data().size());
    out.U32(kCacheStampMagic);
    out.U32(kCacheStampVersion);
    out.U32(uint32_t(fingerprint));
    out.U32(uint32_t(fingerprint >> 32));
    out.U32(uint32_t(checksum));
    out.U32(uint32_t(checksum >> 32));
}

bool CacheStampMatches(std::span<const uint8_t> bytes, size_t dataEnd, uint64_t fingerprint) {
    // The first test keeps the unsigned subtraction from wrapping. With dataEnd 100 only a file of
    // exactly 124 bytes passes.
    if (dataEnd > bytes.size() || bytes.size() - dataEnd != kCacheStampBytes) return false;
    ByteReader in(bytes.subspan(dataEnd));
    const uint32_t magic = in.U32();
    const uint32_t version = in.U32();
    const uint64_t print = uint64_t(in.U32()) | (uint64_t(in.U32()) << 32);
    const uint64_t checksum = uint64_t(in.U32()) | (uint64_t(in.U32()) << 32);
    // The checksum comparison stands last, so a stamp that already fails on another field costs no
    // pass over the data.
    return in.ok() && magic == kCacheStampMagic && version == kCacheStampVersion && print == fingerprint &&
           checksum == Fnv1a64(bytes.data(), dataEnd);
}

bool ReadCacheFile(const std::string& path, std::vector<uint8_t>* out) {
    out->clear();
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    GameFile* f = files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__);
    if (!f) return false;
    const bool ok = f->ReadAll(*out);
    files->CloseFile(&f);
    return ok;
}

bool WriteCacheFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    // The old file stays in place until the rename, so a write that fails halfway spoils only the
    // temporary one, which is then removed.
    const std::string temporary = path + ".tmp";
    files->MakeFolderOf(temporary.c_str());
    GameFile* f = files->OpenFile(temporary.c_str(), "wb", __FILE__, __LINE__);
    if (!f) return false;
    const bool written = bytes.empty() || f->Write(bytes.data(), 1, bytes.size()) == bytes.size();
    files->CloseFile(&f);
    if (written && files->RenameLooseFile(temporary.c_str(), path.c_str())) return true;
    files->RemoveLooseFile(temporary.c_str());
    return false;
}

}  // namespace velmora
