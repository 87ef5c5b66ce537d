#include "platform/file/game_file.h"

#include <cstring>

namespace velmora {

GameFile::GameFile(const char* name, const char* mode, const char* sourceFile, int line)
    : name_(name ? name : ""), sourceFile_(sourceFile ? sourceFile : ""), line_(line) {
    std::string m = mode ? mode : "";
    size_t tilde = m.find('~');
    if (tilde != std::string::npos) {
        modeSuffix_ = m.substr(tilde + 1);
        hasSuffix_ = true;
        m.resize(tilde);
    }
    mode_ = std::move(m);
}

GameFile::~GameFile() = default;

int GameFile::Getc() {
    unsigned char byte = 0;
    if (Read(&byte, 1, 1) != 1) return -1;
    return byte;
}

int GameFile::Putc(int c) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (Write(&byte, 1, 1) != 1) return -1;
    return c;
}

int GameFile::Puts(const char* text) {
    if (Write(text, std::strlen(text), 1) != 1) return -1;
    return 0;
}

char* GameFile::Gets(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    int stored = 0;
    bool hitEnd = false;
    while (stored < size - 1) {
        int c = Getc();
        if (c < 0) {
            hitEnd = true;
            break;
        }
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[stored] = 0;
    // A line read whole is the caller's even when the file ended right after
    // it (a last line without a newline, or an archive member whose end
    // state follows its position): only an empty read is a failure.
    if (stored == 0 && (hitEnd || Eof() || Error())) return nullptr;
    return buffer;
}

long GameFile::Size() {
    long here = Tell();
    Seek(0, kSeekEnd);
    long size = Tell();
    Seek(here, kSeekSet);
    return size;
}

bool GameFile::ReadAll(std::vector<uint8_t>& out) {
    out.clear();
    long size = Size();
    if (size < 0) return false;
    Seek(0, kSeekSet);
    out.resize(static_cast<size_t>(size));
    if (size == 0) return true;
    size_t got = Read(out.data(), 1, out.size());
    if (got != out.size()) {
        out.resize(got);
        return false;
    }
    return true;
}

}  // namespace velmora
