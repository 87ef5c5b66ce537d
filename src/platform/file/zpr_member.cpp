/*
 * Serves one archive member as a read-only file. The constructor attaches to the shared directory
 * record and fills the buffer; reads then copy from the buffer at position_, and the destructor
 * detaches. A stored member's buffer is a window that Read moves along, while an lh5 member's
 * buffer holds the whole decoded content. The lock covers just the record's open count and share
 * mode; position and buffer belong to this object.
 */
#include "platform/file/zpr_member.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/file/lzh_decoder.h"

namespace velmora {

// Reads the record's open state without locking, so the caller holds the lock, as the constructor
// does. "rb" passes the mode test, "r+" does not.
bool ZprMemberMayAttach(const ZprDirRecord& record, const char* mode, int share) {
    if (!mode) return false;
    // Archive members are read-only.
    if (std::strpbrk(mode, "wa+") || !std::strchr(mode, 'r')) return false;
    // Someone holds it denying reads.
    if (record.shareMode == kShareDenyReadWrite || record.shareMode == kShareDenyRead) return false;
    // Later openers must ask for the same share as the current ones; once the count is back to 0 a
    // new share can be chosen.
    if (record.openCount > 0 && record.shareMode != share) return false;
    return true;
}

ZprMember::ZprMember(ZprDirRecord* record, std::mutex& lock, const char* name, const char* mode,
                     int share, const char* sourceFile, int line)
    : GameFile(name, mode, sourceFile, line), lock_(lock) {
    if (!record || record->outsideArchive) return;
    if (record->method != kZprMethodStored && record->method != kZprMethodLh5) return;
    if (record->method == kZprMethodLh5 && record->originalSize > kMaxDecodedSize) return;
    {
        // Check and count happen under one lock, or two openers could both pass with conflicting
        // shares. It is released before the buffer is filled, so slow decoding does not hold up
        // other openers.
        std::lock_guard<std::mutex> guard(lock_);
        if (!ZprMemberMayAttach(*record, Mode(), share)) return;
        ++record->openCount;
        record->shareMode = share;
        record_ = record;
    }
    // An lh5 member's buffer grows while it is decoded (FillMemberBuffer).
    if (record->method == kZprMethodStored) {
        try {
            buffer_.resize(kStoredBufferSize);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    // If this fails, record_ stays set and IsOpen is false; the destructor still gives the
    // attachment back.
    hasBuffer_ = FillMemberBuffer(true);
}

ZprMember::~ZprMember() {
    if (record_) {
        std::lock_guard<std::mutex> guard(lock_);
        if (--record_->openCount <= 0) {
            record_->openCount = 0;
            record_->shareMode = 0;
        }
    }
}

bool ZprMember::FillMemberBuffer(bool reset) {
    const ZprDirRecord& r = *record_;
    if (r.method == kZprMethodStored) {
        // The window starts at the current position. For a member of 20000 bytes at position
        // 16384, 3616 bytes are left and that is what is read. A position outside the member
        // leaves the window empty.
        bufferStart_ = position_;
        bufferFill_ = 0;
        if (position_ >= 0 && position_ < Size()) {
            uint64_t left = uint64_t(Size() - position_);
            size_t want = left < buffer_.size() ? size_t(left) : buffer_.size();
            bufferFill_ = ReadZprData(*r.archive, uint64_t(r.offset) + uint64_t(position_),
                                      buffer_.data(), want);
        }
        return true;
    }
    if (!reset) return true;
    bufferStart_ = 0;
    bufferFill_ = 0;
    std::vector<uint8_t> packed;
    try {
        packed.resize(r.compressedSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (ReadZprData(*r.archive, r.offset, packed.data(), packed.size()) != packed.size()) {
        return false;
    }
    // A member whose packed bytes cannot make its original size is damaged
    // and does not open, like a missing file.
    if (!DecodeLh5Member(packed, size_t(r.originalSize), buffer_)) return false;
    bufferFill_ = buffer_.size();
    return true;
}

int ZprMember::Seek(long offset, int whence) {
    int64_t base = whence == kSeekCur ? position_ : whence == kSeekEnd ? Size() : 0;
    int64_t target;
    // An overflowing sum parks the position at -1, where Read returns 0 until a later Seek brings
    // it back into range.
    if (__builtin_add_overflow(base, int64_t(offset), &target)) target = -1;
    position_ = target;
    return (position_ < 0 || Eof()) ? -1 : 0;
}

bool ZprMember::Eof() { return position_ >= Size(); }

int ZprMember::Getc() {
    if (hasBuffer_ && position_ >= bufferStart_ && position_ < Size() &&
        uint64_t(position_ - bufferStart_) < bufferFill_) {
        return buffer_[size_t(position_++ - bufferStart_)];
    }
    return GameFile::Getc();
}

size_t ZprMember::Read(void* out, size_t size, size_t count) {
    if (!IsOpen() || size == 0 || count == 0) return 0;
    // Nothing is handed out from outside [0, size].
    if (position_ < 0 || position_ >= Size()) return 0;
    // A request whose byte count overflows reads nothing.
    uint64_t want;
    if (__builtin_mul_overflow(uint64_t(size), uint64_t(count), &want)) return 0;
    uint64_t left = uint64_t(Size() - position_);
    if (want > left) want = left;
    auto* dst = static_cast<uint8_t*>(out);
    uint64_t copied = 0;
    while (copied < want) {
        bool inBuffer = position_ >= bufferStart_ &&
                        uint64_t(position_ - bufferStart_) < bufferFill_;
        if (!inBuffer) {
            // An lh5 buffer already holds everything, so there is nothing to refill from.
            if (record_->method != kZprMethodStored) break;
            // A stored read of 10000 bytes from position 0 copies 8192 from the first window,
            // refills at 8192, then copies the last 1808.
            FillMemberBuffer(false);
            if (bufferFill_ == 0) break;  // the archive file went short
        }
        size_t at = size_t(position_ - bufferStart_);
        uint64_t chunk = bufferFill_ - at;
        if (chunk > want - copied) chunk = want - copied;
        std::memcpy(dst + copied, buffer_.data() + at, size_t(chunk));
        copied += chunk;
        position_ += int64_t(chunk);
    }
    return size_t(copied / size);
}

}  // namespace velmora
