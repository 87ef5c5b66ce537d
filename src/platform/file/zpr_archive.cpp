/*
 * Opens an archive file, turns its directory into entries and reads member data from it.
 * OpenZprArchive reads the header to learn the directory's length, loads header and directory in
 * one block, and hands that to ParseZprDirectory, which works on memory alone. The resulting
 * dataStart is then stored in the archive, and from there on ReadZprData counts its offsets from
 * it. On success the descriptor stays open until CloseZprArchive.
 */
#include "platform/file/zpr_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/byte_io.h"
#include "platform/base/trace.h"

namespace velmora {

bool ParseZprDirectory(std::span<const uint8_t> bytes, uint64_t fileSize, ZprDirectory& out) {
    // Cleared first, so a reused object carries over no entries or outside count from an earlier
    // parse.
    out = ZprDirectory{};
    ByteReader reader(bytes);
    out.headerWord = reader.U16();
    out.entryCount = reader.I16();
    if (!reader.ok()) return false;
    if (out.entryCount < 0) {
        Trace("ZPR archive with a negative entry count (%d)\n", out.entryCount);
        return false;
    }
    // Computed in 64 bits; 10 entries end at 4 + 10 * 149 = 1494. The directory must fit both the
    // file and the bytes handed in.
    const uint64_t directoryEnd = kZprHeaderSize + uint64_t(out.entryCount) * kZprEntrySize;
    if (directoryEnd > fileSize || directoryEnd > bytes.size()) return false;
    out.dataStart = directoryEnd;
    const uint64_t dataSize = fileSize - directoryEnd;
    out.entries.reserve(size_t(out.entryCount));
    for (int i = 0; i < out.entryCount; ++i) {
        ZprDirEntry e;
        // The name field may fill all 128 bytes without a terminator.
        e.name = reader.FixedString(kZprNameSize);
        e.method = reader.U8();
        e.key = reader.U32();
        e.compressedSize = reader.U32();
        e.originalSize = reader.U32();
        e.version = reader.I32();
        e.offset = reader.U32();
        if (!reader.ok()) return false;
        // A stored member is read up to its original size, a compressed one
        // up to its packed size: that span must lie inside the file.
        uint64_t span = e.method == kZprMethodStored ? e.originalSize : e.compressedSize;
        // The offset is tested first so that the subtraction cannot wrap. With 1000 data bytes and
        // offset 900, a span of 100 passes and 101 is marked.
        if (uint64_t(e.offset) > dataSize || span > dataSize - e.offset) {
            Trace("ZPR entry %s lies outside its archive\n", e.name.c_str());
            e.outsideArchive = true;
            ++out.outside;
        }
        out.entries.push_back(std::move(e));
    }
    return true;
}

size_t ReadZprData(const ZprArchive& archive, uint64_t offset, void* buffer, size_t size) {
    if (archive.fd < 0) return 0;
    size_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    uint64_t at = archive.dataStart + offset;
    while (done < size) {
        // pread leaves the descriptor's position alone, so several members can read through one
        // archive at the same time.
        ssize_t n = ::pread(archive.fd, p + done, size - done, off_t(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}

bool OpenZprArchive(const std::string& hostPath, ZprArchive& archive, ZprDirectory& directory) {
    // This forgets any descriptor the object held, so a mounted archive must be closed before its
    // object is used again.
    archive = ZprArchive{};
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < off_t(kZprHeaderSize)) {
        ::close(fd);
        return false;
    }
    archive.path = hostPath;
    archive.fd = fd;
    archive.fileSize = uint64_t(st.st_size);
    uint8_t header[kZprHeaderSize];
    // dataStart is still 0 here, so offset 0 means the start of the file; it must not be set until
    // the directory has been read as well.
    if (ReadZprData(archive, 0, header, sizeof header) != sizeof header) {
        CloseZprArchive(archive);
        return false;
    }
    // The directory's length is checked against the file before anything is
    // allocated for it.
    int16_t count = LoadI16LE(header + 2);
    if (count < 0 || kZprHeaderSize + uint64_t(count) * kZprEntrySize > archive.fileSize) {
        Trace("Damaged ZPR directory in %s\n", hostPath.c_str());
        CloseZprArchive(archive);
        return false;
    }
    std::vector<uint8_t> bytes(kZprHeaderSize + size_t(count) * kZprEntrySize);
    if (ReadZprData(archive, 0, bytes.data(), bytes.size()) != bytes.size() ||
        !ParseZprDirectory(bytes, archive.fileSize, directory)) {
        CloseZprArchive(archive);
        return false;
    }
    archive.headerWord = directory.headerWord;
    archive.entryCount = directory.entryCount;
    archive.dataStart = directory.dataStart;
    return true;
}

void CloseZprArchive(ZprArchive& archive) {
    if (archive.fd >= 0) ::close(archive.fd);
    // Resetting to -1 makes a second close do nothing and later reads return 0.
    archive.fd = -1;
}

}  // namespace velmora
