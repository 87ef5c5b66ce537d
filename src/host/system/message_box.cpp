#include "host/system/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/system/host_window.h"
#include "host/system/message_box_process.h"
#include "host/system/sdl_main_window.h"
#include "host/system/sdl_message_box.h"
#include "host/system/terminate_signal.h"
#include "platform/base/link_registry.h"
#include "platform/base/run_log.h"

namespace velmora {
namespace {

// Reports end in CR LF; a terminal wants neither.
std::string WithoutLineEnd(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// The box's text as one line of the run log: its line breaks and tabs
// become spaces, its closing line end goes.
std::string RunLogLine(const char* text) {
    std::string line = WithoutLineEnd(text);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    return line;
}

// The answerer of boxes shown without a display; a global because any code
// may raise a box and tests replace it for the whole program.
MessageBoxAnswerer g_answerer;

const LinkTableRegistration kMessageBoxLinkTable("MessageBoxAnswerer", [] {
    return LinkSlotList{{"answerer", SameLink(g_answerer, MessageBoxAnswerer())}};
});

int AskHeadless(const char* text, const char* caption, uint32_t flags) {
    std::string body = WithoutLineEnd(text);
    std::string title = WithoutLineEnd(caption);
    if (!title.empty() && title != body) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    } else {
        std::fprintf(stderr, "%s\n", body.c_str());
    }
    std::fflush(stderr);
    int answer = g_answerer ? g_answerer(text, caption, flags) : FirstButtonAnswer(flags);
    return AnswerFitsButtons(flags, answer) ? answer : FirstButtonAnswer(flags);
}

// Shows the box where it can be shown: in the box process when the program
// has one, else through SDL in this process, else as text.
int Ask(const char* text, const char* caption, uint32_t flags) {
    if (CurrentWindowSystem().HasDisplay()) {
        int answer = 0;
        if (HostHasMessageBoxProcess() && AskInMessageBoxProcess(text, caption, flags, &answer)) return answer;
        bool shown = false;
        answer = AskSdlMessageBox(text, caption, flags, HostSdlMainWindow(), &shown);
        if (shown) return answer;
    }
    return AskHeadless(text, caption, flags);
}

}  // namespace

int AskSdlMessageBox(const char* text, const char* caption, uint32_t flags, SDL_Window* parent, bool* shown) {
    std::vector<int> ids = MessageBoxButtons(flags);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < ids.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = ids[i];
        b.text = MessageBoxButtonText(ids[i]);
        if (ids[i] == DefaultButtonAnswer(flags)) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (ids[i] == EscapeButtonAnswer(flags)) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    uint32_t icon = flags & 0xF0;
    data.flags = (icon == kMbIconStop ? SDL_MESSAGEBOX_ERROR
                  : icon == kMbIconWarning || icon == kMbIconQuestion ? SDL_MESSAGEBOX_WARNING
                                                                       : SDL_MESSAGEBOX_INFORMATION) |
                 SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = parent;
    std::string title = WithoutLineEnd(caption);
    std::string body = WithoutLineEnd(text);
    data.title = title.c_str();
    data.message = body.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    *shown = SDL_ShowMessageBox(&data, &pressed) == 0;
    // Closing the box without a button counts as its escape button.
    if (*shown && !AnswerFitsButtons(flags, pressed)) pressed = EscapeButtonAnswer(flags);
    return pressed;
}

DesktopInputLoan::DesktopInputLoan(SDL_Window* window) : window_(window) {
    relative_ = SDL_GetRelativeMouseMode() == SDL_TRUE;
    if (relative_) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (window_) {
        keyboardGrab_ = SDL_GetWindowKeyboardGrab(window_) == SDL_TRUE;
        mouseGrab_ = SDL_GetWindowMouseGrab(window_) == SDL_TRUE;
        SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
        SDL_SetWindowMouseGrab(window_, SDL_FALSE);
    }
    cursorShown_ = SDL_ShowCursor(SDL_ENABLE);
}

DesktopInputLoan::~DesktopInputLoan() {
    SDL_ShowCursor(cursorShown_ == SDL_ENABLE ? SDL_ENABLE : SDL_DISABLE);
    if (window_) {
        SDL_SetWindowKeyboardGrab(window_, keyboardGrab_ ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowMouseGrab(window_, mouseGrab_ ? SDL_TRUE : SDL_FALSE);
    }
    if (relative_) SDL_SetRelativeMouseMode(SDL_TRUE);
}

std::vector<int> MessageBoxButtons(uint32_t flags) {
    switch (flags & 0x0F) {
        case kMbOkCancel: return {kIdOk, kIdCancel};
        case kMbAbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
        case kMbYesNo: return {kIdYes, kIdNo};
        default: return {kIdOk};
    }
}

const char* MessageBoxButtonText(int answer) {
    switch (answer) {
        case kIdOk: return "OK";
        case kIdCancel: return "Cancel";
        case kIdAbort: return "Abort";
        case kIdRetry: return "Retry";
        case kIdIgnore: return "Ignore";
        case kIdYes: return "Yes";
        case kIdNo: return "No";
        default: return "?";
    }
}

int FirstButtonAnswer(uint32_t flags) { return MessageBoxButtons(flags).front(); }

int DefaultButtonAnswer(uint32_t flags) {
    std::vector<int> ids = MessageBoxButtons(flags);
    size_t index = (flags >> 8) & 0x3;
    return index < ids.size() ? ids[index] : ids.front();
}

int EscapeButtonAnswer(uint32_t flags) {
    switch (flags & 0x0F) {
        case kMbOkCancel: return kIdCancel;
        case kMbAbortRetryIgnore: return kIdAbort;
        case kMbYesNo: return kIdNo;
        default: return kIdOk;
    }
}

bool AnswerFitsButtons(uint32_t flags, int answer) {
    for (int id : MessageBoxButtons(flags)) {
        if (id == answer) return true;
    }
    return false;
}

void SetHeadlessMessageBoxAnswerer(MessageBoxAnswerer answerer) { g_answerer = std::move(answerer); }

int HostMessageBox(const char* text, const char* caption, uint32_t flags) {
    if (!caption) caption = "Error";
    if (!text) text = "";
    // A terminate request (Ctrl+C, `kill`) closes the box, or keeps it from
    // showing, as if cancelled: the request stays pending, so the caller
    // carries on and the next look at the message queue ends the program.
    if (HostTerminateRequested()) return EscapeButtonAnswer(flags);
    // Written before the box shows: a player may sit at it for good, and a
    // scripted run is to find every box, the game's own and these alike.
    if (RunLogEnabled()) RunLog("box\t%s", RunLogLine(text).c_str());
    const int answer = Ask(text, caption, flags);
    return HostTerminateRequested() ? EscapeButtonAnswer(flags) : answer;
}

}  // namespace velmora
