#include "CloudLog.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>

namespace twinsight::cloud {

void CloudLog::Write(const std::string& line) {
    std::string clean = line;
    for (char& c : clean)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    if (sink_) {
        std::lock_guard<std::mutex> lock(mutex_);
        sink_(clean);
        return;
    }
    // One write of the whole line: lines of threads logging at once do not
    // mix, and none waits on a lock while another's line goes out.
    std::string out = "[cloud] " + clean + "\n";
    for (size_t at = 0; at < out.size();) {
        ssize_t n = ::write(STDERR_FILENO, out.data() + at, out.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += static_cast<size_t>(n);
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
