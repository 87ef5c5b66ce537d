/*
 * Holds the program's one set of session settings behind a lock and turns text from the
 * environment or a script into them. The first use of the stored settings reads the environment;
 * after that SetNetServiceConfig() replaces them whole and ChangeLinkFaults() alters just the
 * faults. Readers get a copy, so they compare LinkFaultsGeneration() to learn that
 * ChangeLinkFaults() has run. The fault and baud parsers write their result only once the text has
 * passed, so refused text leaves the settings as they were.
 */
#include "host/net/net_service_config.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "host/net/service_frames.h"

namespace velmora {
namespace {

std::mutex& ConfigLock() {
    static std::mutex m;
    return m;
}

// Callers hold ConfigLock(). The first call reads the environment under that lock, so
// NetServiceConfigFromEnvironment() must not take it.
NetServiceConfig& Stored() {
    static NetServiceConfig config = NetServiceConfigFromEnvironment();
    return config;
}

// One key of VELMORA_NET_FAULTS: its field and the largest value it takes.
struct FaultKey {
    const char* name;
    // A member pointer lets one loop in ParseFaultSettings() fill whichever field the key names.
    uint32_t FaultSettings::*field;
    uint32_t limit;
};

constexpr uint32_t kMaxFaultMs = 10000;

constexpr FaultKey kFaultKeys[] = {
    {"loss", &FaultSettings::lossPercent, 100},
    {"dup", &FaultSettings::duplicatePercent, 100},
    {"reorder", &FaultSettings::reorderPercent, 100},
    {"delay", &FaultSettings::delayMs, kMaxFaultMs},
    {"jitter", &FaultSettings::jitterMs, kMaxFaultMs},
    {"cut", &FaultSettings::disconnectAfter, 0xFFFFFFFFu},
    {"raw", &FaultSettings::rawLossPercent, 100},
    {"dead", &FaultSettings::dead, 1},
    {"seed", &FaultSettings::seed, 0xFFFFFFFFu},
};

}  // namespace

bool ParseFaultSettings(const std::string& text, FaultSettings* faults, std::string* error) {
    FaultSettings parsed = *faults;
    bool seen[std::size(kFaultKeys)] = {};
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        size_t index = 0;
        while (index < std::size(kFaultKeys) && key != kFaultKeys[index].name) ++index;
        if (eq == std::string::npos || index == std::size(kFaultKeys)) {
            *error = "unknown fault '" + item + "'";
            return false;
        }
        if (seen[index]) {
            *error = "fault '" + key + "' given twice";
            return false;
        }
        seen[index] = true;
        const std::string digits = item.substr(eq + 1);
        // Ten digits are enough for 4294967295, the largest limit, and any ten-digit number fits
        // the 64-bit value, so the limit can be checked before narrowing to 32 bits. Signs and
        // spaces are refused here too.
        if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos) {
            *error = "fault '" + key + "' needs a whole number, not '" + digits + "'";
            return false;
        }
        const unsigned long long value = std::strtoull(digits.c_str(), nullptr, 10);
        if (value > kFaultKeys[index].limit) {
            *error = "fault '" + key + "' is at most " + std::to_string(kFaultKeys[index].limit);
            return false;
        }
        parsed.*kFaultKeys[index].field = uint32_t(value);
    }
    // Checked after all items, so their order does not matter, and against values already in
    // force: with delay 80 and jitter 40 set, "delay=20" alone fails.
    if (parsed.jitterMs > parsed.delayMs) {
        *error = "the jitter is larger than the delay";
        return false;
    }
    *faults = parsed;
    return true;
}

void SetNetServiceConfig(const NetServiceConfig& config) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    Stored() = config;
}

namespace {
// One count for the program, as the faults are one for its link; changed
// under ConfigLock(), read by service objects on every send.
std::atomic<uint32_t> faultsGeneration{0};
}  // namespace

bool ChangeLinkFaults(const std::string& text, std::string* error) {
    std::lock_guard<std::mutex> lock(ConfigLock());
    if (!ParseFaultSettings(text, &Stored().faults, error)) return false;
    // Raised only once the new faults are stored, so a reader who sees the new number and then
    // fetches the settings does not get the old faults.
    faultsGeneration.fetch_add(1);
    return true;
}

uint32_t LinkFaultsGeneration() { return faultsGeneration.load(); }

NetServiceConfig GetNetServiceConfig() {
    std::lock_guard<std::mutex> lock(ConfigLock());
    return Stored();
}

// The division drops the remainder: "28800" gives 288 and "33650" gives 336, while "9600" gives
// 144 with *raised set.
bool ParseLinkBaud(const std::string& text, uint32_t* hundredBaud, bool* raised) {
    if (raised) *raised = false;
    // At most nine digits keep the value within 32 bits, so std::stoul cannot throw; it would on
    // empty text.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const unsigned long baud = std::stoul(text);
    if (baud > uint64_t(kMostLinkHundredBaud) * 100) return false;
    // A player who states a slower link than any the game offers is paced
    // as on the slowest: ignored, it gave him the fast network's budget,
    // the opposite of what he asked for.
    if (baud < uint64_t(kLeastLinkHundredBaud) * 100) {
        if (raised) *raised = true;
        *hundredBaud = kLeastLinkHundredBaud;
        return true;
    }
    *hundredBaud = uint32_t(baud / 100);
    return true;
}

NetServiceConfig NetServiceConfigFromEnvironment() {
    NetServiceConfig c;
    if (const char* hosts = std::getenv("VELMORA_NET_HOSTS")) {
        std::stringstream in(hosts);
        std::string item;
        while (std::getline(in, item, ','))
            if (!item.empty()) c.hostAddresses.push_back(item);
    }
    if (const char* port = std::getenv("VELMORA_NET_PORT")) {
        const long p = std::strtol(port, nullptr, 10);
        // Leaves room for the whole search range: with 8 ports the highest base is 65527, whose
        // last port is 65534. Text that does not start with a number reads as 0 and keeps the
        // default.
        if (p > 0 && p < 65536 - c.searchPortCount) c.searchPortBase = uint16_t(p);
    }
    if (const char* only = std::getenv("VELMORA_NET_LOOPBACK_ONLY")) c.loopbackOnly = only[0] == '1';
    if (const char* baud = std::getenv("VELMORA_NET_BAUD")) {
        bool raised = false;
        // A refused speed leaves hundredBaud at 0, so the service reports its own figure.
        if (!ParseLinkBaud(baud, &c.hundredBaud, &raised))
            std::fprintf(stderr, "Velmora: VELMORA_NET_BAUD ignored: \"%s\" is not a speed of up to %u baud\n", baud,
                         unsigned(kMostLinkHundredBaud * 100));
        else if (raised)
            std::fprintf(stderr,
                         "Velmora: VELMORA_NET_BAUD \"%s\" is below the slowest link the game offers: taken as %u baud\n",
                         baud, unsigned(kLeastLinkHundredBaud * 100));
    }
    if (const char* faults = std::getenv("VELMORA_NET_FAULTS")) {
        std::string error;
        if (!ParseFaultSettings(faults, &c.faults, &error))
            std::fprintf(stderr, "Velmora: VELMORA_NET_FAULTS ignored: %s\n", error.c_str());
    }
    return c;
}

}  // namespace velmora
