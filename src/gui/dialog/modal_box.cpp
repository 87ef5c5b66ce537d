#include "gui/dialog/modal_box.h"

#include <string>

#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "platform/base/run_log.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"

namespace velmora {

ModalPanel* CurrentModalBox = nullptr;

namespace {

// The box whose Update is running: it is deleted by UpdateModalBox when
// Update returns, never under its own feet.
ModalPanel* g_running = nullptr;

void Open(ModalPanel* box) {
    DeleteModalBox();
    CurrentModalBox = box;
    GameSound().PlaySoundKey(GuiInFrontEnd() ? 11 : 155);
}

}  // namespace

void ShowMessageBox(const char* text, int fontId, ModalBoxCallback callback) {
    if (RunLogEnabled()) RunLog("box\t%s", text ? text : "");
    // Built before the open box goes, so a box opened while another runs
    // replaces it only once it exists.
    Open(new MessageBoxPanel(text, fontId, callback));
}

void ShowYesNoBox(const char* text, int fontId, ModalBoxCallback callback) {
    if (RunLogEnabled()) RunLog("box\t%s", text ? text : "");
    Open(new YesNoPanel(text, fontId, callback));
}

void ShowCannotBeWritten(const char* name, int fontId) {
    const std::string text = std::string(name ? name : "") + " cannot be written.";
    ShowMessageBox(text.c_str(), fontId, nullptr);
}

void DeleteModalBox() {
    ModalPanel* box = CurrentModalBox;
    CurrentModalBox = nullptr;
    if (box != g_running) delete box;
}

void UpdateModalBox() {
    ModalPanel* box = CurrentModalBox;
    if (!box) return;
    g_running = box;
    const int result = box->Update(GetMouseX(), GetMouseY());
    g_running = nullptr;
    GuiSelectCursor(result >= kModalOnNo && result <= kModalOnButton ? 1 : 0);
    if (CurrentModalBox != box) {
        // The callback opened another box (or closed this one): this one
        // goes now, the new one stays.
        delete box;
        if (result == kModalFinished) FlushMouseInput();
        return;
    }
    if (result == kModalFinished) {
        CurrentModalBox = nullptr;
        delete box;
        FlushMouseInput();
        return;
    }
    box->Draw(GuiBackSurface);
}

}  // namespace velmora
