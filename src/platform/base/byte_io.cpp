/*
 * Copies raw bytes onto the end of the writer's growing buffer.
 */
#include "platform/base/byte_io.h"

namespace velmora {

void ByteWriter::Append(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    buf_.insert(buf_.end(), p, p + n);
}

}  // namespace velmora
