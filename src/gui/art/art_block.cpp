/*
 * Serves the entries of one art block from a directory held in memory, reading a record from disk
 * only when it is first asked for. The Find methods and LoadIndex move the cursor current_, and
 * Load does the reading; when it succeeds, current_ and desc_ describe the entry whose data it
 * returned. Records are malloc blocks counted in holders_, so entries sharing pixels can be
 * released in whatever order. File access goes through one stream common to all blocks, which is
 * why Load asks for its file by name again before reading.
 */
#include "gui/art/art_block.h"

#include <cstdlib>
#include <cstring>

#include "gui/art/art_file_cache.h"
#include "gui/art/art_label_hash.h"
#include "platform/base/byte_io.h"
#include "platform/base/run_log.h"

namespace velmora {
namespace {

// Names longer than this are cut, as the block's name field holds no more.
constexpr size_t kMaxFileName = 128;

// Shared by all blocks and never reset: the first record read gets 0, the next 1.
uint32_t g_loadSerial = 0;

}  // namespace

uint32_t ArtLoadSerial() { return g_loadSerial; }

ArtBlock::~ArtBlock() { Release(); }

// Fills the directory from the 10-byte header (u16, data base at 2, entry count at 6) and the
// 18-byte entries that follow it. open_ is set last, so a failure part way leaves the block not
// open.
bool ArtBlock::Open(const char* fileName) {
    Release();
    fileName_ = fileName ? std::string(fileName).substr(0, kMaxFileName) : std::string();
    if (!ArtFileOpen(fileName_.c_str())) return false;
    uint8_t header[kArtFileHeaderBytes];
    if (!ArtFileRead(0, header, sizeof header)) return false;
    firstWord_ = LoadU16LE(header);
    dataBase_ = LoadU32LE(header + 2);
    const uint32_t count = LoadU32LE(header + 6);
    const uint64_t room = ArtFileSize() - kArtFileHeaderBytes;
    // Checks the count by division before allocating: a 100-byte file has room for 90 / 18 = 5
    // entries, so a count of 6 is refused.
    if (uint64_t(count) > room / kArtDirEntryBytes) return false;
    std::vector<uint8_t> bytes(size_t(count) * kArtDirEntryBytes);
    if (!ArtFileRead(kArtFileHeaderBytes, bytes.data(), bytes.size())) return false;
    dir_.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = bytes.data() + size_t(i) * kArtDirEntryBytes;
        ArtDirEntry& e = dir_[i];
        e.kind = LoadU16LE(p);
        e.labelHash = LoadU32LE(p + 2);
        e.offset = LoadU32LE(p + 6);
        e.size = LoadU32LE(p + 10);
        e.loadSerial = LoadU32LE(p + 14);
    }
    open_ = true;
    return true;
}

void ArtBlock::Release() {
    // Must run before dir_ is cleared, as EntryCount and the record pointers come from it. The
    // loop after it frees whatever records are still counted.
    for (int32_t i = 0; i < EntryCount(); ++i) ReleaseEntry(i);
    for (auto& [record, holders] : holders_) std::free(record);
    holders_.clear();
    dir_.clear();
    open_ = false;
    current_ = -1;
    desc_ = ArtEntryDesc{};
    fileName_.clear();
}

bool ArtBlock::FindLabel(const char* label) {
    current_ = -1;
    if (!label) return false;
    const uint32_t hash = ArtLabelHash(label);
    for (int32_t i = 0; i < EntryCount(); ++i) {
        if (dir_[size_t(i)].labelHash == hash) {
            current_ = i;
            return true;
        }
    }
    RunLog("miss\tlabel\t%s\t%s", fileName_.c_str(), label);
    return false;
}

bool ArtBlock::Find(const char* label, int32_t index) {
    if (index < 0) return FindLabel(label);
    // An index past the end clears the cursor, so a later LoadEntry returns null instead of the
    // entry that was current before.
    current_ = index < EntryCount() ? index : -1;
    if (current_ < 0) RunLog("miss\tlabel\t%s\t#%d", fileName_.c_str(), int(index));
    return current_ >= 0;
}

uint8_t* ArtBlock::LoadEntry() { return Load(current_, true, true); }

uint8_t* ArtBlock::LoadIndex(int32_t index) {
    current_ = index >= 0 && index < EntryCount() ? index : -1;
    if (current_ < 0) RunLog("miss\tlabel\t%s\t#%d", fileName_.c_str(), int(index));
    return Load(current_, true, true);
}

// A record not yet in the map starts at zero, so its first hold makes the count 1.
void ArtBlock::Hold(uint8_t* record) { ++holders_[record]; }

void ArtBlock::Drop(uint8_t* record) {
    auto it = holders_.find(record);
    if (it == holders_.end()) return;
    if (--it->second <= 0) {
        std::free(record);
        holders_.erase(it);
    }
}

// Every load ends here. A link is resolved first, then an entry already in memory is served, and
// only then is the file read. The two flags fall to false on the inner calls, which limits the
// recursion: a link leads to a real entry, and a shared image to an entry with a record of its
// own.
uint8_t* ArtBlock::Load(int32_t index, bool allowLink, bool allowShared) {
    if (index < 0 || index >= EntryCount()) return nullptr;
    ArtDirEntry& e = dir_[size_t(index)];
    if (e.kind == kArtLinkKind) {
        // The low half of the offset field names the entry this one stands
        // for; the cursor moves there.
        const int32_t target = int32_t(e.offset & 0xFFFF);
        if (!allowLink || target >= EntryCount() || dir_[size_t(target)].kind == kArtLinkKind) return nullptr;
        current_ = target;
        return Load(target, false, allowShared);
    }
    if (e.record) {
        // A non-negative linkIndex marks a borrowed record, which may not be lent on to another
        // shared image.
        if (e.linkIndex >= 0 && !allowShared) return nullptr;
        // Parsed again from the entry's own saved header, so a shared image gets back its own hot
        // spot and not its owner's header.
        desc_ = ParseArtHeader(e.header, e.headerLength, e.size);
        current_ = index;
        return e.data;
    }
    // Another block may have switched the common stream to its own file since the last read.
    if (!ArtFileOpen(fileName_.c_str())) return nullptr;
    const uint64_t position = uint64_t(dataBase_) + e.offset;
    uint8_t start[2];
    if (!ArtFileRead(position, start, sizeof start)) return nullptr;
    // Byte 1 holds the type, which decides the header length, so two bytes are read first and then
    // the whole header from the same position. A type without a header gives 0: its data then
    // starts at position itself, and only those two bytes are parsed.
    const size_t headerLength = ArtHeaderLength(start[1]);
    uint8_t header[kArtLongestHeader] = {start[0], start[1]};
    if (headerLength && !ArtFileRead(position, header, headerLength)) return nullptr;
    const size_t parsedLength = headerLength ? headerLength : sizeof start;
    const ArtEntryDesc desc = ParseArtHeader(header, parsedLength, e.size);

    if (desc.type == kArtSharedImage) {
        const int32_t owner = desc.linkIndex;
        if (!allowShared || owner < 0 || owner >= EntryCount() || owner == index) return nullptr;
        // Loads the owner if needed, which moves desc_ and current_ to it; both are set back to
        // this entry below.
        if (!Load(owner, false, false)) return nullptr;
        ArtDirEntry& source = dir_[size_t(owner)];
        std::memcpy(e.header, header, parsedLength);
        e.headerLength = uint8_t(parsedLength);
        e.record = source.record;
        e.data = source.data;
        e.linkIndex = owner;
        // The owner has its own hold, so the count is now at least 2 and releasing the owner first
        // leaves these pixels in place.
        Hold(e.record);
        desc_ = desc;
        current_ = index;
        return e.data;
    }

    // The sum is done in 64 bits, so large offsets and sizes from the file cannot wrap round and
    // pass.
    if (position + headerLength + e.size > ArtFileSize()) return nullptr;
    // The extra byte keeps the request above zero when both header and data are empty, where
    // malloc could return null.
    auto* record = static_cast<uint8_t*>(std::malloc(headerLength + e.size + 1));
    if (!record) return nullptr;
    std::memcpy(record, header, headerLength);
    if (!ArtFileRead(position + headerLength, record + headerLength, e.size)) {
        std::free(record);
        return nullptr;
    }
    std::memcpy(e.header, header, parsedLength);
    e.headerLength = uint8_t(parsedLength);
    e.record = record;
    e.data = record + headerLength;
    // Replaces the value read from the directory. Shared images take no number, since they read no
    // record.
    e.loadSerial = g_loadSerial++;
    Hold(record);
    desc_ = desc;
    current_ = index;
    return e.data;
}

// Loads through the normal path, then puts desc_ and current_ back, so the caller's current entry
// is undisturbed.
bool ArtBlock::GetPalette(int32_t paletteIndex, uint8_t out[768]) {
    std::memset(out, 0, 768);
    if (paletteIndex < 0 || paletteIndex >= EntryCount()) return false;
    const ArtEntryDesc keptDesc = desc_;
    const int32_t keptCurrent = current_;
    const bool wasLoaded = dir_[size_t(paletteIndex)].record != nullptr;
    const uint8_t* data = LoadIndex(paletteIndex);
    const int32_t loaded = current_;
    // Tests the size of the entry the cursor ended on, which differs from paletteIndex when that
    // is a link.
    const bool ok = data && desc_.type == kArtPalette && DataBytes(loaded) >= kArtPaletteBytes;
    // Copies 765 bytes; the last three of the 768 stay zero from the memset.
    if (ok) std::memcpy(out, data, kArtPaletteBytes);
    if (data && !wasLoaded) ReleaseEntry(loaded);
    desc_ = keptDesc;
    current_ = keptCurrent;
    return ok;
}

const uint8_t* ArtBlock::FontData(int32_t index) {
    const uint8_t* data = LoadIndex(index);
    if (!data || desc_.type != kArtFont || DataBytes(current_) < 512) return nullptr;
    return data;
}

// Resets linkIndex too, so DataBytes goes back to the entry's own size. An entry that isn't loaded
// is left unchanged in effect.
void ArtBlock::ReleaseEntry(int32_t index) {
    if (index < 0 || index >= EntryCount()) return;
    ArtDirEntry& e = dir_[size_t(index)];
    if (e.record) Drop(e.record);
    e.record = nullptr;
    e.data = nullptr;
    e.linkIndex = -1;
}

// Pixels of a loaded shared image lie in the owner's record, so the owner's size is the bound for
// reading them.
uint32_t ArtBlock::DataBytes(int32_t index) const {
    if (index < 0 || index >= EntryCount()) return 0;
    const ArtDirEntry& e = dir_[size_t(index)];
    if (e.linkIndex >= 0 && e.linkIndex < EntryCount()) return dir_[size_t(e.linkIndex)].size;
    return e.size;
}

}  // namespace velmora
