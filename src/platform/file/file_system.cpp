/*
 * Opens the game's files by name, choosing between the player's copies, members of mounted
 * archives and loose files on disk. The constructor mounts the archives in five passes that end in
 * a sorted directory and a name index, which later lookups read. Opens run through OpenWithShare;
 * the OpenFile variants also enter the file in the open list, from which CloseFile takes it. One
 * lock guards that list and is lent to the archive members, and a second one guards the set of
 * legacy names.
 */
#include "platform/file/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>

#include "platform/base/run_log.h"
#include "platform/base/trace.h"
#include "platform/file/loose_path.h"
#include "platform/file/mapped_file.h"
#include "platform/file/player_files.h"
#include "platform/file/win32_file.h"
#include "platform/file/zpr_member.h"

namespace velmora {
namespace {

// The one file layer of the program, reached by every loader through
// GameFileSystem(); created at start-up and destroyed by shutdown.
FileSystem* g_fileSystem = nullptr;

constexpr const char* kPatchPattern = "DATA\\PATCH*.ZPR";
constexpr int kDataArchiveCount = 11;  // DATA0000.ZPR .. DATA0010.ZPR

uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

bool HasChar(const char* text, char c) { return text && std::strchr(text, c) != nullptr; }

// The mode's access part: the text before "~", as the file kinds judge it.
std::string AccessOf(const char* mode) {
    const std::string text = mode ? mode : "";
    // Without a "~" find gives npos and the whole mode is kept. A null mode becomes an empty text,
    // which neither reads nor creates.
    return text.substr(0, text.find('~'));
}

// A mode that reads and never writes ("rb", "r").
bool ReadsOnly(const char* mode) {
    const std::string access = AccessOf(mode);
    // "rb" passes, while "r+" and "rw" fail because they may also write.
    return HasChar(access.c_str(), 'r') && !std::strpbrk(access.c_str(), "+wa");
}

// A mode that makes the file when it is missing ("wb", "a").
bool Creates(const char* mode) { return std::strpbrk(AccessOf(mode).c_str(), "wa") != nullptr; }

}  // namespace

FileSystem* GameFileSystem() { return g_fileSystem; }

FileSystem* FileSystem::Create(std::string rootDirectory) {
    // The old file layer goes first, files and archives included, so pointers obtained from it end
    // here. If the new object can't be allocated, the global stays null and null is returned.
    Destroy();
    g_fileSystem = new (std::nothrow) FileSystem(std::move(rootDirectory));
    return g_fileSystem;
}

void FileSystem::Destroy() {
    delete g_fileSystem;
    g_fileSystem = nullptr;
}

FileSystem::FileSystem(std::string rootDirectory)
    : serial_(NextSerial()),
      root_(rootDirectory.empty() ? "." : std::move(rootDirectory)),
      resolver_(std::make_unique<LoosePathResolver>(root_)) {
    // The passes must run in rising order, as each works on what earlier ones gathered: paths,
    // opened archives, room for the records, the records, and last the lookup tables.
    for (int pass = 0; pass <= 4; ++pass) MountArchives(pass);
    struct stat st;
    playerFolder_ = ::stat(resolver_->Resolve(kPlayerFilesFolder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    TakeOverOwnFiles();
}

FileSystem::~FileSystem() {
    // Files still open go first: archive members refer to the directory.
    // They are deleted outside the lock, which their destructors take.
    std::vector<GameFile*> open;
    {
        std::lock_guard<std::mutex> guard(lock_);
        FileListIterator it(files_);
        it.First();
        while (GameFile* file = it.Current()) {
            // Remove leaves the iterator on the following node, so the loop reads Current() again
            // and makes no step of its own.
            it.Remove();
            open.push_back(file);
        }
    }
    for (GameFile* file : open) delete file;
    for (auto& archive : archives_) CloseZprArchive(*archive);
}

void FileSystem::MountArchives(int pass) {
    switch (pass) {
    case 0: {
        // The archive list: every patch archive the search finds, then the
        // data archives that exist and may be read.
        archivePaths_.clear();
        std::string directory, pattern;
        resolver_->SplitResolved(kPatchPattern, directory, pattern);
        // The search returns bare names, so the directory is put back in front of each.
        for (const std::string& found : LoosePathResolver::ListMatching(directory, pattern)) {
            archivePaths_.push_back(directory + "/" + found);
        }
        for (int i = 0; i < kDataArchiveCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "DATA\\DATA%04d.ZPR", i);
            std::string path = resolver_->Resolve(name);
            // Each number is tested by itself, so a gap in the numbering doesn't stop the later
            // archives from being found.
            if (::access(path.c_str(), R_OK) == 0) archivePaths_.push_back(path);
        }
        archives_.reserve(archivePaths_.size());
        break;
    }
    case 1:
        // Open each archive and read its directory; a missing, unreadable
        // or damaged archive is not mounted.
        for (const std::string& path : archivePaths_) {
            auto archive = std::make_unique<ZprArchive>();
            ZprDirectory directory;
            if (!OpenZprArchive(path, *archive, directory)) {
                Trace("ZPR archive %s not mounted\n", path.c_str());
                continue;
            }
            // Both vectors grow together, and only for an archive that opened. Pass 3 relies on
            // this when it uses one index for an archive and its directory.
            archives_.push_back(std::move(archive));
            mountedDirectories_.push_back(std::move(directory));
        }
        break;
    case 2: {
        size_t total = 0;
        for (const ZprDirectory& d : mountedDirectories_) total += d.entries.size();
        records_.reserve(total);
        break;
    }
    case 3:
        for (size_t a = 0; a < archives_.size(); ++a) {
            for (ZprDirEntry& e : mountedDirectories_[a].entries) {
                // records_ owns each record on the heap, so the plain pointers that directory_
                // keeps don't depend on the vector's storage. The record's archive pointer
                // likewise refers to an object owned by archives_.
                auto r = std::make_unique<ZprDirRecord>();
                r->archive = archives_[a].get();
                r->name = std::move(e.name);
                r->version = e.version;
                r->key = e.key;
                r->method = e.method;
                r->offset = e.offset;
                r->compressedSize = e.compressedSize;
                r->originalSize = e.originalSize;
                // The mount position settles ties between equal versions in pass 4. Patches were
                // listed first, so they have the lower numbers.
                r->mountIndex = int(a);
                r->outsideArchive = e.outsideArchive;
                records_.push_back(std::move(r));
            }
        }
        mountedDirectories_.clear();
        break;
    case 4: {
        // Key, then version, ascending; among equal versions the archive
        // mounted first (patches) sorts last and so survives.
        std::vector<ZprDirRecord*> sorted;
        sorted.reserve(records_.size());
        for (auto& r : records_) sorted.push_back(r.get());
        std::sort(sorted.begin(), sorted.end(), [](const ZprDirRecord* a, const ZprDirRecord* b) {
            if (a->key != b->key) return a->key < b->key;
            if (a->version != b->version) return a->version < b->version;
            return a->mountIndex > b->mountIndex;
        });
        directory_.clear();
        for (size_t i = 0; i < sorted.size(); ++i) {
            // Only the last record of a run with equal keys is kept. For version 1 from mount 0
            // and version 2 from mounts 3 and 1, the order is 1/0, 2/3, 2/1, and the record from
            // mount 1 stays. Version counts before mount order, so a newer data archive beats an
            // older patch.
            if (i + 1 < sorted.size() && sorted[i + 1]->key == sorted[i]->key) {
                Trace("Duplicate (possibly older) file found within ZPR system: %s\n",
                      sorted[i]->name.c_str());
                continue;
            }
            directory_.push_back(sorted[i]);
        }
        nameIndex_.clear();
        // The index stores positions in directory_, so it has to be rebuilt whenever that vector
        // changes. Lookups must fold the name the same way as here.
        for (size_t i = 0; i < directory_.size(); ++i) {
            nameIndex_.emplace(FoldCase(directory_[i]->name), i);
        }
        break;
    }
    default:
        break;
    }
}

const ZprDirRecord* FileSystem::FindRecord(const char* name) const {
    if (!name) return nullptr;
    auto it = nameIndex_.find(FoldCase(name));
    return it == nameIndex_.end() ? nullptr : directory_[it->second];
}

bool FileSystem::IsArchived(const char* name) {
    // OpenWithShare doesn't look for this name in the archives, so the answer here has to be no as
    // well. The comparison is exact, case included.
    if (!name || std::strcmp(name, "error.txt") == 0) return false;
    // A record whose data lies outside its archive is not served.
    const ZprDirRecord* record = FindRecord(name);
    return record != nullptr && !record->outsideArchive;
}

// Tries the sources in a fixed order and returns the first that opens: the player's copy, the
// loose file of a legacy name, the archive member, then the plain loose file. A creating mode on
// an archived name leaves this order and goes to the player's write path. The file isn't entered
// in the open list; that is left to the OpenFile variants.
GameFile* FileSystem::OpenWithShare(const char* name, const char* mode, int share,
                                    const char* sourceFile, int line) {
    if (!name || !mode) return nullptr;
    if (std::strcmp(name, "error.txt") != 0) {
        // The player's copy of a name comes first, for reads and for
        // writes alike.
        std::string path;
        if (FindPlayerFile(name, &path)) {
            // A player's copy that exists but can't be opened doesn't end the search; the other
            // sources are still tried.
            if (GameFile* file = OpenLooseAt(path, name, mode, share, sourceFile, line)) {
                RunLog("open\t%s\t%s\tplayer", mode, name);
                return file;
            }
        }
        auto* record = const_cast<ZprDirRecord*>(FindRecord(name));
        if (record && Creates(mode)) {
            // Written over an archived name: the player's from now on.
            path = WritePathOf(name);
            if (GameFile* file = OpenLooseAt(path, name, mode, share, sourceFile, line)) {
                RunLog("open\t%s\t%s\tplayer", mode, name);
                return file;
            }
            RunLog("open\t%s\t%s\tfailed", mode, name);
            // The search stops here, so a failed write isn't answered with the archive member or
            // another loose file.
            return nullptr;
        }
        bool legacy = false;
        if (record) {
            // The lock covers only the lookup and is released before any file is opened.
            std::lock_guard<std::mutex> guard(legacyLock_);
            legacy = legacy_.count(FileNameKey(name)) > 0;
        }
        if (record && legacy) {
            if (GameFile* file = OpenLoose(name, mode, share, sourceFile, line)) {
                RunLog("open\t%s\t%s\tloose", mode, name);
                return file;
            }
        }
        if (record) {
            // The member is given lock_, and its destructor takes it. The mutex isn't recursive,
            // so this function must not be called with lock_ held.
            auto* member = new (std::nothrow) ZprMember(record, lock_, name, mode, share,
                                                        sourceFile, line);
            if (member && member->IsOpen()) {
                RunLog("open\t%s\t%s\tarchive", mode, name);
                return member;
            }
            delete member;
        }
    }
    // Names without an archive record end up here, as does "error.txt", which skipped everything
    // above.
    if (GameFile* file = OpenLoose(name, mode, share, sourceFile, line)) {
        RunLog("open\t%s\t%s\tloose", mode, name);
        return file;
    }
    RunLog("open\t%s\t%s\tfailed", mode, name);
    // Names containing ".H0" or ".m1" fail without the trace message, though the run log above
    // still records them.
    if (!std::strstr(name, ".H0") && !std::strstr(name, ".m1")) {
        Trace("Error: Unable to open %s...\n", name);
    }
    return nullptr;
}

GameFile* FileSystem::OpenLoose(const char* name, const char* mode, int share,
                                const char* sourceFile, int line) {
    return OpenLooseAt(resolver_->Resolve(name), name, mode, share, sourceFile, line);
}

GameFile* FileSystem::OpenLooseAt(const std::string& path, const char* name, const char* mode, int share,
                                  const char* sourceFile, int line) {
    // Read-only opens are mapped whole; an empty or unmappable file falls
    // through to the plain kind. A mode that also writes ("rw", "ra") holds
    // the file for writing, which cannot be mapped for reading: plain kind.
    // The mode is judged without the text after "~", as the file kinds do.
    if (ReadsOnly(mode)) {
        // The share mode isn't passed to the mapped kind; it matters only when the plain kind is
        // used.
        auto* mapped = new (std::nothrow) MappedFile(path, name, mode, sourceFile, line);
        if (mapped && mapped->IsOpen()) return mapped;
        delete mapped;
    }
    auto* plain = new (std::nothrow) Win32File(path, name, mode, share, sourceFile, line);
    if (plain && plain->IsOpen()) return plain;
    delete plain;
    return nullptr;
}

// A file opened this way isn't in the open list, so OpenFileCount leaves it out and the destructor
// doesn't delete it. The caller must dispose of it, and CloseFile will also do that.
GameFile* FileSystem::Open(const char* name, const char* mode, const char* sourceFile, int line) {
    return OpenWithShare(name, mode, kShareDenyNone, sourceFile, line);
}

GameFile* FileSystem::OpenFile(const char* name, const char* mode, const char* sourceFile,
                               int line) {
    GameFile* file = Open(name, mode, sourceFile, line);
    if (file) {
        // The lock is taken only after the open has finished, because opening an archive member
        // works with the same mutex.
        std::lock_guard<std::mutex> guard(lock_);
        files_.InsertTail(file);
    }
    return file;
}

GameFile* FileSystem::OpenFileWithShare(const char* name, const char* mode, int share,
                                        const char* sourceFile, int line) {
    GameFile* file = OpenWithShare(name, mode, share, sourceFile, line);
    if (file) {
        std::lock_guard<std::mutex> guard(lock_);
        files_.InsertTail(file);
    }
    return file;
}

// Accepts listed and unlisted files alike: one not found in the list is simply deleted. A pointer
// to null does nothing, and the caller's pointer is null afterwards. The result is 0 in every
// case.
int FileSystem::CloseFile(GameFile** file) {
    if (!file) return 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        FileListIterator it(files_);
        for (GameFile* f = it.First(); f; f = it.Next()) {
            if (f == *file) {
                it.Remove();
                // Leaving at once matters, because Remove has already moved the iterator on and
                // the loop's Next() would pass over a file.
                break;
            }
        }
    }
    // The delete waits until the lock is released, since an archive member's destructor takes it
    // again.
    delete *file;
    *file = nullptr;
    return 0;
}

size_t FileSystem::OpenFileCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return files_.Count();
}

std::string FileSystem::ResolvePath(const char* name) const { return resolver_->Resolve(name); }

// Looks at files on disk only; a name found just in an archive gives false. An unreadable player's
// copy still leaves the plain file to be tested.
bool FileSystem::IsLooseFileReadable(const char* name) const {
    if (!name) return false;
    std::string path;
    if (FindPlayerFile(name, &path) && ::access(path.c_str(), R_OK) == 0) return true;
    return ::access(resolver_->Resolve(name).c_str(), R_OK) == 0;
}

bool FileSystem::MakeDirectory(const char* name) {
    if (!name) return false;
    std::string path = resolver_->Resolve(name);
    ::mkdir(path.c_str(), 0777);
    struct stat st;
    // The result of mkdir isn't used, so a folder that already existed counts as success, while a
    // plain file of that name gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileSystem::MakeFolderOf(const char* name) {
    if (!name || !*name) return false;
    const std::string path = name;
    const size_t last = path.find_last_of("\\/");
    if (last == std::string::npos) return true;  // a file of the root folder
    // Level by level, each folder resolved as opens resolve it.
    bool made = true;
    // For "DATA\SAVE\a.txt" the separators are at 4 and 9, so "DATA" is made first and then
    // "DATA\SAVE". A leading separator has no folder before it and is skipped. The answer is that
    // of the deepest level.
    for (size_t at = path.find_first_of("\\/"); at != std::string::npos && at <= last;
         at = path.find_first_of("\\/", at + 1))
        if (at != 0) made = MakeDirectory(path.substr(0, at).c_str());
    return made;
}

bool FileSystem::RemoveLooseFile(const char* name) {
    if (!name) return false;
    std::string path;
    // The player's copy is removed in preference to the plain file, and one call removes only one
    // of them.
    if (!FindPlayerFile(name, &path)) path = resolver_->Resolve(name);
    const bool removed = ::unlink(path.c_str()) == 0;
    if (removed) {
        std::lock_guard<std::mutex> guard(legacyLock_);
        // Once the name is no longer legacy, an archived file of that name opens from its archive
        // before a loose one is tried.
        legacy_.erase(FileNameKey(name));
    }
    return removed;
}

bool FileSystem::RenameLooseFile(const char* from, const char* to) {
    if (!from || !to) return false;
    std::string source;
    if (!FindPlayerFile(from, &source)) source = resolver_->Resolve(from);
    // The source may be a player's copy or a plain file, but the target is the path where writes
    // to the new name go. An existing file there is replaced, as POSIX rename does.
    const bool renamed = std::rename(source.c_str(), WritePathOf(to).c_str()) == 0;
    if (renamed) {
        std::lock_guard<std::mutex> guard(legacyLock_);
        // Both names lose their legacy mark: the old one has been moved away, and the new one now
        // stands at its write path.
        legacy_.erase(FileNameKey(from));
        legacy_.erase(FileNameKey(to));
    }
    return renamed;
}

std::vector<std::string> FileSystem::FindLooseFiles(const char* pattern) const {
    std::string directory, filePattern;
    resolver_->SplitResolved(pattern, directory, filePattern);
    std::vector<std::string> found = LoosePathResolver::ListMatching(directory, filePattern);
    std::string playerPattern;
    // Without a player folder, or when the pattern has no player form, the plain matches are
    // returned in the order the search gave them.
    if (!playerFolder_ || !PlayerFileName(pattern, &playerPattern)) return found;
    // This overwrites the directory and pattern of the plain search, which therefore has to be
    // finished by now.
    resolver_->SplitResolved(playerPattern.c_str(), directory, filePattern);
    // Each name once: the player's copy of a name and its plain one are
    // the same file to whoever lists them.
    std::set<std::string> folded;
    // Plain names are entered first, so when a player's name folds to the same text, the plain
    // spelling is the one returned.
    for (const std::string& name : found) folded.insert(FoldCase(name));
    for (std::string& name : LoosePathResolver::ListMatching(directory, filePattern))
        if (folded.insert(FoldCase(name)).second) found.push_back(std::move(name));
    // The player's names were appended at the end, so the merged list is sorted again, by the
    // unfolded text.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace velmora
