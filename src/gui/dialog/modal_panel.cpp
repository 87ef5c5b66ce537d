/*
 * Builds, draws and answers the message and yes/no boxes. A constructor calls Build, which loads
 * the pictures and writes the text into the box surface once, so drawing a frame is only picture
 * copies. Each frame Update sets the hover flags and returns a result, and Draw then shows the
 * pointed-at button from those flags. Draw also counts the frames that Update waits for, so a box
 * that is never drawn never takes an answer.
 */
#include "gui/dialog/modal_panel.h"

#include "gui/art/art_block.h"
#include "gui/art/art_placement.h"
#include "gui/surface/gui_app_link.h"
#include "gui/surface/gui_display.h"
#include "gui/text/font_manager.h"
#include "platform/file/find_data_file.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"

namespace velmora {
namespace {

constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kKeyEnter = 13;

// Width is tested first, so a screen narrower than 640 gets the low art at any depth.
const char* FileArtName() {
    if (GuiScreenWidth < 640) return "rdata\\FileLow.blk";
    if (GuiPixelDepth == 8) return "rdata\\FileHi8.blk";
    return "rdata\\FileHi16.blk";
}

// Asked only once the pointer is on a button, so the click's own position is not needed.
bool Clicked() { return GetLeftClick(nullptr, nullptr, nullptr) != 0; }

}  // namespace

bool StrictlyInside(const DisplayRect& r, int32_t x, int32_t y) {
    // With left 10 and right 20, x counts from 11 to 19; InBox would also take 10.
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

ModalPanel::ModalPanel(const char* message, ModalBoxCallback onAnswer)
    : text(message ? message : ""), callback(onAnswer) {}

void ModalPanel::Draw(Surface* target) {
    // Settling reads this count: the first two updates see 0 and 1 and ignore input, and the third
    // sees 2 and accepts it.
    ++framesShown;
    box.Draw(target);
}

bool ModalPanel::InBox(int32_t x, int32_t y) const {
    return x >= box.dst.left && x < box.dst.right && y >= box.dst.top && y < box.dst.bottom;
}

int ModalPanel::Answer(uint8_t result) {
    GameSound().PlaySoundKey(GuiInFrontEnd() ? 0 : 156);
    // The callback may open another box. UpdateModalBox keeps this one alive until Update returns,
    // so a callback must not delete the panel itself.
    if (callback) callback(result);
    return kModalFinished;
}

// The pieces are loaded while the block is open and keep their own surfaces, so it can be released
// before the text is written. WriteText comes last because it draws into the box surface.
template <typename TakeButtons>
void ModalPanel::Build(int boxLabel, int fontId, TakeButtons takeButtons) {
    const char* const folders[] = {".\\rdata", ".\\data", nullptr};
    const std::string path = FindDataFile(FileArtName(), folders, nullptr);
    ArtBlock block;
    block.Open(path.c_str());
    // The box and its buttons at their art's own size, centred on a wider
    // screen: the words are written on the layout and the buttons answer
    // where their pictures lie.
    const ArtPlacement placement = CentredArtPlacement();
    box.CreateFromImage(boxLabel, &block, 0, placement);
    takeButtons(&block, placement);
    block.Release();
    WriteText(fontId);
}

void ModalPanel::WriteText(int fontId) {
    if (!TheFontManager || !box.surface) return;
    TheFontManager->SelectFont(fontId);
    const bool narrow = GuiScreenWidth < 640;
    // These are layout coordinates, made relative to the box by its unmoved entry position: at
    // positionX 150, left 160 becomes 10. Using dst would wrongly add the centring shift.
    const int32_t left = narrow ? 80 : 160, top = narrow ? 74 : 146;
    const int32_t right = narrow ? 234 : 470, bottom = narrow ? 160 : 320;
    // The area is given on the layout; the box surface starts at the box's
    // own place on it.
    TheFontManager->DrawTextInBox(text.c_str(), box.surface, left - box.positionX, top - box.positionY,
                                  right - box.positionX, bottom - box.positionY, kTextCentre | kTextMiddle);
}

MessageBoxPanel::MessageBoxPanel(const char* message, int fontId, ModalBoxCallback onAnswer)
    : ModalPanel(message, onAnswer) {
    Build(27, fontId, [this](ArtBlock* block, const ArtPlacement& placement) {
        button.CreateFromImage(29, block, 0, placement);
    });
}

int MessageBoxPanel::Update(int32_t x, int32_t y) {
    hover = 0;
    if (Settling()) return kModalInside;
    // Keys are tested before the pointer, so they answer even with the mouse outside the box.
    if (IsKeyPressed(kKeyEscape)) return Answer(kModalAnswerEscape);
    if (IsKeyPressed(kKeyEnter)) return Answer(kModalAnswerOk);
    if (!InBox(x, y)) return kModalOutside;
    if (!StrictlyInside(button.dst, x, y)) return kModalInside;
    hover = 1;
    return Clicked() ? Answer(kModalAnswerOk) : kModalOnButton;
}

void MessageBoxPanel::Draw(Surface* target) {
    ModalPanel::Draw(target);
    if (hover) button.Draw(target);
}

YesNoPanel::YesNoPanel(const char* message, int fontId, ModalBoxCallback onAnswer) : ModalPanel(message, onAnswer) {
    Build(0, fontId, [this](ArtBlock* block, const ArtPlacement& placement) {
        yes[0].CreateFromImage(37, block, 0, placement);
        yes[1].CreateFromImage(35, block, 0, placement);
        no[0].CreateFromImage(33, block, 0, placement);
        no[1].CreateFromImage(31, block, 0, placement);
    });
}

int YesNoPanel::Update(int32_t x, int32_t y) {
    hoverYes = hoverNo = 0;
    if (Settling()) return kModalInside;
    // Escape reports its own answer, 4, not No's 1; Enter is not tested here.
    if (IsKeyPressed(kKeyEscape)) return Answer(kModalAnswerEscape);
    if (!InBox(x, y)) return kModalOutside;
    if (StrictlyInside(yes[0].dst, x, y)) {
        hoverYes = 1;
        return Clicked() ? Answer(kModalAnswerYes) : kModalOnYes;
    }
    if (StrictlyInside(no[0].dst, x, y)) {
        hoverNo = 1;
        return Clicked() ? Answer(kModalAnswerNo) : kModalOnNo;
    }
    return kModalInside;
}

void YesNoPanel::Draw(Surface* target) {
    // The box goes first, as it would cover the buttons. Update returns at the first button hit,
    // so at most one flag is set.
    ModalPanel::Draw(target);
    if (hoverYes) yes[0].Draw(target);
    if (hoverNo) no[0].Draw(target);
}

}  // namespace velmora
