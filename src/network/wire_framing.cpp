/*
 * Lays the session layer's messages out in byte buffers and parses them back without copying: the
 * views and bundle entries that the readers fill point into the caller's input, so that buffer
 * must outlive them. Bit 7 of a message's first byte says whether a four-byte sequence number
 * follows it. A BundleWriter needs a successful Begin before Append, and after each append its
 * buffer holds a complete bundle of Used() bytes. ReadBundle then takes such a buffer apart into
 * entries that ReadWireMessage can read.
 */
#include "network/wire_framing.h"

#include <cstring>

#include "network/message_index.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

size_t WriteWireMessage(uint8_t* out, size_t capacity, uint8_t wireType, bool sequenced, uint32_t sequence,
                        const uint8_t* payload, size_t payloadLength) {
    const size_t size = WireMessageSize(sequenced, payloadLength);
    if (!out || capacity < size || (payloadLength && !payload)) return 0;
    // Bit 7 is forced either way: left set on an unsequenced message, it would make the reader
    // take the first payload bytes for a sequence number. A 10-byte payload gives 15 bytes
    // sequenced and 11 unsequenced.
    out[0] = sequenced ? uint8_t(wireType | kSequencedBit) : uint8_t(wireType & 0x7F);
    size_t at = 1;
    if (sequenced) {
        StoreU32LE(out + 1, sequence);
        at = kSequencedHeader;
    }
    if (payloadLength) std::memcpy(out + at, payload, payloadLength);
    return size;
}

bool ReadWireMessage(const uint8_t* data, size_t length, WireMessageView* out) {
    if (!data || length < 1) return false;
    WireMessageView v;
    v.wireType = data[0];
    v.sequenced = (data[0] & kSequencedBit) != 0;
    size_t header = kUnsequencedHeader;
    if (v.sequenced) {
        if (length < kSequencedHeader) {
            Trace("Sequenced message of %zu bytes refused.\n", length);
            return false;
        }
        v.sequence = LoadU32LE(data + 1);
        header = kSequencedHeader;
    }
    v.payload = data + header;
    v.payloadLength = length - header;
    if (out) *out = v;
    return true;
}

bool BundleWriter::Begin(uint8_t* buffer, size_t size) {
    // The old state is dropped before the checks, so after a failed Begin every Append is refused
    // instead of writing into the previous buffer.
    buffer_ = nullptr;
    size_ = used_ = 0;
    count_ = 0;
    if (!buffer || size < kBundleHeader) return false;
    buffer_ = buffer;
    size_ = size;
    buffer_[0] = GetWireType(kBundleIndex);
    StoreI16LE(buffer_ + 1, 0);
    used_ = kBundleHeader;
    return true;
}

bool BundleWriter::Append(const uint8_t* message, size_t length) {
    // The count travels as a signed 16-bit number, so 0x7FFF entries is the limit; one more would
    // read back as negative.
    if (!buffer_ || !message || length < 1 || count_ >= 0x7FFF) return false;
    const size_t entry = length + kBundleEntryHeader;
    // The stored entry length includes its own two bytes and must fit in 16 bits, so the longest
    // message is 65533 bytes.
    if (entry > 0xFFFF || Free() < entry) return false;
    StoreU16LE(buffer_ + used_, uint16_t(entry));
    std::memcpy(buffer_ + used_ + kBundleEntryHeader, message, length);
    used_ += entry;
    ++count_;
    StoreI16LE(buffer_ + 1, int16_t(count_));
    return true;
}

bool ReadBundle(const uint8_t* data, size_t length, std::vector<BundleEntry>* entries) {
    if (entries) entries->clear();
    const uint8_t bundleType = GetWireType(kBundleIndex);
    if (!data || length < kBundleHeader || data[0] != bundleType) {
        Trace("Bundle refused: bad header.\n");
        return false;
    }
    const int32_t count = LoadI16LE(data + 1);
    // Every entry takes at least three bytes: a count that cannot fit is
    // refused before anything is reserved for it.
    if (count < 0 || size_t(count) > (length - kBundleHeader) / 3) {
        Trace("Bundle refused: count %d for %zu bytes.\n", count, length);
        return false;
    }
    size_t at = kBundleHeader;
    for (int32_t i = 0; i < count; ++i) {
        // The position never passes the end, so the subtraction cannot wrap. The extra byte is the
        // message's type, which is read before the entry length has been checked.
        if (length - at < kBundleEntryHeader + 1) {
            Trace("Bundle refused: entry %d runs past the end.\n", i);
            return false;
        }
        const size_t entryLength = LoadU16LE(data + at);
        const uint8_t type = data[at + kBundleEntryHeader];
        const size_t least = (type & kSequencedBit) ? kBundleEntryHeader + kSequencedHeader : kBundleEntryHeader + 1;
        if (entryLength < least || entryLength > length - at || (type & 0x7F) == bundleType) {
            Trace("Bundle refused: entry %d of length %zu.\n", i, entryLength);
            return false;
        }
        at += entryLength;
    }
    // Entries are collected in a second pass, once all have been checked, so a refusal halfway
    // leaves the list empty. A null list makes the call a pure check.
    if (!entries) return true;
    entries->reserve(size_t(count));
    at = kBundleHeader;
    for (int32_t i = 0; i < count; ++i) {
        const size_t entryLength = LoadU16LE(data + at);
        entries->push_back({data + at + kBundleEntryHeader, entryLength - kBundleEntryHeader});
        at += entryLength;
    }
    return true;
}

size_t WriteAck(uint8_t* out, size_t capacity, uint32_t sequence) {
    if (!out || capacity < kAckSize) return 0;
    out[0] = GetWireType(kAckIndex);
    StoreU32LE(out + 1, sequence);
    return kAckSize;
}

bool ReadAck(const uint8_t* data, size_t length, uint32_t* sequence) {
    if (!data || length < kAckSize || (data[0] & 0x7F) != GetWireType(kAckIndex)) return false;
    if (sequence) *sequence = LoadU32LE(data + 1);
    return true;
}

bool ReadMultiAck(const uint8_t* data, size_t length, std::vector<uint32_t>* sequences) {
    if (sequences) sequences->clear();
    if (!data || length < kMultiAckHeader || (data[0] & 0x7F) != GetWireType(kMultiAckIndex)) return false;
    const int32_t count = LoadI16LE(data + 1);
    // The division keeps the loop below inside the input: 11 bytes leave 8 after the header, so a
    // count of 2 passes and 3 is refused.
    if (count < 0 || count > kMaxAcksPerMessage || size_t(count) > (length - kMultiAckHeader) / 4) {
        Trace("Multi-ack refused: count %d for %zu bytes.\n", count, length);
        return false;
    }
    if (sequences)
        for (int32_t i = 0; i < count; ++i) sequences->push_back(LoadU32LE(data + kMultiAckHeader + 4 * size_t(i)));
    return true;
}

int32_t AcksPerMessage(uint32_t maxMessageSize) {
    // Without this test the unsigned subtraction would wrap to a huge number. A size of 20 gives
    // 17 / 4 = 4 numbers; from 67 bytes up the result stays at 16.
    if (maxMessageSize < kMultiAckHeader) return 0;
    const uint32_t n = (maxMessageSize - uint32_t(kMultiAckHeader)) / 4;
    return n < uint32_t(kMaxAcksPerMessage) ? int32_t(n) : kMaxAcksPerMessage;
}

}  // namespace velmora
