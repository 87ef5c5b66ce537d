/*
 * Decodes 8-bit FLIC animations held in memory into a chain of full pictures. Opening checks the
 * header and finds the first frame; each frame decode then starts from a copy of the previous
 * picture and palette, applies the frame's chunks to it and moves the file position on. Frames
 * must therefore be decoded in file order. Chunk decoders report damaged data by returning false,
 * and the loaders keep the pictures obtained up to that point.
 */
#include "image/flic_file.h"

#include <cstring>
#include <new>

#include "image/image_file_io.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

constexpr size_t kFlicHeaderSize = 128;
constexpr size_t kFrameHeaderSize = 16;
constexpr size_t kChunkHeaderSize = 6;

// The frame being decoded: every write outside it is dropped.
struct FlicCanvas {
    uint8_t* pixels;
    uint8_t* palette;
    uint32_t width;
    uint32_t height;

    // The coordinates are unsigned, so one comparison each is enough; the decoders rely on this
    // check and let x and y run past the edges.
    void Put(uint32_t x, uint32_t y, uint8_t v) {
        if (x < width && y < height) pixels[size_t(y) * width + x] = v;
    }
};

// Each packet skips some palette entries and then sets a run of them, with the index carried over
// from packet to packet. The shift widens 6-bit components to 8 bits: 63 shifted by 2 becomes 252.
bool DecodeColour(ByteReader& r, FlicCanvas& c, int shift) {
    const int16_t packets = r.I16();
    uint32_t index = 0;
    for (int p = 0; p < packets && r.ok(); ++p) {
        index = (index + r.U8()) & 0xFF;
        uint32_t count = r.U8();
        if (count == 0) count = 256;
        // Checked before the packet's first write, so a truncated packet changes no colours.
        if (r.Remaining() < count * 3) return false;
        for (uint32_t i = 0; i < count; ++i) {
            for (int k = 0; k < 3; ++k) c.palette[index * 3 + k] = uint8_t(r.U8() << shift);
            // Wrapping at 256 keeps the highest byte written at 255 * 3 + 2 = 767, the last of the
            // palette.
            index = (index + 1) & 0xFF;
        }
    }
    return r.ok();
}

// Negative words before a line's packets are commands; the first non-negative one is the packet
// count. A count of 0 leaves the line as it was but still uses it up.
bool DecodeWordDelta(ByteReader& r, FlicCanvas& c) {
    const int16_t lines = r.I16();
    uint32_t y = 0;
    for (int line = 0; line < lines; ++line) {
        int16_t w = r.I16();
        while (r.ok() && w < 0) {
            if ((uint16_t(w) & 0xC000) == 0xC000) {
                // The skip is stored negated: 0xFFFD is -3 and moves three lines down.
                y += uint32_t(-int32_t(w));
            } else {
                // Packets write pixels in pairs, so the last pixel of an odd width is set on its
                // own here. With width 0 the column wraps to a huge value and Put drops it.
                c.Put(c.width - 1, y, uint8_t(uint16_t(w) & 0xFF));
            }
            w = r.I16();
        }
        if (!r.ok()) return false;
        uint32_t x = 0;
        for (int p = 0; p < w; ++p) {
            x += r.U8();
            const int8_t count = r.I8();
            if (!r.ok()) return false;
            if (count > 0) {
                auto bytes = r.Bytes(size_t(count) * 2);
                if (!r.ok()) return false;
                for (uint8_t b : bytes) c.Put(x++, y, b);
            } else if (count < 0) {
                const uint8_t a = r.U8();
                const uint8_t b = r.U8();
                if (!r.ok()) return false;
                // The count is in pairs: -3 writes a b a b a b, six pixels.
                for (int i = 0; i < -count; ++i) {
                    c.Put(x++, y, a);
                    c.Put(x++, y, b);
                }
            }
        }
        ++y;
    }
    return r.ok();
}

// Starts at a given line and changes a given number of consecutive lines. In each packet a skip
// comes first, then a positive count for literal pixels or a negative one for a single repeated
// pixel.
bool DecodeByteDelta(ByteReader& r, FlicCanvas& c) {
    uint32_t y = r.U16();
    const uint16_t lines = r.U16();
    for (uint32_t line = 0; line < lines && r.ok(); ++line, ++y) {
        const uint8_t packets = r.U8();
        uint32_t x = 0;
        for (uint32_t p = 0; p < packets; ++p) {
            x += r.U8();
            const int8_t count = r.I8();
            if (!r.ok()) return false;
            if (count > 0) {
                auto bytes = r.Bytes(size_t(count));
                if (!r.ok()) return false;
                for (uint8_t b : bytes) c.Put(x++, y, b);
            } else if (count < 0) {
                const uint8_t b = r.U8();
                if (!r.ok()) return false;
                for (int i = 0; i < -count; ++i) c.Put(x++, y, b);
            }
        }
    }
    return r.ok();
}

bool DecodeByteRun(ByteReader& r, FlicCanvas& c) {
    for (uint32_t y = 0; y < c.height; ++y) {
        const uint8_t packets = r.U8();
        uint32_t x = 0;
        for (uint32_t p = 0; p < packets; ++p) {
            const int8_t count = r.I8();
            if (!r.ok()) return false;
            // The sign has the opposite meaning to the delta chunks: negative is literal, positive
            // is a repeat. There is no skip byte either, because this chunk describes every line
            // from the top.
            if (count < 0) {
                auto bytes = r.Bytes(size_t(-int(count)));
                if (!r.ok()) return false;
                for (uint8_t b : bytes) c.Put(x++, y, b);
            } else if (count > 0) {
                const uint8_t b = r.U8();
                if (!r.ok()) return false;
                for (int i = 0; i < count; ++i) c.Put(x++, y, b);
            }
        }
        if (!r.ok()) return false;
    }
    return true;
}

bool DecodeChunk(uint16_t type, ByteReader& r, FlicCanvas& c) {
    switch (type) {
        case kFlicColour256:
            return DecodeColour(r, c, 0);
        case kFlicColour64:
            return DecodeColour(r, c, 2);
        case kFlicWordDelta:
            return DecodeWordDelta(r, c);
        case kFlicByteDelta:
            return DecodeByteDelta(r, c);
        case kFlicBlack:
            std::memset(c.pixels, 0, size_t(c.width) * c.height);
            return true;
        case kFlicByteRun:
            return DecodeByteRun(r, c);
        case kFlicCopy: {
            // A short copy is refused before anything is written, so the
            // frame keeps the picture it started from.
            const size_t n = size_t(c.width) * c.height;
            if (r.Remaining() < n) return false;
            r.Read(c.pixels, n);
            return true;
        }
        default:  // postage stamps and unknown chunks are skipped
            return true;
    }
}

}  // namespace

int OpenFlicData(std::vector<uint8_t> data, FlicFile& file, FlicHeader& header) {
    ByteReader r(data);
    header.size = r.U32();
    header.magic = r.U16();
    header.frames = r.U16();
    header.width = r.U16();
    header.height = r.U16();
    header.depth = r.U16();
    if (!r.Seek(kFlicHeaderSize)) return 1;
    if (header.magic != 0xAF11 && header.magic != 0xAF12) return 1;
    if (header.depth != 8) return 1;
    // The product is taken in 64 bits because two 16-bit values promote to int, which 65535 *
    // 65535 would overflow. The limit depends on the file's size, so a tiny file cannot ask for a
    // huge picture.
    if (uint64_t(header.width) * header.height > FlicPixelBudget(data.size())) return 1;
    size_t position = kFlicHeaderSize;
    // This only peeks at the first chunk: if it is not a prefix, position stays at 128 and the
    // same bytes are read again as a frame header. A prefix of 100 bytes moves the first frame to
    // 228.
    const uint32_t prefixSize = r.U32();
    const uint16_t prefixType = r.U16();
    if (r.ok() && prefixType == kFlicPrefix) {
        // A prefix chunk that claims more than the file holds leaves no frame.
        position = prefixSize <= data.size() - position ? position + prefixSize : data.size();
    }
    // The reader r was built over data and must not be used after this move.
    file.data = std::move(data);
    file.position = position;
    return 0;
}

int OpenFlicFile(const char* path, FlicFile& file, FlicHeader& header) {
    std::vector<uint8_t> data;
    if (!ReadImageFileBytes(path, data)) return 1;
    return OpenFlicData(std::move(data), file, header);
}

void CloseFlicFile(FlicFile& file) {
    file.data.clear();
    file.data.shrink_to_fit();
    file.position = 0;
}

// Returns 0 on success, 1 when a buffer or a complete frame header is lacking, -1 for a wrong
// frame magic and 2 for a damaged chunk. The buffers go to the caller whatever the result, and
// after a 2 they hold the starting picture plus the chunks applied so far.
int DecodeFlicFrame(FlicFile& file, const FlicHeader& header, const uint8_t* previousPixels,
                    const uint8_t* previousPalette, uint8_t*& pixels, uint8_t*& palette) {
    const size_t area = size_t(header.width) * header.height;
    pixels = AllocImageBuffer(area);
    if (!pixels) return 1;
    // Delta chunks touch only the pixels that change, so the rest must already be there from the
    // previous frame.
    if (previousPixels) {
        std::memcpy(pixels, previousPixels, area);
    } else if (area) {
        std::memset(pixels, 0, area);
    }
    palette = AllocImageBuffer(768);
    if (!palette) return 1;
    if (previousPalette) {
        std::memcpy(palette, previousPalette, 768);
    } else {
        std::memset(palette, 0, 768);
    }

    const size_t start = file.position;
    // The first test keeps the subtraction in the second from wrapping.
    if (start > file.data.size() || file.data.size() - start < kFrameHeaderSize) return 1;
    ByteReader head(file.data.data() + start, kFrameHeaderSize);
    const uint32_t size = head.U32();
    const uint16_t magic = head.U16();
    const uint16_t chunks = head.U16();
    // A bad magic means the size cannot be trusted either: the next frame
    // is looked for right behind the 16 bytes read.
    file.position = start + kFrameHeaderSize;
    if (magic != kFlicFrameMagic) return -1;

    // The frame's data are its size less the header, cut at the end of the
    // file; every chunk and packet must lie inside them.
    const size_t available = file.data.size() - start - kFrameHeaderSize;
    const size_t claimed = size >= kFrameHeaderSize ? size - kFrameHeaderSize : 0;
    const size_t length = claimed < available ? claimed : available;
    // Set before any chunk is decoded, so after a damaged chunk the next call still begins at the
    // following frame. A size of 100 gives 84 data bytes, or 50 if only 50 are left.
    file.position = start + kFrameHeaderSize + length;
    if (chunks == 0) return 0;

    std::span<const uint8_t> frame(file.data.data() + start + kFrameHeaderSize, length);
    FlicCanvas canvas{pixels, palette, header.width, header.height};
    size_t at = 0;
    for (uint32_t i = 0; i < chunks; ++i) {
        if (frame.size() - at < kChunkHeaderSize) return 2;
        const uint32_t chunkSize = LoadU32LE(frame.data() + at);
        const uint16_t type = LoadU16LE(frame.data() + at + 4);
        // The lower bound keeps the body length from wrapping and makes each pass advance; the
        // upper bound keeps at within the frame, which the subtraction at the top of the loop
        // needs.
        if (chunkSize < kChunkHeaderSize || chunkSize > frame.size() - at) return 2;
        ByteReader body(frame.subspan(at + kChunkHeaderSize, chunkSize - kChunkHeaderSize));
        if (!DecodeChunk(type, body, canvas)) return 2;
        // Advances by the stated size, not by what the decoder read, so unread bytes at a chunk's
        // end are passed over.
        at += chunkSize;
    }
    return 0;
}

namespace {

// The frames of an opened file, linked as LoadFlicImage tells; closes the
// file.
ImageFile* ReadFlicFrames(ImageFile* image, FlicFile& file, const FlicHeader& header) {
    ImageFile* frame = new (std::nothrow) ImageFile();
    if (!frame) return nullptr;
    // The result is not checked: a damaged first frame still enters the chain with whatever was
    // decoded.
    DecodeFlicFrame(file, header, nullptr, nullptr, frame->pixels, frame->palette);
    frame->width = header.width;
    frame->height = header.height;
    ImageFile* result = frame;
    if (image) {
        LinkImageFrame(image, frame);
        result = image;
    }

    ImageFile* previous = frame;
    const uint64_t area = uint64_t(header.width) * header.height;
    uint64_t chainPixels = area;
    // Counting from 1 means that a header claiming 0 frames still yields the one decoded above.
    for (uint32_t n = 1; n < header.frames; ++n) {
        // Frames the file does not hold are not made up: the chain ends
        // with the last frame that has a frame header.
        if (file.position >= file.data.size() ||
            file.data.size() - file.position < kFrameHeaderSize)
            break;
        // Every frame header, even a damaged one, is a whole picture: a few
        // bytes per frame must not add up to gigabytes.
        if (chainPixels + area > FlicPixelBudget(file.data.size())) break;
        chainPixels += area;
        ImageFile* next = new (std::nothrow) ImageFile();
        // Running out of memory ends the chain early but keeps the frames already linked.
        if (!next) break;
        DecodeFlicFrame(file, header, previous->pixels, previous->palette, next->pixels,
                        next->palette);
        next->width = header.width;
        next->height = header.height;
        previous->nextFrame = next;
        next->previousFrame = previous;
        previous = next;
    }
    // Each frame has pixel and palette buffers of its own, so the file bytes are no longer needed.
    CloseFlicFile(file);
    return result;
}

}  // namespace

ImageFile* LoadFlicData(ImageFile* image, std::vector<uint8_t> data) {
    FlicFile file;
    FlicHeader header;
    // Data that cannot be opened leave the caller's chain as it was; the result is null only if
    // image was null.
    if (OpenFlicData(std::move(data), file, header) != 0) return image;
    return ReadFlicFrames(image, file, header);
}

ImageFile* LoadFlicImage(ImageFile* image, const char* path) {
    FlicFile file;
    FlicHeader header;
    if (OpenFlicFile(path, file, header) != 0) return image;
    return ReadFlicFrames(image, file, header);
}

}  // namespace velmora
