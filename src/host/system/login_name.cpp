/*
 * Takes the USER environment variable when it is set and not empty, otherwise looks up the
 * process's real user id in the password database.
 */
#include "host/system/login_name.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace velmora {

std::string HostLoginName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    std::vector<char> buffer(4096);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return {};
}

}  // namespace velmora
