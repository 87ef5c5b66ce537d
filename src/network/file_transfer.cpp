/*
 * Runs both ends of a transfer from one list of records, where the state kReceiving marks an
 * incoming file and the other states an outgoing one. SendFile stores a record and sends the
 * start, OnStartReply counts acceptances until the record may send, Tick then sends its chunks,
 * and OnResult gathers the outcomes and drops it. On the other side OnStart checks the offer and
 * opens the file, and OnChunk writes the pieces and answers with the result. Find returns a
 * pointer into the list, so it must not be used after Remove or after a record is added.
 */
#include "network/file_transfer.h"

#include <algorithm>
#include <cstring>

#include "network/net_game.h"
#include "network/net_object_map.h"
#include "network/net_session.h"
#include "network/wire_type_table.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"

namespace velmora {

namespace {

constexpr MessageIndex kStartIndex = 50;
constexpr MessageIndex kStartReplyIndex = 51;
constexpr MessageIndex kChunkIndex = 52;
constexpr MessageIndex kResultIndex = 53;
constexpr size_t kChecksumPiece = 499;
constexpr uint32_t kChunkOverhead = 11;  // type, sequence and chunk header of message 52

// Compares only the low 7 bits of the wire type, so bit 7 makes no difference. Returns 50 to 53,
// or 0 for a message that is not part of a transfer.
uint32_t MessageOf(uint32_t wireType) {
    for (MessageIndex i = kStartIndex; i <= kResultIndex; ++i)
        if ((GetWireType(i) & 0x7F) == (wireType & 0x7F)) return uint32_t(i);
    return 0;
}

int CountAddressed(PlayerMask mask) {
    int n = 0;
    for (int32_t r = 0; r < 16; ++r) n += RowLevel(mask, r) != 0;
    return n;
}

// The chunk count is size / chunkSize + 1, so the last chunk takes what is left and may be empty.
// Size 1000 in chunks of 300 gives 4 chunks, the last of 100 bytes; in chunks of 250 it gives 5,
// the last of 0 bytes. An empty file still has one chunk, which lets the receiver finish.
uint32_t ChunkBytes(const FileTransferRecord& r, uint32_t index) {
    if (index + 1 < r.chunkCount) return r.chunkSize;
    return r.size - (uint32_t(r.chunkCount) - 1) * r.chunkSize;
}

int SendReply(NetSession* session, PlayerMask to, MessageIndex index, uint32_t id, uint8_t ok) {
    uint8_t payload[kTransferReplySize];
    StoreU32LE(payload, id);
    payload[4] = ok;
    return NetSend(session, to, GetWireType(index), payload, sizeof payload, true, nullptr);
}

void CloseFile(GameFile** file) {
    if (!*file) return;
    if (FileSystem* fs = GameFileSystem()) fs->CloseFile(file);
    else {
        delete *file;
        *file = nullptr;
    }
}

void DeleteFile(const char* name) {
    if (FileSystem* fs = GameFileSystem()) fs->RemoveLooseFile(name);
}

GameFile* OpenFile(const char* name, const char* mode) {
    FileSystem* fs = GameFileSystem();
    return fs ? fs->OpenFile(name, mode, __FILE__, __LINE__) : nullptr;
}

}  // namespace

// The name from a start message becomes the path opened for writing, so it must match one of these
// exactly, with no folding of case or slashes.
bool IsTransferableName(const char* name) {
    static const char* const kNames[] = {"CFD\\CFF0", "CFD\\CFF1", "CFD\\CFF2", "CFD\\CFF3"};
    for (const char* n : kNames)
        if (std::strcmp(name, n) == 0) return true;
    return false;
}

FileTransferHandler::FileTransferHandler() { hookFlags = kHasTick | kHasSendHook; }

// The files are raw pointers that records do not close themselves, so each is closed here, and
// before its partial file is deleted.
FileTransferHandler::~FileTransferHandler() {
    for (FileTransferRecord& r : records_) {
        CloseFile(&r.file);
        if (r.state == FileTransferRecord::kReceiving) DeleteFile(r.name);
    }
}

void FileTransferHandler::OnSend(NetSession*, uint32_t, uint32_t, const uint8_t*, size_t) {}

// The direction is part of the key: an outgoing and an incoming record with the same id are told
// apart, and a message meant for one end cannot reach the other.
FileTransferRecord* FileTransferHandler::Find(uint32_t id, bool receiving) {
    for (FileTransferRecord& r : records_)
        if (r.id == id && (r.state == FileTransferRecord::kReceiving) == receiving) return &r;
    return nullptr;
}

// The record must be an element of records_, since its position comes from pointer arithmetic.
// Erasing shifts the later records down, so pointers and references to them no longer name the
// same transfer.
void FileTransferHandler::Remove(FileTransferRecord* record, bool deletePartial) {
    CloseFile(&record->file);
    if (deletePartial && record->state == FileTransferRecord::kReceiving) DeleteFile(record->name);
    records_.erase(records_.begin() + (record - records_.data()));
}

// The callback is not called when this returns 0; the return value is then the only report.
int FileTransferHandler::SendFile(NetSession* session, PlayerMask destination, const char* fileName,
                                  const char* remoteName, FileTransferCallback callback, void* user) {
    if (!session || !fileName) return 0;
    const int addressed = CountAddressed(destination);
    if (addressed == 0) return 0;
    FileTransferRecord r;
    r.file = OpenFile(fileName, "rb");
    if (!r.file) return 0;
    r.id = NewNetId(TheNetGame);
    // The name array starts zeroed and at most 63 characters are copied, so the terminator that
    // OnStart insists on is kept.
    std::strncpy(r.name, remoteName ? remoteName : fileName, kTransferNameSize - 1);
    r.file->Seek(0, kSeekEnd);
    const long size = r.file->Tell();
    const uint32_t max = session->Link().maxMessageSize;
    // A link maximum of 512 gives 256 - 6 = 250 bytes, so a chunk with its 6-byte header fills
    // half the maximum. The test keeps the unsigned subtraction from wrapping on a tiny maximum
    // and the chunk size from reaching 0.
    r.chunkSize = max / 2 > 6 ? max / 2 - 6 : 1;
    // Chunk indexes travel as 16 bits, so the count must fit in 0xFFFF. The count is worked out in
    // 64 bits before it is narrowed below.
    if (size < 0 || uint64_t(size) / r.chunkSize + 1 > 0xFFFF || r.id == 0) {
        CloseFile(&r.file);
        return 0;
    }
    r.size = uint32_t(size);
    r.chunkCount = uint16_t(r.size / r.chunkSize + 1);
    r.file->Seek(0, kSeekSet);
    uint32_t sum = 0;
    uint8_t piece[kChecksumPiece];
    for (uint32_t left = r.size; left > 0;) {
        const size_t n = r.file->Read(piece, 1, std::min<size_t>(left, sizeof piece));
        if (n == 0) break;
        for (size_t i = 0; i < n; ++i) sum += piece[i];
        left -= uint32_t(n);
    }
    // The low 16 bits of the byte sum: 70000 becomes 4464. The receiver wraps at every step and
    // reaches the same value.
    r.checksum = uint16_t(sum);
    r.file->Seek(0, kSeekSet);
    r.destination = destination;
    // Each addressed player owes one start reply and one result, counted down separately.
    r.pendingStarts = r.pendingResults = addressed;
    r.callback = callback;
    r.user = user;
    uint8_t payload[kTransferStartSize] = {};
    StoreU32LE(payload, r.id);
    std::memcpy(payload + 4, r.name, kTransferNameSize);
    StoreU32LE(payload + 68, r.size);
    StoreU16LE(payload + 72, uint16_t(r.chunkSize));
    StoreU16LE(payload + 74, r.checksum);
    // The record is stored before the start goes out, so a reply can find it by id; a refused send
    // takes it out again.
    records_.push_back(std::move(r));
    if (!NetSend(session, destination, GetWireType(kStartIndex), payload, sizeof payload, true, nullptr)) {
        Remove(&records_.back(), false);
        return 0;
    }
    return 1;
}

int FileTransferHandler::Handle(NetSession* session, const uint32_t* from, const uint32_t*, uint32_t wireType,
                                const uint8_t* data, size_t length) {
    if (!session || !from || !data) return 0;
    switch (MessageOf(wireType)) {
        case kStartIndex: return OnStart(session, *from, data, length);
        case kStartReplyIndex: return OnStartReply(session, *from, data, length);
        case kChunkIndex: return OnChunk(session, *from, data, length);
        case kResultIndex: return OnResult(session, *from, data, length);
        default: return 0;
    }
}

int FileTransferHandler::OnStart(NetSession* session, uint32_t from, const uint8_t* data, size_t length) {
    if (length != kTransferStartSize) return 0;
    const int32_t row = session->Players().FindById(from);
    if (row < 0) return 0;
    FileTransferRecord r;
    r.id = LoadU32LE(data);
    std::memcpy(r.name, data + 4, kTransferNameSize);
    // Looked for before the last byte is forced to 0, since afterwards a terminator would be found
    // in every name.
    const bool terminated = std::memchr(r.name, 0, kTransferNameSize) != nullptr;
    r.name[kTransferNameSize - 1] = 0;
    r.size = LoadU32LE(data + 68);
    r.chunkSize = LoadU16LE(data + 72);
    r.checksum = LoadU16LE(data + 74);
    const uint32_t max = session->Link().maxMessageSize;
    const PlayerMask sender = RowLevelMask(row, 2);
    // The order matters: chunkSize >= 1 comes before the division, and max > kChunkOverhead before
    // the unsigned subtraction. An id already being received is refused, as a second record would
    // share it.
    const bool acceptable = terminated && IsTransferableName(r.name) && r.size <= kTransferSizeLimit &&
                            r.chunkSize >= 1 && max > kChunkOverhead && r.chunkSize <= max - kChunkOverhead &&
                            r.size / r.chunkSize + 1 <= 0xFFFF && !Find(r.id, true);
    if (!acceptable) {
        SendReply(session, sender, kStartReplyIndex, r.id, 0);
        return 0;
    }
    r.chunkCount = uint16_t(r.size / r.chunkSize + 1);
    r.destination = sender;
    // Kept so that OnChunk takes chunks only from the player who sent the start.
    r.peerRow = row;
    r.received.assign(r.chunkCount, 0);
    r.file = OpenFile(r.name, "wb");
    if (!r.file) {
        SendReply(session, sender, kStartReplyIndex, r.id, 0);
        return 0;
    }
    r.state = FileTransferRecord::kReceiving;
    records_.push_back(std::move(r));
    // The local record has been moved from, so the id is read from the stored one.
    SendReply(session, sender, kStartReplyIndex, records_.back().id, 1);
    return 1;
}

int FileTransferHandler::OnStartReply(NetSession* session, uint32_t from, const uint8_t* data, size_t length) {
    if (length != kTransferReplySize) return 0;
    FileTransferRecord* r = Find(LoadU32LE(data), false);
    // A reply that comes once sending has begun is ignored, so the count cannot run on below zero.
    if (!r || r->state != FileTransferRecord::kWaitingForStarts) return 0;
    if (data[4] == 1) {
        // No chunk goes out until the last addressed player has accepted: with three players, the
        // third acceptance starts the sending.
        if (--r->pendingStarts <= 0) r->state = FileTransferRecord::kSending;
        return 1;
    }
    // A refusal ends the transfer; the caller hears it rather than waiting.
    const int32_t row = session->Players().FindById(from);
    // The refusing player's row is reported first, then the overall failure as row -1. One refusal
    // ends the transfer for the whole destination.
    if (r->callback) {
        r->callback(r->user, r->name, row, 0);
        r->callback(r->user, r->name, -1, 0);
    }
    Remove(r, false);
    return 1;
}

void FileTransferHandler::Tick(NetSession* session) {
    for (size_t i = 0; i < records_.size();) {
        FileTransferRecord& r = records_[i];
        if (r.state != FileTransferRecord::kSending) {
            ++i;
            continue;
        }
        const uint32_t bytes = ChunkBytes(r, r.chunksDone);
        std::vector<uint8_t> payload(kTransferChunkHeader + bytes);
        StoreU32LE(payload.data(), r.id);
        StoreU16LE(payload.data() + 4, r.chunksDone);
        bool read = true;
        if (bytes) {
            r.file->Seek(long(uint32_t(r.chunksDone) * r.chunkSize), kSeekSet);
            read = r.file->Read(payload.data() + kTransferChunkHeader, 1, bytes) == bytes;
        }
        if (!read) {
            // The next record slides into this place, so the index stays where it is.
            Remove(&r, false);
            continue;
        }
        if (NetSend(session, r.destination, GetWireType(kChunkIndex), payload.data(), payload.size(), true,
                    nullptr)) {
            // Advances only when the send was accepted; otherwise the same chunk is read and tried
            // again at the next tick.
            ++r.chunksDone;
            r.done += bytes;
            // The record stays in the list after its last chunk, because OnResult still has to
            // find it.
            if (r.chunksDone == r.chunkCount) r.state = FileTransferRecord::kAllSent;
        }
        ++i;
    }
}

int FileTransferHandler::OnChunk(NetSession* session, uint32_t from, const uint8_t* data, size_t length) {
    if (length < kTransferChunkHeader) return 0;
    FileTransferRecord* r = Find(LoadU32LE(data), true);
    // peerRow is a found row, so an unknown player's negative row does not match it.
    if (!r || session->Players().FindById(from) != r->peerRow) return 0;
    const uint32_t index = LoadU16LE(data + 4);
    // A repeated index is dropped here; it would otherwise be added to the sum and counted twice.
    if (index >= r->chunkCount || r->received[index] ||
        length - kTransferChunkHeader != ChunkBytes(*r, index))
        return 0;
    const uint32_t bytes = uint32_t(length - kTransferChunkHeader);
    const uint8_t* chunk = data + kTransferChunkHeader;
    // Addition does not depend on order, so chunks may arrive in any sequence and still give the
    // sender's checksum.
    for (uint32_t i = 0; i < bytes; ++i) r->runningSum = uint16_t(r->runningSum + chunk[i]);
    bool written = true;
    if (bytes) {
        r->file->Seek(long(index * r->chunkSize), kSeekSet);
        written = r->file->Write(chunk, 1, bytes) == bytes;
    }
    r->received[index] = 1;
    ++r->chunksDone;
    // A failed write ends the transfer at once with a result of 0; otherwise the result waits for
    // the last missing chunk.
    if (written && r->chunksDone < r->chunkCount) return 1;
    const uint8_t ok = written && r->runningSum == r->checksum ? 1 : 0;
    const int replied = SendReply(session, r->destination, kResultIndex, r->id, ok);
    CloseFile(&r->file);
    // A file that failed, or whose result cannot be told, is not left behind.
    Remove(r, !replied || !ok);
    return 1;
}

int FileTransferHandler::OnResult(NetSession* session, uint32_t from, const uint8_t* data, size_t length) {
    if (length != kTransferReplySize) return 0;
    FileTransferRecord* r = Find(LoadU32LE(data), false);
    if (!r) return 0;
    const int32_t row = session->Players().FindById(from);
    const int32_t ok = data[4] == 1 ? 1 : 0;
    if (r->callback) r->callback(r->user, r->name, row, ok);
    // Stays 1 only while every result so far is a success; one failure settles the overall result
    // but the remaining players are still waited for.
    r->overall = r->overall && ok;
    if (--r->pendingResults <= 0) {
        if (r->callback) r->callback(r->user, r->name, -1, r->overall);
        Remove(r, false);
    }
    return 1;
}

NetMessageHandler* MakeFileTransferHandler() { return new FileTransferHandler; }

FileTransferHandler* FindFileTransferHandler(NetSession* session) {
    if (!session) return nullptr;
    // The table is rebuilt first so that the lookup sees the session's current handlers. The cast
    // gives null when another kind of handler holds message 50.
    session->RebuildHandlerTable();
    const NetHandlerEntry* e = session->Handlers().Find(GetWireType(kStartIndex) & 0x7F);
    return e ? dynamic_cast<FileTransferHandler*>(e->object) : nullptr;
}

}  // namespace velmora
