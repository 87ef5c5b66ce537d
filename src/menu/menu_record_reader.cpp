/*
 * Takes values off the image at at_, which moves only when a read succeeds. The first fault sticks
 * and turns later reads into no-ops, so a loader can read a whole record and test Failed once,
 * provided it does not act on the values before that.
 */
#include "menu/menu_record_reader.h"

#include <cstring>

namespace velmora {

uint8_t MenuRecordReader::U8(const char* what) {
    if (Failed()) return 0;
    if (!Has(1)) {
        Fail(std::string(what) + " lies outside the file");
        return 0;
    }
    return data_[at_++];
}

uint32_t MenuRecordReader::U32(const char* what) {
    if (Failed()) return 0;
    if (!Has(4)) {
        Fail(std::string(what) + " lies outside the file");
        return 0;
    }
    const uint8_t* p = data_ + at_;
    at_ += 4;
    // Lowest byte first: 10 02 00 00 in hexadecimal gives 0x210, or 528.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string MenuRecordReader::String(const char* what) {
    if (Failed()) return {};
    // Seek can place at_ beyond the end, where size_ - at_ below would wrap to a huge length.
    if (at_ >= size_) {
        Fail(std::string(what) + " lies outside the file");
        return {};
    }
    const void* end = std::memchr(data_ + at_, 0, size_ - at_);
    if (!end) {
        Fail(std::string(what) + " runs past the end of the file");
        return {};
    }
    const size_t n = size_t(static_cast<const uint8_t*>(end) - (data_ + at_));
    std::string s(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n + 1;
    return s;
}

void MenuRecordReader::Skip(size_t n, const char* what) {
    if (Failed()) return;
    if (!Has(n)) {
        Fail(std::string(what) + " lies outside the file");
        return;
    }
    at_ += n;
}

}  // namespace velmora
