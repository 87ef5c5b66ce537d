#include "host/system/message_pump_pass.h"

#include <atomic>

namespace velmora {

namespace {
// Global because the message pump and the presenter that paces it are made
// apart, by the window code and the display device.
std::atomic<MessagePumpPassHook> g_passHook{nullptr};
}  // namespace

void SetMessagePumpPassHook(MessagePumpPassHook hook) { g_passHook.store(hook); }

void RunMessagePumpPassHook() {
    if (MessagePumpPassHook hook = g_passHook.load()) hook();
}

}  // namespace velmora
