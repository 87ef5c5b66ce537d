/*
 * Wraps one POSIX descriptor that the constructor opens according to the mode and the destructor
 * closes. Reads, writes and seeks share the descriptor's own position, so each one moves where the
 * next begins. A negative fd_ means not open, and the transfer methods then do nothing. Only Read
 * sets the end flag and only Seek clears it.
 */
#include "platform/file/win32_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace velmora {
namespace {

// Whole transfers, retried when interrupted or short.
size_t ReadFully(int fd, void* buffer, size_t size) {
    // A single read may deliver less than asked, so the loop goes on at p + done. End of file (0)
    // or an error other than EINTR ends it, and the bytes gathered so far still count.
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < size) {
        ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

size_t WriteFully(int fd, const void* buffer, size_t size) {
    size_t done = 0;
    auto* p = static_cast<const uint8_t*>(buffer);
    while (done < size) {
        ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

bool Contains(const char* mode, char c) { return mode && std::strchr(mode, c) != nullptr; }

}  // namespace

Win32File::Win32File(const std::string& hostPath, const char* name, const char* mode, int share,
                     const char* sourceFile, int line)
    : GameFile(name, mode, sourceFile, line) {
    (void)share;
    int flags;
    if (Contains(Mode(), 'w')) {
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    } else if (Contains(Mode(), 'a')) {
        flags = O_WRONLY | O_CREAT;
        append_ = true;
    } else {
        flags = Contains(Mode(), '+') ? O_RDWR : O_RDONLY;
    }
    fd_ = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
    RefuseDirectory();
}

// A folder is not a file: opening one fails as it does for a missing name.
void Win32File::RefuseDirectory() {
    // Opening a folder read-only succeeds, so the open descriptor has to be examined; closing it
    // leaves fd_ at -1 and IsOpen false.
    struct stat st;
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) CloseHandle();
}

Win32File::Win32File(ReadOnlyTag, const std::string& hostPath, const char* name, const char* mode,
                     const char* sourceFile, int line)
    : GameFile(name, mode, sourceFile, line) {
    fd_ = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    RefuseDirectory();
}

Win32File::~Win32File() { CloseHandle(); }

void Win32File::CloseHandle() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

long Win32File::Tell() {
    if (fd_ < 0) return -1;
    return long(::lseek(fd_, 0, SEEK_CUR));
}

int Win32File::Seek(long offset, int whence) {
    eof_ = false;
    if (fd_ < 0) return 0;
    int how = whence == kSeekCur ? SEEK_CUR : whence == kSeekEnd ? SEEK_END : SEEK_SET;
    ::lseek(fd_, off_t(offset), how);
    return 0;
}

size_t Win32File::Read(void* buffer, size_t size, size_t count) {
    if (fd_ < 0 || size == 0 || count == 0) return 0;
    size_t total;
    if (__builtin_mul_overflow(size, count, &total)) return 0;
    size_t got = ReadFully(fd_, buffer, total);
    // A read that merely stops short leaves the flag alone; it is set once a read gets no byte at
    // all.
    if (got == 0) eof_ = true;
    // Counts whole items: with size 4, count 3 and 10 bytes left, the result is 2 although the
    // position moved by 10.
    return got / size;
}

size_t Win32File::Write(const void* buffer, size_t size, size_t count) {
    if (fd_ < 0 || size == 0) return 0;
    size_t total;
    if (__builtin_mul_overflow(size, count, &total)) return 0;
    // The file is not opened with O_APPEND, so the position is put at the end before each write,
    // wherever an earlier Seek left it.
    if (append_) Seek(0, kSeekEnd);
    return WriteFully(fd_, buffer, total) / size;
}

int Win32File::VPrintf(const char* format, va_list args) {
    // Sized to the output: long texts are written whole.
    char small[1024];
    va_list copy;
    // vsnprintf uses up its argument list, so the measuring pass takes a copy and args stays fresh
    // for the second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) return -1;
    if (fd_ < 0) return -1;
    if (append_) Seek(0, kSeekEnd);
    // A length of 1023 still fits with its terminator; 1024 goes to a vector of 1025 bytes. The
    // terminator is not written to the file.
    if (size_t(length) < sizeof small) return int(WriteFully(fd_, small, size_t(length)));
    std::vector<char> big(size_t(length) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return int(WriteFully(fd_, big.data(), size_t(length)));
}

}  // namespace velmora
