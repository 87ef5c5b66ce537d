// Grid items: the small editors a click opens inside the grid device (a
// pop-up list, a text entry, a yes/no confirmation). While one is open the
// device runs it instead of the page; when its Update reports an end the
// device removes it and redraws the page. Items stack: the newest is at
// the head of the device's list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display/surface.h"
#include "platform/input/text_line.h"

namespace velmora {

class MenuElement;

inline constexpr int16_t kGridItemOpen = -1;
inline constexpr int16_t kRedrawWholeItem = -4;

struct GridRedraw {
    int16_t line = kRedrawWholeItem;
};

class GridItem {
public:
    GridItem() = default;
    virtual ~GridItem();
    GridItem(const GridItem&) = delete;
    GridItem& operator=(const GridItem&) = delete;

    // -1 while open; any other value: finished.
    virtual int16_t Update() { return kGridItemOpen; }
    // Paints the queued lines onto the item's own surface and copies the
    // item to the target at its rectangle.
    virtual void Draw(Surface* target);
    virtual void Layout() {}

    void QueueRedraw(int16_t line) { redraws.push_back(GridRedraw{line}); }
    // Makes the item's surface at its size (the frame drawn).
    void MakeSurface(int32_t width, int32_t height);
    bool Inside(int32_t x, int32_t y) const {
        return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    }

    uint16_t background = 0;
    DisplayRect rect;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<GridRedraw> redraws;
    Surface* surface = nullptr;
    MenuElement* element = nullptr;
    GridItem* next = nullptr;

protected:
    virtual void Paint() {}
    void FillInside();
};

// Opened by value lists, described lists and the fortress list.
class GridPopupList : public GridItem {
public:
    // Counts and measures the entries, sizes the item to the panel's inner
    // height, makes its surface and copies the entries.
    void Init(const std::vector<std::string>& entryTexts, const std::vector<std::string>* entryDescriptions,
              int16_t currentSelection);
    void SetEnabled(const std::vector<uint8_t>& bytes);
    void Layout() override;
    int16_t Update() override;

    std::vector<std::string> entries;
    std::vector<std::string> descriptions;
    int16_t count = 0;
    int normalFont = 5;
    int hoverFont = 6;
    int disabledFont = -1;  // 22 when the element has enabled bytes
    int16_t widest = 0;
    int16_t selection = 0;  // -1 and -2: the scroll rows
    int16_t lineHeight = 0;
    int16_t firstVisible = 0;
    int16_t visibleLines = 0;
    uint8_t rowsAbove = 0;
    uint8_t rowsBelow = 0;
    std::vector<uint8_t> enabled;

    // The entry or scroll row under a point (-1 above, -2 below, -3 none).
    int16_t LineAt(int32_t x, int32_t y) const;

protected:
    void Paint() override;
};

// Opened by text fields; edits through the focus text line.
class GridTextEntry : public GridItem {
public:
    ~GridTextEntry() override;
    void Init(const char* promptText);
    int16_t Update() override;

    int promptFont = 0;
    int entryFont = 0;
    std::string prompt;
    std::vector<char> buffer;  // maximum length + 1
    std::string before;        // restored on cancel
    int16_t maximumLength = 0;
    uint16_t cursor = 0;

protected:
    void Paint() override;

private:
    TextLine* line_ = nullptr;
};

// Codes of the confirmation.
inline constexpr int kConfirmDelete = 10;
inline constexpr int kConfirmOverwrite = 11;

// Opened by the delete and save commands.
class GridConfirm : public GridItem {
public:
    void Init();
    int16_t Update() override;

    int code = kConfirmDelete;
    std::string question;
    std::string yesText;
    std::string noText;
    DisplayRect yesRect;  // relative to the item
    DisplayRect noRect;
    uint8_t hoverYes = 0;
    uint8_t hoverNo = 0;

protected:
    void Paint() override;
};

}  // namespace velmora
