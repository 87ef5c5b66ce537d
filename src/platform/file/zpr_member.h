// A member of a mounted ZPR archive, opened read-only.
//
// Stored members are read through an 8 KB buffer; lh5 members are decoded
// whole at open, so later reads and seeks are memory copies. An lh5 member
// whose packed bytes do not decode to its original size (damaged tables, or
// a decode that needs more than the packed bytes) does not open. Share modes are
// enforced among the game's openers of the same member.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/file/game_file.h"
#include "platform/file/zpr_archive.h"

namespace velmora {

class ZprMember : public GameFile {
public:
    static constexpr size_t kStoredBufferSize = 8192;
    // The largest member decoded whole; a directory entry claiming more is
    // damaged and the member does not open.
    static constexpr uint32_t kMaxDecodedSize = 256u << 20;

    // record may be null (not open). lock guards the records' open state.
    ZprMember(ZprDirRecord* record, std::mutex& lock, const char* name, const char* mode,
              int share, const char* sourceFile, int line);
    ~ZprMember() override;

    bool IsOpen() const override { return record_ != nullptr && hasBuffer_; }
    long Tell() override { return long(position_); }
    // Moves the position in every case; returns -1 when it is negative or at
    // or past the end, else 0.
    int Seek(long offset, int whence) override;
    int VPrintf(const char*, va_list) override { return -1; }
    int Getc() override;
    size_t Read(void* buffer, size_t size, size_t count) override;
    int Puts(const char*) override { return -1; }
    int Putc(int) override { return -1; }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    bool Eof() override;

    const ZprDirRecord* Record() const { return record_; }

private:
    // Refills the buffer at the current position (stored members); the whole
    // member is decoded once when reset is set (lh5 members).
    bool FillMemberBuffer(bool reset);
    int64_t Size() const { return record_ ? int64_t(record_->originalSize) : 0; }

    ZprDirRecord* record_ = nullptr;
    std::mutex& lock_;
    int64_t position_ = 0;
    std::vector<uint8_t> buffer_;
    bool hasBuffer_ = false;
    int64_t bufferStart_ = 0;  // member position of buffer_[0]
    size_t bufferFill_ = 0;    // valid bytes in buffer_
};

// Attach rules of a member: false when mode is not a plain read or when the
// record's current openers' share forbids it.
bool ZprMemberMayAttach(const ZprDirRecord& record, const char* mode, int share);

}  // namespace velmora
