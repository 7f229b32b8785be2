/*
 * Feeds event stream text to the parser in pieces and checks which events come out. The parser
 * keeps unfinished input between calls and reports an event once the blank line that ends its
 * frame has arrived. A network may cut the bytes anywhere, so results must not depend on where one
 * chunk ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/cloud/EventStreamParser.h"

namespace twinsight {
namespace {

using Event = EventStreamParser::Event;

// Uses one parser for all chunks, so a frame begun in one chunk can be completed by the next.
std::vector<Event> FeedAll(const std::vector<std::string>& chunks) {
    EventStreamParser parser;
    std::vector<Event> events;
    for (const auto& chunk : chunks)
        parser.Feed(chunk, [&](const Event& e) { events.push_back(e); });
    return events;
}

TEST(EventStreamParser, FramesSurviveAnySplitOfTheBytes) {
    const std::string stream =
        "event: put\ndata: {\"path\":\"/\",\"data\":{\"a\":1}}\n\n"
        "event: keep-alive\ndata: null\n\n"
        "event: patch\r\ndata: {\"path\":\"/b\",\"data\":{\"c\":2}}\r\n\r\n";
    // Every cut point of the stream into two chunks gives the same three events.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        // Both ends of the range are included, so one chunk is empty in the first and the last
        // round. Some cuts also fall between the carriage return and the line feed of the third
        // frame.
        auto events = FeedAll({stream.substr(0, cut), stream.substr(cut)});
        ASSERT_EQ(events.size(), 3u) << "cut at " << cut;
        EXPECT_EQ(events[0].name, "put");
        EXPECT_EQ(events[0].data, "{\"path\":\"/\",\"data\":{\"a\":1}}");
        EXPECT_EQ(events[1].name, "keep-alive");
        EXPECT_EQ(events[2].name, "patch");
        EXPECT_EQ(events[2].data, "{\"path\":\"/b\",\"data\":{\"c\":2}}");
    }
}

TEST(EventStreamParser, CommentsUnknownFieldsAndMultilineData) {
    // The first frame has no event field, so its name falls back to "message", and its two data
    // lines are joined by a line feed. The space after the colon is optional, as "data:x" shows.
    // Blank lines without any data give no event, which leaves two.
    auto events =
        FeedAll({": hello\nid: 7\nretry: 10\ndata: one\ndata: two\n\n", "data:x\n\n", "\n\n"});
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "message");
    EXPECT_EQ(events[0].data, "one\ntwo");
    EXPECT_EQ(events[1].data, "x");
}

TEST(EventStreamParser, UnfinishedFrameIsHeldBack) {
    EventStreamParser parser;
    int count = 0;
    parser.Feed("event: put\ndata: {", [&](const Event&) { ++count; });
    EXPECT_EQ(count, 0);
    // The unfinished text must be kept, not dropped, or the rest of the frame would be useless
    // when it arrives.
    EXPECT_GT(parser.Pending(), 0u);
}

}  // namespace
}  // namespace twinsight
