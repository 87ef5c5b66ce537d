// The file layer's part in the player's own folder (platform/file/
// player_files.h): finding the player's copy of a name, choosing where a
// write goes, and taking over the files an earlier version's register
// lists.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/base/trace.h"
#include "platform/file/file_system.h"
#include "platform/file/loose_path.h"
#include "platform/file/own_files.h"
#include "platform/file/player_files.h"

namespace velmora {
namespace {

// The register is small (a few hundred bytes a file): anything larger than
// its greatest size is not read.
constexpr long kOwnFilesMaxBytes = 12 + long(kMaxOwnFiles) * (2 + kMaxOwnFileName + 20);

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The register's bytes; false when there is none or it is larger than any
// sound register.
bool ReadRegisterBytes(const std::string& path, std::vector<uint8_t>* bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && long(bytes->size()) <= kOwnFilesMaxBytes)
        bytes->insert(bytes->end(), chunk, chunk + got);
    std::fclose(f);
    return true;
}

}  // namespace

bool FileSystem::FindPlayerFile(const char* name, std::string* path) const {
    std::string playerName;
    if (!playerFolder_ || !PlayerFileName(name, &playerName)) return false;
    std::string found = resolver_->Resolve(playerName.c_str());
    if (!IsRegularFile(found)) return false;
    *path = std::move(found);
    return true;
}

std::string FileSystem::WritePathOf(const char* name) {
    std::string path;
    if (FindPlayerFile(name, &path)) return path;
    std::string playerName;
    if (!FindRecord(name) || !PlayerFileName(name, &playerName)) return resolver_->Resolve(name);
    // A folder that cannot be made makes the write fail where it is
    // reported; it never sends the file to the plain place, where the
    // archive's member would be read instead.
    if (MakeFolderOf(playerName.c_str())) playerFolder_ = true;
    return resolver_->Resolve(playerName.c_str());
}

bool FileSystem::ArchiveHidesLooseFile(const char* name) const {
    if (!name) return false;
    const std::string key = FileNameKey(name);
    for (const ZprDirRecord* record : directory_)
        if (FileNameKey(record->name) == key) return true;
    return false;
}

void FileSystem::TakeOverOwnFiles() {
    const std::string registerPath = resolver_->Resolve(kOwnFilesName);
    std::vector<uint8_t> bytes;
    if (!ReadRegisterBytes(registerPath, &bytes)) return;
    OwnFileMap listed;
    if (long(bytes.size()) > kOwnFilesMaxBytes || !ReadOwnFileRegister(bytes, &listed)) {
        // Kept as it is: the files it might list stay where they are.
        Trace("%s is damaged: the files it lists are not taken over\n", kOwnFilesName);
        return;
    }
    // Each listed file the program wrote, whatever its dates say now: the
    // stamps the register kept are what copying and touching broke.
    bool all = true;
    for (const auto& [name, stamp] : listed) {
        const std::string plain = resolver_->Resolve(name.c_str());
        std::string playerName, existing;
        // The register may spell the name as the archive does not (without
        // its leading ".\", say): what counts is whether a member hides
        // the file, under whatever spelling the game opens it by.
        if (!IsRegularFile(plain) || !ArchiveHidesLooseFile(name.c_str()) || FindPlayerFile(name.c_str(), &existing))
            continue;
        if (PlayerFileName(name.c_str(), &playerName) && MakeFolderOf(playerName.c_str()) &&
            std::rename(plain.c_str(), resolver_->Resolve(playerName.c_str()).c_str()) == 0) {
            playerFolder_ = true;
            continue;
        }
        all = false;
        std::lock_guard<std::mutex> guard(legacyLock_);
        legacy_.insert(FileNameKey(name));
        Trace("%s cannot be moved into %s: read from where it is\n", name.c_str(), kPlayerFilesFolder);
    }
    // Once every file is in the player's folder the register has nothing
    // more to say; a kill before this line takes the rest over next time.
    if (all) ::unlink(registerPath.c_str());
}

}  // namespace velmora
