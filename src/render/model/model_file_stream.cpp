/*
 * Decodes little-endian values from a game file behind one failure flag. U16, U32 and F32 all read
 * through Bytes, while Skip and Token first compare with Remaining. The size is taken once at
 * construction, but the position is asked of the file each time.
 */
#include "render/model/model_file_stream.h"

#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"
#include "render/datafile/data_strings.h"

namespace velmora {

ModelFileStream::ModelFileStream(GameFile* file) : file_(file) {
    // A null file leaves size_ at -1, so the stream starts out failed.
    if (file_) size_ = file_->Size();
    if (size_ < 0) ok_ = false;
}

long ModelFileStream::Tell() const { return file_ ? file_->Tell() : -1; }

uint64_t ModelFileStream::Remaining() const {
    if (!file_ || size_ < 0) return 0;
    const long position = file_->Tell();
    if (position < 0 || position > size_) return 0;
    return uint64_t(size_ - position);
}

bool ModelFileStream::Holds(uint64_t count, uint64_t itemSize) const {
    // Dividing first avoids a wrapped product: 2^61 items of 8 bytes would multiply to 0 and seem
    // to fit.
    if (itemSize != 0 && count > UINT64_MAX / itemSize) return false;
    return count * itemSize <= Remaining();
}

bool ModelFileStream::Bytes(void* out, size_t size) {
    if (size == 0) return ok_;
    if (!ok_ || !file_ || file_->Read(out, 1, size) != size) {
        ok_ = false;
        // Clears a partial read too, so the typed readers can decode their bytes without checking
        // the result.
        if (out) {
            auto* bytes = static_cast<uint8_t*>(out);
            for (size_t i = 0; i < size; ++i) bytes[i] = 0;
        }
        return false;
    }
    NotifyFileRead(file_, long(size));
    return true;
}

uint16_t ModelFileStream::U16() {
    uint8_t bytes[2];
    Bytes(bytes, sizeof bytes);
    return LoadU16LE(bytes);
}

uint32_t ModelFileStream::U32() {
    uint8_t bytes[4];
    Bytes(bytes, sizeof bytes);
    return LoadU32LE(bytes);
}

float ModelFileStream::F32() {
    uint8_t bytes[4];
    Bytes(bytes, sizeof bytes);
    return LoadF32LE(bytes);
}

// A single leftover byte also gives 0 and leaves ok() true, where U16 would fail the stream.
uint16_t ModelFileStream::Token() {
    // A token that cannot be read is the end of the stream, not a damage.
    if (!ok_ || Remaining() < 2) return 0;
    return U16();
}

bool ModelFileStream::Skip(uint64_t size) {
    if (!ok_ || !file_ || size > Remaining()) {
        ok_ = false;
        return false;
    }
    if (size == 0) return true;
    if (file_->Seek(long(size), 1) != 0) {
        ok_ = false;
        return false;
    }
    NotifyFileRead(file_, long(size));
    return true;
}

char* ModelFileStream::String() {
    // A duplicate, not a literal, so the caller can free either result alike.
    if (!ok_) return DuplicateString("");
    return ReadFileString(file_);
}

}  // namespace velmora
