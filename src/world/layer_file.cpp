#include "world/layer_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/base/byte_io.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "render/model/model_slots.h"
#include "world/link_graph.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {

namespace {

constexpr uint32_t kChunkHeaderBytes = 16;

std::string LayerPath(const char* layerName, const char* extension) {
    return WorldDirectory + "\\" + layerName + extension;
}

// The whole of the layer's ".LAY" file through the file layer (its read
// announced); false when there is no file layer or no file.
bool ReadLayerFileBytes(const char* layerName, std::vector<uint8_t>* bytes) {
    FileSystem* fs = GameFileSystem();
    if (!fs) return false;
    const std::string path = LayerPath(layerName, ".LAY");
    GameFile* file = fs->OpenFile(path.c_str(), "rb", __FILE__, __LINE__);
    if (!file) return false;
    file->ReadAll(*bytes);
    NotifyFileRead(file, long(bytes->size()));
    fs->CloseFile(&file);
    return true;
}

struct ChunkHeader {
    float version = 0.0f;
    uint32_t type = 0;
    uint32_t count = 0;
    uint32_t size = 0;
    uint64_t bytes = 0;  // count x size, never wrapped
};

// The next chunk's header; false at the end of the data or when the chunk
// claims more bytes than are left (a damaged file ends there).
bool NextChunk(ByteReader& r, ChunkHeader* h) {
    if (r.Remaining() < kChunkHeaderBytes) return false;
    h->version = r.F32();
    h->type = r.U32();
    h->count = r.U32();
    h->size = r.U32();
    h->bytes = uint64_t(h->count) * uint64_t(h->size);
    if (h->type == kLayerChunkEnd) return false;
    return h->bytes <= r.Remaining();
}

void WriteChunkHeader(ByteWriter& w, uint32_t type, uint32_t count, uint32_t size) {
    w.F32(kLayerFileVersion);
    w.U32(type);
    w.U32(count);
    w.U32(size);
}

struct ObjectRecord {
    PlacementRecord placement;
    uint32_t modelIndex = 0;
    int32_t parent = -1;
};

ObjectRecord ReadObjectRecord(ByteReader& r) {
    ObjectRecord o;
    PlacementRecord& p = o.placement;
    for (float& v : p.position) v = r.F32();
    for (float& v : p.rotation) v = r.F32();
    for (float& v : p.scale) v = r.F32();
    p.flags = r.U32();
    o.modelIndex = r.U32();
    o.parent = r.I32();
    p.userValue = r.U32();
    r.Read(p.label, sizeof p.label);
    p.label[sizeof p.label - 1] = 0;
    for (uint32_t& v : p.params) v = r.U32();
    return o;
}

// The model type of a layer file's name: the first one whose name matches
// without regard to case; an unknown name becomes a new type drawn and
// behaving as type 0; with the table full, type 0 itself.
uint32_t ResolveModelName(const std::string& name) {
    for (int32_t i = 0; i < ModelTypeCount; ++i)
        if (strncasecmp(ModelTypes[i].name, name.c_str(), sizeof ModelTypes[i].name) == 0) return uint32_t(i);
    if (ModelTypeCount >= kMaxModelTypes) return 0;
    ModelType added = ModelTypeCount > 0 ? ModelTypes[0] : ModelType{};
    std::memset(added.name, 0, sizeof added.name);
    std::strncpy(added.name, name.c_str(), sizeof added.name - 1);
    ModelTypes[ModelTypeCount] = added;
    return uint32_t(ModelTypeCount++);
}

// A link-graph chunk is taken only when it fits the objects just placed and
// every entry is usable; otherwise the world builds the graph afresh.
bool ReadLinkGraph(ByteReader& r, const std::vector<WorldObject*>& placed, uint32_t recordCount) {
    const uint32_t n = recordCount;
    if (n == 0 || n > kMaxLinkPoints || placed.size() != n) return false;
    LinkGraphTables g;
    g.pointCount = n;
    g.points = placed;
    const auto hops = r.Bytes(size_t(n) * n);
    g.nextHop.assign(hops.begin(), hops.end());
    g.distance.resize(size_t(n) * n);
    for (float& d : g.distance) d = r.F32();
    if (!r.ok()) return false;
    for (uint8_t h : g.nextHop)
        if (h >= n) return false;
    for (float d : g.distance)
        if (!std::isfinite(d)) return false;
    LinkGraph = std::move(g);
    return true;
}

std::vector<uint8_t> LayerBytes(int layer) {
    WorldLayer& l = WorldLayers[layer];
    uint32_t count = 0;
    for (WorldObject* o = l.objects; o; o = o->next) o->fileIndex = count++;

    // Compact model indexes for the types in use, in table order.
    std::vector<int32_t> compact(size_t(kMaxModelTypes), -1);
    std::vector<bool> used(size_t(kMaxModelTypes), false);
    auto typeOf = [](const WorldObject* o) { return o->modelType < uint32_t(kMaxModelTypes) ? o->modelType : 0u; };
    for (WorldObject* o = l.objects; o; o = o->next) used[typeOf(o)] = true;
    uint32_t names = 0;
    for (int i = 0; i < kMaxModelTypes; ++i)
        if (used[size_t(i)]) compact[size_t(i)] = int32_t(names++);

    ByteWriter w;
    WriteChunkHeader(w, kLayerChunkObjects, count, kLayerObjectRecordSize);
    for (WorldObject* o = l.objects; o; o = o->next) {
        for (float v : o->position) w.F32(v);
        for (float v : o->rotation) w.F32(v);
        for (float v : o->scale) w.F32(v);
        w.U32(o->flags);
        w.U32(uint32_t(compact[typeOf(o)]));
        // A parent in another layer has no record number in this file.
        const bool sameLayer = o->parent && o->parent->layer == uint32_t(layer) && o->parent->prevLink;
        w.I32(sameLayer ? int32_t(o->parent->fileIndex) : -1);
        w.U32(o->userValue);
        char label[32] = {};
        std::memcpy(label, o->label, sizeof label - 1);
        w.Append(label, sizeof label);
        for (uint32_t v : o->params) w.U32(v);
    }
    uint32_t lastCount = count, lastSize = kLayerObjectRecordSize;
    WriteChunkHeader(w, kLayerChunkNames, names, kLayerNameRecordSize);
    for (int i = 0; i < kMaxModelTypes; ++i)
        if (used[size_t(i)]) {
            char name[16] = {};
            std::memcpy(name, ModelTypes[i].name, sizeof name - 1);
            w.Append(name, sizeof name);
        }
    lastCount = names;
    lastSize = kLayerNameRecordSize;
    if (layer == kLayerLinkPoints) {
        BuildLinkGraph();
        const uint32_t n = LinkGraph.pointCount;
        if (n > 0) {
            WriteChunkHeader(w, kLayerChunkLinkGraph, 1, 5 * n * n);
            w.Append(LinkGraph.nextHop.data(), LinkGraph.nextHop.size());
            for (float d : LinkGraph.distance) w.F32(d);
            lastCount = 1;
            lastSize = 5 * n * n;
        }
    }
    WriteChunkHeader(w, kLayerChunkEnd, lastCount, lastSize);
    return w.Take();
}

}  // namespace

int WriteLayerFile(const char* layerName, int layer) {
    if (layer < 0 || layer >= kWorldLayerCount) return 0;
    FileSystem* fs = GameFileSystem();
    if (!fs) return 0;
    const std::vector<uint8_t> bytes = LayerBytes(layer);
    const std::string path = LayerPath(layerName, ".lay");
    const std::string temporary = path + "~";
    // A world read from an archive has no folder on disk: the layer is
    // saved as a loose file all the same, so its folder is made.
    fs->MakeFolderOf(temporary.c_str());
    GameFile* file = fs->OpenFile(temporary.c_str(), "wb", __FILE__, __LINE__);
    if (!file) return 0;
    const size_t written = file->Write(bytes.data(), 1, bytes.size());
    NotifyFileWrite(file, long(written));
    const bool complete = written == bytes.size() && file->Error() == 0;
    fs->CloseFile(&file);
    if (!complete) {
        fs->RemoveLooseFile(temporary.c_str());
        return 0;
    }
    if (!fs->RenameLooseFile(temporary.c_str(), path.c_str())) {
        fs->RemoveLooseFile(temporary.c_str());
        return 0;
    }
    return 1;
}

int ReadLayerBytes(const char* layerName, int layer, const uint8_t* data, size_t size) {
    if (layer < 0 || layer >= kWorldLayerCount) return 0;
    WorldLayer& l = WorldLayers[layer];
    std::memset(l.name, 0, sizeof l.name);
    std::strncpy(l.name, layerName, sizeof l.name - 1);
    if (layer == kLayerLinkPoints) FreeLinkGraph();
    for (WorldObject* o = l.objects; o;) o = o->Release();

    ByteReader r(data, size);
    ChunkHeader h;
    std::vector<WorldObject*> placed;  // by record number; null when dropped
    std::vector<WorldObject*> inOrder;
    uint32_t recordCount = 0;
    bool haveObjects = false, haveNames = false;
    std::vector<std::string> names;
    while (NextChunk(r, &h)) {
        const bool current = h.version == kLayerFileVersion;
        if (h.type == kLayerChunkObjects && current && h.size == kLayerObjectRecordSize && !haveObjects) {
            haveObjects = true;
            recordCount = h.count;
            std::vector<ObjectRecord> records(h.count);
            for (ObjectRecord& rec : records) rec = ReadObjectRecord(r);
            // A record whose transform the world cannot hold (not finite, or
            // beyond the world's grids) is damaged: it is dropped like a
            // record beyond the pool, and the rest of the file still loads.
            std::vector<size_t> sound;
            for (size_t k = 0; k < records.size(); ++k)
                if (PlacementFitsWorld(records[k].placement)) sound.push_back(k);
            // The free objects go to the first sound records. They are placed
            // last record first, as each placement goes to the head of the
            // list, so that the list comes out in file order.
            size_t take = 0;
            for (WorldObject* f = l.freeList; f && take < sound.size(); f = f->next) ++take;
            placed.assign(records.size(), nullptr);
            for (size_t i = take; i-- > 0;) {
                const size_t k = sound[i];
                WorldObject* o = l.freeList;
                PlacementRecord p = records[k].placement;
                p.layer = uint32_t(layer);
                p.modelType = records[k].modelIndex;
                p.parent = nullptr;
                p.fileIndex = uint32_t(k);
                o->InitFromRecord(p);
                placed[k] = o;
            }
            for (size_t i = 0; i < take; ++i) {
                const size_t k = sound[i];
                const int32_t parent = records[k].parent;
                if (parent == -1) continue;
                placed[k]->parent = parent >= 0 && size_t(parent) < placed.size() ? placed[size_t(parent)] : nullptr;
            }
            for (size_t i = 0; i < take; ++i) inOrder.push_back(placed[sound[i]]);
        } else if (h.type == kLayerChunkNames && current && h.size == kLayerNameRecordSize) {
            haveNames = true;
            names.clear();
            // A name filling all 16 bytes keeps 15 and its terminator, as
            // the type table stores it.
            for (uint32_t k = 0; k < h.count; ++k)
                names.push_back(r.FixedString(kLayerNameRecordSize).substr(0, kLayerNameRecordSize - 1));
        } else if (h.type == kLayerChunkLinkGraph && layer == kLayerLinkPoints && current && h.count == 1 &&
                   haveObjects && uint64_t(h.size) == 5 * uint64_t(recordCount) * recordCount) {
            const size_t start = r.Position();
            if (!ReadLinkGraph(r, inOrder, recordCount)) {
                ByteReader skip(data, size);
                skip.Seek(start + size_t(h.bytes));
                r = skip;
            }
        } else {
            r.Skip(size_t(h.bytes));
        }
        if (!r.ok()) break;
    }

    if (!haveNames) {
        // Unresolved objects: model type 0, not activated.
        for (WorldObject* o = l.objects; o; o = o->next) {
            o->modelType = 0;
            o->ApplyModelType();
        }
        return 1;
    }
    std::vector<uint32_t> types;
    for (const std::string& name : names) types.push_back(ResolveModelName(name));
    bool dropped = false;
    for (WorldObject* o = l.objects; o;) {
        if (o->modelType >= types.size()) {
            // A record naming a type the file does not list is dropped.
            o = o->Release();
            dropped = true;
            continue;
        }
        o->modelType = types[o->modelType];
        // A type added for an unknown name draws with type 0's model.
        const int32_t slot = int32_t(o->modelType) < WorldModelSlotCount ? int32_t(o->modelType) : 0;
        if (slot < WorldModelSlotCount) {
            Model** model = GetModelRef(&WorldModelBank[slot]);
            o->instance.model = model ? *model : nullptr;
        }
        o->ApplyModelType();
        o->Activate();
        o = o->next;
    }
    // The file's tables number the points as the records; with a point gone
    // they no longer fit the layer and the graph is built afresh.
    if (dropped && layer == kLayerLinkPoints) FreeLinkGraph();
    return 1;
}

int ReadLayerFile(const char* layerName, int layer) {
    if (layer < 0 || layer >= kWorldLayerCount) return 0;
    if (layer == kLayerLinkPoints) FreeLinkGraph();
    // A name that names no file (mistyped in the editor, say) leaves the
    // layer as it was, its name included; the bytes' reader takes the name.
    std::vector<uint8_t> bytes;
    if (!ReadLayerFileBytes(layerName, &bytes)) return 0;
    return ReadLayerBytes(layerName, layer, bytes.data(), bytes.size());
}

int ScanLinkLabelBytes(const uint8_t* data, size_t size, NamedPoint* points, int maxPoints) {
    ByteReader r(data, size);
    ChunkHeader h;
    int added = 0;
    while (NextChunk(r, &h)) {
        if (h.type != kLayerChunkObjects || h.version != kLayerFileVersion || h.size != kLayerObjectRecordSize) {
            r.Skip(size_t(h.bytes));
            continue;
        }
        for (uint32_t k = 0; k < h.count && r.ok(); ++k) {
            const ObjectRecord rec = ReadObjectRecord(r);
            // A damaged record names no point: its position is not a place.
            if (!PlacementFitsWorld(rec.placement)) continue;
            const char* label = rec.placement.label;
            const char* caret = std::strchr(label, '^');
            if (!caret) continue;
            NamedPoint* free = nullptr;
            for (int i = 0; i < maxPoints && !free; ++i)
                if (points[i].name[0] == 0) free = &points[i];
            if (!free) continue;
            std::memset(free->name, 0, sizeof free->name);
            std::memcpy(free->name, label, size_t(caret - label));
            free->x = rec.placement.position[0];
            free->z = rec.placement.position[2];
            if (free->name[0] != 0) ++added;
        }
    }
    return added;
}

int ScanLinkLabels(const char* layerName, NamedPoint* points, int maxPoints) {
    std::vector<uint8_t> bytes;
    if (!ReadLayerFileBytes(layerName, &bytes)) return 0;
    return ScanLinkLabelBytes(bytes.data(), bytes.size(), points, maxPoints);
}

}  // namespace velmora
