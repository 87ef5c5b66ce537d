/*
 * Parses the register of loose files from a byte span, checking the header, then each record, then
 * that nothing is left over.
 */
#include "platform/file/own_files.h"

#include "platform/base/byte_io.h"

namespace velmora {

namespace {

constexpr uint32_t kBillion = 1000000000u;

// Two separate statements fix the read order, low half first.
uint64_t U64(ByteReader& r) {
    const uint64_t low = r.U32();
    const uint64_t high = r.U32();
    return low | (high << 32);
}

}  // namespace

bool ReadOwnFileRegister(std::span<const uint8_t> bytes, OwnFileMap* files) {
    files->clear();
    ByteReader r(bytes);
    const uint32_t magic = r.U32();
    const uint32_t version = r.U32();
    const uint32_t count = r.U32();
    if (!r.ok() || magic != kOwnFilesMagic || version != kOwnFilesVersion || count > kMaxOwnFiles) return false;
    // Records gather in a local map, so a failure midway leaves *files empty as cleared above.
    OwnFileMap read;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t length = r.U16();
        // The length is checked against the bytes left before Bytes takes the name.
        if (!r.ok() || length == 0 || length > kMaxOwnFileName || length > r.Remaining()) {
            return false;
        }
        const auto text = r.Bytes(length);
        std::string name(text.begin(), text.end());
        OwnFileStamp stamp;
        stamp.size = U64(r);
        stamp.seconds = int64_t(U64(r));
        stamp.nanoseconds = r.U32();
        if (!r.ok() || name.find('\0') != std::string::npos || stamp.nanoseconds >= kBillion) return false;
        // Each name once: a second entry for a name is damage, not an update.
        if (!read.emplace(std::move(name), stamp).second) return false;
    }
    // Bytes after the last counted record also reject the whole register.
    if (r.Remaining() != 0) return false;
    *files = std::move(read);
    return true;
}

}  // namespace velmora
