// A loose file read and written through its descriptor (the plain kind).
#pragma once

#include <string>

#include "platform/file/game_file.h"

namespace velmora {

class Win32File : public GameFile {
public:
    // hostPath: the resolved path on disk; name: the name as the game asked.
    // The mode picks access and creation: "w" writes a new file, "a" writes
    // at the end (creating the file), otherwise the file must exist and is
    // read, or read and written with "+". share is accepted and ignored:
    // loose files are not locked against other openers on this platform.
    Win32File(const std::string& hostPath, const char* name, const char* mode, int share,
              const char* sourceFile, int line);
    ~Win32File() override;

    bool IsOpen() const override { return fd_ >= 0; }
    long Tell() override;
    int Seek(long offset, int whence) override;
    int VPrintf(const char* format, va_list args) override;
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Eof() override { return eof_; }

protected:
    // For MappedFile: open read-only without creating.
    struct ReadOnlyTag {};
    Win32File(ReadOnlyTag, const std::string& hostPath, const char* name, const char* mode,
              const char* sourceFile, int line);
    void CloseHandle();
    void RefuseDirectory();

    int fd_ = -1;
    bool eof_ = false;
    bool append_ = false;
};

}  // namespace velmora
