// The file layer: every file of the game is opened, read, written and closed
// through one FileSystem.
//
// A name is served, for reads, from the player's own folder when it holds a
// file of that name (platform/file/player_files.h), else from a mounted ZPR
// archive when one holds it, else from a loose file under the root
// directory (the game's current directory). A write of a name an archive
// holds, or one the player's folder holds already, goes to the player's
// folder; every other write to the plain loose file. Names are spelled the
// Windows way (".\gamedata\gamedata.bin", "DATA\DATA0000.ZPR"): for loose files
// backslashes separate components, a leading ".\" is dropped, ".." keeps its
// meaning, a drive letter stands for the filesystem root, and each existing
// component is matched case-insensitively; new files take the spelling given.
//
// Thread safety: the open-file list and the archive directory's open state
// are guarded by a lock; archive data is read with positioned reads. Each
// GameFile is used by one thread at a time.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file/file_list.h"
#include "platform/file/game_file.h"
#include "platform/file/zpr_archive.h"

namespace velmora {

class LoosePathResolver;

class FileSystem {
public:
    // Mounts "DATA\PATCH*.ZPR" and "DATA\DATA0000.ZPR".."DATA\DATA0010.ZPR"
    // under rootDirectory; loose names resolve against rootDirectory.
    explicit FileSystem(std::string rootDirectory = ".");
    virtual ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Spare operations kept in the interface; both answer -1.
    virtual int Reserved1(int) { return -1; }
    virtual int Reserved2(int, int) { return -1; }
    // True when an archive directory record carries this name (compared
    // without regard to case) and can be served; always false for
    // "error.txt" spelled so.
    virtual bool IsArchived(const char* name);
    // Opens without adding the file to the open-file list: archive member,
    // then mapped loose file (plain read modes), then plain loose file. Null
    // when nothing opened.
    virtual GameFile* OpenWithShare(const char* name, const char* mode, int share,
                                    const char* sourceFile, int line);
    // OpenWithShare with kShareDenyNone.
    virtual GameFile* Open(const char* name, const char* mode, const char* sourceFile, int line);

    // The entry points for loaders and writers: open and put the file at the
    // tail of the open-file list. mode as for fopen ("rb", "wb", "a", "r+b").
    GameFile* OpenFile(const char* name, const char* mode, const char* sourceFile, int line);
    GameFile* OpenFileWithShare(const char* name, const char* mode, int share,
                                const char* sourceFile, int line);
    // Unlinks the file from the open-file list when it is there, deletes a
    // non-null file and nulls the caller's pointer. Returns 0.
    int CloseFile(GameFile** file);

    // The process-wide instance the game uses (created at start-up, deleted
    // by shutdown). Create replaces any previous instance; the result is
    // null when creation failed.
    static FileSystem* Create(std::string rootDirectory = ".");
    static void Destroy();
    // A number no other file layer of the process had: a holder of a file
    // keeps it to tell, later, whether the layer that opened the file (and
    // deletes it with itself) is still the one in place.
    uint64_t Serial() const { return serial_; }

    // Loose-file services, with the same path rules as opens.
    std::string ResolvePath(const char* name) const;
    bool IsLooseFileReadable(const char* name) const;  // exists and may be read
    bool MakeDirectory(const char* name);              // true when it exists afterwards
    // Makes the folder a loose file of that name lies in, and any folder
    // above it that is missing: a cache written beside data that came from
    // an archive has no loose folder to go to until one is made. True when
    // the folder exists afterwards.
    bool MakeFolderOf(const char* name);
    // Removes the file reads of the name are served from when it is a
    // loose one: the player's copy when there is one (the archive's member
    // is served again), else the plain loose file.
    bool RemoveLooseFile(const char* name);
    // Replaces `to` by `from` in one step (a reader sees the old file or the
    // new one, never a part); false when it cannot. `from` is the loose file
    // reads of it are served from; `to` is where a write of it goes, so a
    // file written beside an archived name and renamed over it lands in the
    // player's folder.
    bool RenameLooseFile(const char* from, const char* to);
    // Names (as stored on disk) of the files of a directory that match a
    // pattern with "*" and "?", compared without regard to case, sorted,
    // those of the player's folder among them:
    // FindLooseFiles("DATA\\PATCH*.ZPR") -> {"patch01.zpr", ...}.
    std::vector<std::string> FindLooseFiles(const char* pattern) const;

    const std::string& RootDirectory() const { return root_; }
    size_t OpenFileCount();
    size_t ArchiveCount() const { return archives_.size(); }
    // The surviving directory records, in served order.
    size_t DirectoryCount() const { return directory_.size(); }
    const ZprDirRecord& DirectoryRecord(size_t index) const { return *directory_[index]; }

private:
    uint64_t serial_;
    // One pass of the archive mount (passes 0..4 in order at construction).
    void MountArchives(int pass);
    const ZprDirRecord* FindRecord(const char* name) const;
    // Whether an archive holds a member under any spelling of the loose
    // file the name resolves to (FileNameKey): its member hides that file
    // from the name the game opens it by.
    bool ArchiveHidesLooseFile(const char* name) const;
    GameFile* OpenLoose(const char* name, const char* mode, int share,
                        const char* sourceFile, int line);
    GameFile* OpenLooseAt(const std::string& path, const char* name, const char* mode, int share,
                          const char* sourceFile, int line);
    // The host path of the player's copy of a name when there is one.
    bool FindPlayerFile(const char* name, std::string* path) const;
    // The host path a write of the name goes to (the player's folder for an
    // archived name or one that folder holds, its folders made), or the
    // plain loose path.
    std::string WritePathOf(const char* name);
    // Takes over the files a register left by an earlier version lists
    // (platform/file/own_files.h): each is moved into the player's folder,
    // then the register is removed. A file that cannot be moved is served
    // from its plain place this session, and the register kept.
    void TakeOverOwnFiles();

    std::string root_;
    std::unique_ptr<LoosePathResolver> resolver_;
    std::mutex lock_;  // guards files_ and the records' open state
    FileList files_{true};

    // Mount state.
    std::vector<std::string> archivePaths_;
    std::vector<std::unique_ptr<ZprArchive>> archives_;
    std::vector<ZprDirectory> mountedDirectories_;
    std::vector<std::unique_ptr<ZprDirRecord>> records_;
    std::vector<ZprDirRecord*> directory_;  // sorted, superseded removed
    std::unordered_map<std::string, size_t> nameIndex_;  // lower-case name -> first record

    // Whether the player's folder exists (checked at mount, set when a
    // write makes it): without it no open looks there.
    std::atomic<bool> playerFolder_{false};
    // Names (folded) an earlier version's register lists whose files could
    // not be moved into the player's folder: read from their plain place.
    std::mutex legacyLock_;
    std::set<std::string> legacy_;
};

// The global pointer of the process-wide file layer; null before start-up
// created it, after shutdown destroyed it, and when creation failed.
FileSystem* GameFileSystem();

}  // namespace velmora
