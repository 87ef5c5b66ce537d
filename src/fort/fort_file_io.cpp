// Reading and writing the three design-file formats, field by field.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fort/fort_file.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "game/unit_data.h"
#include "platform/base/byte_io.h"
#include "platform/file/game_file.h"

namespace velmora {

namespace {

// A present bit or cell on the border rows or columns would let damage
// spreading step outside the grid: only 1..30 are kept.
constexpr bool InsideBorder(int v) { return v >= 1 && v <= 30; }

// The most of a file a design is read from: far more than the largest
// design of any version (a design holds at most 65 units; even 100,000 of
// the oldest records fit).
constexpr long kMaxDesignFileBytes = 16L << 20;

void CopyName(char* out, size_t outSize, const uint8_t* field, size_t fieldSize) {
    size_t len = 0;
    while (len < fieldSize && len + 1 < outSize && field[len] != 0) ++len;
    std::memcpy(out, field, len);
    out[len] = 0;
}

// Whether a record read from the file may be kept.
bool UnitRecordSound(const FortFileUnit& u) { return u.facing <= 5 && InsideBorder(u.x) && InsideBorder(u.y); }

// The most value points one resource can be worth: the fortress's value
// counts each resource's points as a 32-bit integer, and more than that
// comes out of the count as a debt of 2^31 points.
constexpr float kMostResourcePoints = 2147483648.0f;

// Whether a share read from a file is one the game can turn into a stock:
// a number, not below zero, worth (at its weight) less than the value
// count holds. The game writes fractions of one, or in a network game the
// fortress's stocks; NaN, an infinity, a negative or a far larger number
// is a damaged file's.
bool ShareUsable(float share, float weight) { return share >= 0.0f && share * weight < kMostResourcePoints; }

// The three shares at `at` (crystal, ore, rock). A split with any share the
// game cannot use is left out as a whole, as a damaged hex is: the image
// keeps none (which the budget hands out evenly, as for a fortress with
// nothing to weigh), and the design counts as corrected.
void ReadShares(FortFileImage* image, const uint8_t* at) {
    constexpr float kWeights[3] = {kCrystalWeight, kOreWeight, kRockWeight};
    float shares[3];
    bool usable = true;
    for (int r = 0; r < 3; ++r) {
        shares[r] = LoadF32LE(at + 4 * r);
        usable = usable && ShareUsable(shares[r], kWeights[r]);
    }
    for (int r = 0; r < 3; ++r) image->shares[r] = usable ? shares[r] : 0.0f;
    if (!usable) ++image->droppedOnRead;
}

}  // namespace

uint16_t FindUnitTypeByShortName(const char* name) {
    if (!name || !name[0]) return kNoUnitType;
    for (int i = 0; i < kUnitTypeCount; ++i) {
        const UnitType* type = UnitTypeAt(i);
        if (type && std::strncmp(UnitTypeName(*type, 2), name, kFortFileShortNameSize) == 0) return uint16_t(i);
    }
    return kNoUnitType;
}

namespace {

// One unit record of the version's format; false on a short read.
bool ReadUnitRecord(FortFileUnit* unit, ByteReader& in, uint32_t version) {
    *unit = FortFileUnit{};
    if (version == kFortFileVersion12) {
        const std::span<const uint8_t> b = in.Bytes(kFortFileUnitRecord12Size);
        if (!in.ok()) return false;
        unit->facing = b[0];
        unit->x = b[1];
        unit->y = b[2];
        CopyName(unit->shortName, sizeof unit->shortName, b.data() + 5, kFortFileShortNameSize);
        unit->typeIndex = FindUnitTypeByShortName(unit->shortName);
        return true;
    }
    const std::span<const uint8_t> b = in.Bytes(kFortFileUnitRecordOldSize);
    if (!in.ok()) return false;
    // Facing and position are words; anything beyond a byte is out of range.
    const uint32_t facing = LoadU32LE(b.data()), x = LoadU32LE(b.data() + 4), y = LoadU32LE(b.data() + 8);
    unit->facing = uint8_t(facing > 255 ? 255 : facing);
    unit->x = uint8_t(x > 255 ? 255 : x);
    unit->y = uint8_t(y > 255 ? 255 : y);
    CopyName(unit->shortName, sizeof unit->shortName, b.data() + 16, kFortFileShortNameSize);
    if (version == kFortFileVersion10) {
        const uint16_t index = LoadU16LE(b.data() + 12);
        unit->typeIndex = index < kUnitTypeCount ? index : kNoUnitType;
    } else {
        unit->typeIndex = FindUnitTypeByShortName(unit->shortName);
    }
    return true;
}

}  // namespace

bool ReadFortFile(FortFileImage* image, GameFile* file) {
    if (!image || !file) return false;
    const long at = file->Tell();
    const long size = file->Size();
    std::vector<uint8_t> bytes;
    if (at >= 0 && size >= at) {
        bytes.resize(size_t(std::min(size - at, kMaxDesignFileBytes)));
        if (file->Read(bytes.data(), 1, bytes.size()) != bytes.size()) return false;
    } else {
        // A file that cannot tell its size is read to its end.
        uint8_t chunk[4096];
        for (size_t n; bytes.size() < size_t(kMaxDesignFileBytes) && (n = file->Read(chunk, 1, sizeof chunk)) > 0;)
            bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return ReadFortFileBytes(image, bytes);
}

bool ReadFortFileBytes(FortFileImage* image, std::span<const uint8_t> bytes) {
    if (!image) return false;
    ByteReader in(bytes);
    const uint32_t version = in.U32();
    if (!in.ok()) return false;
    if (version != kFortFileVersion10 && version != kFortFileVersion11 && version != kFortFileVersion12)
        return false;
    image->version = version;
    std::memset(image->grid, 0, sizeof image->grid);
    image->units.clear();
    image->droppedOnRead = 0;

    int32_t count = 0;
    size_t recordSize = 0;
    if (version == kFortFileVersion12) {
        uint8_t h[kFortFileHeader12Size];
        uint8_t bits[2][128];
        if (!in.Read(h, sizeof h) || !in.Read(bits[0], 128) || !in.Read(bits[1], 128)) return false;
        image->techLevel = LoadF32LE(h);
        ReadShares(image, h + 4);
        count = int8_t(h[16]);
        image->style = h[17];
        CopyName(image->name, sizeof image->name, h + 18, kFortFileNameSize);
        image->designValue = LoadU32LE(h + 50);
        for (int y = 0; y < 32; ++y) {
            const uint32_t present = LoadU32LE(bits[0] + 4 * y), fortified = LoadU32LE(bits[1] + 4 * y);
            for (int x = 0; x < 32; ++x) {
                if (!(present >> x & 1u)) continue;
                if (!InsideBorder(x) || !InsideBorder(y)) {
                    ++image->droppedOnRead;
                    continue;
                }
                image->grid[x * 32 + y] = FullHexCell((fortified >> x & 1u) != 0);
            }
        }
        recordSize = kFortFileUnitRecord12Size;
    } else {
        uint8_t h[kFortFileHeaderOldSize];
        if (!in.Read(h, sizeof h)) return false;
        image->techLevel = LoadF32LE(h);
        ReadShares(image, h + 4);
        count = LoadI32LE(h + 20);
        if (version == kFortFileVersion11) {
            image->style = h[24];
            CopyName(image->name, sizeof image->name, h + 28, kFortFileNameSize);
            image->designValue = LoadU32LE(h + 60);
        } else {
            image->style = 0;
            std::strcpy(image->name, "no name");
            image->designValue = 0;
        }
        std::vector<uint8_t> cells(kFortCellCount * 4);
        if (!in.Read(cells.data(), cells.size())) return false;
        for (int i = 0; i < kFortCellCount; ++i) {
            const uint32_t word = LoadU32LE(cells.data() + 4 * i);
            if (!(word & kHexPresent)) continue;
            if (!InsideBorder(i / 32) || !InsideBorder(i % 32)) {
                ++image->droppedOnRead;
                continue;
            }
            image->grid[i] = FullHexCell((word & kHexFortified) != 0);
        }
        recordSize = kFortFileUnitRecordOldSize;
    }
    // The count comes from the file: a negative one, or one the rest of
    // the file cannot hold, fails before anything is allocated.
    if (count < 0 || in.Remaining() / recordSize < size_t(count)) return false;
    image->units.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        FortFileUnit unit;
        if (!ReadUnitRecord(&unit, in, version)) return false;
        if (UnitRecordSound(unit)) image->units.push_back(unit);
        else ++image->droppedOnRead;
    }
    return true;
}

bool WriteFortFile(const FortFileImage& image, GameFile* file) {
    if (!file || image.units.size() > 127) return false;
    std::vector<uint8_t> out(4 + kFortFileHeader12Size + 256 + kFortFileUnitRecord12Size * image.units.size());
    uint8_t* p = out.data();
    StoreU32LE(p, kFortFileVersion12);
    StoreF32LE(p + 4, image.techLevel);
    for (int r = 0; r < 3; ++r) StoreF32LE(p + 8 + 4 * r, image.shares[r]);
    p[20] = uint8_t(int8_t(image.units.size()));
    p[21] = image.style;
    std::memcpy(p + 22, image.name, std::min<size_t>(std::strlen(image.name), kFortFileNameSize));
    StoreU32LE(p + 54, image.designValue);
    for (int y = 0; y < 32; ++y) {
        uint32_t present = 0, fortified = 0;
        for (int x = 0; x < 32; ++x) {
            const HexCell cell = image.grid[x * 32 + y];
            // A crater is not part of the design.
            if (!(cell & kHexPresent) || (cell & kHexCrater)) continue;
            present |= 1u << x;
            if (cell & kHexFortified) fortified |= 1u << x;
        }
        StoreU32LE(p + 58 + 4 * y, present);
        StoreU32LE(p + 186 + 4 * y, fortified);
    }
    uint8_t* r = p + 314;
    for (const FortFileUnit& u : image.units) {
        r[0] = u.facing;
        r[1] = u.x;
        r[2] = u.y;
        StoreU16LE(r + 3, u.typeIndex);
        std::memcpy(r + 5, u.shortName, std::min<size_t>(std::strlen(u.shortName), kFortFileShortNameSize));
        r += kFortFileUnitRecord12Size;
    }
    return file->Write(out.data(), 1, out.size()) == out.size();
}

}  // namespace velmora
