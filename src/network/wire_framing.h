// The byte layouts of the session layer's messages: the wire message, the
// bundle that packs several into one send, and the two acknowledgements.
//
// Multi-byte fields are little-endian and unaligned. Every reader checks the
// whole input before it reports anything: malformed input is refused whole
// (with a trace line) and never read past.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr size_t kUnsequencedHeader = 1;
inline constexpr size_t kSequencedHeader = 5;
inline constexpr size_t kBundleHeader = 3;
inline constexpr size_t kBundleEntryHeader = 2;
inline constexpr size_t kAckSize = 5;
inline constexpr size_t kMultiAckHeader = 3;
inline constexpr int32_t kMaxAcksPerMessage = 16;
// A multi-ack with the most numbers: 3 + 16 * 4 bytes.
inline constexpr size_t kMultiAckCapacity = kMultiAckHeader + 4 * kMaxAcksPerMessage;

struct WireMessageView {
    uint8_t wireType = 0;  // as on the wire, bit 7 included
    bool sequenced = false;
    uint32_t sequence = 0;
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;
};

// Bytes of a wire message with an n-byte payload.
inline size_t WireMessageSize(bool sequenced, size_t payloadLength) {
    return (sequenced ? kSequencedHeader : kUnsequencedHeader) + payloadLength;
}
// Writes a wire message (bit 7 of the type is set when sequenced); the bytes
// written, 0 when the capacity is too small.
size_t WriteWireMessage(uint8_t* out, size_t capacity, uint8_t wireType, bool sequenced, uint32_t sequence,
                        const uint8_t* payload, size_t payloadLength);
// Reads a wire message: false for an empty one, or a sequenced one under 5
// bytes.
bool ReadWireMessage(const uint8_t* data, size_t length, WireMessageView* out);

// Builds a bundle in a caller's buffer.
class BundleWriter {
public:
    // Writes the header (wire type of the bundle, count 0); false when the
    // buffer cannot hold it.
    bool Begin(uint8_t* buffer, size_t size);
    // Appends one wire message as an entry; false when fewer than
    // length + 2 bytes are free.
    bool Append(const uint8_t* message, size_t length);
    int32_t Count() const { return count_; }
    size_t Used() const { return used_; }
    size_t Free() const { return size_ - used_; }

private:
    uint8_t* buffer_ = nullptr;
    size_t size_ = 0;
    size_t used_ = 0;
    int32_t count_ = 0;
};

// One entry of a checked bundle: the wire message it carries.
struct BundleEntry {
    const uint8_t* message = nullptr;
    size_t length = 0;
};

// Reads a bundle. Refused (false, nothing in `entries`): a first byte that is
// not the bundle's, a header under 3 bytes, a negative count, an entry length
// under 3 (under 7 for a sequenced entry), entries running past the bundle,
// an entry that is itself a bundle. A count of 0 is a valid empty bundle.
bool ReadBundle(const uint8_t* data, size_t length, std::vector<BundleEntry>* entries);

// Acknowledgements.
size_t WriteAck(uint8_t* out, size_t capacity, uint32_t sequence);
bool ReadAck(const uint8_t* data, size_t length, uint32_t* sequence);
// Refused: count below 0, above 16 or above (length - 3) / 4.
bool ReadMultiAck(const uint8_t* data, size_t length, std::vector<uint32_t>* sequences);

// How many numbers one multi-ack may carry for a largest message size.
int32_t AcksPerMessage(uint32_t maxMessageSize);

}  // namespace velmora
