/*
 * Keeps game files in a doubly linked list and lets walks go on while nodes are removed. Each
 * iterator enters itself in its list's chain when built and leaves it when destroyed. Unlink tells
 * the whole chain before it frees a node, and an iterator standing there remembers both
 * neighbours, so its next step in either direction finds the right one.
 */
#include "platform/file/file_list.h"

#include "platform/file/game_file.h"

namespace velmora {

FileList::~FileList() {
    // Tell the iterators still alive that they stand nowhere now.
    for (FileListIterator* it = iterators_; it; it = it->nextIterator_) {
        it->node_ = nullptr;
        it->detached_ = false;
        it->pendingNext_ = it->pendingPrevious_ = nullptr;
    }
    Node* node = head_;
    while (node) {
        Node* next = node->next;
        if (owns_) delete node->item;
        delete node;
        node = next;
    }
}

void FileList::InsertHead(GameFile* item) {
    Node* node = new Node{item, nullptr, head_};
    if (head_) head_->previous = node;
    else tail_ = node;
    head_ = node;
    ++count_;
}

void FileList::InsertTail(GameFile* item) {
    Node* node = new Node{item, tail_, nullptr};
    if (tail_) tail_->next = node;
    else head_ = node;
    tail_ = node;
    ++count_;
}

void FileList::Unlink(Node* node) {
    // This comes before the relinking and the delete, since NodeRemoved reads the node's own
    // neighbours.
    for (FileListIterator* it = iterators_; it; it = it->nextIterator_) it->NodeRemoved(node);
    // Iterators that stood between nodes may point at this one too.
    if (node->previous) node->previous->next = node->next;
    else head_ = node->next;
    if (node->next) node->next->previous = node->previous;
    else tail_ = node->previous;
    --count_;
    delete node;
}

FileListIterator::FileListIterator(FileList& list) : list_(list) {
    nextIterator_ = list_.iterators_;
    list_.iterators_ = this;
}

FileListIterator::~FileListIterator() {
    // Walking by the address of each link lets the first iterator be taken out like any other.
    for (FileListIterator** link = &list_.iterators_; *link; link = &(*link)->nextIterator_) {
        if (*link == this) {
            *link = nextIterator_;
            break;
        }
    }
}

GameFile* FileListIterator::First() {
    detached_ = false;
    node_ = list_.head_;
    return Current();
}

GameFile* FileListIterator::Last() {
    detached_ = false;
    node_ = list_.tail_;
    return Current();
}

GameFile* FileListIterator::Next() {
    // With B removed from A, B, C, Next lands on C and Previous on A; neither skips a file.
    if (detached_) {
        detached_ = false;
        node_ = pendingNext_;
    } else if (node_) {
        node_ = node_->next;
    }
    return Current();
}

GameFile* FileListIterator::Previous() {
    if (detached_) {
        detached_ = false;
        node_ = pendingPrevious_;
    } else if (node_) {
        node_ = node_->previous;
    }
    return Current();
}

GameFile* FileListIterator::Remove() {
    FileList::Node* node = node_;
    if (!node || detached_) return nullptr;
    GameFile* item = node->item;
    list_.Unlink(node);
    // Unlink stepped this iterator off; leave it on the following node.
    if (detached_) {
        // The iterator now stands on the follower, so a removing loop must read Current() next;
        // Next() would skip one file.
        detached_ = false;
        node_ = pendingNext_;
    }
    return item;
}

void FileListIterator::NodeRemoved(FileList::Node* node) {
    if (detached_) {
        // If C goes too while the iterator waits between A and C, the node after C takes its
        // place.
        if (pendingNext_ == node) pendingNext_ = node->next;
        if (pendingPrevious_ == node) pendingPrevious_ = node->previous;
        return;
    }
    if (node_ == node) {
        detached_ = true;
        pendingNext_ = node->next;
        pendingPrevious_ = node->previous;
        node_ = nullptr;
    }
}

}  // namespace velmora
