// Labels, command buttons and page buttons.
#include <cstring>

#include "frontend/front_end_state.h"
#include "menu/grid_device.h"
#include "menu/grid_item.h"
#include "menu/menu_builder_link.h"
#include "menu/menu_element_types.h"
#include "menu/menu_globals.h"
#include "menu/menu_record_reader.h"
#include "platform/input/mouse.h"

namespace velmora {

namespace {
// A label whose text begins with this byte carries a slot number next instead of characters.
constexpr uint8_t kSharedTextMark = 0x1A;
bool LeftClicked() { return GetLeftClick(nullptr, nullptr, nullptr) != 0; }
}  // namespace

MenuLabel::~MenuLabel() = default;

void MenuLabel::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    LoadPrefix(r);
    // Peeks at the byte without consuming it, because in an ordinary label it is already the first
    // character of the text read below.
    if (r.Has(1) && r.Data()[r.At()] == kSharedTextMark) {
        r.Skip(1, "the shared-text mark");
        const int8_t slot = r.I8("the shared-text slot");
        if (r.Failed()) return;
        // The slot is a signed byte, so values from 0x80 up arrive negative and are refused as
        // well. With 3 shared texts, slots 0 to 2 pass.
        if (slot < 0 || uint32_t(slot) >= context.sharedCount) {
            r.Fail("shared-text slot " + std::to_string(slot) + " is not 0.." + std::to_string(int64_t(context.sharedCount) - 1));
            return;
        }
        // The label borrows the table's pointer instead of making a copy; sharedText records that
        // the text is not its own.
        text = context.sharedTexts[slot];
        sharedText = 1;
        return;
    }
    const std::string s = r.String("the label text");
    if (!r.Failed()) SetOwnText(s);
}

void MenuLabel::Draw(Surface* surface) {
    CallHandler(kMenuReasonDraw);
    DrawPlainText(surface);
}

MenuCommandButton::~MenuCommandButton() = default;

void MenuCommandButton::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    LoadPrefix(r);
    const std::string s = r.String("the button text");
    commandCode = r.U32("the command code");
    customId = r.U8("the custom id");
    // One test is enough for the whole record: after a failure the later reads give 0 or an empty
    // string without moving on.
    if (!r.Failed()) SetOwnText(s);
}

void MenuCommandButton::Draw(Surface* surface) {
    CallHandler(kMenuReasonDraw);
    DrawPlainText(surface);
}

// Runs the command chosen by commandCode on the published file selection. The handler is called
// before enabled is tested, so it can still switch the button on or off for this click. Refused
// commands return kMenuClickNone, which keeps the page.
int MenuCommandButton::Click(int8_t*) {
    CallHandler(kMenuReasonClick);
    if (!enabled) return kMenuClickNone;
    MenuBuilderLink& builder = TheMenuBuilderLink();
    MenuListEntry* selected = SelectedFileEntry;
    switch (commandCode) {
    case 0: {
        if (!selected || selected->kind == kMenuListFolder) return kMenuClickNone;
        // Without a builder's fortress there is nothing to apply the design
        // to: refused, and the page stays.
        Fort* fort = builder.BuilderFort();
        if (!fort) {
            PlayGridSound(kGridSoundRefuse);
            return kMenuClickNone;
        }
        // The path is taken from the entry while it is still published; the selection is cleared
        // only after the design has been applied.
        builder.ApplyDesign(fort, selected->path);
        builder.ResetBuilderState();
        SelectedFileEntry = nullptr;
        return 2;
    }
    case 1:
        if (!LeftClicked() || !selected) return kMenuClickNone;
        if (selected->kind == kMenuListFolder) {
            PlayGridSound(kGridSoundRefuse);
            return kMenuClickNone;
        }
        if (!TheGridDevice) return kMenuClickNone;
        // Nothing is deleted at this point: the click only opens the confirmation.
        TheGridDevice->CreateGridConfirm(this, kConfirmDelete);
        return kMenuClickHandled;
    case 2: {
        if (!LeftClicked()) return kMenuClickNone;
        // With an entry selected, the overwrite question is opened and nothing is saved here. Only
        // a name without a selected entry is written directly below.
        if (selected) {
            if (!TheGridDevice) return kMenuClickNone;
            TheGridDevice->CreateGridConfirm(this, kConfirmOverwrite);
            return kMenuClickHandled;
        }
        std::string name = MenuNameBuffer;
        // Drops the four-character extension that MenuFileList::Draw appended, so "keep.for" names
        // the fortress "keep". A buffer of four characters or fewer is left as it is.
        if (name.size() > 4) name.resize(name.size() - 4);
        Fort* fort = builder.BuilderFort();
        // No fortress, or a file that could not be written: refused, and
        // the page stays open rather than closing as if saved.
        if (!fort) {
            PlayGridSound(kGridSoundRefuse);
            return kMenuClickNone;
        }
        SetBuilderFortName(fort, name.c_str());
        // The folder string ends in a backslash, so joining it to the name gives the full path, as
        // in "forts\" and "keep.for".
        if (!builder.SaveDesign(fort, (PublishedMenuFolder + MenuNameBuffer).c_str())) {
            PlayGridSound(kGridSoundRefuse);
            return kMenuClickNone;
        }
        return 2;
    }
    case 3:
        CurrentMission = 1;
        GameKind = 1;
        return 3;
    case 4:
    case 5:
    case 6: return kMenuClickHandled;
    default: return kMenuClickNone;
    }
}

MenuPageButton::~MenuPageButton() = default;

void MenuPageButton::Load(MenuRecordReader& r, const MenuLoadContext& context) {
    MenuElement::Load(r, context);
    LoadPrefix(r);
    const int8_t v = r.I8("the page button value");
    const std::string s = r.String("the button text");
    targetScreen = r.U8("the target screen");
    if (r.Failed()) return;
    // Checked while loading because Click hands the target on without another test. With 12
    // screens, targets 0 to 11 are accepted.
    if (targetScreen >= context.screenCount) {
        r.Fail("page target " + std::to_string(targetScreen) + " lies beyond the " + std::to_string(context.screenCount) +
               " screens");
        return;
    }
    // One signed byte carries two values. 5 gives custom id 5 and click value 5; -5 gives custom
    // id 5 and click value 0, so a handler can be bound to the button while its click returns 0.
    customId = uint8_t(v >= 0 ? v : -v);
    clickValue = v >= 0 ? v : 0;
    SetOwnText(s);
}

void MenuPageButton::Draw(Surface* surface) {
    CallHandler(kMenuReasonDraw);
    DrawPlainText(surface);
}

// Unlike the command button, this tests the left click before calling the handler, so the
// handler's click reason arrives only with a real click. The target screen is written only when
// the button is still enabled after the handler has run.
int MenuPageButton::Click(int8_t* screenIndex) {
    if (!LeftClicked()) return kMenuClickNone;
    CallHandler(kMenuReasonClick);
    if (!enabled) return kMenuClickNone;
    if (screenIndex) *screenIndex = int8_t(targetScreen);
    if (TheGridDevice) TheGridDevice->redrawRequest = 0;
    return clickValue;
}

}  // namespace velmora
