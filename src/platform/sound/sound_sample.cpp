/*
 * Reads sound files, either RIFF waves or compressed ".web" files, and turns them into filled
 * device buffers. LoadSampleData drives the work: it has the format read first, then opens the
 * file a second time at its data, creates a buffer and fills it by a direct read or through
 * DecodeWebSound. OpenSoundFile hands its open file to the caller, while ReadSoundFormat and
 * GetWaveDataSize close theirs before returning. Failures come back as false or 0, and some are
 * also reported through the environment's Fatal.
 */
#include "platform/sound/sound_sample.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/base/byte_io.h"
#include "platform/base/trace.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"
#include "platform/sound/sample_decoder.h"
#include "platform/sound/sound_environment.h"

namespace velmora {

const char* const kSampleFolders[] = {".\\sound", "..\\sound", "\\Velm\\sound", nullptr};
const char* const kSampleExtensions[] = {".snd", ".web", ".wav", ".fld", nullptr};

// The sample holds one reference to its buffer and gives it up here.
SoundSample::~SoundSample() {
    if (buffer) buffer->Release();
}

// Looks for ".web" anywhere in the path, in lower case only. ReadSoundFormat and OpenSoundFile
// both branch on this test, so they agree on the kind of a file.
bool IsWebPath(const std::string& path) { return path.find(".web") != std::string::npos; }

namespace {

// The format must hold exactly one %s. Text beyond 511 characters is cut off.
std::string SampleMessage(const char* format, const std::string& path) {
    char text[512];
    std::snprintf(text, sizeof text, format, path.c_str());
    return text;
}

// Reads with an element size of 1, so the result is a byte count that callers compare with what
// they asked for. A request for 0 bytes skips the read but still notifies the observer.
size_t ReadObserved(GameFile& file, void* out, size_t n) {
    size_t got = n ? file.Read(out, 1, n) : 0;
    NotifyFileRead(&file, long(got));
    return got;
}

// Opens a ".web" file and reads its header; the file stays at the data.
GameFile* OpenWeb(SoundEnvironment& env, const std::string& path, WebHeader& header, bool& bad) {
    // Tells the two null results apart: false means the file did not open, true means its header
    // was refused. Callers raise Fatal only for the first, since the second has been traced here.
    bad = false;
    GameFile* file = env.OpenFile(path.c_str());
    if (!file) return nullptr;
    uint8_t raw[kWebHeaderSize];
    std::string why;
    if (ReadObserved(*file, raw, sizeof raw) != sizeof raw || !ParseWebHeader(raw, header, why)) {
        Trace("%s: bad web header (%s)\n", path.c_str(), why.c_str());
        env.CloseFile(file);
        bad = true;
        return nullptr;
    }
    return file;
}

}  // namespace

bool ReadSoundFormat(SoundEnvironment& env, const std::string& path, SoundFormat& out) {
    out = SoundFormat{};
    if (IsWebPath(path)) {
        WebHeader header;
        bool bad;
        GameFile* file = OpenWeb(env, path, header, bad);
        if (!file) {
            if (!bad) env.Fatal(SampleMessage("Cannot open %s", path));
            return false;
        }
        env.CloseFile(file);
        out.wave = header.Format();
        return true;
    }
    GameFile* file = env.OpenFile(path.c_str());
    if (!file) {
        env.Fatal(SampleMessage("Cannot open %s", path));
        return false;
    }
    bool ok = false;
    RiffChunk riff, fmt;
    uint8_t b[16];
    // The 16 bytes asked for are the fields every format chunk starts with; a shorter chunk is
    // refused before anything is read from it.
    if (!DescendRiff(*file, MakeFourCC('W', 'A', 'V', 'E'), riff) ||
        !FindRiffChunk(*file, riff, MakeFourCC('f', 'm', 't', ' '), fmt) || fmt.size < 16) {
        env.Fatal(SampleMessage("%s is not a wavefile", path));
    } else if (ReadObserved(*file, b, 16) != 16) {
        env.Fatal(SampleMessage("Error reading format data from %s", path));
    } else {
        host::WaveFormat& w = out.wave;
        w.formatTag = LoadU16LE(b);
        w.channels = LoadU16LE(b + 2);
        w.samplesPerSec = LoadU32LE(b + 4);
        w.avgBytesPerSec = LoadU32LE(b + 8);
        w.blockAlign = LoadU16LE(b + 12);
        w.bitsPerSample = LoadU16LE(b + 14);
        w.extraSize = 0;
        ok = true;
        // Plain PCM has no extra bytes, whatever size its chunk has.
        if (w.formatTag != host::kWaveFormatPcm) {
            uint8_t e[2];
            // 18 is the 16 common bytes plus the 2 that hold the extra length.
            if (fmt.size < 18 || ReadObserved(*file, e, 2) != 2) {
                env.Fatal(SampleMessage("Error reading length of extra bytes from %s", path));
                ok = false;
            } else {
                w.extraSize = LoadU16LE(e);
                out.extra.resize(w.extraSize);
                // The extra bytes must lie inside the chunk: with a chunk of 50 bytes, an extra
                // size of 32 just fits and 33 is refused before the read. An extra size of 0
                // passes, as ReadObserved then answers 0.
                if (18u + w.extraSize > fmt.size ||
                    ReadObserved(*file, out.extra.data(), w.extraSize) != w.extraSize) {
                    env.Fatal(SampleMessage("Error reading extra bytes from %s", path));
                    ok = false;
                }
            }
        }
    }
    env.CloseFile(file);
    return ok;
}

// On success the caller must close out.file. For a ".web" file dataLength comes from the header
// and is the size LoadSampleBuffer gives the device buffer, not the number of compressed bytes to
// read.
bool OpenSoundFile(SoundEnvironment& env, const std::string& path, OpenedSoundFile& out) {
    out = OpenedSoundFile{};
    if (IsWebPath(path)) {
        bool bad;
        out.file = OpenWeb(env, path, out.webHeader, bad);
        if (!out.file) {
            if (!bad) env.Fatal(SampleMessage("Cannot open %s", path));
            return false;
        }
        out.web = true;
        out.dataLength = out.webHeader.DataLength();
        out.dataStart = out.file->Tell();
        return true;
    }
    out.file = env.OpenFile(path.c_str());
    if (!out.file) {
        env.Fatal(SampleMessage("Cannot open %s", path));
        return false;
    }
    RiffChunk riff, data;
    if (!DescendRiff(*out.file, MakeFourCC('W', 'A', 'V', 'E'), riff) ||
        !FindRiffChunk(*out.file, riff, MakeFourCC('d', 'a', 't', 'a'), data)) {
        Trace("%s has no wave data\n", path.c_str());
        env.CloseFile(out.file);
        return false;
    }
    out.dataLength = data.size;
    out.dataStart = data.dataOffset;
    return true;
}

// An answer of 0 can mean a file that could not be opened or one whose data is empty.
uint32_t GetWaveDataSize(SoundEnvironment& env, const std::string& path) {
    OpenedSoundFile f;
    if (!OpenSoundFile(env, path, f)) return 0;
    env.CloseFile(f.file);
    return f.dataLength;
}

// Works in whole blocks of 32-bit words. With 9 words a block takes 36 bytes, so 100 bytes give 2
// blocks and the last 28 bytes are ignored. Data without a whole block still succeeds, with out
// left empty.
bool DecodeWebSound(const WebHeader& header, const std::vector<uint8_t>& compressed,
                    std::vector<int16_t>& out) {
    out.clear();
    const uint32_t wordsPerBlock = uint32_t(header.WordsPerBlock());
    if (wordsPerBlock == 0) return false;
    // Only blocks the data holds whole are decoded: the output is sized by
    // the file, never by the header's count alone.
    const uint64_t blocksHeld = compressed.size() / (size_t(wordsPerBlock) * 4);
    const uint32_t blocks = uint32_t(std::min<uint64_t>(header.BlockCount(), blocksHeld));
    // A nonzero blocks implies a nonzero BlockCount, so the test also guards the division.
    const uint64_t perBlock = blocks ? header.DecodedSamples() / header.BlockCount() : 0;
    std::vector<uint32_t> words;
    try {
        words.resize(size_t(blocks) * wordsPerBlock);
        out.assign(size_t(uint64_t(blocks) * perBlock), 0);
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
    for (size_t i = 0; i < words.size(); ++i) words[i] = LoadU32LE(compressed.data() + 4 * i);
    SampleDecoderState s;
    s.input = words.data();
    s.output = out.data();
    s.wordsPerBlock = int16_t(wordsPerBlock);
    s.codeWidth = header.codeWidth;
    // The decoder counts in 16 bits; longer sounds go in pieces.
    for (uint32_t left = blocks; left > 0;) {
        // 70000 blocks go as 65535 and then 4465. The same state serves each piece, so it must not
        // be set up again inside the loop.
        uint16_t n = uint16_t(std::min<uint32_t>(left, 0xffff));
        DecodeSamples(s, n);
        left -= n;
    }
    return true;
}

namespace {

bool LoadSampleBuffer(SoundEnvironment& env, host::SoundDevice& device, SoundSample& sample) {
    const std::string& path = sample.info.path;
    SoundFormat format;
    if (!ReadSoundFormat(env, path, format)) return false;
    OpenedSoundFile f;
    if (!OpenSoundFile(env, path, f)) return false;
    if (f.dataLength > host::kMaxSoundBufferBytes) {
        // The device would refuse the buffer: nothing is read or decoded.
        Trace("%s: %u bytes of sound is more than a buffer holds\n", path.c_str(), f.dataLength);
        env.CloseFile(f.file);
        return false;
    }

    host::SoundBufferDesc desc;
    // Bit 0 of the sample's flags asks for a hardware buffer; without it the buffer is made in
    // software.
    desc.flags = host::kDsbCapsStatic | host::kDsbCapsCtrlFrequency | host::kDsbCapsCtrlPan |
                 host::kDsbCapsCtrlVolume |
                 ((sample.info.flags & 1) ? host::kDsbCapsLocHardware : host::kDsbCapsLocSoftware);
    desc.bufferBytes = f.dataLength;
    desc.format = &format.wave;
    sample.dataLength = f.dataLength;

    std::vector<int16_t> decoded;
    if (f.web) {
        sample.compressed = true;
        sample.webHeader = f.webHeader;
        uint64_t bytes = f.webHeader.CompressedBytes();
        long size = f.file->Size();
        // The header's byte count is capped by what the file holds after its header, so a cut-off
        // file neither oversizes the vector nor counts as an error by itself.
        uint64_t avail = size > f.dataStart ? uint64_t(size - f.dataStart) : 0;
        std::vector<uint8_t> compressed;
        bool read = false;
        try {
            compressed.resize(size_t(std::min(bytes, avail)));
            size_t got = ReadObserved(*f.file, compressed.data(), compressed.size());
            // Drops a partial word at the end, as the decoder's input is 32-bit words: 602 bytes
            // read become 600.
            compressed.resize(got - got % 4);
            read = DecodeWebSound(f.webHeader, compressed, decoded);
        } catch (const std::bad_alloc&) {
            read = false;
        }
        env.CloseFile(f.file);
        if (!read) return false;
    }

    host::SoundBuffer* buffer = nullptr;
    int32_t hr = device.CreateSoundBuffer(desc, &buffer);
    // A refused hardware buffer is tried once more in software, so the flag is a preference and
    // not a demand.
    if (hr != host::kDsOk && (desc.flags & host::kDsbCapsLocHardware)) {
        desc.flags = (desc.flags & ~host::kDsbCapsLocHardware) | host::kDsbCapsLocSoftware;
        hr = device.CreateSoundBuffer(desc, &buffer);
    }
    if (hr != host::kDsOk) {
        if (f.file) env.CloseFile(f.file);
        return false;
    }
    host::SoundBufferCaps caps;
    if (buffer->GetCaps(&caps) != host::kDsOk)
        Trace("can't get caps for buffer\n");
    else if (caps.flags & host::kDsbCapsLocHardware)
        Trace("%s created in hardare memory\n", path.c_str());

    void* p1 = nullptr;
    uint32_t n1 = 0;
    bool ok = buffer->Lock(0, 0, &p1, &n1, nullptr, nullptr, host::kDsbLockEntireBuffer) == host::kDsOk;
    if (ok) {
        if (f.web) {
            auto* dst = static_cast<uint8_t*>(p1);
            // n1 counts bytes and decoded counts 16-bit samples, hence the half. The smaller count
            // keeps the copy inside both.
            size_t n = std::min<size_t>(n1 / 2, decoded.size());
            for (size_t i = 0; i < n; ++i) StoreI16LE(dst + 2 * i, decoded[i]);
        } else {
            size_t got = ReadObserved(*f.file, p1, n1);
            // A short read is accepted as long as some data came; reading nothing fails unless the
            // buffer is empty too.
            ok = got > 0 || n1 == 0;
        }
        // Done after a failed read as well, so the buffer is unlocked before it is released below.
        buffer->Unlock(p1, n1, nullptr, 0);
    }
    if (f.file) env.CloseFile(f.file);
    if (!ok) {
        buffer->Release();
        return false;
    }
    // The former buffer goes only once the new one is filled, so a failed reload leaves it in
    // place.
    if (sample.buffer) sample.buffer->Release();
    sample.buffer = buffer;
    return true;
}

}  // namespace

// Each call overwrites loadFailed, so a later success clears an earlier failure.
bool LoadSampleData(SoundEnvironment& env, host::SoundDevice& device, SoundSample& sample) {
    // A sample that could not be made once is not read again on every play.
    sample.loadFailed = !LoadSampleBuffer(env, device, sample);
    return !sample.loadFailed;
}

}  // namespace velmora
