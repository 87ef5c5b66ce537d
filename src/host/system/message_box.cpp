#include "host/system/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/system/host_window.h"
#include "host/system/sdl_main_window.h"

namespace velmora {
namespace {

std::vector<int> ButtonsOf(uint32_t flags) {
    switch (flags & 0x0F) {
        case kMbOkCancel: return {kIdOk, kIdCancel};
        case kMbAbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
        case kMbYesNo: return {kIdYes, kIdNo};
        default: return {kIdOk};
    }
}

const char* ButtonText(int id) {
    switch (id) {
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

// Reports end in CR LF; a terminal wants neither.
std::string WithoutLineEnd(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// The answerer of boxes shown without a display; a global because any code
// may raise a box and tests replace it for the whole program.
MessageBoxAnswerer g_answerer;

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

int AskSdl(const char* text, const char* caption, uint32_t flags, bool* shown) {
    std::vector<int> ids = ButtonsOf(flags);
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < ids.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.buttonid = ids[i];
        b.text = ButtonText(ids[i]);
        if (ids[i] == DefaultButtonAnswer(flags)) b.flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (ids[i] == kIdCancel || ids[i] == kIdNo || (ids.size() == 1)) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        buttons.push_back(b);
    }
    SDL_MessageBoxData data{};
    uint32_t icon = flags & 0xF0;
    data.flags = (icon == kMbIconStop ? SDL_MESSAGEBOX_ERROR
                  : icon == kMbIconWarning || icon == kMbIconQuestion ? SDL_MESSAGEBOX_WARNING
                                                                       : SDL_MESSAGEBOX_INFORMATION) |
                 SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.window = HostSdlMainWindow();
    std::string title = WithoutLineEnd(caption);
    std::string body = WithoutLineEnd(text);
    data.title = title.c_str();
    data.message = body.c_str();
    data.numbuttons = int(buttons.size());
    data.buttons = buttons.data();
    int pressed = -1;
    *shown = SDL_ShowMessageBox(&data, &pressed) == 0;
    // Closing the box without a button counts as its escape button.
    if (*shown && !AnswerFitsButtons(flags, pressed)) {
        pressed = ids.size() > 1 ? ids.back() : ids.front();
        if ((flags & 0x0F) == kMbAbortRetryIgnore) pressed = kIdAbort;
    }
    return pressed;
}

}  // namespace

int FirstButtonAnswer(uint32_t flags) { return ButtonsOf(flags).front(); }

int DefaultButtonAnswer(uint32_t flags) {
    std::vector<int> ids = ButtonsOf(flags);
    size_t index = (flags >> 8) & 0x3;
    return index < ids.size() ? ids[index] : ids.front();
}

bool AnswerFitsButtons(uint32_t flags, int answer) {
    for (int id : ButtonsOf(flags)) {
        if (id == answer) return true;
    }
    return false;
}

void SetHeadlessMessageBoxAnswerer(MessageBoxAnswerer answerer) { g_answerer = std::move(answerer); }

int HostMessageBox(const char* text, const char* caption, uint32_t flags) {
    if (!caption) caption = "Error";
    if (!text) text = "";
    if (CurrentWindowSystem().HasDisplay()) {
        bool shown = false;
        int answer = AskSdl(text, caption, flags, &shown);
        if (shown) return answer;
    }
    return AskHeadless(text, caption, flags);
}

}  // namespace velmora
