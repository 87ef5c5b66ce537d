// Layer files: the placed objects of one world layer.
//
// Least version until layer files are read: no file is opened, so a layer
// keeps the objects placed by other means, and no named point is found.
#pragma once

namespace velmora {

// A named point of a layer: a label "name^..." and its object's x and z.
// An entry whose first name byte is 0 is free.
struct NamedPoint {
    char name[32] = {};
    float x = 0.0f;
    float z = 0.0f;
};

// Replaces the layer's objects with those of its file. 0 when the file
// cannot be opened (the layer keeps its objects).
int ReadLayerFile(const char* layerName, int layer);
// Adds the named points of the layer file to the first free entries of
// points; returns how many were added.
int ScanLinkLabels(const char* layerName, NamedPoint* points, int maxPoints);

}  // namespace velmora
