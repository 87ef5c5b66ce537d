#include "report_capture.h"

#include <string>

#include "host/system/message_box.h"

namespace velmora {

std::vector<std::string> gReports;

void CaptureReports() {
    gReports.clear();
    SetHeadlessMessageBoxAnswerer([](const char* text, const char*, uint32_t flags) {
        std::string message = text ? text : "";
        // The report box ends every message with a line break.
        if (message.size() >= 2 && message.compare(message.size() - 2, 2, "\r\n") == 0) message.resize(message.size() - 2);
        gReports.push_back(message);
        return FirstButtonAnswer(flags);
    });
}

void StopCapturingReports() { SetHeadlessMessageBoxAnswerer(nullptr); }

}  // namespace velmora
