/*
 * Keeps the player's name between runs in one registry value. Loading falls back from the stored
 * name to the login name and then to "Player".
 */
#include <cstring>
#include <string>

#include "host/system/login_name.h"
#include "host/system/registry_store.h"
#include "network/net_connection.h"
#include "network/net_game.h"

namespace velmora {

namespace {
constexpr const char* kKey = "Software\\Tarnwell\\Velmora\\1.00.000";
}

void LoadPlayerName(char* buffer, size_t size) {
    if (!buffer || size == 0) return;
    buffer[0] = '\0';
    HostRegistryKey key;
    if (key.Open(kKey)) {
        // One byte less than the zeroed buffer is offered, so the text ends in NUL even when the
        // stored value has none.
        char stored[256] = {};
        if (key.GetValue("My name", RegistryType::String, stored, sizeof stored - 1) == RegistryRead::Ok && stored[0]) {
            CopyBounded(buffer, size, stored);
            return;
        }
    }
    const std::string login = HostLoginName();
    CopyBounded(buffer, size, login.empty() ? "Player" : login.c_str());
}

void SavePlayerName(const char* name) {
    if (!name) return;
    HostRegistryKey key;
    if (!key.Open(kKey)) return;
    key.SetValue("My name", RegistryType::String, name, uint32_t(std::strlen(name) + 1));
    key.Flush();
}

}  // namespace velmora
