// Chat lines (message 9) as a receiver meets them, and the chat line's keys:
// a line the reader accepts ends with its NUL at the payload's end and holds
// no other; what it accepts goes to the message display as a system line.
// The same bytes are then typed into a chat line as keys and characters,
// which must keep the line within 159 characters and free of "~".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "network/chat_input.h"
#include "network/chat_log.h"
#include "network/chat_message.h"
#include "network/net_game.h"
#include "script/script_vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    TheNetGame = nullptr;
    static ScriptVM display;
    MissionMachine = &display;
    uint8_t* payload = new uint8_t[size ? size : 1];
    if (size) std::memcpy(payload, data, size);
    ChatMessage m;
    if (ReadChatMessage(payload, size, &m)) {
        if (m.text.size() != size - 2 || std::memchr(m.text.data(), 0, m.text.size())) std::abort();
        ChatLog::Push(-1, m.kind, m.text.c_str());
    }
    delete[] payload;

    ChatInput chat;
    for (size_t i = 0; i < size; ++i) {
        // Even bytes are keys, odd ones characters.
        if (i % 2 == 0) chat.OnKey(data[i] % 16 == 0 ? kChatKeyEnter : data[i]);
        else chat.OnChar(data[i]);
        const size_t n = strnlen(chat.text, sizeof chat.text);
        if (n >= sizeof chat.text || std::strchr(chat.text, '~')) std::abort();
    }
    MissionMachine = nullptr;
    return 0;
}
