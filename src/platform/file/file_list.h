// The list of open files.
//
// A doubly linked list of GameFile pointers whose iterators register with
// the list: before a node is removed every live iterator standing on it is
// stepped off it, so a walk can go on while files are closed under it. The
// list itself takes no lock; the FileSystem guards its one list.
#pragma once

#include <cstddef>

namespace velmora {

class GameFile;
class FileListIterator;

class FileList {
public:
    struct Node {
        GameFile* item;
        Node* previous;
        Node* next;
    };

    // owns: delete the remaining files when the list is destroyed.
    explicit FileList(bool owns) : owns_(owns) {}
    ~FileList();
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;

    void InsertHead(GameFile* item);
    void InsertTail(GameFile* item);
    size_t Count() const { return count_; }
    bool Owns() const { return owns_; }

private:
    friend class FileListIterator;
    void Unlink(Node* node);

    bool owns_;
    size_t count_ = 0;
    FileListIterator* iterators_ = nullptr;  // chain of live iterators
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
};

class FileListIterator {
public:
    explicit FileListIterator(FileList& list);
    ~FileListIterator();
    FileListIterator(const FileListIterator&) = delete;
    FileListIterator& operator=(const FileListIterator&) = delete;

    // Each returns the item now under the iterator, or null past either end.
    GameFile* First();
    GameFile* Last();
    GameFile* Next();
    GameFile* Previous();
    GameFile* Current() const { return node_ ? node_->item : nullptr; }

    // Unlinks the node under the iterator (the item is not deleted) and
    // leaves the iterator on the following node. Returns the item removed.
    GameFile* Remove();

private:
    friend class FileList;
    // The list is removing `node`: step off it.
    void NodeRemoved(FileList::Node* node);

    FileList& list_;
    FileList::Node* node_ = nullptr;
    // After a removal under us the iterator stands between nodes: Next()
    // goes to pendingNext_, Previous() to pendingPrevious_.
    bool detached_ = false;
    FileList::Node* pendingNext_ = nullptr;
    FileList::Node* pendingPrevious_ = nullptr;
    FileListIterator* nextIterator_ = nullptr;
};

}  // namespace velmora
