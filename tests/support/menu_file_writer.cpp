/*
 * Builds the bytes of a menu file from records made by free functions and collected by
 * MenuFileWriter. Each record function returns a finished byte string, which AddElement files
 * under a screen without looking inside. Nothing is laid out until Bytes, which writes the shared
 * slots, the screen table and then each screen, patching offsets in once positions are known. The
 * setters replace single counts or offsets in that output, so a test can make a file whose numbers
 * disagree with its contents.
 */
#include "support/menu_file_writer.h"

namespace velmora::test {

namespace {

void U8(MenuRecord& r, uint8_t v) { r.push_back(v); }
// Lowest byte first: 0x01020304 is stored as 04 03 02 01.
void U32(MenuRecord& r, uint32_t v) {
    for (int i = 0; i < 4; ++i) r.push_back(uint8_t(v >> (8 * i)));
}
void Str(MenuRecord& r, const std::string& s) {
    r.insert(r.end(), s.begin(), s.end());
    r.push_back(0);
}
// The 14 bytes that open every record type except 11 and 12.
MenuRecord Prefix(uint8_t type, const MenuPrefix& p) {
    MenuRecord r;
    U8(r, type);
    U32(r, p.alignment);
    U32(r, uint32_t(p.x));
    U32(r, uint32_t(p.y));
    U8(r, p.font);
    return r;
}
// Overwrites four bytes that must already exist; it does not grow the buffer.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

MenuRecord LabelRecord(const MenuPrefix& p, const std::string& text) {
    MenuRecord r = Prefix(2, p);
    Str(r, text);
    return r;
}

MenuRecord SharedLabelRecord(const MenuPrefix& p, int8_t slot) {
    MenuRecord r = Prefix(2, p);
    // This byte stands where LabelRecord puts its text, and the slot follows with no terminator. A
    // negative slot is stored in two's complement, so -1 becomes 0xFF.
    U8(r, 0x1A);
    U8(r, uint8_t(slot));
    return r;
}

MenuRecord CommandButtonRecord(const MenuPrefix& p, const std::string& text, uint32_t code, uint8_t id) {
    MenuRecord r = Prefix(3, p);
    Str(r, text);
    U32(r, code);
    U8(r, id);
    return r;
}

MenuRecord PageButtonRecord(const MenuPrefix& p, int8_t value, const std::string& text, uint8_t target) {
    MenuRecord r = Prefix(4, p);
    U8(r, uint8_t(value));
    Str(r, text);
    U8(r, target);
    return r;
}

MenuRecord ValueListRecord(const MenuPrefix& p, int8_t selection, uint8_t id, const std::vector<std::string>& entries) {
    MenuRecord r = Prefix(5, p);
    U8(r, uint8_t(selection));
    U8(r, id);
    // The count is one byte, so it matches the list only up to 255 entries. It leaves out the
    // extra string written after them.
    U8(r, uint8_t(entries.size()));
    for (const std::string& e : entries) Str(r, e);
    Str(r, "");
    return r;
}

MenuRecord DescribedListRecord(const MenuPrefix& p, int8_t selection, uint8_t id, int32_t boxLeft, int32_t boxTop,
                               int32_t boxWidth, int32_t boxHeight, uint8_t descriptionFont,
                               const std::vector<std::string>& entries,
                               const std::vector<std::vector<std::string>>& descriptions, uint32_t skippedWord) {
    MenuRecord r = Prefix(6, p);
    U8(r, uint8_t(selection));
    U8(r, id);
    U32(r, uint32_t(boxLeft));
    U32(r, uint32_t(boxTop));
    U32(r, uint32_t(boxWidth));
    U32(r, uint32_t(boxHeight));
    U8(r, descriptionFont);
    U8(r, uint8_t(entries.size()));
    for (const std::string& e : entries) Str(r, e);
    Str(r, "");
    // One word per entry, all with the same value.
    for (size_t i = 0; i < entries.size(); ++i) U32(r, skippedWord);
    for (size_t i = 0; i < entries.size(); ++i) {
        // The entries decide how many groups are written: an entry without descriptions still gets
        // the closing string, and surplus descriptions are dropped.
        if (i < descriptions.size())
            for (const std::string& s : descriptions[i]) Str(r, s);
        Str(r, "");
    }
    return r;
}

MenuRecord TextFieldRecord(const MenuPrefix& p, uint8_t promptFont, uint8_t maximumLength, const std::string& text,
                           const std::string& prompt, uint8_t id) {
    MenuRecord r = Prefix(7, p);
    U8(r, promptFont);
    U8(r, maximumLength);
    Str(r, text);
    Str(r, prompt);
    U8(r, id);
    return r;
}

MenuRecord FortListRecord(const MenuPrefix& p, const std::string& extension, uint8_t descriptionSlot, uint8_t lastByte) {
    MenuRecord r = Prefix(10, p);
    // Always four bytes, without a terminator: a two-letter extension is followed by two zeros,
    // and a longer one is cut.
    for (size_t i = 0; i < 4; ++i) U8(r, i < extension.size() ? uint8_t(extension[i]) : 0);
    U8(r, descriptionSlot);
    U8(r, lastByte);
    return r;
}

MenuRecord CustomLinkRecord(uint8_t id, int32_t offset, int32_t countA, int32_t countB) {
    MenuRecord r;
    U8(r, 11);
    U8(r, id);
    U32(r, uint32_t(offset));
    U32(r, uint32_t(countA));
    U32(r, uint32_t(countB));
    return r;
}

MenuRecord FileListRecord(uint32_t kind) {
    MenuRecord r;
    U8(r, 12);
    U32(r, kind);
    return r;
}

// The returned index is what AddElement and the setters expect as screen.
int MenuFileWriter::AddScreen(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t leadByte) {
    Screen s;
    s.lead = leadByte;
    s.header[0] = x, s.header[1] = y, s.header[2] = width, s.header[3] = height;
    screens_.push_back(s);
    return int(screens_.size()) - 1;
}

int MenuFileWriter::AddElement(int screen, const MenuRecord& record) {
    screens_[size_t(screen)].elements.push_back(record);
    return int(screens_[size_t(screen)].elements.size()) - 1;
}

// The pair is stored unchecked, so it may name a screen or element that does not exist.
int MenuFileWriter::AddSharedSlot(uint32_t screen, uint32_t element) {
    slots_.emplace_back(screen, element);
    return int(slots_.size()) - 1;
}

void MenuFileWriter::SetScreenOffset(int screen, uint32_t offset) {
    // A separate flag marks the override, so that any offset, including 0, can be forced.
    screens_[size_t(screen)].offsetSet = true;
    screens_[size_t(screen)].offset = offset;
}

// Changes only the number written; the elements and their offset table stay as they are.
void MenuFileWriter::SetElementCount(int screen, uint32_t k) {
    screens_[size_t(screen)].countSet = true;
    screens_[size_t(screen)].count = k;
}

void MenuFileWriter::SetElementOffset(int screen, int element, uint32_t offset) {
    // Kept in call order, so the last offset set for an element wins.
    screens_[size_t(screen)].elementOffsets.emplace_back(element, offset);
}

void MenuFileWriter::SetHeaderOffset(int screen, uint32_t offset) {
    screens_[size_t(screen)].headerSet = true;
    screens_[size_t(screen)].headerOffset = offset;
}

std::vector<uint8_t> MenuFileWriter::Bytes() const {
    std::vector<uint8_t> out;
    U32(out, sharedCountSet_ ? sharedCount_ : uint32_t(slots_.size()));
    for (const auto& [s, e] : slots_) {
        U32(out, s);
        U32(out, e);
    }
    U32(out, screenCountSet_ ? screenCount_ : uint32_t(screens_.size()));
    // Positions are kept as indices because the buffer can move whenever it grows.
    const size_t table = out.size();
    out.resize(out.size() + 4 * screens_.size());
    for (size_t i = 0; i < screens_.size(); ++i) {
        const Screen& s = screens_[i];
        const size_t record = out.size();
        // Offsets count from the start of the file. With no slots and one screen, two counts and
        // one table entry come first, so the record starts at 12.
        Put32(out, table + 4 * i, s.offsetSet ? s.offset : uint32_t(record));
        // The count includes the header offset, which precedes the element offsets: two elements
        // give 3.
        U32(out, s.countSet ? s.count : uint32_t(s.elements.size() + 1));
        const size_t headerAt = out.size();
        U32(out, 0);
        const size_t offsets = out.size();
        out.resize(out.size() + 4 * s.elements.size());
        // In that example with two elements, the offsets end at 28, so the header goes there. Its
        // 17 bytes put the first element at 45.
        Put32(out, headerAt, s.headerSet ? s.headerOffset : uint32_t(out.size()));
        out.push_back(s.lead);
        for (int32_t v : s.header) U32(out, uint32_t(v));
        for (size_t j = 0; j < s.elements.size(); ++j) {
            Put32(out, offsets + 4 * j, uint32_t(out.size()));
            out.insert(out.end(), s.elements[j].begin(), s.elements[j].end());
        }
        // Applied after the loop, which would otherwise overwrite them with the real positions.
        // The element must be an index AddElement returned for this screen, since the write lands
        // at a place computed from it.
        for (const auto& [j, offset] : s.elementOffsets) Put32(out, offsets + 4 * size_t(j), offset);
    }
    return out;
}

}  // namespace velmora::test
