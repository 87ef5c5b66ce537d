/*
 * Decodes a PCX picture held in memory: the fixed header first, then the run-length rows, then the
 * palette, which is found by its distance from the end of the data. Width and height are set once
 * the header passes its checks, and the pixel buffer is handed over as soon as it exists, so a
 * later failure still leaves it with the caller. The path form only loads the bytes and passes
 * them on.
 */
#include "image/pcx_file.h"

#include <cstring>
#include <vector>

#include "image/image_file.h"
#include "image/image_file_io.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

bool ReadPcxHeader(ByteReader& file, PcxHeader& h) {
    h.manufacturer = file.U8();
    h.version = file.U8();
    h.encoding = file.U8();
    h.bitsPerPixel = file.U8();
    h.xmin = file.U16();
    h.ymin = file.U16();
    h.xmax = file.U16();
    h.ymax = file.U16();
    h.hres = file.U16();
    h.vres = file.U16();
    file.Read(h.egaPalette, sizeof h.egaPalette);
    h.reserved = file.U8();
    h.planes = file.U8();
    h.bytesPerLine = file.U16();
    h.paletteInfo = file.U16();
    h.screenWidth = file.U16();
    h.screenHeight = file.U16();
    // The fields above take 74 bytes; these 54 complete the 128-byte header, so the pixel data
    // comes next.
    file.Skip(54);
    return file.ok();
}

// The run decoder's state carries over from one row to the next.
struct PcxRun {
    uint32_t count = 0;
    uint8_t value = 0;
};

bool DecodePcxRow(uint8_t* row, uint32_t length, ByteReader& file, PcxRun& run) {
    uint32_t stored = 0;
    while (stored < length) {
        if (run.count == 0) {
            if (file.Remaining() < 1) return false;
            uint8_t b = file.U8();
            // 0xC5 0x07 gives five pixels of 7; a plain pixel of 0xC0 or more has to be stored as
            // a run of one.
            if ((b & 0xC0) == 0xC0) {
                if (file.Remaining() < 1) return false;
                run.count = b & 0x3F;
                run.value = file.U8();
            } else {
                run.count = 1;
                run.value = b;
            }
            continue;
        }
        // A run is cut at the row's end: with 10 left and 4 bytes free, 4 are written and 6 wait
        // for the next call.
        uint32_t n = run.count < length - stored ? run.count : length - stored;
        std::memset(row + stored, run.value, n);
        stored += n;
        run.count -= n;
    }
    return true;
}

}  // namespace

int ReadPcxData(std::span<const uint8_t> data, uint8_t*& pixels, uint8_t*& palette,
                int32_t& width, int32_t& height) {
    ByteReader file(data);
    PcxHeader h;
    if (!ReadPcxHeader(file, h)) return -2;
    if (h.manufacturer != 10) return -3;
    // Rows are planes x bytes-per-line apart; every user reads width bytes
    // of a row, so a shorter row or a reversed window is not a picture.
    if (h.xmax < h.xmin || h.ymax < h.ymin) return -3;
    const uint32_t w = uint32_t(h.xmax - h.xmin) + 1;
    const uint32_t ht = uint32_t(h.ymax - h.ymin) + 1;
    const uint32_t lineLength = uint32_t(h.planes) * h.bytesPerLine;
    if (lineLength < w) return -3;
    width = int32_t(w);
    height = int32_t(ht);

    // The product is taken in 64 bits, since 255 planes of 65535 bytes by 65536 rows would
    // overflow 32.
    const uint64_t total = uint64_t(lineLength) * ht;
    // Two bytes of data make at most 63 pixels.
    if (total > uint64_t(file.Remaining()) / 2 * 63 + 63) return -5;
    if (total > kMaxImagePixels) return -4;
    pixels = AllocImageBuffer(total);
    if (!pixels) return -4;
    std::memset(pixels, 0, size_t(total));

    PcxRun run;
    for (uint32_t y = 0; y < ht; ++y) {
        if (!DecodePcxRow(pixels + size_t(y) * lineLength, lineLength, file, run)) return -5;
    }

    // 769 is the marker byte 12 plus 256 colours of 3 bytes. The old palette is freed with
    // delete[], so it must come in null or allocated with new[].
    if (h.version == 5 && data.size() >= 769 && data[data.size() - 769] == 12) {
        delete[] palette;
        palette = AllocImageBuffer(768);
        if (!palette) return -6;
        std::memcpy(palette, data.data() + data.size() - 768, 768);
    }
    return 0;
}

int ReadPcxFile(const char* path, uint8_t*& pixels, uint8_t*& palette, int32_t& width,
                int32_t& height) {
    std::vector<uint8_t> data;
    if (!ReadImageFileBytes(path, data)) return -1;
    return ReadPcxData(data, pixels, palette, width, height);
}

}  // namespace velmora
