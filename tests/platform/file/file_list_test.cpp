/*
 * Checks two separate parts of the file layer with file objects that do no real input or output.
 * The list tests walk a FileList through iterators, remove nodes while other iterators stand on
 * them, and count deletions to see who owns a file. The observer test logs what each registered
 * observer is told about reads and writes. Observer registration goes through free functions and
 * outlasts a single call, so that test has to undo it before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/file/file_list.h"
#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"

namespace velmora {
namespace {

// A file object with nothing behind it, counting its deletions.
class NullFile : public GameFile {
public:
    // The counter may be null. Files that live on the stack pass null, as only the ownership test
    // counts deletions.
    NullFile(const char* name, int* deleted) : GameFile(name, "rb", "test", 1), deleted_(deleted) {}
    ~NullFile() override { if (deleted_) ++*deleted_; }
    bool IsOpen() const override { return true; }
    long Tell() override { return 0; }
    int Seek(long, int) override { return 0; }
    int VPrintf(const char*, va_list) override { return -1; }
    size_t Read(void*, size_t, size_t) override { return 0; }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    bool Eof() override { return true; }

private:
    int* deleted_;
};

// Walks with an iterator of its own, so a test's other iterators keep their places.
std::vector<std::string> Names(FileList& list) {
    std::vector<std::string> out;
    FileListIterator it(list);
    for (GameFile* f = it.First(); f; f = it.Next()) out.push_back(f->Name());
    return out;
}

TEST(FileListTest, InsertAndStepBothWays) {
    // The list must not own its files here: they are locals, and deleting them from the list would
    // be an error.
    FileList list(false);
    NullFile a("a", nullptr), b("b", nullptr), c("c", nullptr);
    list.InsertTail(&b);
    list.InsertTail(&c);
    list.InsertHead(&a);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
    FileListIterator it(list);
    EXPECT_EQ(it.Last(), &c);
    EXPECT_EQ(it.Previous(), &b);
    EXPECT_EQ(it.Previous(), &a);
    EXPECT_EQ(it.Previous(), nullptr);
}

TEST(FileListTest, IteratorsStepOffRemovedNodes) {
    FileList list(false);
    NullFile a("a", nullptr), b("b", nullptr), c("c", nullptr), d("d", nullptr);
    for (GameFile* f : {static_cast<GameFile*>(&a), static_cast<GameFile*>(&b),
                        static_cast<GameFile*>(&c), static_cast<GameFile*>(&d)}) {
        list.InsertTail(f);
    }
    FileListIterator walker(list), forward(list), backward(list);
    walker.First();
    walker.Next();  // on b
    forward.First();
    forward.Next();  // on b too
    backward.Last();
    backward.Previous();  // on c
    // Two iterators stand on b. The one that removes it moves to c at once, while the other has no
    // current file but still knows where to continue.
    EXPECT_EQ(walker.Remove(), &b);
    EXPECT_EQ(walker.Current(), &c);  // the walker moves on
    EXPECT_EQ(forward.Current(), nullptr);
    EXPECT_EQ(forward.Next(), &c);  // the other one steps to b's successor
    // Removing c under `backward` (and `forward`), both step safely.
    EXPECT_EQ(walker.Remove(), &c);
    // b is already gone when c is removed, so the step back from c lands on a.
    EXPECT_EQ(backward.Previous(), &a);
    EXPECT_EQ(forward.Next(), &d);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(list.Count(), 2u);
}

TEST(FileListTest, RemovingEverythingInAWalkAndOwnership) {
    int deleted = 0;
    {
        FileList owning(true);
        for (const char* n : {"a", "b", "c"}) owning.InsertTail(new NullFile(n, &deleted));
        FileListIterator it(owning);
        it.First();
        // Remove hands the file to the caller, who must delete it. That makes one deletion; the
        // list's destructor at the end of the block adds two more, giving three.
        GameFile* removed = it.Remove();  // not deleted by the list
        delete removed;
        EXPECT_EQ(deleted, 1);
    }
    // The owning list deleted the other two.
    EXPECT_EQ(deleted, 3);
}

class Recorder : public FileObserver {
public:
    explicit Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    // An entry reads tag:direction:name:bytes, so "2:1:level.bin:512" is observer 2 being told of
    // 512 bytes with direction 1, the value a read gives.
    void OnFileData(int direction, const char* name, long bytes) override {
        log_->push_back(tag_ + ":" + std::to_string(direction) + ":" + name + ":" + std::to_string(bytes));
    }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

TEST(FileObserverTest, FourSlotsInOrderAndWritesReachNobody) {
    std::vector<std::string> log;
    Recorder r1(&log, "1"), r2(&log, "2"), r3(&log, "3"), r4(&log, "4"), r5(&log, "5");
    NullFile file("level.bin", nullptr);
    for (Recorder* r : {&r1, &r2, &r3, &r4, &r5}) AddFileObserver(r);  // the fifth is ignored
    NotifyFileRead(&file, 512);
    EXPECT_EQ(log, (std::vector<std::string>{"1:1:level.bin:512", "2:1:level.bin:512",
                                             "3:1:level.bin:512", "4:1:level.bin:512"}));
    log.clear();
    NotifyFileWrite(&file, 10);
    EXPECT_TRUE(log.empty());
    RemoveFileObserver(&r2);
    // r5 was turned away earlier, so this is its first registration. It lands in the second slot
    // and is told between r1 and r3, which shows that order follows the slots and not the time of
    // adding.
    AddFileObserver(&r5);  // takes the freed slot
    NotifyFileRead(&file, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"1:1:level.bin:1", "5:1:level.bin:1",
                                             "3:1:level.bin:1", "4:1:level.bin:1"}));
    // The recorders are locals, so they must be taken out before the test returns, or later
    // notifications would reach destroyed objects. r2 has already been removed.
    for (Recorder* r : {&r1, &r3, &r4, &r5}) RemoveFileObserver(r);
    log.clear();
    NotifyFileRead(&file, 1);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace velmora
