// ArtBlock: an art-block file (".blk"): a directory of labelled entries
// followed by their records. Entries are images (8, 16 or 24 bits, raw or
// compressed), palettes, images that use another entry's pixels with a hot
// spot of their own, fonts, font sheets and glyphs. Entries are loaded on
// demand, found by label or index, and freed one by one or all together.
//
// Nothing read from the file is trusted: a short header or directory makes
// Open fail; an entry whose record leaves the file, a link or a shared
// image naming an entry outside the directory, a link to a link or a shared
// image of a shared image is not served (like a missing label). Records
// shared by several entries are freed once, when the last user lets go.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gui/art/art_entry.h"

namespace velmora {

class ArtBlock {
public:
    ArtBlock() = default;
    ~ArtBlock();
    ArtBlock(const ArtBlock&) = delete;
    ArtBlock& operator=(const ArtBlock&) = delete;

    // Reads the header and the directory. False when the file cannot be
    // opened or is too short for its directory. The name is kept either way.
    bool Open(const char* fileName);
    // Frees every loaded entry and the directory; the block can be opened
    // again.
    void Release();

    // Makes the entry with the label's hash current (the first in
    // directory order). False, with no current entry, when none matches.
    bool FindLabel(const char* label);
    // A non-negative index makes that entry current; otherwise the label
    // is looked up.
    bool Find(const char* label, int32_t index);
    // Loads the current entry (links are followed: the entry they name
    // becomes current) and returns its data; null when it cannot be served.
    uint8_t* LoadEntry();
    // Makes entry index current and loads it.
    uint8_t* LoadIndex(int32_t index);
    // Copies the palette entry's 255 colours into out and zeroes its 256th.
    // False (out all zero) when the entry is not a loadable palette.
    bool GetPalette(int32_t paletteIndex, uint8_t out[768]);
    // The data of a font entry (the 256 glyph entries), loaded; null when
    // the entry is not a font or holds fewer than 512 bytes.
    const uint8_t* FontData(int32_t index);
    // Frees the entry's hold on its record (the record goes with its last
    // user).
    void ReleaseEntry(int32_t index);

    // The header of the entry last loaded or found loaded.
    const ArtEntryDesc& Descriptor() const { return desc_; }
    int32_t Current() const { return current_; }
    int32_t EntryCount() const { return int32_t(dir_.size()); }
    const ArtDirEntry& Entry(int32_t index) const { return dir_[size_t(index)]; }
    // Bytes of data the current entry's pixels come from (the record's
    // owner's size for shared images).
    uint32_t DataBytes(int32_t index) const;
    const std::string& FileName() const { return fileName_; }
    bool IsOpen() const { return open_; }
    // The data base and the first u16 of the file header.
    uint32_t DataBase() const { return dataBase_; }

private:
    // allowLink: the entry may be a link; allowShared: it may be an image
    // using another's pixels (neither when reached through one of them).
    uint8_t* Load(int32_t index, bool allowLink, bool allowShared);
    uint8_t* LoadOwnRecord(int32_t index);
    void Hold(uint8_t* record);
    void Drop(uint8_t* record);

    std::string fileName_;
    bool open_ = false;
    uint16_t firstWord_ = 0;
    uint32_t dataBase_ = 0;
    ArtEntryDesc desc_;
    std::vector<ArtDirEntry> dir_;
    int32_t current_ = -1;
    std::unordered_map<uint8_t*, int32_t> holders_;  // record -> entries using it
};

// A global counter stamped on every record read, in reading order.
uint32_t ArtLoadSerial();

}  // namespace velmora
