// MenuElement: one item of a menu screen, made from one element record of
// the menu definition file. Every type draws itself with the shared text
// routine, answers clicks from the grid device and calls an optional
// handler at fixed points (the reasons below), which may change any field
// before the element acts on it.
#pragma once

#include <cstdint>
#include <string>

#include "menu/menu_screen.h"
#include "host/display/surface.h"

namespace velmora {

class MenuRecordReader;

// Element types of the file.
enum : uint8_t {
    kMenuLabel = 2,
    kMenuCommandButton = 3,
    kMenuPageButton = 4,
    kMenuValueList = 5,
    kMenuDescribedList = 6,
    kMenuTextField = 7,
    kMenuFortList = 10,
    kMenuCustomLink = 11,
    kMenuFileList = 12,
};

// Handler reasons.
enum : int {
    kMenuReasonDraw = 1,
    kMenuReasonLoad = 2,
    kMenuReasonClick = 3,
    kMenuReasonHighlight = 4,
    kMenuReasonBound = 5,
    kMenuReasonRelease = 6,
};

// Click results besides a page-ending value (>= 0).
inline constexpr int kMenuClickNone = -1;
inline constexpr int kMenuClickHandled = -2;

// Join modes a custom link sets on the elements after it.
enum : uint8_t { kJoinNone = 0, kJoinComma = 1, kJoinAnd = 2, kJoinHidden = 3 };

// What an element's Load needs beyond its record.
struct MenuLoadContext {
    uint32_t screenCount = 0;
    char** sharedTexts = nullptr;
    uint32_t sharedCount = 0;
    MenuScreen* screen = nullptr;  // the screen being built (its earlier elements linked)
};

class MenuElement {
public:
    MenuElement() = default;
    virtual ~MenuElement();
    MenuElement(const MenuElement&) = delete;
    MenuElement& operator=(const MenuElement&) = delete;

    virtual void Draw(Surface* surface);
    // Reads the record (the reader at its first byte); damage marks the
    // reader failed.
    virtual void Load(MenuRecordReader& record, const MenuLoadContext& context);
    virtual int Click(int8_t* screenIndex);
    virtual void Highlight();
    virtual int SetHandlerById(int id, MenuHandler fn);
    virtual int SetHandlerByName(const char* name, MenuHandler fn);
    virtual void Release();
    // The custom id of the types that have one; -1 for the others.
    virtual int CustomId() const { return -1; }
    // What shared-text slot `slot` takes from this element: its text (a
    // fortress list gives its description buffer for its own slot).
    virtual char* SharedTextFor(uint32_t /*slot*/) { return text; }

    uint8_t sharedText = 0;
    uint8_t type = 0;
    uint8_t fontId = 0;
    uint8_t joinMode = kJoinNone;
    int16_t selection = 0;
    char* text = nullptr;
    uint8_t confirmed = 0;
    uint8_t enabled = 0;
    uint32_t alignment = 0;
    int32_t marginX = 0;
    int32_t lineGap = 0;
    int32_t layoutX = 0;
    int32_t layoutY = 0;
    int32_t drawnX = 0;
    int32_t drawnY = 0;
    int32_t drawnWidth = 0;
    int32_t drawnHeight = 0;
    MenuHandler handler = nullptr;
    MenuElement* next = nullptr;
    MenuElement* previous = nullptr;
    MenuScreen* owner = nullptr;

    void CallHandler(int reason) {
        if (handler) handler(this, reason);
    }
    // Replaces the element's own text with a copy of s in a buffer of at
    // least capacity bytes (s cut to fit).
    void SetOwnText(const std::string& s, size_t capacity = 0);
    // Whether the point lies in the drawn rectangle (edges included).
    bool Contains(int32_t x, int32_t y) const {
        return x >= drawnX && x <= drawnX + drawnWidth && y >= drawnY && y <= drawnY + drawnHeight;
    }
    // Draws the text in the element's font, joined or not.
    void DrawPlainText(Surface* surface);

protected:
    // The prefix shared by types 2..7 and 10: alignment, position, font.
    void LoadPrefix(MenuRecordReader& record);
    // Highlight of the types that have a highlight font.
    void HighlightInFont();
    // SetHandlerById of the types with a custom id.
    int BindIfId(int id, int ownId, MenuHandler fn);
};

// The factory: the class of the record's type, loaded; null (the reader
// failed) for an unknown type or a damaged record.
MenuElement* CreateMenuElement(MenuRecordReader& record, const MenuLoadContext& context);

}  // namespace velmora
