// The one modal box of the 2D screens: a message box with one button or a
// yes/no box, drawn over the current screen, answered by mouse or key. The
// callback receives 1 (No), 2 (Yes), 3 (OK or Enter) or 4 (Escape).
#pragma once

#include <cstdint>
#include <string>

#include "gui/art/surface_holder.h"
#include "host/display/surface.h"

namespace velmora {

using ModalBoxCallback = void (*)(uint8_t result);

// ModalPanel::Update results.
enum : int {
    kModalFinished = 0,
    kModalOnNo = 1,
    kModalOnYes = 2,
    kModalOnButton = 3,
    kModalInside = 5,  // or the box is new
    kModalOutside = 6,
};

// Callback results.
enum : uint8_t {
    kModalAnswerNo = 1,
    kModalAnswerYes = 2,
    kModalAnswerOk = 3,
    kModalAnswerEscape = 4,
};

class ModalPanel {
public:
    virtual ~ModalPanel() = default;
    // One frame of input at the mouse position: a result above.
    virtual int Update(int32_t mouseX, int32_t mouseY) = 0;
    // The box art and the pointed-at image of each button pointed at.
    virtual void Draw(Surface* target);

    int32_t framesShown = 0;
    SurfaceHolder box;
    std::string text;  // what the box says
    ModalBoxCallback callback = nullptr;

protected:
    ModalPanel(const char* message, ModalBoxCallback onAnswer);
    // Input is ignored for the first two frames shown.
    bool Settling() const { return framesShown < 2; }
    bool InBox(int32_t x, int32_t y) const;
    // Plays the click and calls the callback.
    int Answer(uint8_t result);
    // Opens the file art block, takes the box from boxLabel and calls
    // takeButtons (block, placement) with the placement every piece takes
    // (own size, centred on wide screens), and writes the text into the box
    // in the font.
    template <typename TakeButtons>
    void Build(int boxLabel, int fontId, TakeButtons takeButtons);
    void WriteText(int fontId);
};

class MessageBoxPanel : public ModalPanel {
public:
    MessageBoxPanel(const char* message, int fontId, ModalBoxCallback onAnswer);
    int Update(int32_t mouseX, int32_t mouseY) override;
    void Draw(Surface* target) override;

    SurfaceHolder button;  // the pointed-at image; its rectangle is the button's
    uint8_t hover = 0;
};

class YesNoPanel : public ModalPanel {
public:
    YesNoPanel(const char* message, int fontId, ModalBoxCallback onAnswer);
    int Update(int32_t mouseX, int32_t mouseY) override;
    void Draw(Surface* target) override;

    SurfaceHolder yes[2];  // pointed-at image, the image loaded with it
    SurfaceHolder no[2];
    uint8_t hoverYes = 0;
    uint8_t hoverNo = 0;
};

// Strictly inside: the rectangle's edges do not count.
bool StrictlyInside(const DisplayRect& r, int32_t x, int32_t y);

}  // namespace velmora
