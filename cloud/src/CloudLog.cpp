#include "CloudLog.h"

#include <cctype>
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

std::string CloudLog::PathForLog(const std::string& path) {
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(start, end - start);
        bool tokenLike = segment.size() >= 40;
        for (char c : segment)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' &&
                c != '~' && c != '%')
                tokenLike = false;
        // A name with an extension keeps its last dot-part: "<redacted>.json".
        std::string suffix;
        size_t dot = segment.rfind('.');
        if (tokenLike && dot != std::string::npos && segment.size() - dot <= 6)
            suffix = segment.substr(dot);
        out += tokenLike ? "<redacted>" + suffix : segment;
        if (end == path.size()) break;
        out += '/';
        start = end + 1;
    }
    return out;
}

}  // namespace twinsight::cloud
