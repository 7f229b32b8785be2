/*
 * Checks an event bus that calls listeners by event name in the order they were added, and the
 * Subscription handles that bind a listener to a lifetime. The bus tests use a local EventsManager
 * and mostly a local log: listeners append to the log, and the test compares it with the expected
 * calls. The log is declared ahead of the subscriptions that write to it, so it outlives them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventsManager.h"
#include "core/Subscription.h"

namespace twinsight {
namespace {

// A view-like owner that records what it heard.
struct Recorder {
    std::vector<std::string>* log;
    std::string name;
    void OnEvent() { log->push_back(name); }
    // Keeps three cases apart in the log: "a:u1" for a payload with a text uuid, "a:?" for a
    // payload without one, "a:null" for an event raised without a payload.
    void OnPayload(const Payload* data) {
        log->push_back(name + ":" + (data ? data->GetString("uuid").value_or("?") : "null"));
    }
};

// A listener that holds its subscription and never ends it by hand.
struct Listener {
    // The handler refers to the log and a copy of the name, not to the Listener; destroying the
    // subscription member is what stops the calls.
    Listener(EventsManager& events, std::vector<std::string>& log, std::string name)
        : subscription(events, "X", [&log, name](const Payload*) { log.push_back(name); }) {}
    Subscription subscription;
};

// TriggerEvent without a payload hands listeners a null pointer, so a payload handler must check
// for it. Both listeners finish the first raise before the second begins.
TEST(EventsManagerTest, ListenersRunInOrderAddedWithTheSamePayload) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    const Subscription first(events, "X", &a, &Recorder::OnPayload);
    const Subscription second(events, "X", &b, &Recorder::OnPayload);
    events.TriggerEvent("X", Payload{{"uuid", std::string("u1")}});
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a:u1", "b:u1", "a:null", "b:null"}));
}

// The owner is a Derived* while the handler is a member of Recorder, so Subscription must accept
// an owner type that differs from the handler's class.
TEST(EventsManagerTest, HandlersDeclaredInABaseClassBindToTheDerivedOwner) {
    struct Derived : Recorder {};
    EventsManager events;
    std::vector<std::string> log;
    Derived d;
    d.log = &log;
    d.name = "d";
    Subscription heard(events, "X", &d, &Recorder::OnEvent);
    events.TriggerEvent("X");
    heard.Reset();
    EXPECT_FALSE(heard.Active());
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));
}

// The bus keeps no backlog: the first raise is not replayed to the listener that joins later, so
// two raises leave one entry.
TEST(EventsManagerTest, EventRaisedBeforeAnyoneListensIsLost) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    events.TriggerEvent(EventsManager::ON_UPDATE_COINS);
    const Subscription heard(events, EventsManager::ON_UPDATE_COINS, &a, &Recorder::OnEvent);
    EXPECT_TRUE(log.empty());
    events.TriggerEvent(EventsManager::ON_UPDATE_COINS);
    EXPECT_EQ(log.size(), 1u);
}

// Subscriptions are not merged by owner and handler; each Reset takes away one entry, so the calls
// per raise go from two to one to none.
TEST(EventsManagerTest, SameHandlerTwiceRunsTwiceAndEndingOneLeavesOne) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    Subscription first(events, "X", &a, &Recorder::OnEvent);
    Subscription second(events, "X", &a, &Recorder::OnEvent);
    events.TriggerEvent("X");
    EXPECT_EQ(log.size(), 2u);
    first.Reset();
    log.clear();
    events.TriggerEvent("X");
    EXPECT_EQ(log.size(), 1u);
    // The emptied event stays known.
    second.Reset();
    ASSERT_NE(events.Find("X"), nullptr);
    EXPECT_EQ(events.Find("X")->ListenerCount(), 0u);
}

TEST(EventsManagerTest, EndingASubscriptionLeavesTheOthersOfTheEvent) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    const Subscription member(events, "X", &a, &Recorder::OnEvent);
    Subscription lambda(events, "X", [&](const Payload*) { log.push_back("lambda"); });
    // An empty subscription, reset twice, ends nothing.
    Subscription empty;
    empty.Reset();
    empty.Reset();
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "lambda"}));
    lambda.Reset();
    log.clear();
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// The handler changes the listener list while the bus is walking it. The first raise logs only
// "first", because the removed listener is skipped and the new one waits. The raises of X and Y
// that follow each call one late listener.
TEST(EventsManagerTest, ChangesDuringARaiseAreSafe) {
    EventsManager events;
    std::vector<std::string> log;
    // Declared ahead of the handlers so that the lambda can capture them by reference and reset
    // them, itself included.
    Subscription second, first;
    std::vector<Subscription> late;
    first = Subscription(events, "X", [&](const Payload*) {
        log.push_back("first");
        first.Reset();   // ends itself
        second.Reset();  // ends a later listener
        auto onLate = [&](const Payload*) { log.push_back("late"); };
        late.emplace_back(events, "X", onLate);  // joins from the next raise
        late.emplace_back(events, "Y", onLate);  // another event, created now
    });
    second = Subscription(events, "X", [&](const Payload*) { log.push_back("second"); });
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    events.TriggerEvent("X");
    events.TriggerEvent("Y");
    EXPECT_EQ(log, (std::vector<std::string>{"late", "late"}));
}

// TriggerEvent lets the exception through, so listeners later in the order miss that raise: the
// log stays empty although `after` is subscribed.
TEST(EventsManagerTest, AFailingListenerStopsTheRaiseAndReachesTheCaller) {
    EventsManager events;
    std::vector<std::string> log;
    const Subscription throws(events, "X",
                              [](const Payload*) { throw std::runtime_error("boom"); });
    const Subscription after(events, "X", [&](const Payload*) { log.push_back("after"); });
    EXPECT_THROW(events.TriggerEvent("X"), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

// A listener that is destroyed without a word is never called again, and a
// subscription may outlive the bus.
TEST(EventsManagerTest, AListenerDestroyedWithoutUnsubscribingIsNotCalled) {
    // Held by pointer so that the bus can be destroyed while `kept` still has a subscription to
    // it.
    auto events = std::make_unique<EventsManager>();
    std::vector<std::string> log;
    auto gone = std::make_unique<Listener>(*events, log, "gone");
    const Listener kept(*events, log, "kept");
    events->TriggerEvent("X");
    gone.reset();
    events->TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"gone", "kept", "kept"}));
    EXPECT_EQ(events->Find("X")->ListenerCount(), 1u);
    events.reset();  // `kept` ends its subscription after the bus is gone
}

// A subscription moves with its holder: the moved-to one listens, the
// moved-from one is empty, and one assigned over ends what it held.
TEST(EventsManagerTest, ASubscriptionMovesWithItsHolder) {
    EventsManager events;
    std::vector<std::string> log;
    Subscription a(events, "X", [&](const Payload*) { log.push_back("a"); });
    Subscription moved(std::move(a));
    EXPECT_FALSE(a.Active());
    EXPECT_TRUE(moved.Active());
    events.TriggerEvent("X");
    // Assigning over `moved` ends the subscription it held, so the second raise logs b without
    // another a.
    moved = Subscription(events, "X", [&](const Payload*) { log.push_back("b"); });
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

// The set drops duplicates, so its size of 28 shows that the names are distinct. Both counts must
// follow when a name is added or removed.
TEST(EventsManagerTest, TheEventNamesAreTheirOwnValues) {
    const auto& names = EventsManager::AllEventNames();
    EXPECT_EQ(names.size(), 28u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 28u);
    EXPECT_STREQ(EventsManager::FIND_DIFFERENCE, "FIND_DIFFERENCE");
    EXPECT_STREQ(EventsManager::CHECK_FOR_POPUPS, "CHECK_FOR_POPUPS");
    for (const auto& name : names) {
        for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '_') << name;
    }
}

TEST(PayloadTest, TypedGettersRejectOtherKinds) {
    const Payload p{{"uuid", std::string("u")},
                    {"id", std::int32_t{4}},
                    {"type", std::string("2")},
                    {"boosterPosition", Vec3{1, 2, 3}},
                    {"targetPosition", std::optional<Vec3>{}},
                    {"hit", std::optional<Vec3>{Vec3{4, 5, 6}}}};
    EXPECT_EQ(p.GetString("uuid"), "u");
    EXPECT_EQ(p.GetString("id"), std::nullopt);
    EXPECT_EQ(p.GetInt("id"), 4);
    EXPECT_EQ(p.GetInt("type"), 2);  // enumeration values may travel as text
    EXPECT_EQ(p.GetInt("uuid"), std::nullopt);
    EXPECT_EQ(p.GetInt("missing"), std::nullopt);
    EXPECT_EQ(p.GetVector3("boosterPosition"), (Vec3{1, 2, 3}));
    EXPECT_EQ(p.GetVector3("targetPosition"), std::nullopt);
    EXPECT_EQ(p.GetVector3("hit"), (Vec3{4, 5, 6}));
    // The outer optional says that the key holds an optional vector, the inner one whether a
    // vector is in it. GetVector3 folds both into one nullopt, so telling an empty value from a
    // missing key needs this getter.
    ASSERT_TRUE(p.GetOptionalVector3("targetPosition").has_value());
    EXPECT_FALSE(p.GetOptionalVector3("targetPosition")->has_value());
    EXPECT_EQ(p.GetOptionalVector3("uuid"), std::nullopt);
}

}  // namespace
}  // namespace twinsight
