// The list nodes of named materials and loaded textures, and their look-ups.
//
// Both lists are singly linked and end with null; the model loader fills the
// material list and the texture loader the texture list. Names compare byte
// for byte: a name differing only in letter case is a different entry.
#pragma once

#include <cstdint>

namespace velmora {

struct MaterialListNode {
    char* name = nullptr;  // heap string (DuplicateString)
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    void* material = nullptr;  // the device's material object
    MaterialListNode* next = nullptr;
};

struct TextureListNode {
    char* name = nullptr;  // heap string (DuplicateString)
    uint32_t word1 = 0;
    uint32_t word2 = 0;
    TextureListNode* next = nullptr;
};

// The first node whose name equals name exactly, or null.
MaterialListNode* FindMaterialByName(const char* name, MaterialListNode* head);
TextureListNode* FindTextureByName(const char* name, TextureListNode* head);

}  // namespace velmora
