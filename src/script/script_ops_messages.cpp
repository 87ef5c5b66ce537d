// Network script messages (ops 6-8) and prints to the message ring (ops
// 9-18).
#include <cstdio>
#include <cstring>

#include "network/net_game.h"
#include "network/script_messages.h"
#include "script/script_references.h"
#include "script/script_step.h"

namespace velmora {

namespace {

// Prints go to the message ring in this colour kind.
constexpr uint32_t kPrintColourKind = 6;
// All four player slots of the destination mask.
constexpr uint32_t kAllPlayersMask = 15;

// The network game's handler of script messages, looked up in its
// session's table at each read: a handler kept here would outlive its
// session, and a later network game may sit at the same address.
ScriptMessageQueue* ScriptMessageHandler() { return TheNetGame ? FindScriptMessageHandler(TheNetGame) : nullptr; }

float WordToFloat(uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
uint32_t FloatToWord(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

void ReceiveMessage(ScriptStep& s, bool remove) {
    uint32_t words[5] = {};
    ScriptMessageQueue* handler = ScriptMessageHandler();
    int got = 0;
    if (handler) got = remove ? PopScriptMessage(handler, words) : PeekScriptMessage(handler, words);
    // Nothing waiting, or no network game: the five variables get 0.
    if (!got) std::memset(words, 0, sizeof words);
    for (int i = 0; i < 5; ++i) s.SetVar(1 + 2 * i, got ? WordToFloat(words[i]) : 0.0f);
}

void SendMessage(ScriptStep& s) {
    if (!TheNetGame) return;
    uint32_t words[5];
    for (int i = 0; i < 5; ++i) words[i] = FloatToWord(s.Var(1 + 2 * i));
    SendScriptMessage(NetGameSession(TheNetGame), ScriptMessageMask & kAllPlayersMask, words);
}

void Print(ScriptStep& s) {
    // The shared text buffer of the prints.
    static char text[512];
    switch (s.op) {
    case 9: std::snprintf(text, sizeof text, "%d", int(s.I8(1))); break;
    case 10: std::snprintf(text, sizeof text, "%d", int(s.I16(1))); break;
    case 11: std::snprintf(text, sizeof text, "%.2f", double(s.F32(1))); break;
    case 12: {
        const char* str = s.Str(1);
        if (!str) return;
        std::snprintf(text, sizeof text, "%s", str);
        break;
    }
    case 13: {
        const char* t = ScriptRefs::GetTextRef(&s.vm, s.U8(1));
        std::snprintf(text, sizeof text, "%s", t ? t : "NULL");
        break;
    }
    case 14: std::snprintf(text, sizeof text, "%.2f", double(s.Var(1))); break;
    default: {
        const char* str = s.Str(1);
        if (!str) return;
        const int count = s.op - 14;  // 1..4 variables
        int n = std::snprintf(text, sizeof text, "%s %.2f", str, double(s.Var(3)));
        for (int i = 1; i < count && n >= 0 && size_t(n) < sizeof text; ++i)
            n += std::snprintf(text + n, sizeof text - size_t(n), ",%.2f", double(s.Var(3 + 2 * i)));
        break;
    }
    }
    ShowGameMessage(&s.vm, text, kPrintColourKind);
}

}  // namespace

void RunMessageOp(ScriptStep& s) {
    switch (s.op) {
    case 6: ReceiveMessage(s, false); return;
    case 7: ReceiveMessage(s, true); return;
    case 8: SendMessage(s); return;
    default: Print(s); return;
    }
}

}  // namespace velmora
