// A read-only loose file mapped whole into memory: reads are memory copies.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file/win32_file.h"

namespace velmora {

class MappedFile : public Win32File {
public:
    // Maps the file when mode only reads (an "r" without "+", "w" or "a");
    // IsOpen is false otherwise, or when the file is missing, empty (no
    // mapping of zero bytes) or cannot be mapped.
    MappedFile(const std::string& hostPath, const char* name, const char* mode,
               const char* sourceFile, int line);
    ~MappedFile() override;

    bool IsOpen() const override { return view_ != nullptr; }
    long Tell() override { return long(position_); }
    // Sets the position without bounds; reads outside [0, size] give nothing.
    int Seek(long offset, int whence) override;
    int Getc() override;
    size_t Read(void* buffer, size_t size, size_t count) override;

private:
    const uint8_t* view_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

}  // namespace velmora
