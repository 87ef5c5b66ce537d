// Set-up messages applied to a set-up screen: the first byte picks the
// host's choice (55), a slot's block (56) or a slot's text (57) and the
// slot; the rest is the payload. Whatever the bytes, the screen's choices
// stay inside their lists, every text stays ended inside its field, and a
// text box keeps to its lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "frontend/setup/setup_network.h"
#include "frontend/setup/setup_screen.h"

namespace {

bool Ended(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

void Check(const velmora::SetupScreen& s) {
    using namespace velmora;
    if (s.valley >= uint32_t(kValleyCount)) __builtin_trap();
    if (s.missionCount[s.valley] ? s.selectedMission[s.valley] >= s.missionCount[s.valley]
                                  : s.selectedMission[s.valley] != 0)
        __builtin_trap();
    if (s.objectiveLevel > 5 || s.resources > 2 || s.skillLevel > 2 || s.regeneration > 1) __builtin_trap();
    for (int k = 0; k < kSetupSlotCount; ++k) {
        const SetupSlotState& st = s.slots[k];
        if (st.team < -1 || st.team > 3 || st.type > kSetupComputer || st.choice > kFortChoiceRandom) __builtin_trap();
        if (s.chosen[k].kind < 0 || s.chosen[k].kind > 7) __builtin_trap();
        if (!Ended(st.name, sizeof st.name) || !Ended(st.teamText, sizeof st.teamText) ||
            !Ended(st.chat, sizeof st.chat) || !Ended(s.chosen[k].name, sizeof s.chosen[k].name) ||
            !Ended(s.chosen[k].description, sizeof s.chosen[k].description))
            __builtin_trap();
        int lines = 0, column = 0;
        for (const char* p = st.chat; *p; ++p) {
            if (*p == '\x01') {
                ++lines;
                column = 0;
            } else if (++column > kSetupChatLineLength) {
                __builtin_trap();
            }
        }
        if (lines > kSetupChatLines) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    if (size < 1) return 0;
    SetupScreen screen(data[0] & 0x80 ? kSetupAgainstComputer : 0);
    const int32_t slot = int32_t((data[0] >> 2) & 7) - 2;  // -2..5: slots outside the four too
    const uint8_t* payload = data + 1;
    const size_t length = size - 1;
    switch (data[0] & 3) {
    case 0: {
        uint8_t choice[kSetupChoiceBytes] = {};
        std::memcpy(choice, payload, length < sizeof choice ? length : sizeof choice);
        uint8_t mark = 0;
        ApplySetupChoice(&screen, choice, &mark);
        break;
    }
    case 1: {
        uint8_t block[kSetupBlockBytes] = {};
        std::memcpy(block, payload, length < sizeof block ? length : sizeof block);
        ApplySetupBlock(&screen, slot, block);
        break;
    }
    default: {
        // The message handler hands over a text ended inside its payload.
        std::string text(reinterpret_cast<const char*>(payload), length < 255 ? length : 255);
        ApplySetupText(&screen, slot, text.c_str());
        break;
    }
    }
    Check(screen);
    return 0;
}
