// Registry values kept in a per-user text file.
//
// Values live under key paths ("Software\Tarnwell\Velmora\1.00.000") and
// have one of three types: a 32-bit number, a string (its bytes as the
// caller gave them, terminator included) or binary data. Key paths and
// value names compare without regard to letter case.
//
// The file is "$XDG_CONFIG_HOME/velmora/registry.ini" (else
// "$HOME/.config/velmora/registry.ini"):
//
//   [Software\Tarnwell\Velmora\1.00.000]
//   Show Tutorial Menu=dword:1
//   My name=string:Fred\x00
//   KMission3=binary:0a0b0c0d
//
// In names and strings, control bytes, '\' and (in names) '=' are written
// as \xHH, and so is a name's first character when it is '[', ';' or '#'.
// A line that cannot be read is skipped and reported once; before the store
// next rewrites such a file, the file as it was is kept beside it as
// "registry.ini.damaged".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora {

enum class RegistryType : uint32_t { String = 1, Binary = 3, Dword = 4 };

enum class RegistryRead {
    Ok,
    Missing,    // no such key or value
    WrongType,  // the value has another type than asked for
    TooLarge,   // the value does not fit the caller's buffer
};

class RegistryStore {
public:
    // The largest value kept; larger ones are refused.
    static constexpr uint32_t kMaxValueSize = 1u << 20;

    explicit RegistryStore(std::string filePath);

    const std::string& path() const { return path_; }

    // Reads the file; a missing file is an empty store. False only when the
    // file exists and cannot be read (wholly); the store is then empty and
    // refuses to Save, so that the file is not replaced.
    bool Load();
    // Writes the whole store (through a temporary file, so that a crash
    // leaves the old file whole). False on failure. After a Load that skipped
    // lines, first keeps the file as it was at DamagedCopyPath().
    bool Save();
    std::string DamagedCopyPath() const;

    bool Set(const std::string& key, const std::string& name, RegistryType type, const void* data, uint32_t size);
    // On Ok copies the value into the buffer. *size (when given) receives
    // the value's size whenever the value exists.
    RegistryRead Get(const std::string& key, const std::string& name, RegistryType type, void* buffer,
                     uint32_t bufferSize, uint32_t* size) const;
    // As Get, whatever type the value was stored with (never WrongType).
    RegistryRead GetAnyType(const std::string& key, const std::string& name, void* buffer, uint32_t bufferSize,
                            uint32_t* size) const;
    bool Remove(const std::string& key, const std::string& name);
    bool HasKey(const std::string& key) const;
    // Makes the key exist (empty keys are written too).
    void CreateKey(const std::string& key);

    // Lines skipped by the last Load.
    int skippedLines() const { return skippedLines_; }

private:
    struct Value {
        std::string name;
        RegistryType type;
        std::vector<uint8_t> data;
    };
    // Values and keys keep the order they were made in (the file's order);
    // the indexes, by the folded name, keep finding one linear in the store's
    // size so that loading a file is linear in its length.
    struct Key {
        std::string path;
        std::vector<Value> values;
        std::unordered_map<std::string, size_t> valueIndex;
    };
    Key* FindKey(const std::string& key);
    const Key* FindKey(const std::string& key) const;
    static Value* FindValue(Key& key, const std::string& name);
    static const Value* FindValue(const Key& key, const std::string& name);
    // Get, comparing the stored type with *type only when type is given.
    RegistryRead Read(const std::string& key, const std::string& name, const RegistryType* type, void* buffer,
                      uint32_t bufferSize, uint32_t* size) const;

    bool WriteFileAtomically(const std::string& path, const std::string& text) const;

    std::string path_;
    std::vector<Key> keys_;
    std::unordered_map<std::string, size_t> keyIndex_;
    int skippedLines_ = 0;
    // The text of a damaged file, to be kept aside before the first Save.
    std::string damagedOriginal_;
    bool keepDamagedOriginal_ = false;
    bool readFailed_ = false;
};

// The registry file of the current user.
std::string DefaultRegistryPath();

// The store the program's registry keys use: loaded from the path on first
// use. Tests point it elsewhere with SetRegistryPath (which drops the loaded
// store).
RegistryStore& ProgramRegistry();
void SetRegistryPath(const std::string& path);

// One open key of the program's registry, as the game opens, reads, writes,
// flushes and closes them.
class HostRegistryKey {
public:
    // Opens the key, creating it when it does not exist. False when the key
    // path is not usable (empty, or holding a control character or ']').
    bool Open(const std::string& keyPath);
    bool IsOpen() const { return open_; }
    void Close();
    bool Flush();
    bool SetValue(const std::string& name, RegistryType type, const void* data, uint32_t size);
    RegistryRead GetValue(const std::string& name, RegistryType type, void* buffer, uint32_t bufferSize,
                          uint32_t* size = nullptr) const;
    RegistryRead GetValueAnyType(const std::string& name, void* buffer, uint32_t bufferSize) const;

private:
    bool open_ = false;
    std::string path_;
};

}  // namespace velmora
