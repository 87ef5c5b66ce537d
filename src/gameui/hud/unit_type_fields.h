// A unit type shown as labelled values: 22 numbered fields of the type's
// record, the value formats and the long and short labels, and the
// standard display order. The information panel's field pages and the
// front end's unit library both list a type through these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct UnitType;

// A unit type's costs are stored crystal, ore, rock.
inline constexpr int kCostCrystal = 0, kCostOre = 1, kCostRock = 2;

inline constexpr int kUnitTypeFieldCount = 22;
inline constexpr int kUnitFieldRange = 16;
inline constexpr uint8_t kUnitFieldListEnd = 255;
// Entries of the standard list (its end marker excluded).
inline constexpr int kUnitFieldListLength = 20;
// The field pages of the information panel start at this list position
// (hit points).
inline constexpr int kUnitFieldPageStart = 4;

// "%ld" for every field, "%ld-%ld" for the attack range.
extern const char* const kUnitFieldFormats[kUnitTypeFieldCount];
extern const char* const kUnitFieldLongLabels[kUnitTypeFieldCount];
// For 320-pixel screens.
extern const char* const kUnitFieldShortLabels[kUnitTypeFieldCount];
// Display order, ended by kUnitFieldListEnd.
extern const uint8_t kUnitFieldList[kUnitFieldListLength + 1];

// Whether field n applies to the type (fields 0-4 always; a field past
// the table always, as an empty text).
bool UnitTypeFieldApplies(const UnitType& type, int n);

// Writes field n of the type into out (at most outSize - 1 characters,
// always terminated) with formats[n]; 1 when the field applies, 0 when it
// does not (out then holds an empty text). A field number past the table
// applies and writes an empty text.
int FormatUnitTypeField(const UnitType& type, int n, char* out, size_t outSize,
                        const char* const formats[kUnitTypeFieldCount] = kUnitFieldFormats);

// The fields of the standard list from position start to its end that
// apply to the type; 0 when start is at or past the end.
int CountUnitTypeFields(const UnitType& type, int start);

}  // namespace velmora
