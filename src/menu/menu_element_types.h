// The nine element classes of the menu screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/menu_element.h"
#include "gui/menu/file_list_view.h"
#include "gui/menu/menu_list_entry.h"

namespace velmora {

// Type 2: text, inline or from a shared-text slot.
class MenuLabel : public MenuElement {
public:
    ~MenuLabel() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
};

// Type 3: a button running a command.
class MenuCommandButton : public MenuElement {
public:
    ~MenuCommandButton() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
    int Click(int8_t* screenIndex) override;
    void Highlight() override { HighlightInFont(); }
    int SetHandlerById(int id, MenuHandler fn) override { return BindIfId(id, customId, fn); }
    int CustomId() const override { return customId; }

    uint32_t commandCode = 0;
    uint8_t customId = 0;
};

// Type 4: a button that ends the page (or changes it).
class MenuPageButton : public MenuElement {
public:
    ~MenuPageButton() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
    int Click(int8_t* screenIndex) override;
    void Highlight() override { HighlightInFont(); }
    int SetHandlerById(int id, MenuHandler fn) override { return BindIfId(id, customId, fn); }
    int CustomId() const override { return customId; }

    int8_t clickValue = 0;
    uint8_t customId = 0;
    uint8_t targetScreen = 0;
};

// Type 5: one of several texts, chosen in a pop-up list.
class MenuValueList : public MenuElement {
public:
    ~MenuValueList() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
    int Click(int8_t* screenIndex) override;
    void Highlight() override { HighlightInFont(); }
    int SetHandlerById(int id, MenuHandler fn) override { return BindIfId(id, customId, fn); }
    int CustomId() const override { return customId; }

    uint8_t customId = 0;
    std::vector<std::string> entries;
    std::vector<uint8_t> entryEnabled;  // one per entry, 1 at load

protected:
    // Reads selection, id, count and the entries; the text buffer follows
    // the longest entry.
    void LoadEntries(MenuRecordReader& record, bool withBox);
    // Walks to the selection (0 when it lies past the end) and copies its
    // entry into the text.
    void TakeSelectedEntry();
    int OpenPopup(bool withEnabledBytes);
};

// Type 6: a value list with a description box for the selected entry.
class MenuDescribedList : public MenuValueList {
public:
    ~MenuDescribedList() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
    int Click(int8_t* screenIndex) override;

    DisplayRect box;  // left, top, right = left + width, bottom = top + height
    uint8_t descriptionFont = 0;
    std::vector<std::string> descriptions;
};

// Type 7: a text typed in a text entry.
class MenuTextField : public MenuElement {
public:
    ~MenuTextField() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
    int Click(int8_t* screenIndex) override;
    void Highlight() override { HighlightInFont(); }
    int SetHandlerById(int id, MenuHandler fn) override { return BindIfId(id, customId, fn); }
    int CustomId() const override { return customId; }

    uint8_t promptFont = 0;
    // Wide: a 255-character text raises it to 256.
    int32_t maximumLength = 0;
    std::string prompt;
    uint8_t customId = 0;
};

// Type 10: the fortress choice.
class MenuFortList : public MenuElement {
public:
    static constexpr int kTextSize = 261;
    static constexpr int kDescriptionSize = 256;
    ~MenuFortList() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
    int Click(int8_t* screenIndex) override;
    void Highlight() override { HighlightInFont(); }
    int SetHandlerById(int id, MenuHandler fn) override { return BindIfId(id, customId, fn); }
    int CustomId() const override { return customId; }
    char* SharedTextFor(uint32_t slot) override { return slot == descriptionSlot ? description : text; }

    char extension[6] = {};
    uint8_t descriptionSlot = 0;
    uint8_t customId = 0;  // the record's last byte
    MenuListEntry* list = nullptr;
    int32_t count = 0;
    char description[kDescriptionSize] = {};
};

// Type 11: sets the join modes of the elements after it from a list's
// selection.
class MenuCustomLink : public MenuElement {
public:
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;

    const int16_t* linkedSelection = nullptr;
    int32_t offset = 0;
    int32_t countA = 0;
    int32_t countB = 0;
};

// Type 12: the scrolling list of one folder's files.
class MenuFileList : public MenuElement {
public:
    ~MenuFileList() override;
    void Draw(Surface* surface) override;
    void Load(MenuRecordReader& record, const MenuLoadContext& context) override;
    int Click(int8_t* screenIndex) override;

    uint32_t listKind = 0;
    const char* listExtension = "";
    std::string* folder = nullptr;  // the global folder string of the kind
    DisplayRect box;
    int32_t visibleLines = 0;
    int32_t topLine = 0;
    int32_t selectedIndex = -3;  // -3: none
    MenuListEntry* entries = nullptr;
    MenuListEntry* selectedEntry = nullptr;
    MenuTextField* nameField = nullptr;
    uint8_t upArrow = 0;
    uint8_t downArrow = 0;

    // Enters a folder entry (".." goes up); false, nothing changed, when
    // the new folder would not fit the folder string's bound.
    bool EnterFolder(const MenuListEntry& entry);
    void Rescan();
    FileListView View() const;
};

// After a selection: redraws the linked name field and the element before
// it on the grid device's content and panel surfaces.
void ShowSelectedName(MenuFileList* list);
// Finds the first file list of the screen and selects the entry named by
// the field's text (without an extension among its last four characters),
// scrolling it into view; clears the selection when none matches.
void SelectFileListEntryByName(MenuTextField* field, MenuScreen* screen);

}  // namespace velmora
