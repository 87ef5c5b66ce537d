// Message 9, a chat line: u8 target kind, then the text and its NUL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "network/net_message_handler.h"
#include "network/player_mask.h"

namespace velmora {

class NetSession;

inline constexpr MessageIndex kChatIndex = 9;

struct ChatMessage {
    uint8_t kind = 0;
    std::string text;
};

// The payload: length = text length + 2. The text is cut to 159 characters.
size_t WriteChatMessage(uint8_t kind, const char* text, uint8_t* out, size_t size);
// A kind byte and a text whose NUL lies inside the payload, as the last
// byte; false for anything else.
bool ReadChatMessage(const uint8_t* data, size_t length, ChatMessage* out);

// Sends a line reliably to the rows of the mask; 1 when sent or waiting
// its turn for at least one of them. A machine's lines leave for each
// player one at a time, each once that player has acknowledged the one
// before, so that every machine shows them in the order typed, and a
// player who does not answer (gone, or cut off) holds back only his own.
int SendChatMessage(NetSession* session, PlayerMask mask, uint8_t kind, const char* text);

// The receiver: the line goes to the chat log under the sender's row (-1
// when the sender is not in the player table). It also holds this
// machine's lines waiting their turn and sends them as it is ticked.
NetMessageHandler* MakeChatHandler();

}  // namespace velmora
