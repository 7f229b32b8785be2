// Which listeners hear a write: those on the node written, above it and below
// it, in the same instance, and nobody else — including nodes whose names
// merely start alike.
#include <gtest/gtest.h>

#include "EventStreams.h"

namespace twinsight::cloud {
namespace {

TreePath At(const std::string& text) {
    return *TreePath::Parse(text, nullptr);
}

TEST(EventStreamsTest, AWriteReachesTheNodesAboveItsOwnAndBelowAndNoOthers) {
    EventStreams streams;
    struct Watch {
        const char* instance;
        const char* path;
        std::shared_ptr<EventListener> listener;
    };
    std::vector<Watch> watches = {{"users", ""},      {"users", "a"},    {"users", "a/b"},
                                  {"users", "a/b/c"}, {"users", "a/bc"}, {"users", "a/b0"},
                                  {"users", "x"},     {"other", "a/b"},  {"users", "a/b/c"}};
    for (auto& w : watches) {
        w.listener = streams.Add(w.instance, At(w.path), nullptr, 100);
        w.listener->TakeNow();  // the first value
    }
    auto heard = [&] {
        std::vector<std::string> who;
        for (auto& w : watches)
            if (!w.listener->TakeNow()->empty())
                who.push_back(std::string(w.instance) + ":" + w.path);
        return who;
    };

    streams.Publish({{TreeWrite::Kind::Set, "users", At("a/b"), nlohmann::json({{"c", 1}})}});
    EXPECT_EQ(heard(), (std::vector<std::string>{"users:", "users:a", "users:a/b", "users:a/b/c",
                                                 "users:a/b/c"}));
    // An update names its members below the node written.
    streams.Publish({{TreeWrite::Kind::Update, "users", At("a"), nlohmann::json({{"bc", 2}})}});
    EXPECT_EQ(heard(), (std::vector<std::string>{"users:", "users:a", "users:a/bc"}));
    streams.Publish({{TreeWrite::Kind::Set, "users", TreePath(), nullptr}});
    EXPECT_EQ(heard().size(), 8u);

    // A listener removed hears no more; its node's other listener still does.
    streams.Remove(watches[3].listener);
    EXPECT_EQ(streams.Count(), watches.size() - 1);
    streams.Publish({{TreeWrite::Kind::Set, "users", At("a/b/c"), 3}});
    EXPECT_TRUE(watches[3].listener->Closed());
    EXPECT_EQ(watches[8].listener->TakeNow(), EventStreams::EventText("put", TreePath(), 3));
}

}  // namespace
}  // namespace twinsight::cloud
