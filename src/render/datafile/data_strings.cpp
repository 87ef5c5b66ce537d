#include "render/datafile/data_strings.h"

#include <cstring>

#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"

namespace velmora {

// Heap strings use operator new, which the program routes to its own heap.
char* DuplicateString(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

void FreeString(char* text) { delete[] text; }

char* ReadFileString(GameFile* file) {
    char buffer[kMaxFileStringLength + 2] = {};
    int length = 0;
    if (file) {
        while (length < kMaxFileStringLength) {
            int c = file->Getc();
            if (c < 0) break;
            // The loading meter counts every byte, the terminator included.
            NotifyFileRead(file, 1);
            if (c == 0) break;
            buffer[length++] = char(c);
        }
    }
    return DuplicateString(buffer);
}

}  // namespace velmora
