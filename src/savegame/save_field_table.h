// A record layout as a table: each row places one member of a plain record
// struct at its byte offset in the saved record, with its width and count.
// One table drives both directions, so a layout is written down once.
//
// Rows are sorted by offset and do not overlap; bytes no row covers are
// written as zeros and ignored on reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace velmora {

class ByteReader;
class ByteWriter;

enum class SaveFieldKind : uint8_t { U8, I8, U16, I16, U32, I32, F32, Bytes };

constexpr size_t SaveFieldWidth(SaveFieldKind kind) {
    switch (kind) {
    case SaveFieldKind::U8:
    case SaveFieldKind::I8:
    case SaveFieldKind::Bytes: return 1;
    case SaveFieldKind::U16:
    case SaveFieldKind::I16: return 2;
    default: return 4;
    }
}

struct SaveField {
    uint16_t offset;      // in the saved record
    SaveFieldKind kind;
    uint16_t count;       // values of that kind in a row
    size_t member;        // offsetof the member in the record struct
    size_t memberSize;    // sizeof the member (checked against count x width)
};

// Whether a row of this kind may carry values of type T: a float only as
// F32 and F32 only as a float, each whole number as its own width and
// sign, text and raw bytes as Bytes. A row's kind is what the record's
// check takes it for (its floats must be finite), so it has to be the
// member's real type.
template <class T>
constexpr bool SaveFieldKindFits(SaveFieldKind kind) {
    using std::is_same_v;
    switch (kind) {
    case SaveFieldKind::U8: return is_same_v<T, uint8_t>;
    case SaveFieldKind::I8: return is_same_v<T, int8_t>;
    case SaveFieldKind::U16: return is_same_v<T, uint16_t>;
    case SaveFieldKind::I16: return is_same_v<T, int16_t>;
    case SaveFieldKind::U32: return is_same_v<T, uint32_t>;
    case SaveFieldKind::I32: return is_same_v<T, int32_t>;
    case SaveFieldKind::F32: return is_same_v<T, float>;
    case SaveFieldKind::Bytes: return is_same_v<T, char> || is_same_v<T, uint8_t>;
    }
    return false;
}

// Stands in a constant evaluation only when the row's kind is wrong for
// its member: the table then does not compile.
inline void SaveFieldKindDoesNotFitMember() {}

template <class T>
consteval SaveField MakeSaveField(uint16_t offset, SaveFieldKind kind, size_t member, size_t memberSize) {
    if (!SaveFieldKindFits<T>(kind)) SaveFieldKindDoesNotFitMember();
    return SaveField{offset, kind, uint16_t(memberSize / SaveFieldWidth(kind)), member, memberSize};
}

// A row for member m of struct R: the count follows from the member's
// size, and the kind must be the member's element type.
#define VELMORA_SAVE_FIELD(R, off, kind, m)                                                              \
    ::velmora::MakeSaveField<std::remove_all_extents_t<std::remove_cvref_t<decltype(R::m)>>>( \
        uint16_t(off), kind, offsetof(R, m), sizeof(R::m))

// Whether every row fits its member and the record, rows ascend and none
// overlaps (the codecs' tests check each table once).
bool SaveFieldTableValid(std::span<const SaveField> table, size_t recordSize);

// Appends the record's bytes from offset `from` up to `to` (the writer
// stands at `from`): each row in that range at its offset, zeros between.
void PackSaveFields(const void* record, std::span<const SaveField> table, size_t from, size_t to, ByteWriter& out);
// Reads every row from the body (offsets from its start) into the record
// struct; false (nothing promised about the struct) when a row lies past
// the body's end.
bool ReadSaveFields(const uint8_t* body, size_t size, std::span<const SaveField> table, void* record);
// Whether every value of every F32 row is a finite number (false too when
// a row lies past the body's end). A record the game computes with must
// never bring a NaN or an infinity into it.
bool SaveFieldFloatsFinite(const uint8_t* body, size_t size, std::span<const SaveField> table);

}  // namespace velmora
