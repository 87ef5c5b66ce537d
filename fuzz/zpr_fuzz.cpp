// ZPR archives: the directory parser on the bytes, then the archive as the
// file layer mounts it ("DATA\DATA0000.ZPR" of a scratch game folder), and
// every entry opened as a member and read to its end.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "platform/file/zpr_archive.h"
#include "platform/file/zpr_member.h"

namespace {

// Members are opened directly, never by name through the file layer: a name
// from the input must not reach a loose file of the machine.
void ReadEveryMember(const std::string& path) {
    velmora::ZprArchive archive;
    velmora::ZprDirectory directory;
    if (!velmora::OpenZprArchive(path, archive, directory)) return;
    std::mutex lock;
    std::vector<uint8_t> bytes(4096);
    for (const velmora::ZprDirEntry& e : directory.entries) {
        velmora::ZprDirRecord record;
        record.archive = &archive;
        record.name = e.name;
        record.version = e.version;
        record.key = e.key;
        record.method = e.method;
        record.offset = e.offset;
        record.compressedSize = e.compressedSize;
        record.originalSize = e.originalSize;
        record.outsideArchive = e.outsideArchive;
        velmora::ZprMember member(&record, lock, e.name.c_str(), "rb", velmora::kShareDenyNone,
                                  __FILE__, __LINE__);
        if (!member.IsOpen()) continue;
        // Read a stored member in pieces to its end (a read never returns
        // more than the member holds); seek about an lh5 one.
        uint64_t total = 0;
        for (;;) {
            size_t got = member.Read(bytes.data(), 1, bytes.size());
            if (got > bytes.size()) __builtin_trap();
            if (got == 0) break;
            total += got;
            if (total > record.originalSize) __builtin_trap();
        }
        member.Seek(-1, velmora::kSeekEnd);
        member.Getc();
        member.Seek(0, velmora::kSeekSet);
        member.Getc();
    }
    velmora::CloseZprArchive(archive);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::ZprDirectory directory;
    velmora::ParseZprDirectory(std::span<const uint8_t>(data, size), size, directory);

    const std::string& root = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(root, "DATA/DATA0000.ZPR", data, size);
    {
        velmora::FileSystem files(root);
        for (size_t i = 0; i < files.DirectoryCount(); ++i) files.IsArchived(files.DirectoryRecord(i).name.c_str());
    }
    ReadEveryMember(root + "/DATA/DATA0000.ZPR");
    return 0;
}
