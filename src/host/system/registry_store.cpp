/*
 * Keeps typed values under key paths in memory and stores them as a text file of bracketed key
 * headers and name=kind:value lines. Load parses the file into vectors that keep its order, with
 * maps from case-folded names to positions beside them; Save writes everything back through a
 * temporary file and a rename. HostRegistryKey objects hold just a path and an open flag and
 * forward to the one store of ProgramRegistry, which is loaded at its first use. Changes stay in
 * memory until Save or Flush is called.
 */
#include "host/system/registry_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace velmora {
namespace {

// Names compare as strcasecmp does in the "C" locale the program runs in:
// ASCII letters folded to lower case, every other byte as it is.
std::string Folded(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

// Key paths are written between brackets without escaping, so a closing bracket or a line break
// inside one would spoil the header. Those characters are refused here instead; bytes from 0x80 up
// are allowed.
bool UsableKeyPath(const std::string& key) {
    if (key.empty()) return false;
    for (unsigned char c : key) {
        if (c < 0x20 || c == ']' || c == 0x7F) return false;
    }
    return true;
}

// A name opens its line, so a first character that would make the line read
// as a key header or a comment is escaped too.
bool OpensSpecialLine(uint8_t c) { return c == '[' || c == ';' || c == '#'; }

// Each escaped byte becomes \x and two hex digits, so the name a=b is written a\x3db. Names escape
// '=' because the reader splits at the first one; values may keep theirs. Control bytes are
// escaped so that a value cannot break its line or lose a final CR when the line is read.
std::string Escape(const uint8_t* data, size_t size, bool isName) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        uint8_t c = data[i];
        if (c < 0x20 || c == 0x7F || c == '\\' || (isName && (c == '=' || (i == 0 && OpensSpecialLine(c))))) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reverses Escape. On failure out may hold the bytes decoded so far, so callers must not use it.
bool Unescape(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(uint8_t(text[i]));
            continue;
        }
        // An escape takes four characters; "\x4" at the end of the text is refused here before its
        // missing digit is read.
        if (i + 3 >= text.size()) return false;
        if (text[i + 1] != 'x') return false;
        int hi = HexDigit(text[i + 2]);
        int lo = HexDigit(text[i + 3]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(uint8_t(hi * 16 + lo));
        // The loop's own step passes the fourth character.
        i += 3;
    }
    return true;
}

// Splits at the first '=' and then at the first ':' behind it, so later ones belong to the value.
// The outputs may be partly filled when it returns false.
bool ParseValueLine(const std::string& line, std::string& name, RegistryType& type, std::vector<uint8_t>& data) {
    // An empty name (the key's default value) is a line starting with '='.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    std::vector<uint8_t> nameBytes;
    if (!Unescape(line.substr(0, eq), nameBytes)) return false;
    name.assign(nameBytes.begin(), nameBytes.end());
    std::string rest = line.substr(eq + 1);
    size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    std::string kind = rest.substr(0, colon);
    std::string value = rest.substr(colon + 1);
    if (kind == "dword") {
        // The largest value, 4294967295, has ten digits. Ten digits cannot overflow the 64-bit
        // sum, so the range is checked once, after the loop.
        if (value.empty() || value.size() > 10) return false;
        uint64_t n = 0;
        for (char c : value) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + uint64_t(c - '0');
        }
        if (n > 0xFFFFFFFFull) return false;
        uint32_t v = uint32_t(n);
        type = RegistryType::Dword;
        // Stored low byte first whatever the machine's order: 258 becomes 02 01 00 00. Save puts
        // the number together the same way.
        data = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        return true;
    }
    if (kind == "string") {
        type = RegistryType::String;
        // The limit applies to the decoded bytes, since one byte may take four characters in the
        // file.
        return Unescape(value, data) && data.size() <= RegistryStore::kMaxValueSize;
    }
    if (kind == "binary") {
        if (value.size() % 2 != 0 || value.size() / 2 > RegistryStore::kMaxValueSize) return false;
        type = RegistryType::Binary;
        data.clear();
        for (size_t i = 0; i < value.size(); i += 2) {
            int hi = HexDigit(value[i]);
            int lo = HexDigit(value[i + 1]);
            if (hi < 0 || lo < 0) return false;
            data.push_back(uint8_t(hi * 16 + lo));
        }
        return true;
    }
    return false;
}

// Creates each folder above the file, from the top down: /a/b/c.ini makes /a, then /a/b. The
// search starts at 1 to pass over a leading slash. New folders are open to their owner only, and
// one that exists already is no error.
bool MakeParentFolders(const std::string& filePath) {
    size_t slash = filePath.find('/', 1);
    while (slash != std::string::npos) {
        std::string dir = filePath.substr(0, slash);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
        slash = filePath.find('/', slash + 1);
    }
    return true;
}

}  // namespace

RegistryStore::RegistryStore(std::string filePath) : path_(std::move(filePath)) {}

// The pointer leads into keys_ and holds only until a key is added, as that may move the vector's
// elements.
RegistryStore::Key* RegistryStore::FindKey(const std::string& key) {
    auto it = keyIndex_.find(Folded(key));
    return it == keyIndex_.end() ? nullptr : &keys_[it->second];
}

const RegistryStore::Key* RegistryStore::FindKey(const std::string& key) const {
    auto it = keyIndex_.find(Folded(key));
    return it == keyIndex_.end() ? nullptr : &keys_[it->second];
}

// Valid until a value is added to this key or removed from it.
RegistryStore::Value* RegistryStore::FindValue(Key& key, const std::string& name) {
    auto it = key.valueIndex.find(Folded(name));
    return it == key.valueIndex.end() ? nullptr : &key.values[it->second];
}

const RegistryStore::Value* RegistryStore::FindValue(const Key& key, const std::string& name) {
    auto it = key.valueIndex.find(Folded(name));
    return it == key.valueIndex.end() ? nullptr : &key.values[it->second];
}

// Replaces the whole content of the store, unsaved changes included. A missing file and a file
// with skipped lines both count as success; false means the content could not be read and Save
// will refuse.
bool RegistryStore::Load() {
    keys_.clear();
    keyIndex_.clear();
    skippedLines_ = 0;
    keepDamagedOriginal_ = false;
    damagedOriginal_.clear();
    readFailed_ = false;
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        struct stat st;
        if (stat(path_.c_str(), &st) != 0) return true;  // missing: empty store
        readFailed_ = true;
        std::fprintf(stderr, "Velmora: %s cannot be read; registry values are not saved.\n", path_.c_str());
        return false;
    }
    std::string line;
    Key* current = nullptr;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // Forgetting the key before the header is checked keeps the values under a bad header
            // from landing in the key before it; they are counted as skipped.
            current = nullptr;
            if (line.size() < 3 || line.back() != ']') {
                ++skippedLines_;
                continue;
            }
            std::string key = line.substr(1, line.size() - 2);
            if (!UsableKeyPath(key)) {
                ++skippedLines_;
                continue;
            }
            // A header that comes twice, in whatever case, continues the first key.
            CreateKey(key);
            current = FindKey(key);
            continue;
        }
        std::string name;
        RegistryType type;
        std::vector<uint8_t> data;
        if (!current || !ParseValueLine(line, name, type, data)) {
            ++skippedLines_;
            continue;
        }
        // Set finds this key already there and adds none, so current and the path passed by
        // reference stay valid. When a name is repeated, the last line wins.
        Set(current->path, name, type, data.data(), uint32_t(data.size()));
    }
    if (in.bad()) {
        // Only part of the file was read: saving would drop the rest.
        keys_.clear();
        keyIndex_.clear();
        skippedLines_ = 0;
        readFailed_ = true;
        std::fprintf(stderr, "Velmora: %s cannot be read; registry values are not saved.\n", path_.c_str());
        return false;
    }
    if (skippedLines_ > 0) {
        // The file is rewritten without the lines that could not be read;
        // the whole of it is kept aside first (by Save) so that nothing in
        // it is lost.
        in.clear();
        // Reading to the end has set the stream's failure flags; without the clear before it this
        // seek would fail and the copy would be empty.
        in.seekg(0);
        std::ostringstream original;
        original << in.rdbuf();
        damagedOriginal_ = original.str();
        keepDamagedOriginal_ = true;
        std::fprintf(stderr, "Velmora: %d unreadable line(s) in %s were skipped; the file will be kept as %s.\n",
                     skippedLines_, path_.c_str(), DamagedCopyPath().c_str());
    }
    return true;
}

std::string RegistryStore::DamagedCopyPath() const { return path_ + ".damaged"; }

// The temporary file lies beside the target, so the rename stays within one folder and replaces
// the old file in one step. When anything fails, the old file is left as it was.
bool RegistryStore::WriteFileAtomically(const std::string& path, const std::string& text) const {
    std::string temp = path + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(text.data(), std::streamsize(text.size()));
        // Pushes the buffered text out now, so that a full disk shows in the check below and not
        // after the rename.
        file.flush();
        if (!file) {
            file.close();
            unlink(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// Writes all keys in the order they were created, those without values too, so that empty keys
// survive a reload.
bool RegistryStore::Save() {
    // A file that exists but could not be read is never replaced.
    if (readFailed_) return false;
    if (!MakeParentFolders(path_)) return false;
    std::ostringstream out;
    out << "; Velmora registry values\n";
    for (const Key& k : keys_) {
        out << '[' << k.path << "]\n";
        for (const Value& v : k.values) {
            out << Escape(reinterpret_cast<const uint8_t*>(v.name.data()), v.name.size(), true) << '=';
            switch (v.type) {
                case RegistryType::Dword: {
                    // Reading four bytes is sound because Set refuses a Dword of another size.
                    uint32_t n = uint32_t(v.data[0]) | (uint32_t(v.data[1]) << 8) | (uint32_t(v.data[2]) << 16) |
                                 (uint32_t(v.data[3]) << 24);
                    out << "dword:" << n;
                    break;
                }
                case RegistryType::String:
                    out << "string:" << Escape(v.data.data(), v.data.size(), false);
                    break;
                case RegistryType::Binary: {
                    static const char kHex[] = "0123456789abcdef";
                    out << "binary:";
                    for (uint8_t b : v.data) out << kHex[b >> 4] << kHex[b & 15];
                    break;
                }
            }
            out << '\n';
        }
    }
    // A damaged file is not overwritten before its copy is safe.
    if (keepDamagedOriginal_) {
        // If the copy fails, the flag and the text are kept and the next Save tries again. Once it
        // is written, later saves do not replace it with a repaired file.
        if (!WriteFileAtomically(DamagedCopyPath(), damagedOriginal_)) return false;
        keepDamagedOriginal_ = false;
        damagedOriginal_.clear();
    }
    return WriteFileAtomically(path_, out.str());
}

// The path is not checked here; Load, Set and HostRegistryKey::Open do that first. The first
// spelling of a path is the one kept and written.
void RegistryStore::CreateKey(const std::string& key) {
    if (FindKey(key)) return;
    // The new key's position is the size before the push, so this line must come first.
    keyIndex_.emplace(Folded(key), keys_.size());
    keys_.push_back(Key{key, {}, {}});
}

bool RegistryStore::HasKey(const std::string& key) const { return FindKey(key) != nullptr; }

bool RegistryStore::Set(const std::string& key, const std::string& name, RegistryType type, const void* data,
                        uint32_t size) {
    // Null data is accepted only with size 0, which stores an empty value.
    if (!UsableKeyPath(key) || size > kMaxValueSize || (size > 0 && !data)) return false;
    if (type == RegistryType::Dword && size != 4) return false;
    if (type != RegistryType::Dword && type != RegistryType::String && type != RegistryType::Binary) return false;
    CreateKey(key);
    Key* k = FindKey(key);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> copy(bytes, bytes + size);
    // An existing value keeps its position and the spelling of its name, but may change its type.
    if (Value* v = FindValue(*k, name)) {
        v->type = type;
        v->data = std::move(copy);
        return true;
    }
    k->valueIndex.emplace(Folded(name), k->values.size());
    k->values.push_back(Value{name, type, std::move(copy)});
    return true;
}

RegistryRead RegistryStore::Get(const std::string& key, const std::string& name, RegistryType type, void* buffer,
                                uint32_t bufferSize, uint32_t* size) const {
    return Read(key, name, &type, buffer, bufferSize, size);
}

RegistryRead RegistryStore::GetAnyType(const std::string& key, const std::string& name, void* buffer,
                                       uint32_t bufferSize, uint32_t* size) const {
    return Read(key, name, nullptr, buffer, bufferSize, size);
}

// Shared by both getters; a null type accepts any.
RegistryRead RegistryStore::Read(const std::string& key, const std::string& name, const RegistryType* type,
                                 void* buffer, uint32_t bufferSize, uint32_t* size) const {
    const Key* k = FindKey(key);
    if (!k) return RegistryRead::Missing;
    const Value* v = FindValue(*k, name);
    if (!v) return RegistryRead::Missing;
    // Set before the type and room checks, so a caller learns the size from WrongType and TooLarge
    // as well: a 5-byte value read with a bufferSize of 0 gives TooLarge and 5. A missing value
    // leaves it untouched.
    if (size) *size = uint32_t(v->data.size());
    if (type && v->type != *type) return RegistryRead::WrongType;
    // Nothing is copied unless the whole value fits. An empty value can be read without a buffer.
    if (v->data.size() > bufferSize || (!buffer && !v->data.empty())) return RegistryRead::TooLarge;
    if (!v->data.empty()) std::memcpy(buffer, v->data.data(), v->data.size());
    return RegistryRead::Ok;
}

bool RegistryStore::Remove(const std::string& key, const std::string& name) {
    Key* k = FindKey(key);
    if (!k) return false;
    auto it = k->valueIndex.find(Folded(name));
    if (it == k->valueIndex.end()) return false;
    // Taken out before the map entry that holds it is erased; the loop below still needs it.
    const size_t at = it->second;
    k->values.erase(k->values.begin() + long(at));
    k->valueIndex.erase(it);
    // The values behind the removed one moved down by one.
    for (auto& [folded, index] : k->valueIndex) {
        // With values at 0, 1 and 2, removing the one at 1 turns 2 into 1 and leaves 0 alone.
        // Without this the map would point past the vector's end or at the wrong value.
        if (index > at) --index;
    }
    return true;
}

// A relative XDG_CONFIG_HOME is ignored. With HOME=/home/user the result is
// /home/user/.config/velmora/registry.ini; an unset or empty HOME falls back to /tmp.
std::string DefaultRegistryPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/velmora/registry.ini";
}

namespace {
// The one registry of the program, as the system had one: every key object
// reads and writes the same values whoever opened it.
std::unique_ptr<RegistryStore> g_registry;
std::string g_registryPath;
}  // namespace

// The result of Load is not needed here: after a failed read the store is empty and usable, and
// its own flag stops Save. The reference holds until SetRegistryPath is called.
RegistryStore& ProgramRegistry() {
    if (!g_registry) {
        g_registry = std::make_unique<RegistryStore>(g_registryPath.empty() ? DefaultRegistryPath() : g_registryPath);
        g_registry->Load();
    }
    return *g_registry;
}

// Drops the current store with its unsaved changes; the next use loads from the new path, or from
// the default when it is empty. Keys that are open stay usable, because they look the store up at
// each call.
void SetRegistryPath(const std::string& path) {
    g_registryPath = path;
    g_registry.reset();
}

// Closes first, so a refused path leaves the object closed. A key that does not exist is created,
// in memory only.
bool HostRegistryKey::Open(const std::string& keyPath) {
    Close();
    if (!UsableKeyPath(keyPath)) return false;
    ProgramRegistry().CreateKey(keyPath);
    path_ = keyPath;
    open_ = true;
    return true;
}

// Saves nothing; the values set through this object remain in the shared store.
void HostRegistryKey::Close() {
    open_ = false;
    path_.clear();
}

// Writes the whole registry, not just this key. False when closed or when the file could not be
// written.
bool HostRegistryKey::Flush() { return open_ && ProgramRegistry().Save(); }

bool HostRegistryKey::SetValue(const std::string& name, RegistryType type, const void* data, uint32_t size) {
    return open_ && ProgramRegistry().Set(path_, name, type, data, size);
}

// A closed key answers Missing, the same as an absent value, and leaves size untouched.
RegistryRead HostRegistryKey::GetValue(const std::string& name, RegistryType type, void* buffer, uint32_t bufferSize,
                                       uint32_t* size) const {
    if (!open_) return RegistryRead::Missing;
    return ProgramRegistry().Get(path_, name, type, buffer, bufferSize, size);
}

// Reports neither type nor size, so the caller has to know what the bytes mean.
RegistryRead HostRegistryKey::GetValueAnyType(const std::string& name, void* buffer, uint32_t bufferSize) const {
    if (!open_) return RegistryRead::Missing;
    return ProgramRegistry().GetAnyType(path_, name, buffer, bufferSize, nullptr);
}

}  // namespace velmora
