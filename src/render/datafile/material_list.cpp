/*
 * Both look-ups walk their list from the head, so of two nodes with the same name the one nearer
 * the head wins.
 */
#include "render/datafile/material_list.h"

#include <cstring>

namespace velmora {

MaterialListNode* FindMaterialByName(const char* name, MaterialListNode* head) {
    if (!name) return nullptr;
    for (MaterialListNode* node = head; node; node = node->next) {
        // Nodes without a name are passed over, since strcmp must not be given a null.
        if (node->name && std::strcmp(node->name, name) == 0) return node;
    }
    return nullptr;
}

TextureListNode* FindTextureByName(const char* name, TextureListNode* head) {
    if (!name) return nullptr;
    for (TextureListNode* node = head; node; node = node->next) {
        if (node->name && std::strcmp(node->name, name) == 0) return node;
    }
    return nullptr;
}

}  // namespace velmora
