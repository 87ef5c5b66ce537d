#include "network/script_messages.h"

namespace velmora {

ScriptMessageQueue* FindScriptMessageHandler(NetGame*) { return nullptr; }
int PeekScriptMessage(ScriptMessageQueue*, uint32_t[5]) { return 0; }
int PopScriptMessage(ScriptMessageQueue*, uint32_t[5]) { return 0; }
int ScriptMessageCount(ScriptMessageQueue*) { return 0; }
void SendScriptMessage(NetSession*, uint32_t, const uint32_t[5]) {}

}  // namespace velmora
