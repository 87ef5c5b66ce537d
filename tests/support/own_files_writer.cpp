/*
 * Serialises a file map: a header with the entry count, then each name with its size and time.
 */
#include "support/own_files_writer.h"

#include "platform/base/byte_io.h"

namespace velmora::test {
namespace {

// Writes the low half first: 0x100000002 goes out as 2, then 1.
void U64(ByteWriter& w, uint64_t v) {
    w.U32(uint32_t(v));
    w.U32(uint32_t(v >> 32));
}

}  // namespace

std::vector<uint8_t> OwnFileRegisterBytes(const OwnFileMap& files) {
    ByteWriter w;
    w.U32(kOwnFilesMagic);
    w.U32(kOwnFilesVersion);
    w.U32(uint32_t(files.size()));
    for (const auto& [name, stamp] : files) {
        w.U16(uint16_t(name.size()));
        w.Append(name.data(), name.size());
        U64(w, stamp.size);
        U64(w, uint64_t(stamp.seconds));
        w.U32(stamp.nanoseconds);
    }
    return w.Take();
}

}  // namespace velmora::test
