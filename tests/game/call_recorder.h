// Records the calls that stand-in services report, as "Routine" or
// "Routine#n" where n names the object (set by the test).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/debug/call_trace.h"

namespace velmora::test {

class CallRecorder {
public:
    CallRecorder() {
        current_ = this;
        SetCallTraceSink(&Sink);
    }
    ~CallRecorder() {
        SetCallTraceSink(nullptr);
        current_ = nullptr;
    }
    void Name(const void* object, const std::string& name) { names_[object] = name; }
    std::vector<std::string> calls;
    void Clear() { calls.clear(); }
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

private:
    static void Sink(const char* routine, const void* object) {
        std::string entry = routine;
        auto it = current_->names_.find(object);
        if (it != current_->names_.end()) entry += "#" + it->second;
        current_->calls.push_back(entry);
    }
    static inline CallRecorder* current_ = nullptr;
    std::map<const void*, std::string> names_;
};

}  // namespace velmora::test
