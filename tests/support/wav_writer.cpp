/*
 * Assembles RIFF wave images in memory, makes PCM bytes to put in them and writes byte vectors to
 * disk. MakeWav appends the chunks in file order and fills in the outer size last, once the total
 * is known.
 */
#include "support/wav_writer.h"

#include <fstream>

#include "platform/base/byte_io.h"

namespace velmora::test {

std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<uint8_t>& pcm) {
    ByteWriter w;
    w.Append("RIFF", 4);
    w.U32(0);  // patched
    w.Append("WAVE", 4);
    w.Append("fmt ", 4);
    w.U32(spec.fmtChunkSize);
    size_t fmtStart = w.Size();
    // Bytes per frame: 2 channels of 16 bits give 4, hence 88200 bytes a second at 22050.
    uint16_t blockAlign = uint16_t(spec.channels * spec.bits / 8);
    w.U16(spec.formatTag);
    w.U16(spec.channels);
    w.U32(spec.rate);
    w.U32(spec.rate * blockAlign);
    w.U16(blockAlign);
    w.U16(spec.bits);
    if (spec.fmtChunkSize >= 18) {
        w.U16(spec.extraSize);
        w.Append(spec.extraBytes.data(), spec.extraBytes.size());
    }
    while (w.Size() - fmtStart < spec.fmtChunkSize) w.U8(0);
    // RIFF chunks start at even offsets; the pad byte is not counted in the chunk's size field.
    if (spec.fmtChunkSize & 1) w.U8(0);
    if (spec.listChunkBeforeData) {
        w.Append("LIST", 4);
        w.U32(5);
        w.Append("INFOx", 5);
        w.U8(0);  // pad byte of the odd-sized chunk
    }
    w.Append("data", 4);
    w.U32(spec.dataSizeField >= 0 ? uint32_t(spec.dataSizeField) : uint32_t(pcm.size()));
    w.Append(pcm.data(), pcm.size());
    if (pcm.size() & 1) w.U8(0);
    // Leaves out the 8 bytes of the tag and this field: a 144-byte image stores 136.
    w.PatchU32(4, uint32_t(w.Size() - 8));
    return w.Take();
}

std::vector<uint8_t> Pcm16(const std::vector<int16_t>& samples) {
    ByteWriter w;
    for (int16_t s : samples) w.I16(s);
    return w.Take();
}

std::vector<uint8_t> RampPcm16(uint32_t bytes) {
    std::vector<uint8_t> out(bytes);
    // Bytes 6 and 7 hold sample 3. With an odd length the last byte stays zero.
    for (uint32_t i = 0; i + 1 < bytes; i += 2) StoreU16LE(&out[i], uint16_t(i / 2));
    return out;
}

bool WriteSoundFixture(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

}  // namespace velmora::test
