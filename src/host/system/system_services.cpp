#include "host/system/system_services.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/base/link_registry.h"

namespace velmora {

namespace {
constexpr unsigned long kIso9660Magic = 0x9660;
constexpr unsigned long kUdfMagic = 0x15013346;
}  // namespace

bool IsCdRomFileSystemType(unsigned long type) { return type == kIso9660Magic || type == kUdfMagic; }

bool LinuxSystemServices::AcquireInstanceGuard(const char* name) {
    if (lock_.Acquire(name)) return true;
    // The copy ends without a window; the terminal is where the player who
    // started it looks.
    std::fputs(SingleInstanceLock::RefusalText(name).c_str(), stderr);
    return false;
}

bool LinuxSystemServices::CurrentDirectoryIsCdRom() {
    struct statfs fs;
    if (statfs(".", &fs) != 0) return false;
    return IsCdRomFileSystemType(static_cast<unsigned long>(fs.f_type));
}

std::string LinuxSystemServices::WindowsDirectory() {
    // Not an absolute path on Linux, so never equal to a current directory;
    // the check stays so that a port with such a directory keeps it.
    return "C:\\WINDOWS";
}

std::string LinuxSystemServices::CurrentDirectory() {
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer)) return std::string();
    return buffer;
}

int LinuxSystemServices::DesktopColourBits() {
    // Every Linux desktop runs with more than 16 colours; the answer is the
    // usual depth, which the 16-colour check never refuses.
    return 24;
}

uint64_t LinuxSystemServices::AvailablePageFileBytes() {
    struct sysinfo info;
    if (sysinfo(&info) != 0) return UINT64_MAX;  // unknown: do not warn
    uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    return (uint64_t(info.freeram) + uint64_t(info.freeswap)) * unit;
}

bool LinuxSystemServices::RaiseProcessPriority() {
    // Only a privileged user may raise it; anyone else carries on as before.
    return setpriority(PRIO_PROCESS, 0, -10) == 0;
}

bool LinuxSystemServices::MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
// The services of the whole program; a global because start-up, shutdown
// and every folder creation reach it, and tests swap it for a fake.
HostSystemServices* g_services = nullptr;

const LinkTableRegistration kSystemServicesLinkTable("HostSystemServices", [] {
    return LinkSlotList{{"services", SameLink(g_services, static_cast<HostSystemServices*>(nullptr))}};
});
}  // namespace

void SetSystemServices(HostSystemServices* services) { g_services = services; }

HostSystemServices& CurrentSystemServices() {
    static LinuxSystemServices real;
    return g_services ? *g_services : real;
}

}  // namespace velmora
