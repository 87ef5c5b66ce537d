/*
 * Keeps the process-wide list of session providers and creates the session service through one of
 * them. Registration, enumeration and creation share the list under one lock, held just while the
 * list is read or changed; callbacks and transport factories run on copies once it is released.
 */
#include <mutex>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/direct_play_object.h"
#include "host/net/enet_transport.h"
#include "host/net/session_providers.h"

namespace velmora {

const Guid IID_IDirectPlay = {0x5454E9A0, 0xDB65, 0x11CE, {0x92, 0x1C, 0x00, 0xAA, 0x00, 0x6C, 0x49, 0x72}};
const Guid IID_IDirectPlay2 = {0x2B74F7C0, 0x9154, 0x11CF, {0xA9, 0xCD, 0x00, 0xAA, 0x00, 0x68, 0x86, 0xE3}};
const Guid kTcpProviderGuid = {0x7E1A5C30, 0x4B2D, 0x4F61, {0x9A, 0x37, 0x56, 0x45, 0x4C, 0x4D, 0x4F, 0x52}};

namespace {

std::mutex& ProvidersLock() {
    static std::mutex m;
    return m;
}

// Built on the first call, so it is ready even for a static initialiser in another file. Callers
// hold ProvidersLock, and slot 0 is the TCP provider's.
std::vector<SessionProvider>& Providers() {
    static std::vector<SessionProvider> list = {
        SessionProvider{kTcpProviderGuid, kTcpProviderName,
                        [](const NetServiceConfig& config) { return MakeEnetTransport(config); }},
    };
    return list;
}

}  // namespace

void RegisterSessionProvider(const SessionProvider& provider) {
    std::lock_guard<std::mutex> lock(ProvidersLock());
    for (SessionProvider& p : Providers()) {
        if (p.guid == provider.guid) {
            // Replaced in place, so a guid is listed once.
            p = provider;
            return;
        }
    }
    Providers().push_back(provider);
}

void UnregisterSessionProvider(const Guid& guid) {
    std::lock_guard<std::mutex> lock(ProvidersLock());
    auto& list = Providers();
    // Starts at 1 so that slot 0 stays, whatever guid is given.
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].guid == guid) {
            list.erase(list.begin() + long(i));
            return;
        }
    }
}

HRESULT DirectPlayEnumerateA(EnumProvidersCallback callback, void* context) {
    if (!callback) return DPERR_INVALIDPARAMS;
    std::vector<SessionProvider> list;
    {
        std::lock_guard<std::mutex> lock(ProvidersLock());
        // Copied so that a callback may itself register or remove providers without blocking on
        // the non-recursive lock. The guid and name pointers it receives point into this copy and
        // end with it.
        list = Providers();
    }
    for (const SessionProvider& p : list)
        if (!callback(&p.guid, p.name.c_str(), 1, 0, context)) break;
    return DP_OK;
}

HRESULT DirectPlayCreate(const Guid* provider, IDirectPlay** out, void* outer) {
    if (!out) return DPERR_INVALIDPARAMS;
    *out = nullptr;
    if (outer) return DPERR_NOAGGREGATION;
    if (!provider) return DPERR_INVALIDPARAMS;
    // Stays as constructed when no guid matches; the makeTransport test then answers
    // DPERR_UNAVAILABLE.
    SessionProvider chosen;
    {
        std::lock_guard<std::mutex> lock(ProvidersLock());
        for (const SessionProvider& p : Providers())
            if (p.guid == *provider) chosen = p;
    }
    if (!chosen.makeTransport) return DPERR_UNAVAILABLE;
    const NetServiceConfig config = GetNetServiceConfig();
    std::unique_ptr<LinkTransport> transport = chosen.makeTransport(config);
    if (!transport) return DPERR_UNAVAILABLE;
    *out = new DirectPlayObject(std::move(transport), config);
    return DP_OK;
}

void SessionServiceGoSilent(IDirectPlay2* service) {
    // The cast gives null for a null pointer or another implementation, and nothing is done then.
    if (auto* object = dynamic_cast<DirectPlayObject*>(service)) object->GoSilent();
}

void LogSessionServiceFaults(IDirectPlay2* service, const char* dump) {
    if (auto* object = dynamic_cast<DirectPlayObject*>(service)) object->LogFaults(dump);
}

}  // namespace velmora
