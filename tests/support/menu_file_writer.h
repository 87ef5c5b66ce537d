// Menu definition files ("menu.bin") for tests, benchmarks and fuzz seeds:
// screens with their headers, every element type with every field,
// shared-text slots, and the damaged variants the parser must refuse
// (counts and offsets outside the file, unknown types, slots outside the
// table, page targets beyond the chain, links without their list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

using MenuRecord = std::vector<uint8_t>;

// The 14-byte prefix of types 2..7 and 10.
struct MenuPrefix {
    uint32_t alignment = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t font = 0;
};

MenuRecord LabelRecord(const MenuPrefix& p, const std::string& text);
// A label naming shared-text slot `slot`.
MenuRecord SharedLabelRecord(const MenuPrefix& p, int8_t slot);
MenuRecord CommandButtonRecord(const MenuPrefix& p, const std::string& text, uint32_t code, uint8_t id);
MenuRecord PageButtonRecord(const MenuPrefix& p, int8_t value, const std::string& text, uint8_t target);
MenuRecord ValueListRecord(const MenuPrefix& p, int8_t selection, uint8_t id, const std::vector<std::string>& entries);
// descriptions: per entry, the strings of its description.
MenuRecord DescribedListRecord(const MenuPrefix& p, int8_t selection, uint8_t id, int32_t boxLeft, int32_t boxTop,
                               int32_t boxWidth, int32_t boxHeight, uint8_t descriptionFont,
                               const std::vector<std::string>& entries,
                               const std::vector<std::vector<std::string>>& descriptions, uint32_t skippedWord = 0);
MenuRecord TextFieldRecord(const MenuPrefix& p, uint8_t promptFont, uint8_t maximumLength, const std::string& text,
                           const std::string& prompt, uint8_t id);
// extension: up to 3 characters (padded with NULs to 4 bytes).
MenuRecord FortListRecord(const MenuPrefix& p, const std::string& extension, uint8_t descriptionSlot,
                          uint8_t lastByte = 0);
MenuRecord CustomLinkRecord(uint8_t id, int32_t offset, int32_t countA, int32_t countB);
MenuRecord FileListRecord(uint32_t kind);

class MenuFileWriter {
public:
    // A screen with its header; returns its index.
    int AddScreen(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t leadByte = 0);
    // Appends an element record to the screen; returns its index there.
    int AddElement(int screen, const MenuRecord& record);
    // A shared-text slot taking element `element` of screen `screen`.
    int AddSharedSlot(uint32_t screen, uint32_t element);

    std::vector<uint8_t> Bytes() const;

    // Damage: values written as given instead of the true ones.
    void SetSharedCount(uint32_t n) { sharedCount_ = n, sharedCountSet_ = true; }
    void SetScreenCount(uint32_t m) { screenCount_ = m, screenCountSet_ = true; }
    void SetScreenOffset(int screen, uint32_t offset);
    void SetElementCount(int screen, uint32_t k);
    void SetElementOffset(int screen, int element, uint32_t offset);
    void SetHeaderOffset(int screen, uint32_t offset);

private:
    struct Screen {
        uint8_t lead = 0;
        int32_t header[4] = {};
        std::vector<MenuRecord> elements;
        bool offsetSet = false;
        uint32_t offset = 0;
        bool countSet = false;
        uint32_t count = 0;
        bool headerSet = false;
        uint32_t headerOffset = 0;
        std::vector<std::pair<int, uint32_t>> elementOffsets;
    };
    std::vector<Screen> screens_;
    std::vector<std::pair<uint32_t, uint32_t>> slots_;
    uint32_t sharedCount_ = 0;
    bool sharedCountSet_ = false;
    uint32_t screenCount_ = 0;
    bool screenCountSet_ = false;
};

}  // namespace velmora::test
