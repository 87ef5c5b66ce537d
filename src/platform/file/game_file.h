// A file opened through the file layer.
//
// Every file of the game, loose or an archive member, is a GameFile whose
// operations mirror the C standard I/O functions. The object keeps the name,
// the mode and the caller's source file and line of its open. A file object
// is used by one thread at a time; the file layer's shared state (open-file
// list, archive directory) is guarded by the FileSystem.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The share argument of FileSystem::OpenWithShare, in the values of the C
// runtime's share flags. Loose files ignore it on this platform; archive
// members enforce it among the game's own openers.
enum ShareMode : int {
    kShareDenyReadWrite = 0x10,
    kShareDenyWrite = 0x20,
    kShareDenyRead = 0x30,
    kShareDenyNone = 0x40,
};

// The whence argument of GameFile::Seek.
enum SeekOrigin : int { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

class GameFile {
public:
    GameFile(const char* name, const char* mode, const char* sourceFile, int line);
    virtual ~GameFile();
    GameFile(const GameFile&) = delete;
    GameFile& operator=(const GameFile&) = delete;

    virtual bool IsOpen() const = 0;
    // Spare operation kept in the interface; every file answers 0.
    virtual int Reserved() { return 0; }
    virtual long Tell() = 0;
    // whence is a SeekOrigin; see each file kind for the result.
    virtual int Seek(long offset, int whence) = 0;
    // Formats and writes; returns the bytes written or -1.
    virtual int VPrintf(const char* format, va_list args) = 0;
    // Reads a line (newline kept) of at most size - 1 bytes. Returns null
    // only when nothing could be read; a last line without a newline is
    // returned whole.
    virtual char* Gets(char* buffer, int size);
    // The next byte (0..255), or -1 at the end.
    virtual int Getc();
    // Returns the number of whole items read.
    virtual size_t Read(void* buffer, size_t size, size_t count) = 0;
    // 0, or -1 when the text could not be written.
    virtual int Puts(const char* text);
    // c, or -1 when the byte could not be written.
    virtual int Putc(int c);
    // Returns the number of whole items written.
    virtual size_t Write(const void* buffer, size_t size, size_t count) = 0;
    virtual bool Eof() = 0;
    virtual int Error() { return 0; }

    // Size by Seek(0, end) and Tell, with the position put back; -1 when the
    // file cannot tell.
    long Size();
    // Reads the whole file from its start into out (observers are not told:
    // the caller reports its reads with NotifyFileRead). False on a short read.
    bool ReadAll(std::vector<uint8_t>& out);

    const char* Name() const { return name_.c_str(); }
    // The mode as opened, cut at "~" when it carried one.
    const char* Mode() const { return mode_.c_str(); }
    // The text after "~" in the mode, or null. No operation consults it.
    const char* ModeSuffix() const { return hasSuffix_ ? modeSuffix_.c_str() : nullptr; }
    const char* SourceFile() const { return sourceFile_.c_str(); }
    int Line() const { return line_; }

private:
    std::string name_;
    std::string mode_;
    std::string modeSuffix_;
    bool hasSuffix_ = false;
    std::string sourceFile_;
    int line_;
};

}  // namespace velmora
