// The message ring of a script machine: ShowGameMessage adds lines,
// DrawMessageRing draws them.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "game/game_clock.h"
#include "gameui/game_screen_gui.h"
#include "gameui/screen_interface.h"
#include "platform/base/run_log.h"
#include "script/script_services.h"
#include "script/script_vm.h"

namespace velmora {

namespace {

constexpr uint32_t kMessagePanelMs = 5000;
constexpr int kMessagePanelModeWithSound = 8;
constexpr int kMessageSoundClass = 196;
constexpr const char* kMessageSeparator = "----------------";

// The layout's number of message lines, at most the ring's 16.
int LayoutLines() { return std::clamp(CurrentMessageLayout().lines, 1, kMessageRingLines); }

void StoreLine(ScriptVM& vm, int lines, const char* text, size_t length, uint8_t colour) {
    vm.messageIndex = (vm.messageIndex + 1) % lines;
    if (vm.messageIndex < 0) vm.messageIndex = 0;
    char* line = vm.messageLines[vm.messageIndex];
    const size_t n = std::min(length, size_t(kMessageLineSize - 1));
    std::memcpy(line, text, n);
    line[n] = 0;
    vm.lineColours[vm.messageIndex] = colour;
}

}  // namespace

void ShowGameMessage(ScriptVM* vm, const char* text, uint32_t colourKind) {
    if (!vm) return;
    if (!text) text = "";
    // Every line put on screen, for a scripted run to check what reached it.
    if (RunLogEnabled()) RunLog("shown\t%s", text);
    const uint8_t colour = colourKind <= 3 ? PlayerColour(colourKind) : InterfaceColour(colourKind);
    GameScreenGui* screen = TheGameScreenGui;
    if (vm->missionFlag && screen) {
        screen->messagePanelShown = 1;
        screen->messageHideTime = GameClockNow() + kMessagePanelMs;
        screen->RefreshInfoPanel();
        if (screen->infoPanelMode == kMessagePanelModeWithSound) TheScriptServices().playSoundClass(kMessageSoundClass);
        const int lines = LayoutLines();
        std::vector<std::string> wrapped = BreakMessageText(text, CurrentMessageLayout().width);
        StoreLine(*vm, lines, kMessageSeparator, std::strlen(kMessageSeparator), colour);
        // Last line first: the ring is drawn from the newest line back.
        for (auto it = wrapped.rbegin(); it != wrapped.rend(); ++it) StoreLine(*vm, lines, it->data(), it->size(), colour);
        return;
    }
    StoreLine(*vm, kMessageRingLines, text, std::strlen(text), colour);
}

void DrawMessageRing(ScriptVM* vm, int16_t x, int16_t y, int32_t outlineColour) {
    if (!vm) return;
    const int32_t lineHeight = CurrentMessageLayout().lineHeight;
    auto draw = [&](int32_t lineY, int index) {
        if (outlineColour >= 0 && vm->messageLines[index][0])
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy)
                        DrawInterfaceText(x + dx, lineY + dy, vm->messageLines[index], uint8_t(outlineColour));
        DrawInterfaceText(x, lineY, vm->messageLines[index], vm->lineColours[index]);
    };
    // The lines in their order down the screen.
    std::vector<std::pair<int32_t, int>> order;
    if (vm->missionFlag) {
        const int lines = LayoutLines();
        int index = vm->messageIndex % lines;
        for (int i = 0; i < lines; ++i) {
            order.emplace_back(y + i * lineHeight, index);
            index = index == 0 ? lines - 1 : index - 1;
        }
    } else {
        for (int i = 0; i < kMessageRingLines; ++i)
            order.emplace_back(y + i * lineHeight, (vm->messageIndex + 1 + i) % kMessageRingLines);
    }
    // Over the view the lines stand on a darkened ground as well as in
    // their rim: on the whitest sky a rim alone leaves white letters as
    // outlines, "some more" read as "sone nore".
    if (outlineColour >= 0) {
        std::vector<InterfaceTextLine> ground;
        for (const auto& [lineY, index] : order) ground.push_back({x, lineY, vm->messageLines[index]});
        ShadeInterfaceTextGround(ground);
    }
    for (const auto& [lineY, index] : order) draw(lineY, index);
}

}  // namespace velmora
