/*
 * Expands and builds run-length packed picture rows. The unpacker goes from control byte to
 * control byte until the row is full or the input ends. The packer scans a row for runs, gathers
 * everything between them as literals, and hands both to helpers that split long stretches and add
 * to one shared byte count.
 */
#include "image/byte_run1.h"

namespace velmora {

uint32_t UnpackByteRun1(ByteReader& file, uint8_t* destination, uint32_t length) {
    uint32_t produced = 0;
    while (produced < length) {
        if (file.Remaining() < 1) break;
        int8_t n = file.I8();
        if (n >= 0) {
            uint32_t count = uint32_t(n) + 1;
            for (uint32_t i = 0; i < count; ++i) {
                if (file.Remaining() < 1) return produced;
                uint8_t b = file.U8();
                // Surplus literals are still read, so the reader stops at the next control byte:
                // with length 3 and control 4, five bytes are read and three stored.
                if (produced < length) destination[produced++] = b;
            }
        } else if (n != -128) {
            if (file.Remaining() < 1) break;
            uint8_t b = file.U8();
            uint32_t count = uint32_t(1 - int(n));
            for (uint32_t i = 0; i < count && produced < length; ++i) destination[produced++] = b;
        }
    }
    return produced;
}

namespace {

void PutLiterals(std::vector<uint8_t>& out, const uint8_t* bytes, uint32_t count, uint32_t& written) {
    while (count > 0) {
        uint32_t piece = count < 128 ? count : 128;
        out.push_back(uint8_t(piece - 1));
        out.insert(out.end(), bytes, bytes + piece);
        written += piece + 1;
        bytes += piece;
        count -= piece;
    }
}

void PutRun(std::vector<uint8_t>& out, uint8_t value, uint32_t count, uint32_t& written) {
    while (count > 0) {
        uint32_t piece = count < 128 ? count : 128;
        // A piece of 128 gives -127. A leftover piece of 1 gives 0, which reads back as one
        // literal, so a run of 129 still unpacks correctly.
        out.push_back(uint8_t(int8_t(1 - int(piece))));
        out.push_back(value);
        written += 2;
        count -= piece;
    }
}

}  // namespace

uint32_t PackByteRun1Row(std::vector<uint8_t>& out, const uint8_t* row, uint32_t width) {
    uint32_t written = 0;
    uint32_t literalStart = 0;
    uint32_t i = 0;
    while (i < width) {
        uint32_t j = i + 1;
        while (j < width && row[j] == row[i]) ++j;
        // Shorter runs stay in the pending literals. The row A A B B B C becomes literals A A, a
        // run of three B and literal C: 7 bytes, then one filler.
        if (j - i >= 3) {
            PutLiterals(out, row + literalStart, i - literalStart, written);
            PutRun(out, row[i], j - i, written);
            literalStart = j;
        }
        i = j;
    }
    PutLiterals(out, row + literalStart, width - literalStart, written);
    if (width & 1) {
        const uint8_t pad = 0;
        PutLiterals(out, &pad, 1, written);
    }
    if (written & 1) {
        out.push_back(0x80);
        ++written;
    }
    return written;
}

}  // namespace velmora
