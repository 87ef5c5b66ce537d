// Reads the fields of the menu definition image one at a time, little-
// endian, never past its end: a read that would leave the image marks the
// reader failed (with what was being read) and gives 0 or an empty string,
// so a damaged file is refused before anything is built from its values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

class MenuRecordReader {
public:
    MenuRecordReader(const uint8_t* data, size_t size, size_t at = 0) : data_(data), size_(size), at_(at) {}

    uint8_t U8(const char* what);
    int8_t I8(const char* what) { return int8_t(U8(what)); }
    uint32_t U32(const char* what);
    int32_t I32(const char* what) { return int32_t(U32(what)); }
    // A NUL-terminated string (the NUL read too).
    std::string String(const char* what);
    // Skips n bytes.
    void Skip(size_t n, const char* what);
    // Whether n more bytes lie inside the image.
    bool Has(size_t n) const { return at_ <= size_ && n <= size_ - at_; }

    size_t At() const { return at_; }
    void Seek(size_t at) { at_ = at; }
    size_t Size() const { return size_; }
    const uint8_t* Data() const { return data_; }
    bool Failed() const { return !fault_.empty(); }
    const std::string& Fault() const { return fault_; }
    // Marks the reader failed with a fault of the caller's (the first one
    // is kept).
    void Fail(const std::string& fault) {
        if (fault_.empty()) fault_ = fault;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_;
    std::string fault_;
};

}  // namespace velmora
