// What a drawing is made from, recorded as bytes: each routine that draws
// part of the 3D view has a companion that adds, in drawing order, every
// value its drawing reads (matrices, animation times, vertex data, the
// states it draws with). Two records that are the same byte for byte make
// the same pixels, so a frame whose record repeats the one before need not
// be drawn again (scene/still_view.h).
//
// Values are added as their bytes: -0 and +0, or two NaNs of another
// payload, differ, which only ever draws a frame that could have been kept.
// Structures are added field by field, never with their padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

class DrawingInputs {
public:
    void AddBytes(const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (size != 0) bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    // A value without padding (an integer, a float, a pointer, an array of
    // them): its bytes.
    template <class T>
    void Add(const T& value) {
        using Element = std::remove_all_extents_t<T>;
        static_assert(std::is_arithmetic_v<Element> || std::is_pointer_v<Element> || std::is_enum_v<Element> ||
                          std::has_unique_object_representations_v<Element>,
                      "a value with padding is added field by field");
        AddBytes(&value, sizeof value);
    }
    // The elements of an array, after their count.
    template <class T>
    void AddArray(const T* items, size_t count) {
        Add(uint64_t(count));
        if (items) AddBytes(items, count * sizeof(T));
    }
    // A marker that says which kind of thing comes next, so that two
    // records of other things cannot read alike.
    void Tag(uint32_t tag) { Add(tag); }
    // The drawing reads what cannot be recorded, or changes by itself at
    // every draw: no record is the same as this one.
    void MarkUnrepeatable() { unrepeatable_ = true; }
    bool Unrepeatable() const { return unrepeatable_; }

    // An empty record, keeping its room.
    void Clear() {
        bytes_.clear();
        unrepeatable_ = false;
    }
    size_t Size() const { return bytes_.size(); }
    // The same inputs: the same bytes, neither unrepeatable.
    bool Same(const DrawingInputs& other) const {
        return !unrepeatable_ && !other.unrepeatable_ && bytes_.size() == other.bytes_.size() &&
               (bytes_.empty() || std::memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0);
    }
    void Swap(DrawingInputs& other) {
        bytes_.swap(other.bytes_);
        std::swap(unrepeatable_, other.unrepeatable_);
    }

private:
    std::vector<uint8_t> bytes_;
    bool unrepeatable_ = false;
};

}  // namespace velmora
