#include "app/registry_key.h"

namespace velmora {
namespace {

bool TypeOf(uint32_t type, RegistryType* out) {
    switch (type) {
        case kRegString: *out = RegistryType::String; return true;
        case kRegBinary: *out = RegistryType::Binary; return true;
        case kRegDword: *out = RegistryType::Dword; return true;
        default: return false;
    }
}

}  // namespace

int RegistryKey::Open(const char* subKey, uint32_t) {
    Close();
    disposition_ = -1;
    if (!subKey) return 0;
    bool existed = ProgramRegistry().HasKey(subKey);
    if (!key_.Open(subKey)) return 0;
    disposition_ = existed ? 2 : 1;
    return 1;
}

void RegistryKey::Close() {
    if (!key_.IsOpen()) return;
    key_.Flush();
    key_.Close();
}

int RegistryKey::SetValue(const char* name, uint32_t type, const void* data, uint32_t size) {
    RegistryType kind;
    if (!key_.IsOpen() || !name || !TypeOf(type, &kind)) return 0;
    return key_.SetValue(name, kind, data, size) ? 1 : 0;
}

// The type asked for is not compared with the stored one: a value stored as
// another type is read as its bytes. A value longer than the buffer is not
// read at all, rather than cut and reported whole.
int RegistryKey::GetValue(const char* name, uint32_t, void* buffer, uint32_t size) {
    if (!key_.IsOpen() || !name) return 0;
    return key_.GetValueAnyType(name, buffer, size) == RegistryRead::Ok ? 1 : 0;
}

}  // namespace velmora
