/*
 * Buffers incoming bytes, cuts off each complete line and lets FinishLine collect fields until a
 * blank line hands the event to the sink.
 */
#include "platform/cloud/EventStreamParser.h"

namespace twinsight {

void EventStreamParser::Feed(const std::string& bytes, const Sink& sink) {
    buffer_ += bytes;
    size_t start = 0;
    while (true) {
        size_t nl = buffer_.find('\n', start);
        if (nl == std::string::npos) break;
        std::string line = buffer_.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FinishLine(line, sink);
        start = nl + 1;
    }
    // Only finished lines are removed: "data: 1\nda" leaves "da" for the next chunk.
    buffer_.erase(0, start);
    // Joined data counts as well as the unfinished line, so many short data lines also reach the
    // limit.
    if (buffer_.size() + data_.size() > kMaxFrameBytes) {
        // Drop the oversized frame up to its end.
        buffer_.clear();
        data_.clear();
        hasData_ = false;
        skipping_ = true;
    }
}

void EventStreamParser::FinishLine(const std::string& line, const Sink& sink) {
    if (line.empty()) {
        // A frame with a name but no data is still delivered, with empty data.
        if (!skipping_ && (hasData_ || !name_.empty()))
            sink(Event{name_.empty() ? "message" : name_, data_});
        name_.clear();
        data_.clear();
        hasData_ = false;
        skipping_ = false;
        return;
    }
    if (skipping_ || line[0] == ':') return;
    size_t colon = line.find(':');
    std::string field = line.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 1);
    // Just one space belongs to the syntax: "data:  x" keeps " x".
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    if (field == "event") {
        name_ = value;
    } else if (field == "data") {
        if (hasData_) data_ += '\n';
        data_ += value;
        hasData_ = true;
    }
}

}  // namespace twinsight
