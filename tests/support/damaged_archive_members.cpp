/*
 * Builds a table of ways to spoil one archive member, each a description paired with a function
 * that adds the member to a writer from the file's whole bytes. Some kinds pack the file properly
 * and then alter the entry's packed bytes or its recorded sizes, so the damage lies in the archive
 * layer. Others spoil the contents first and then pack or store them normally, so unpacking can
 * succeed and the damage reaches whatever parses the file.
 */
#include "support/damaged_archive_members.h"

#include <algorithm>
#include <cstddef>

namespace velmora::test {

namespace {

// Bytes of no file, the same on every run.
std::vector<uint8_t> Garbage(size_t size) {
    std::vector<uint8_t> out(size);
    uint32_t x = 0x2545F491u;
    for (uint8_t& b : out) {
        // A xorshift step: the state must start nonzero, since zero would map to itself and give
        // only zeros.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x >> 8);
    }
    return out;
}

// Returns the archive's own entry, so edits made through the reference after packing end up in the
// archive.
ZprWriterEntry& Packed(ZprWriter& archive, const std::string& name, const std::vector<uint8_t>& whole) {
    return archive.AddLh5(name, whole);
}

}  // namespace

const std::vector<DamagedMemberKind>& DamagedMemberKinds() {
    static const std::vector<DamagedMemberKind> kinds = {
        {"packed bytes, every seventh from the ninth flipped",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             ZprWriterEntry& e = Packed(a, n, w);
             // Touches offsets 8, 15, 22 and so on; a payload of eight bytes or fewer stays
             // intact.
             for (size_t at = 8; at < e.payload.size(); at += 7) e.payload[at] ^= 0x5A;
         }},
        {"packed bytes all flipped",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             for (uint8_t& b : Packed(a, n, w).payload) b = uint8_t(~b);
         }},
        {"packed bytes all zero",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             ZprWriterEntry& e = Packed(a, n, w);
             std::fill(e.payload.begin(), e.payload.end(), uint8_t(0));
         }},
        {"packed bytes cut in half",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             ZprWriterEntry& e = Packed(a, n, w);
             e.payload.resize(e.payload.size() / 2);
             // The recorded size follows the cut, 101 bytes giving 50, so the entry agrees with
             // its payload and only the packed stream ends early.
             e.compressedSize = uint32_t(e.payload.size());
         }},
        {"packed bytes emptied",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             ZprWriterEntry& e = Packed(a, n, w);
             e.payload.clear();
             e.compressedSize = 0;
         }},
        {"an empty member", [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>&) { a.AddStored(n, {}); }},
        {"an entry claiming twice the size its packed bytes make",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             ZprWriterEntry& e = Packed(a, n, w);
             e.originalSize *= 2;
         }},
        {"an entry whose packed bytes reach past the archive's end",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             ZprWriterEntry& e = Packed(a, n, w);
             // The payload does not grow, so the entry claims 4096 bytes more than it holds.
             e.compressedSize += 4096;
         },
         false},
        {"the file cut in half, packed",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             Packed(a, n, std::vector<uint8_t>(w.begin(), w.begin() + std::ptrdiff_t(w.size() / 2)));
         }},
        {"the file all zeros, packed",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             Packed(a, n, std::vector<uint8_t>(w.size(), 0));
         }},
        {"the file all zeros, stored",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             a.AddStored(n, std::vector<uint8_t>(w.size(), 0));
         }},
        {"garbage after the file's first eighth, packed",
         [](ZprWriter& a, const std::string& n, const std::vector<uint8_t>& w) {
             // The total length is kept: a 100-byte file keeps 12 bytes and gains 88 of garbage.
             std::vector<uint8_t> bytes(w.begin(), w.begin() + std::ptrdiff_t(w.size() / 8));
             const std::vector<uint8_t> rest = Garbage(w.size() - bytes.size());
             bytes.insert(bytes.end(), rest.begin(), rest.end());
             Packed(a, n, bytes);
         }},
    };
    return kinds;
}

}  // namespace velmora::test
