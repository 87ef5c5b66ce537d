/*
 * Serves a loose file's reads from one private mapping made in the constructor; Seek moves
 * position_ without checking it, and Getc and Read test it against size_ before they touch view_.
 */
#include "platform/file/mapped_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

namespace velmora {

MappedFile::MappedFile(const std::string& hostPath, const char* name, const char* mode,
                       const char* sourceFile, int line)
    : Win32File(ReadOnlyTag{}, hostPath, name, mode, sourceFile, line) {
    // Each early return leaves view_ null and size_ 0, so IsOpen is false and reads find no bytes.
    if (fd_ < 0) return;
    if (!std::strchr(Mode(), 'r') || std::strpbrk(Mode(), "+wa")) return;
    struct stat st;
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
    void* view = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (view == MAP_FAILED) return;
    view_ = static_cast<const uint8_t*>(view);
    size_ = st.st_size;
}

MappedFile::~MappedFile() {
    if (view_) ::munmap(const_cast<uint8_t*>(view_), size_t(size_));
    view_ = nullptr;
}

int MappedFile::Seek(long offset, int whence) {
    eof_ = false;
    int64_t base = whence == kSeekCur ? position_ : whence == kSeekEnd ? size_ : 0;
    int64_t target;
    // An overflowing sum becomes -1, a position outside the file, so the next read gives nothing.
    if (__builtin_add_overflow(base, int64_t(offset), &target)) target = -1;
    position_ = target;
    return 0;
}

int MappedFile::Getc() {
    if (position_ < 0 || position_ >= size_) {
        eof_ = true;
        return -1;
    }
    return view_[position_++];
}

size_t MappedFile::Read(void* buffer, size_t size, size_t count) {
    if (size == 0 || count == 0) return 0;
    // A request whose byte count overflows reads nothing.
    uint64_t want;
    if (__builtin_mul_overflow(uint64_t(size), uint64_t(count), &want)) return 0;
    // The range test comes before the subtraction, which would turn a position past the end into a
    // huge unsigned count.
    uint64_t available = (position_ >= 0 && position_ <= size_) ? uint64_t(size_ - position_) : 0;
    uint64_t copy = want < available ? want : available;
    if (copy == 0) {
        eof_ = true;
        return 0;
    }
    std::memcpy(buffer, view_ + position_, size_t(copy));
    position_ += int64_t(copy);
    // Only whole items count: with 10 bytes left, 3 items of 4 copy 10 bytes and return 2.
    return size_t(copy / size);
}

}  // namespace velmora
