// Reading a model, material or texture stream from a game file.
//
// Every read is checked: a short read yields zeros and leaves the stream
// failed for good, so a reader can read a record and check ok() once.
// Remaining() is what the file still holds; every count read from a file is
// checked against it before anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class GameFile;

class ModelFileStream {
public:
    explicit ModelFileStream(GameFile* file);

    GameFile* File() const { return file_; }
    bool ok() const { return ok_; }
    void Fail() { ok_ = false; }

    long Tell() const;
    // Bytes from the position to the end of the file (0 when unknown).
    uint64_t Remaining() const;
    // True when the file holds at least count items of itemSize bytes more.
    bool Holds(uint64_t count, uint64_t itemSize) const;

    uint16_t U16();
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32();
    float F32();
    // The next token; 0 at the end of the file.
    uint16_t Token();
    bool Bytes(void* out, size_t size);
    bool Skip(uint64_t size);
    // A 0-terminated string of at most 510 characters (heap, FreeString);
    // an empty string at the end of the file.
    char* String();

private:
    GameFile* file_;
    long size_ = -1;
    bool ok_ = true;
};

}  // namespace velmora
