#include "CloudLog.h"

#include <cstdio>

namespace twinsight::cloud {

void CloudLog::Write(const std::string& line) {
    std::string clean = line;
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    std::lock_guard<std::mutex> lock(mutex_);
    if (sink_) {
        sink_(clean);
    } else {
        std::fprintf(stderr, "[cloud] %s\n", clean.c_str());
    }
}

}  // namespace twinsight::cloud
