#include "world/layer_file.h"

#include "platform/debug/call_trace.h"

namespace velmora {

int ReadLayerFile(const char* layerName, int layer) {
    TraceCall("ReadLayerFile", layerName);
    (void)layer;
    return 0;
}

int ScanLinkLabels(const char* layerName, NamedPoint*, int) {
    TraceCall("ScanLinkLabels", layerName);
    return 0;
}

}  // namespace velmora
