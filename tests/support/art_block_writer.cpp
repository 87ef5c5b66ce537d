/*
 * Builds art blocks in memory for tests, with encoders for the packed pixel formats. Each Add
 * method puts together one record, a header of fixed length for its type followed by any data, and
 * queues it as an entry; nothing is laid out until Bytes runs. Bytes writes a ten-byte block
 * header, a directory of 18 bytes per entry and then the records, and Write sends the same bytes
 * to a file. The index returned by an Add method is the entry's place in the directory, and
 * SetOffset and SetSize use it to replace what the directory says. Numbers are stored low byte
 * first.
 */
#include "support/art_block_writer.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <unordered_map>

namespace velmora::test {
namespace {

// Overwrites two bytes in place, so the buffer must already reach at + 1. Higher bits of the value
// are dropped.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

void Append16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Append32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// Unset fields stay 0, so callers fill in only what they need. The length must be at least 2.
std::vector<uint8_t> Header(size_t length, uint8_t type) {
    std::vector<uint8_t> h(length, 0);
    h[0] = 0x41;  // the first byte is kept but means nothing to readers
    h[1] = type;
    return h;
}

}  // namespace

// zlib inverts the CRC as its last step and the complement here undoes that. The label is hashed
// byte for byte, so case matters.
uint32_t ArtLabelHashOf(const std::string& label) {
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(label.data()), uInt(label.size()));
    return ~uint32_t(crc);
}

// A head byte below 0x80 is a run length followed by one value; a head with the top bit set gives
// the number of literal bytes that follow. For example 5 5 5 7 8 becomes 03 05 82 07 08. Lengths
// stop at 127, the most that fits below the top bit.
std::vector<uint8_t> EncodeArtRuns(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < pixels.size()) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 127 && pixels[i + run] == pixels[i]) ++run;
        // Two equal bytes are no shorter as a run than as themselves, so they stay among the
        // literals.
        if (run >= 3) {
            out.push_back(uint8_t(run));
            out.push_back(pixels[i]);
            i += run;
            continue;
        }
        // Literals up to the next run of three.
        size_t n = 0;
        while (i + n < pixels.size() && n < 127) {
            // The bound on i + n + 2 keeps the look ahead inside the buffer; the last two bytes
            // can never start a run of three.
            if (i + n + 2 < pixels.size() && pixels[i + n] == pixels[i + n + 1] && pixels[i + n] == pixels[i + n + 2])
                break;
            ++n;
        }
        if (n == 0) n = 1;
        out.push_back(uint8_t(0x80 | n));
        out.insert(out.end(), pixels.begin() + long(i), pixels.begin() + long(i + n));
        i += n;
    }
    return out;
}

// Each token is a count, a number of zero pixels to skip, that many filler bytes, and then the
// data. The top bit of the first data byte tells literals from a repeated value. For example 0 0 5
// 5 becomes 02 02 EE EE 05.
std::vector<uint8_t> EncodeArtSkipRuns(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> out;
    size_t i = 0;
    while (i < pixels.size()) {
        // A skip stops at 255, the most one byte holds. Further zeros come out as a run of the
        // value 0, so 300 zeros give a skip of 255 and a run of 45.
        size_t skip = 0;
        while (i + skip < pixels.size() && skip < 255 && pixels[i + skip] == 0) ++skip;
        i += skip;
        const auto emitHead = [&](size_t n) {
            out.push_back(uint8_t(n));
            out.push_back(uint8_t(skip));
            out.insert(out.end(), skip, uint8_t(0xEE));  // passed over by the reader
        };
        if (i >= pixels.size()) {
            emitHead(0);  // the skip reaches the end: nothing follows
            break;
        }
        if (pixels[i] & 0x80) {
            // A literal run must start with a byte whose top bit is set.
            size_t n = 1;
            while (i + n < pixels.size() && n < 127 && pixels[i + n] != 0) ++n;
            // Only the first literal needs the top bit; the rest may be any value but zero, where
            // the next skip can begin.
            emitHead(n);
            out.insert(out.end(), pixels.begin() + long(i), pixels.begin() + long(i + n));
            i += n;
        } else {
            // A value below 0x80 is stored once with its repeat count, even when it occurs only
            // once.
            size_t n = 1;
            while (i + n < pixels.size() && n < 127 && pixels[i + n] == pixels[i]) ++n;
            emitHead(n);
            out.push_back(pixels[i]);
            i += n;
        }
    }
    return out;
}

// Each flag byte covers up to eight items, lowest bit first, where a set bit means a literal. A
// reference is two bytes: the low eight bits of the position, then its high four bits above the
// length less 3. For example "ababab" becomes 03 61 62 EE F1: two literals, then four bytes copied
// from position 4078 = 0xFEE.
std::vector<uint8_t> EncodeArtLzss(const std::vector<uint8_t>& bytes) {
    // Greedy matching over the last 4078 bytes through 3-byte hash chains;
    // a reference names the ring position the reader's ring holds the
    // source byte at (stream index t sits at (4078 + t) & 4095).
    constexpr size_t kWindow = 4078, kMaxLength = 18, kMinLength = 3;
    std::vector<uint8_t> out;
    std::unordered_map<uint32_t, std::vector<size_t>> chains;
    const auto key = [&](size_t at) {
        return uint32_t(bytes[at]) | (uint32_t(bytes[at + 1]) << 8) | (uint32_t(bytes[at + 2]) << 16);
    };
    size_t i = 0;
    while (i < bytes.size()) {
        // The flag byte is known only after its items, so a place is kept for it. An index is used
        // because the vector may move as it grows.
        const size_t flagAt = out.size();
        out.push_back(0);
        uint8_t flags = 0;
        for (int item = 0; item < 8 && i < bytes.size(); ++item) {
            size_t bestLength = 0, bestFrom = 0;
            // The key reads three bytes, so the last two positions cannot be looked up.
            if (i + kMinLength <= bytes.size()) {
                auto found = chains.find(key(i));
                if (found != chains.end()) {
                    const std::vector<size_t>& chain = found->second;
                    int looked = 0;
                    // The newest positions are tried first and only a longer match replaces the
                    // best, so the nearest wins a tie. The limit of 64 bounds the work on data
                    // that repeats a lot.
                    for (auto it = chain.rbegin(); it != chain.rend() && looked < 64; ++it, ++looked) {
                        const size_t from = *it;
                        // Positions in a chain only get older from here, so the first one beyond
                        // the window ends the search.
                        if (i - from > kWindow) break;
                        size_t length = 0;
                        // The match may run past i into bytes it is itself producing, which lets a
                        // short pattern repeat.
                        while (length < kMaxLength && i + length < bytes.size() && bytes[from + length] == bytes[i + length])
                            ++length;
                        if (length > bestLength) {
                            bestLength = length;
                            bestFrom = from;
                        }
                        if (bestLength == kMaxLength) break;
                    }
                }
            }
            size_t step = 1;
            if (bestLength >= kMinLength) {
                const size_t position = (4078 + bestFrom) & 4095;
                out.push_back(uint8_t(position & 0xFF));
                out.push_back(uint8_t(((position >> 4) & 0xF0) | (bestLength - 3)));
                step = bestLength;
            } else {
                flags = uint8_t(flags | (1u << item));
                out.push_back(bytes[i]);
            }
            // Bytes covered by a match are indexed too, so later matches can start inside it. This
            // loop also moves i forward.
            for (size_t k = 0; k < step; ++k, ++i)
                if (i + kMinLength <= bytes.size()) chains[key(i)].push_back(i);
        }
        out[flagAt] = flags;
    }
    return out;
}

// Any other method number stores the bytes as they are.
std::vector<uint8_t> EncodeArtData(int method, const std::vector<uint8_t>& bytes) {
    switch (method) {
        case 2: return EncodeArtRuns(bytes);
        case 3: return EncodeArtSkipRuns(bytes);
        case 4: return EncodeArtLzss(bytes);
        default: return bytes;
    }
}

std::vector<uint8_t> PixelBytes16(const std::vector<uint16_t>& pixels) {
    std::vector<uint8_t> out;
    out.reserve(pixels.size() * 2);
    for (uint16_t p : pixels) Append16(out, p);
    return out;
}

int ArtBlockWriter::Add(Entry entry) {
    entries_.push_back(std::move(entry));
    return int(entries_.size()) - 1;
}

// dataSize is what the directory reports. It counts only the data after the header, so it is
// smaller than the record for an image and 0 for a record with no data.
int ArtBlockWriter::AddRecord(const std::string& label, const std::vector<uint8_t>& record, uint32_t dataSize,
                              uint16_t kind) {
    Entry e;
    e.kind = kind;
    e.labelHash = ArtLabelHashOf(label);
    e.record = record;
    e.size = dataSize;
    return Add(std::move(e));
}

// The pixels are given as unpacked bytes, so 16-bit pixels go through PixelBytes16 first. The size
// passed on is the encoded one.
int ArtBlockWriter::AddImage(const std::string& label, int width, int height, int bitsPerPixel, int method,
                             const std::vector<uint8_t>& pixels, uint16_t palette) {
    std::vector<uint8_t> record = Header(12, 0);
    Put16(record, 2, uint32_t(width));
    Put16(record, 4, uint32_t(height));
    record[6] = uint8_t(method);
    record[8] = uint8_t(bitsPerPixel);
    Put16(record, 10, palette);
    const std::vector<uint8_t> data = EncodeArtData(method, pixels);
    record.insert(record.end(), data.begin(), data.end());
    return AddRecord(label, record, uint32_t(data.size()));
}

int ArtBlockWriter::AddPalette(const std::string& label, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> record = Header(6, 2);
    std::vector<uint8_t> data = rgb;
    // The data is always 765 bytes, three for each of 255 colours: a shorter list is filled with
    // zeros and a longer one is cut.
    data.resize(765, 0);
    record.insert(record.end(), data.begin(), data.end());
    return AddRecord(label, record, 765);
}

// Carries no pixels of its own, only the index of the entry that owns them, along with a size and
// a hot spot.
int ArtBlockWriter::AddSharedImage(const std::string& label, uint32_t owner, int width, int height,
                                   int bitsPerPixel, int method, uint16_t hotX, uint16_t hotY, uint16_t palette) {
    std::vector<uint8_t> record = Header(20, 3);
    Put32(record, 2, owner);
    Put16(record, 6, uint32_t(width));
    Put16(record, 8, uint32_t(height));
    record[10] = uint8_t(method);
    record[12] = uint8_t(bitsPerPixel);
    Put16(record, 14, hotX);
    Put16(record, 16, hotY);
    Put16(record, 18, palette);
    return AddRecord(label, record, 0);
}

int ArtBlockWriter::AddHeaderOnly(const std::string& label) { return AddRecord(label, Header(10, 4), 0); }

int ArtBlockWriter::AddFont(const std::string& label, const std::string& name, const std::vector<uint16_t>& glyphs,
                            uint16_t palette) {
    std::vector<uint8_t> record = Header(46, 5);
    // The name is cut at 31 characters, so the byte after it stays 0 and ends the string.
    for (size_t i = 0; i < name.size() && i < 31; ++i) record[2 + i] = uint8_t(name[i]);
    std::vector<uint8_t> data;
    // The table always has 256 entries and so 512 bytes; characters without a glyph get 65535.
    for (size_t i = 0; i < 256; ++i) Append16(data, i < glyphs.size() ? glyphs[i] : 65535);
    Put32(record, 36, uint32_t(data.size()));
    Put32(record, 40, 0x00010002);
    Put16(record, 44, palette);
    record.insert(record.end(), data.begin(), data.end());
    return AddRecord(label, record, uint32_t(data.size()));
}

int ArtBlockWriter::AddFontSheet(const std::string& label, int width, int height, int method,
                                 const uint16_t metrics[5], const std::vector<uint8_t>& pixels, uint16_t palette) {
    std::vector<uint8_t> record = Header(22, 6);
    Put16(record, 2, uint32_t(width));
    Put16(record, 4, uint32_t(height));
    record[6] = uint8_t(method);
    record[8] = 8;
    Put16(record, 10, palette);
    // The five metrics fill bytes 12 to 21, right up to the end of the header.
    for (size_t i = 0; i < 5; ++i) Put16(record, 12 + 2 * i, metrics[i]);
    const std::vector<uint8_t> data = EncodeArtData(method, pixels);
    record.insert(record.end(), data.begin(), data.end());
    return AddRecord(label, record, uint32_t(data.size()));
}

int ArtBlockWriter::AddGlyph(const std::string& label, uint16_t xOffset, uint16_t yOffset, uint16_t width,
                             uint16_t height, uint16_t sheetX, uint16_t sheetY) {
    std::vector<uint8_t> record = Header(18, 7);
    Put16(record, 2, xOffset);
    Put16(record, 4, yOffset);
    Put16(record, 6, width);
    Put16(record, 8, height);
    Put16(record, 10, sheetX);
    Put16(record, 12, sheetY);
    Put16(record, 16, 65535);
    return AddRecord(label, record, 0);
}

// A link has no record. The offset field of the directory holds its target instead, and offsetSet
// keeps Bytes from putting a computed offset there.
int ArtBlockWriter::AddLink(const std::string& label, uint16_t target) {
    Entry e;
    e.kind = 10;
    e.labelHash = ArtLabelHashOf(label);
    e.offset = target;
    e.offsetSet = true;
    e.sizeSet = true;
    return Add(std::move(e));
}

// Changes only what the directory says; the record itself is still laid out in its usual place.
void ArtBlockWriter::SetOffset(int index, uint32_t offset) {
    entries_[size_t(index)].offset = offset;
    entries_[size_t(index)].offsetSet = true;
}

void ArtBlockWriter::SetSize(int index, uint32_t size) {
    entries_[size_t(index)].size = size;
    entries_[size_t(index)].sizeSet = true;
}

// An overridden count changes only the number in the block header, while the directory still has a
// slot for each entry.
std::vector<uint8_t> ArtBlockWriter::Bytes() const {
    const uint32_t count = countSet_ ? countOverride_ : uint32_t(entries_.size());
    std::vector<uint8_t> out;
    Append16(out, 0x0100);
    Append32(out, base_);
    Append32(out, count);
    const size_t directoryAt = out.size();
    out.resize(out.size() + entries_.size() * 18, 0);
    // Records follow the directory; offsets count from the data base.
    std::vector<uint32_t> offsets(entries_.size(), 0);
    std::vector<size_t> order(entries_.size());
    // Reversing affects the order of the records alone; the directory keeps the order in which
    // entries were added.
    for (size_t i = 0; i < order.size(); ++i) order[i] = reverse_ ? order.size() - 1 - i : i;
    for (size_t i : order) {
        const Entry& e = entries_[i];
        if (e.kind == 10) continue;
        offsets[i] = uint32_t(out.size() - base_);
        out.insert(out.end(), e.record.begin(), e.record.end());
    }
    // The directory is filled in last because the offsets are known only once the records are laid
    // out.
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        const size_t at = directoryAt + i * 18;
        Put16(out, at, e.kind);
        Put32(out, at + 2, e.labelHash);
        Put32(out, at + 6, e.offsetSet ? e.offset : offsets[i]);
        Put32(out, at + 10, e.size);
        Put32(out, at + 14, e.serial);
    }
    return out;
}

// Replaces an existing file and gives false if it cannot be opened or the write fails.
bool ArtBlockWriter::Write(const std::string& path) const {
    const std::vector<uint8_t> bytes = Bytes();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// The first labelCount entries stand for the labels, so a label's number is its entry index, and
// the images follow in the order of placed. Each label in placed must be from 0 to labelCount - 1.
// If two items share a label the later one gets it, but both images are still added, which keeps
// the owner indexes right.
std::vector<uint8_t> PlacedArtBlock(const std::vector<PlacedArt>& placed, int labelCount) {
    auto width = [](const DisplayRect& r) { return int(r.right - r.left); };
    auto height = [](const DisplayRect& r) { return int(r.bottom - r.top); };
    ArtBlockWriter w;
    std::vector<int> ownerOf(size_t(labelCount), -1);
    for (size_t i = 0; i < placed.size(); ++i) ownerOf[size_t(placed[i].label)] = int(i);
    for (int label = 0; label < labelCount; ++label) {
        const int o = ownerOf[size_t(label)];
        if (o < 0) {
            // A label with no art still takes an entry, or the labels after it would move down.
            w.AddHeaderOnly("pad");
            continue;
        }
        const PlacedArt& p = placed[size_t(o)];
        // The owner is the image's index after all labels: with 3 labels, placed item 1 is entry
        // 4. The hot spot carries the left and top of the place.
        w.AddSharedImage("placed", uint32_t(labelCount + o), width(p.place), height(p.place), p.bits, 4,
                         uint16_t(p.place.left), uint16_t(p.place.top));
    }
    for (const PlacedArt& p : placed) w.AddImage("art", width(p.place), height(p.place), p.bits, 4, p.pixels);
    return w.Bytes();
}

}  // namespace velmora::test
