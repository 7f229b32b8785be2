#pragma once

#include <functional>
#include <string>

namespace twinsight {

// Cuts a text/event-stream body into events as the bytes arrive. The cloud's
// value listener sends frames of "event: <name>" and "data: <json>" lines
// ended by a blank line; chunks may split a frame anywhere, so the parser
// keeps the unfinished rest until the next chunk. Comment lines (":") and
// unknown fields are skipped; several "data:" lines are joined by "\n".
class EventStreamParser {
  public:
    struct Event {
        std::string name;  // "message" when the frame named none
        std::string data;
    };
    using Sink = std::function<void(const Event&)>;

    // Feeds bytes; `sink` runs once per finished frame, in order.
    void Feed(const std::string& bytes, const Sink& sink);
    // Bytes held back (an unfinished frame).
    size_t Pending() const { return buffer_.size(); }

    // A frame larger than this is dropped (with its rest) so a broken
    // stream cannot grow memory without bound.
    static constexpr size_t kMaxFrameBytes = 64u << 20;

  private:
    void FinishLine(const std::string& line, const Sink& sink);

    std::string buffer_;
    std::string name_;
    std::string data_;
    bool hasData_ = false;
    bool skipping_ = false;
};

}  // namespace twinsight
