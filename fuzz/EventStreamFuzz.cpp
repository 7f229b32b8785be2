// What the game's client reads from an open event stream: the bytes cut at
// arbitrary places, the frames they make, and the put/patch events applied
// to the listened value; push messages too.
#include "FuzzInput.h"
#include "platform/cloud/EventStreamParser.h"
#include "platform/cloud/ListenedValue.h"
#include "platform/cloud/PushMessaging.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight;
    if (size == 0) return 0;
    // The first byte says where the bytes are cut into network reads.
    size_t step = 1 + data[0] % 64;
    std::string bytes = fuzz::Text(data + 1, size - 1);
    EventStreamParser parser;
    ListenedValue value;
    auto sink = [&](const EventStreamParser::Event& event) {
        auto parsed = TreeValues::Parse(event.data, TreeValues::kMaxTreeDepth + 1);
        if (parsed) {
            if (event.name == "put") value.ApplyPut(*parsed);
            if (event.name == "patch") value.ApplyPatch(*parsed);
        }
        (void)PushMessaging::Parse(event.data);
    };
    for (size_t at = 0; at < bytes.size(); at += step) parser.Feed(bytes.substr(at, step), sink);
    (void)value.Value();
    return 0;
}
