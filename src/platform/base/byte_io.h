// Little-endian reading and writing of on-disk and on-wire records.
//
// Records are always read and written field by field through these helpers,
// never by casting a struct over a buffer: layouts then do not depend on the
// compiler's padding, and every read is checked against the bytes available.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace velmora {

// Unchecked loads and stores for code that has already checked its bounds
// (for example a record patched in place whose offset was validated once).
inline uint16_t LoadU16LE(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32LE(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int16_t LoadI16LE(const uint8_t* p) { return int16_t(LoadU16LE(p)); }
inline int32_t LoadI32LE(const uint8_t* p) { return int32_t(LoadU32LE(p)); }
inline float LoadF32LE(const uint8_t* p) {
    uint32_t bits = LoadU32LE(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline void StoreU16LE(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void StoreU32LE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void StoreI16LE(uint8_t* p, int16_t v) { StoreU16LE(p, uint16_t(v)); }
inline void StoreI32LE(uint8_t* p, int32_t v) { StoreU32LE(p, uint32_t(v)); }
inline void StoreF32LE(uint8_t* p, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    StoreU32LE(p, bits);
}

// Sequential reader over a byte span. A read past the end yields zero and
// leaves the reader failed for good, so a loader can read a whole record and
// check ok() once; Remaining() lets it check a count before allocating.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
    ByteReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data), size) {}

    bool ok() const { return ok_; }
    size_t Position() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }

    uint8_t U8() { const uint8_t* p = Take(1); return p ? p[0] : 0; }
    int8_t I8() { return int8_t(U8()); }
    uint16_t U16() { const uint8_t* p = Take(2); return p ? LoadU16LE(p) : 0; }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() { const uint8_t* p = Take(4); return p ? LoadU32LE(p) : 0; }
    int32_t I32() { return int32_t(U32()); }
    float F32() { const uint8_t* p = Take(4); return p ? LoadF32LE(p) : 0.0f; }

    // The next n bytes, or an empty span (and failure) when fewer remain.
    std::span<const uint8_t> Bytes(size_t n) {
        const uint8_t* p = Take(n);
        return p ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
    }
    // Copies n bytes into out; on failure out is zero-filled.
    bool Read(void* out, size_t n) {
        const uint8_t* p = Take(n);
        if (!p) {
            if (n) std::memset(out, 0, n);
            return false;
        }
        if (n) std::memcpy(out, p, n);
        return true;
    }
    // A fixed-size text field: the bytes up to the first NUL, or all n bytes
    // when the field carries no terminator.
    std::string FixedString(size_t n) {
        auto b = Bytes(n);
        size_t len = 0;
        while (len < b.size() && b[len] != 0) ++len;
        return std::string(reinterpret_cast<const char*>(b.data()), len);
    }
    bool Skip(size_t n) { return Take(n) != nullptr || n == 0; }
    bool Seek(size_t pos) {
        if (!ok_ || pos > data_.size()) {
            ok_ = false;
            return false;
        }
        pos_ = pos;
        return true;
    }

private:
    const uint8_t* Take(size_t n) {
        if (!ok_ || n > data_.size() - pos_) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = data_.data() + pos_;
        pos_ += n;
        return p;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appending writer into a growable buffer.
class ByteWriter {
public:
    void U8(uint8_t v) { buf_.push_back(v); }
    void I8(int8_t v) { U8(uint8_t(v)); }
    void U16(uint16_t v) { uint8_t b[2]; StoreU16LE(b, v); Append(b, 2); }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) { uint8_t b[4]; StoreU32LE(b, v); Append(b, 4); }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float v) { uint8_t b[4]; StoreF32LE(b, v); Append(b, 4); }
    // Out of line on purpose: inlined into a caller whose buffer has just
    // been given its first few bytes, the range insert's growth path draws
    // stringop false alarms from the optimiser (a copy past the small first
    // allocation on a path that never runs).
    void Append(const void* data, size_t n);
    void Zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
    // A fixed-size text field, NUL-padded (and cut when the text is longer).
    void FixedString(const std::string& s, size_t n) {
        size_t len = s.size() < n ? s.size() : n;
        Append(s.data(), len);
        Zeros(n - len);
    }
    // Overwrites bytes already written (for sizes known only at the end).
    void PatchU32(size_t offset, uint32_t v) {
        // Written so that an offset near SIZE_MAX cannot wrap past the check.
        if (offset <= buf_.size() && buf_.size() - offset >= 4) StoreU32LE(buf_.data() + offset, v);
    }

    size_t Size() const { return buf_.size(); }
    const std::vector<uint8_t>& Data() const { return buf_; }
    std::vector<uint8_t> Take() { return std::move(buf_); }

private:
    std::vector<uint8_t> buf_;
};

}  // namespace velmora
