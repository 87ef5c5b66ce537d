#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file/file_printf.h"
#include "platform/file/file_system.h"
#include "platform/file/file_test_util.h"
#include "platform/file/loose_path.h"
#include "platform/file/mapped_file.h"
#include "platform/file/win32_file.h"

namespace velmora {
namespace {

using test::TempDir;

class LooseFileTest : public testing::Test {
protected:
    GameFile* Open(const char* name, const char* mode) {
        return fs->OpenFile(name, mode, __FILE__, __LINE__);
    }
    TempDir dir;
    std::unique_ptr<FileSystem> fs = std::make_unique<FileSystem>(dir.Path());
};

TEST_F(LooseFileTest, ReadOnlyOpensAreMappedOtherModesArePlain) {
    dir.Write("file.bin", "0123456789");
    GameFile* r = Open("file.bin", "rb");
    ASSERT_NE(r, nullptr);
    EXPECT_NE(dynamic_cast<MappedFile*>(r), nullptr);
    // Held for reading only, whatever the share asked: writes write nothing.
    EXPECT_EQ(r->Write("x", 1, 1), 0u);
    GameFile* u = Open("file.bin", "r+b");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(dynamic_cast<MappedFile*>(u), nullptr);
    EXPECT_NE(dynamic_cast<Win32File*>(u), nullptr);
    fs->CloseFile(&r);
    fs->CloseFile(&u);
    // An empty file cannot be mapped and opens as a plain file.
    dir.Write("empty.bin", "");
    GameFile* e = Open("empty.bin", "rb");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(dynamic_cast<MappedFile*>(e), nullptr);
    EXPECT_EQ(e->Getc(), -1);
    EXPECT_TRUE(e->Eof());
    fs->CloseFile(&e);
    EXPECT_EQ(Open("missing.bin", "rb"), nullptr);
    // A folder is not a file, in any mode.
    dir.Write("Folder/inside.txt", "x");
    EXPECT_EQ(Open("folder", "rb"), nullptr);
    EXPECT_EQ(Open("folder", "r+b"), nullptr);
    EXPECT_EQ(Open("", "rb"), nullptr);
}

TEST_F(LooseFileTest, ModesThatWriteAreNeverMapped) {
    // A mode with "w" or "a" beside the "r" holds the file for writing: it
    // opens as the plain kind ("w" truncating, "a" appending), not as a
    // read-only mapped view. Text after "~" does not count.
    struct Case { const char* mode; bool mapped; const char* after; };
    const Case cases[] = {{"rw", false, "X"}, {"ra", false, "0123X"}, {"rb~wa", true, "0123"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        dir.Write("four.txt", "0123");
        GameFile* f = Open("four.txt", c.mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(dynamic_cast<MappedFile*>(f) != nullptr, c.mapped);
        f->Write("X", 1, 1);
        fs->CloseFile(&f);
        EXPECT_EQ(dir.Read("four.txt"), c.after);
    }
}

TEST_F(LooseFileTest, SeekTellAndSizePerKind) {
    dir.Write("ten.bin", "0123456789");
    for (const char* mode : {"rb", "r+b"}) {
        SCOPED_TRACE(mode);
        GameFile* f = Open("ten.bin", mode);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Seek(0, kSeekEnd), 0);
        EXPECT_EQ(f->Tell(), 10);
        char c[4] = {};
        EXPECT_EQ(f->Read(c, 1, 4), 0u);
        EXPECT_TRUE(f->Eof());
        EXPECT_EQ(f->Seek(-3, kSeekCur), 0);  // clears the end state
        EXPECT_FALSE(f->Eof());
        EXPECT_EQ(f->Read(c, 1, 4), 3u);
        EXPECT_EQ(std::string(c, 3), "789");
        EXPECT_EQ(f->Size(), 10);
        EXPECT_EQ(f->Tell(), 10);
        fs->CloseFile(&f);
    }
}

TEST_F(LooseFileTest, MappedReadsOutsideTheViewReadNothing) {
    dir.Write("ten.bin", "0123456789");
    GameFile* f = Open("ten.bin", "rb");
    ASSERT_NE(f, nullptr);
    char buf[32];
    std::memset(buf, '#', sizeof buf);
    f->Seek(-5, kSeekSet);
    EXPECT_EQ(f->Read(buf, 1, 4), 0u);
    EXPECT_EQ(f->Getc(), -1);
    f->Seek(100, kSeekSet);
    EXPECT_EQ(f->Read(buf, 1, 4), 0u);
    f->Seek(2, kSeekSet);
    EXPECT_EQ(f->Read(buf, SIZE_MAX / 4 + 1, 8), 0u);  // size·count overflows
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(f->Read(buf, 3, 5), 2u);  // 8 bytes left: two whole items
    EXPECT_EQ(std::string(buf, 8), "23456789");
    fs->CloseFile(&f);
}

TEST_F(LooseFileTest, GetsReturnsTheLastLineWithOrWithoutNewline) {
    dir.Write("nonl.txt", "one\ntwo");
    dir.Write("nl.txt", "one\ntwo\n");
    struct Case { const char* name; const char* mode; const char* last; };
    const Case cases[] = {{"nonl.txt", "rb", "two"}, {"nonl.txt", "r+b", "two"},
                          {"nl.txt", "rb", "two\n"}, {"nl.txt", "r+b", "two\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        GameFile* f = Open(c.name, c.mode);
        ASSERT_NE(f, nullptr);
        char line[64];
        ASSERT_NE(f->Gets(line, sizeof line), nullptr);
        EXPECT_STREQ(line, "one\n");
        ASSERT_NE(f->Gets(line, sizeof line), nullptr);
        EXPECT_STREQ(line, c.last);
        EXPECT_EQ(f->Gets(line, sizeof line), nullptr);
        fs->CloseFile(&f);
    }
    // A short buffer splits a long line.
    GameFile* f = Open("nl.txt", "rb");
    char small[3];
    ASSERT_NE(f->Gets(small, sizeof small), nullptr);
    EXPECT_STREQ(small, "on");
    fs->CloseFile(&f);
}

TEST_F(LooseFileTest, WritingTextAndLongPrintf) {
    GameFile* f = Open("out.txt", "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Puts("head "), 0);
    EXPECT_EQ(f->Putc('!'), '!');
    std::string longText(5000, 'z');
    // Longer than any fixed formatting buffer: written whole.
    EXPECT_EQ(FilePrintf(f, "[%s] %d", longText.c_str(), 42), int(longText.size() + 5));
    fs->CloseFile(&f);
    EXPECT_EQ(dir.Read("out.txt"), "head ![" + longText + "] 42");

    // Append mode writes at the end even after a seek.
    GameFile* a = Open("out.txt", "a");
    ASSERT_NE(a, nullptr);
    a->Seek(0, kSeekSet);
    EXPECT_EQ(a->Write("END", 3, 1), 1u);
    fs->CloseFile(&a);
    std::string all = dir.Read("out.txt");
    EXPECT_EQ(all.substr(all.size() - 3), "END");
    // Formatted text in append mode goes to the end too: a file opened for
    // appending starts at its beginning, which formatted text must not overwrite.
    GameFile* log = Open("out.txt", "a");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(FilePrintf(log, "<%d>", 7), 3);
    fs->CloseFile(&log);
    all = dir.Read("out.txt");
    EXPECT_EQ(all.substr(0, 7), "head ![");
    EXPECT_EQ(all.substr(all.size() - 6), "END<7>");
    // "w" truncates.
    GameFile* w = Open("out.txt", "wb");
    fs->CloseFile(&w);
    EXPECT_EQ(dir.Read("out.txt"), "");
}

TEST_F(LooseFileTest, WindowsPathsResolveCaseInsensitively) {
    dir.Write("game/Data/Sub/File.TXT", "found");
    dir.Write("RData/Menu.bin", "menu");
    FileSystem inGame(dir / "game");
    struct Case { const char* name; };
    for (const char* name : {"data\\sub\\file.txt", ".\\DATA\\SUB\\FILE.txt", "Data/Sub/File.TXT",
                             ".\\.\\data\\.\\sub\\file.txt", "data\\..\\Data\\sub\\FILE.TXT"}) {
        SCOPED_TRACE(name);
        GameFile* f = inGame.OpenFile(name, "rb", __FILE__, __LINE__);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Getc(), 'f');
        inGame.CloseFile(&f);
    }
    // ".." climbs above the game's directory.
    GameFile* m = inGame.OpenFile("..\\rdata\\menu.BIN", "rb", __FILE__, __LINE__);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Getc(), 'm');
    inGame.CloseFile(&m);
    // A drive letter stands for the filesystem root.
    std::string absolute = "C:" + dir.Path() + "/GAME/data/SUB/file.txt";
    GameFile* d = inGame.OpenFile(absolute.c_str(), "rb", __FILE__, __LINE__);
    ASSERT_NE(d, nullptr);
    inGame.CloseFile(&d);
    EXPECT_EQ(inGame.ResolvePath("data\\sub\\file.txt"), dir.Path() + "/game/Data/Sub/File.TXT");
}

TEST_F(LooseFileTest, NewFilesTakeTheGivenSpellingUnderExistingFolders) {
    dir.Write("FORTS/keep.txt", "x");
    EXPECT_TRUE(fs->MakeDirectory("forts\\Custom"));
    EXPECT_TRUE(dir.Exists("FORTS/Custom"));
    GameFile* f = Open("Forts\\custom\\MyFort.for", "wb");
    ASSERT_NE(f, nullptr);
    f->Puts("design");
    fs->CloseFile(&f);
    EXPECT_EQ(dir.Read("FORTS/Custom/MyFort.for"), "design");
    // The listing cached above is refreshed when a lookup misses.
    dir.Write("FORTS/Late.TXT", "late");
    GameFile* late = Open("forts\\late.txt", "rb");
    ASSERT_NE(late, nullptr);
    fs->CloseFile(&late);
    EXPECT_TRUE(fs->IsLooseFileReadable("FORTS\\LATE.txt"));
    EXPECT_TRUE(fs->RemoveLooseFile("forts\\late.TXT"));
    EXPECT_FALSE(fs->IsLooseFileReadable("FORTS\\LATE.txt"));
}

TEST_F(LooseFileTest, DotDotTakesAwayTheComponentBeforeIt) {
    dir.Write("game/Top.txt", "top");
    FileSystem inGame(dir / "game");
    // As on Windows, "x\..\" cancels out even when x does not exist.
    for (const char* name : {"missing\\..\\top.txt", "a\\b\\..\\..\\TOP.TXT", ".\\x\\.\\..\\Top.txt"}) {
        SCOPED_TRACE(name);
        GameFile* f = inGame.OpenFile(name, "rb", __FILE__, __LINE__);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->Getc(), 't');
        inGame.CloseFile(&f);
    }
    EXPECT_EQ(inGame.ResolvePath("missing\\..\\top.txt"), dir.Path() + "/game/Top.txt");
    EXPECT_EQ(inGame.ResolvePath("..\\game\\top.txt"), dir.Path() + "/game/../game/Top.txt");
}

TEST_F(LooseFileTest, CachedSpellingsOfRemovedOrRenamedFilesAreNotUsed) {
    // Through the file layer: written, removed, written again in other
    // letters - the new file takes the new spelling.
    ASSERT_TRUE(fs->MakeDirectory("SaveGame"));
    GameFile* f = Open("SaveGame\\Slot1.sav", "wb");
    ASSERT_NE(f, nullptr);
    fs->CloseFile(&f);
    ASSERT_TRUE(dir.Exists("SaveGame/Slot1.sav"));
    EXPECT_TRUE(fs->RemoveLooseFile("savegame\\slot1.sav"));
    f = Open("SaveGame\\SLOT1.SAV", "wb");
    ASSERT_NE(f, nullptr);
    fs->CloseFile(&f);
    EXPECT_TRUE(dir.Exists("SaveGame/SLOT1.SAV"));
    EXPECT_FALSE(dir.Exists("SaveGame/Slot1.sav"));
    // Renamed behind the layer's back after its listing was cached.
    dir.Write("Data.txt", "data");
    EXPECT_TRUE(fs->IsLooseFileReadable("data.txt"));
    std::filesystem::rename(dir / "Data.txt", dir / "DATA.TXT");
    GameFile* g = Open("data.txt", "rb");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Getc(), 'd');
    fs->CloseFile(&g);
}

// Sets a folder's modification time a minute back, as a folder the game
// has not changed this session is.
void AgeFolder(const std::string& path) {
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec -= 60;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(LooseFileTest, AMissInAnUnchangedFolderDoesNotReadItAgain) {
    dir.Write("game/Data/Menu.BIN", "menu");
    AgeFolder(dir / "game/Data");
    LoosePathResolver resolver(dir / "game");
    const std::string data = dir.Path() + "/game/Data/";
    EXPECT_EQ(resolver.Resolve("data\\menu.bin"), data + "Menu.BIN");
    const size_t reads = resolver.ListingReads();
    // A file that is not there keeps the spelling asked for, every time,
    // and the names that are there still take theirs.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(resolver.Resolve("DATA\\2X.unt"), data + "2X.unt");
        EXPECT_EQ(resolver.Resolve("data\\2x.UNT"), data + "2x.UNT");
        EXPECT_EQ(resolver.Resolve(".\\data\\MENU.bin"), data + "Menu.BIN");
    }
    EXPECT_EQ(resolver.ListingReads(), reads);
}

TEST_F(LooseFileTest, AFileCreatedAfterAMissIsFoundInItsOwnSpelling) {
    // Created behind the layer's back, in a folder listed long after its last
    // change (the miss trusts the listing) and in one changed just now.
    struct Case {
        const char* label;
        bool aged;
    };
    for (const Case c : {Case{"settled folder", true}, Case{"folder changed just now", false}}) {
        SCOPED_TRACE(c.label);
        test::TempDir root;
        root.Write("Models/keep.unt", "k");
        if (c.aged) AgeFolder(root / "Models");
        LoosePathResolver resolver(root.Path());
        EXPECT_EQ(resolver.Resolve("models\\2x.unt"), root.Path() + "/Models/2x.unt");
        root.Write("Models/2X.UNT", "model");
        EXPECT_EQ(resolver.Resolve("models\\2x.unt"), root.Path() + "/Models/2X.UNT");
        EXPECT_EQ(resolver.Resolve("MODELS\\2x.Unt"), root.Path() + "/Models/2X.UNT");
    }
    // Through the file layer: a miss, then the file written by the game.
    dir.Write("Models/keep.unt", "k");
    AgeFolder(dir / "Models");
    EXPECT_EQ(Open("models\\5F.unt", "rb"), nullptr);
    GameFile* w = Open("MODELS\\5f.UNT", "wb");
    ASSERT_NE(w, nullptr);
    w->Puts("five");
    fs->CloseFile(&w);
    GameFile* r = Open("models\\5F.unt", "rb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Getc(), 'f');
    fs->CloseFile(&r);
    EXPECT_EQ(dir.Read("Models/5f.UNT"), "five");
}

TEST_F(LooseFileTest, FindLooseFilesMatchesWildcardsWithoutCase) {
    dir.Write("SaveGame/one.SAV", "1");
    dir.Write("SaveGame/Two.sav", "2");
    dir.Write("SaveGame/three.txt", "3");
    std::vector<std::string> found = fs->FindLooseFiles("savegame\\*.sav");
    EXPECT_EQ(found, (std::vector<std::string>{"Two.sav", "one.SAV"}));
    EXPECT_EQ(fs->FindLooseFiles("savegame\\t?o.*"), (std::vector<std::string>{"Two.sav"}));
    EXPECT_TRUE(fs->FindLooseFiles("nowhere\\*.sav").empty());
}

TEST_F(LooseFileTest, ModeSuffixAfterTilde) {
    dir.Write("a.txt", "a");
    GameFile* f = fs->OpenFile("a.txt", "rb~stream", "loader.cpp", 1234);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->Mode(), "rb");
    EXPECT_STREQ(f->ModeSuffix(), "stream");
    EXPECT_STREQ(f->Name(), "a.txt");
    EXPECT_STREQ(f->SourceFile(), "loader.cpp");
    EXPECT_EQ(f->Line(), 1234);
    fs->CloseFile(&f);
    GameFile* g = Open("a.txt", "rb");
    EXPECT_EQ(g->ModeSuffix(), nullptr);
    fs->CloseFile(&g);
}

TEST_F(LooseFileTest, CloseFileRemovesFromTheListAndNullsThePointer) {
    dir.Write("a.txt", "a");
    GameFile* listed = Open("a.txt", "rb");
    GameFile* unlisted = fs->Open("a.txt", "rb", __FILE__, __LINE__);
    ASSERT_NE(listed, nullptr);
    ASSERT_NE(unlisted, nullptr);
    EXPECT_EQ(fs->OpenFileCount(), 1u);
    EXPECT_EQ(fs->CloseFile(&unlisted), 0);
    EXPECT_EQ(unlisted, nullptr);
    EXPECT_EQ(fs->OpenFileCount(), 1u);
    fs->CloseFile(&listed);
    EXPECT_EQ(listed, nullptr);
    EXPECT_EQ(fs->OpenFileCount(), 0u);
    GameFile* none = nullptr;
    EXPECT_EQ(fs->CloseFile(&none), 0);
    // Files left open are deleted with the file system (the sanitizer would
    // report a leak otherwise).
    Open("a.txt", "rb");
    Open("a.txt", "r+b");
    EXPECT_EQ(fs->OpenFileCount(), 2u);
    fs.reset();
}

TEST_F(LooseFileTest, ProcessWideInstance) {
    dir.Write("a.txt", "a");
    EXPECT_EQ(GameFileSystem(), nullptr);
    FileSystem* created = FileSystem::Create(dir.Path());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GameFileSystem(), created);
    EXPECT_EQ(created->RootDirectory(), dir.Path());
    GameFile* f = GameFileSystem()->OpenFile("A.TXT", "rb", __FILE__, __LINE__);
    EXPECT_NE(f, nullptr);
    GameFileSystem()->CloseFile(&f);
    FileSystem::Destroy();
    EXPECT_EQ(GameFileSystem(), nullptr);
    FileSystem::Destroy();  // twice is harmless
}

}  // namespace
}  // namespace velmora
