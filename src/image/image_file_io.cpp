#include "image/image_file_io.h"

#include <cstdio>

namespace velmora {

bool ReadImageFileBytes(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    if (!path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buf[65536];
    bool ok = true;
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
        out.insert(out.end(), buf, buf + n);
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    return ok;
}

int WriteImageFileBytes(const char* path, std::span<const uint8_t> data) {
    if (!path) return 1;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    size_t n = data.empty() ? 0 : std::fwrite(data.data(), 1, data.size(), f);
    int closed = std::fclose(f);
    return (n == data.size() && closed == 0) ? 0 : 2;
}

}  // namespace velmora
