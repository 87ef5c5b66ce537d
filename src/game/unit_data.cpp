#include "game/unit_data.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/debug/report_error.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"
#include "platform/file/find_data_file.h"
#include "render/math/projection_values.h"

namespace velmora {
namespace {

// The tables of the unit data file: program-wide, as every subsystem reads
// them directly.
UnitType g_unitTypes[kUnitTypeCount];
FortTuning g_fortTuning;
ProjType g_projTypes[kProjTypeCount];
std::vector<WorldEntry> g_worldEntries;
// The string block with one terminator added after the file's bytes.
std::vector<char> g_strings;

// Reads count records of size bytes in one read and tells the observers.
// False when fewer whole records came.
bool ReadRecords(GameFile& file, std::vector<uint8_t>& out, size_t size, size_t count) {
    out.assign(size * count, 0);
    if (count == 0 || size == 0) {
        NotifyFileRead(&file, 0);
        return true;
    }
    size_t got = file.Read(out.data(), size, count);
    NotifyFileRead(&file, long(got));
    return got == count;
}

struct Header {
    float version;
    int32_t units;
    int32_t projs;
    int32_t worlds;
    int32_t unitLength;
    int32_t fortLength;
    int32_t projLength;
    int32_t reserved;
    int32_t stringLength;
};

Header ParseHeader(const std::vector<uint8_t>& bytes) {
    ByteReader r(bytes.data(), bytes.size());
    Header h;
    h.version = r.F32();
    h.units = r.I32();
    h.projs = r.I32();
    h.worlds = r.I32();
    h.unitLength = r.I32();
    h.fortLength = r.I32();
    h.projLength = r.I32();
    h.reserved = r.I32();
    h.stringLength = r.I32();
    return h;
}

// Bytes left in the file after its current position; -1 when it cannot tell.
long BytesLeft(GameFile& file) {
    long here = file.Tell();
    long size = file.Size();
    if (here < 0 || size < 0) return -1;
    return size > here ? size - here : 0;
}

// A count or size from the file is used only when it is not negative and
// the bytes it claims are there.
bool FitsInFile(GameFile& file, int64_t count, int64_t size) {
    if (count < 0) return false;
    long left = BytesLeft(file);
    return left >= 0 && count * size <= int64_t(left);
}

void CopyProjectionValues(const FortTuning& t) {
    ProjectionScale[0] = t.ProjectionScaleX();
    ProjectionScale[1] = t.ProjectionScaleY();
    ProjectionCentre[0] = t.ProjectionCentreX();
    ProjectionCentre[1] = t.ProjectionCentreY();
    ProjectionFocal = t.ProjectionFocal();
    ProjectionNear = t.ProjectionNear();
    ProjectionFar = t.ProjectionFar();
}

void SetAttackRanges() {
    float m = 0.0f;
    for (const UnitType& t : g_unitTypes) m = std::max(m, t.strength[0]);
    g_fortTuning.AttackRangeNear() = m * 1.05f;
    g_fortTuning.AttackRangeFar() = m * 1.1f;
}

}  // namespace

int ReadUnitDataFile(GameFile& file, const char* name, char* message, size_t messageSize) {
    // Each failure leaves its text and stops the load.
    auto fail = [&](const char* format, auto... args) {
        std::snprintf(message, messageSize, format, args...);
        return 1;
    };
    std::vector<uint8_t> bytes;
    if (!ReadRecords(file, bytes, kUnitDataHeaderSize, 1))
        return fail("Error reading unit data file header - %s.\n", name);
    const Header h = ParseHeader(bytes);
    if (h.version != kUnitDataVersion)
        return fail("Error unit data file header version is not identical is %f,should be %f.\n", double(h.version),
                    double(kUnitDataVersion));
    const struct {
        const char* what;
        int32_t value, required;
    } checks[] = {{"number of units", h.units, kUnitTypeCount},
                  {"number of proj entries", h.projs, kProjTypeCount},
                  {"unit length", h.unitLength, int32_t(kUnitTypeSize)},
                  {"fort length", h.fortLength, int32_t(kFortTuningSize)},
                  {"proj length", h.projLength, int32_t(kProjTypeSize)}};
    for (const auto& check : checks) {
        if (check.value != check.required)
            return fail("Error unit data file header %s is not identical is %d,should be %d.\n", check.what,
                        int(check.value), int(check.required));
    }

    if (!ReadRecords(file, bytes, kUnitTypeSize, kUnitTypeCount)) return fail("Error reading unit data - %s.\n", name);
    {
        ByteReader r(bytes.data(), bytes.size());
        for (UnitType& t : g_unitTypes) ReadUnitType(r, &t);
    }
    if (!ReadRecords(file, bytes, kFortTuningSize, 1)) return fail("Error reading fort data - %s.\n", name);
    {
        ByteReader r(bytes.data(), bytes.size());
        ReadFortTuning(r, &g_fortTuning);
    }
    if (!ReadRecords(file, bytes, kProjTypeSize, kProjTypeCount)) return fail("Error reading proj data - %s.\n", name);
    {
        ByteReader r(bytes.data(), bytes.size());
        for (ProjType& p : g_projTypes) ReadProjType(r, &p);
    }
    for (int i = 0; i < kProjTypeCount; ++i) g_projTypes[i].index = uint8_t(i);

    // The world count and the string length come from the file: a negative
    // value or one that claims more bytes than the file holds is refused
    // before anything is allocated.
    FreeUnitDataWorldEntries();
    if (!FitsInFile(file, h.worlds, int64_t(kWorldEntrySize)) ||
        !ReadRecords(file, bytes, kWorldEntrySize, size_t(h.worlds)))
        return fail("Error reading world data - %s.\n", name);
    {
        ByteReader r(bytes.data(), bytes.size());
        g_worldEntries.resize(size_t(h.worlds));
        for (WorldEntry& e : g_worldEntries) ReadWorldEntry(r, &e);
    }

    FreeUnitDataStrings();
    if (!FitsInFile(file, h.stringLength, 1) || !ReadRecords(file, bytes, 1, size_t(h.stringLength)))
        return fail("Error reading string data - %s.\n", name);
    // The block always ends with a terminator, whether or not the file's
    // last text had one.
    g_strings.assign(bytes.begin(), bytes.end());
    g_strings.push_back('\0');

    CopyProjectionValues(g_fortTuning);
    SetAttackRanges();
    return 0;
}

int LoadUnitDataFile() {
    const std::string path = FindDataFile(kUnitDataFileName, nullptr, nullptr);
    FileSystem* files = GameFileSystem();
    GameFile* file = files ? files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__) : nullptr;
    if (!file) FatalError("Couldn't load unit data file - %s.\n", path.c_str());
    // The report's text, as long as a report holds.
    char message[256];
    if (ReadUnitDataFile(*file, path.c_str(), message, sizeof message) != 0) FatalError("%s", message);
    files->CloseFile(&file);
    return 0;
}

UnitType* UnitTypeAt(int index) {
    return index >= 0 && index < kUnitTypeCount ? &g_unitTypes[index] : nullptr;
}

ProjType* ProjTypeAt(int index) {
    return index >= 0 && index < kProjTypeCount ? &g_projTypes[index] : nullptr;
}

FortTuning& TheFortTuning() { return g_fortTuning; }

const WorldEntry* WorldEntryAt(int index) {
    return index >= 0 && size_t(index) < g_worldEntries.size() ? &g_worldEntries[size_t(index)] : nullptr;
}

int WorldEntryCount() { return int(g_worldEntries.size()); }

const WorldEntry* FindWorldEntry(const char* name) {
    if (!name) return nullptr;
    for (const WorldEntry& e : g_worldEntries)
        if (strcasecmp(WorldEntryName(e), name) == 0) return &e;
    return nullptr;
}

namespace {
const char* ResolveString(uint32_t offset) {
    // The block's own bytes only: the added terminator is not a text.
    if (g_strings.empty() || offset >= g_strings.size() - 1) return "";
    return g_strings.data() + offset;
}
}  // namespace

const char* UnitTypeName(const UnitType& type, int which) {
    if (which < 0 || which > 2) return "";
    return ResolveString(type.nameOffset[which]);
}

const char* WorldEntryName(const WorldEntry& entry) { return ResolveString(entry.nameOffset); }

uint32_t AppendUnitDataStrings(const char* bytes, size_t size) {
    // The block's added terminator is dropped and put back after the bytes.
    if (!g_strings.empty()) g_strings.pop_back();
    const uint32_t at = uint32_t(g_strings.size());
    g_strings.insert(g_strings.end(), bytes, bytes + size);
    g_strings.push_back('\0');
    return at;
}

size_t UnitDataStringBlockSize() { return g_strings.empty() ? 0 : g_strings.size() - 1; }

void FreeUnitDataWorldEntries() {
    g_worldEntries.clear();
    g_worldEntries.shrink_to_fit();
}

void FreeUnitDataStrings() {
    g_strings.clear();
    g_strings.shrink_to_fit();
}

}  // namespace velmora
