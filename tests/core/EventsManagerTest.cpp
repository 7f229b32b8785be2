/*
 * Pins down how EventsManager delivers events and how Payload hands out its values. Listeners are
 * kept for each event name and run synchronously in the order they were added, each receiving a
 * pointer to the payload, or null if there is none. A listener is identified by its owner and
 * handler, so it can be removed with a newly built equal one. The tests also cover lists that
 * change during a raise, and exceptions, which pass through to whoever raised the event.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventsManager.h"

namespace twinsight {
namespace {

// A view-like owner that records what it heard.
struct Recorder {
    // Borrowed: the log must outlive every raise that can reach this recorder.
    std::vector<std::string>* log;
    std::string name;
    void OnEvent() { log->push_back(name); }
    void OnPayload(const Payload* data) {
        // The three results keep the cases apart: the uuid itself, "?" for a payload without one,
        // and "null" for no payload at all.
        log->push_back(name + ":" + (data ? data->GetString("uuid").value_or("?") : "null"));
    }
};

TEST(EventsManagerTest, ListenersRunInOrderAddedWithTheSamePayload) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    events.StartListening("X", EventListener::Of(&a, &Recorder::OnPayload));
    events.StartListening("X", EventListener::Of(&b, &Recorder::OnPayload));
    events.TriggerEvent("X", Payload{{"uuid", std::string("u1")}});
    // Raised without a payload, the handler gets a null pointer and not an empty Payload, so
    // handlers have to check before reading.
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a:u1", "b:u1", "a:null", "b:null"}));
}

TEST(EventsManagerTest, HandlersDeclaredInABaseClassBindToTheDerivedOwner) {
    // The member pointer belongs to Recorder while the owner is a Derived, so EventListener::Of
    // has to accept two different classes.
    struct Derived : Recorder {};
    EventsManager events;
    std::vector<std::string> log;
    Derived d;
    d.log = &log;
    d.name = "d";
    events.StartListening("X", EventListener::Of(&d, &Recorder::OnEvent));
    events.TriggerEvent("X");
    // This is a second listener object, equal to the first only in owner and handler. Removal
    // works by that equality, so callers need not keep the original.
    events.StopListening("X", EventListener::Of(&d, &Recorder::OnEvent));
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"d"}));
}

TEST(EventsManagerTest, EventRaisedBeforeAnyoneListensIsLost) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    events.TriggerEvent(EventsManager::ON_UPDATE_COINS);
    events.StartListening(EventsManager::ON_UPDATE_COINS,
                          EventListener::Of(&a, &Recorder::OnEvent));
    // Nothing is queued for late listeners. Whoever starts listening has to read the current state
    // for itself.
    EXPECT_TRUE(log.empty());
    events.TriggerEvent(EventsManager::ON_UPDATE_COINS);
    EXPECT_EQ(log.size(), 1u);
}

TEST(EventsManagerTest, SamePairTwiceRunsTwiceAndOneStopRemovesOne) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"};
    events.StartListening("X", EventListener::Of(&a, &Recorder::OnEvent));
    events.StartListening("X", EventListener::Of(&a, &Recorder::OnEvent));
    events.TriggerEvent("X");
    EXPECT_EQ(log.size(), 2u);
    // Starts and stops must balance: after two starts, one stop leaves one registration behind.
    events.StopListening("X", EventListener::Of(&a, &Recorder::OnEvent));
    log.clear();
    events.TriggerEvent("X");
    EXPECT_EQ(log.size(), 1u);
    // The emptied event stays known.
    events.StopListening("X", EventListener::Of(&a, &Recorder::OnEvent));
    // The event remains with an empty list, whereas a name that was never used has no such entry
    // to rely on.
    ASSERT_NE(events.Find("X"), nullptr);
    EXPECT_EQ(events.Find("X")->ListenerCount(), 0u);
}

TEST(EventsManagerTest, StopListeningMatchesOwnerAndHandler) {
    EventsManager events;
    std::vector<std::string> log;
    Recorder a{&log, "a"}, b{&log, "b"};
    events.StartListening("X", EventListener::Of(&a, &Recorder::OnEvent));
    events.StartListening(
        "X", EventListener(&a, "lambda", [&](const Payload*) { log.push_back("lambda"); }));
    // Other owner, other handler, unknown event, never added: all no-ops.
    events.StopListening("X", EventListener::Of(&b, &Recorder::OnEvent));
    events.StopListening("X", EventListener::Of(&a, &Recorder::OnPayload));
    // The function may be null here because only the owner and the name are compared. The same
    // form removes the real listener further down.
    events.StopListening("X", EventListener(&a, "other", nullptr));
    events.StopListening("NEVER", EventListener::Of(&a, &Recorder::OnEvent));
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "lambda"}));
    events.StopListening("X", EventListener(&a, "lambda", nullptr));
    log.clear();
    events.TriggerEvent("X");
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST(EventsManagerTest, ChangesDuringARaiseAreSafe) {
    EventsManager events;
    std::vector<std::string> log;
    int owner1 = 0, owner2 = 0, owner3 = 0;
    const EventListener late(&owner3, "late", [&](const Payload*) { log.push_back("late"); });
    const EventListener second(&owner2, "second", [&](const Payload*) { log.push_back("second"); });
    // Filled in once the listener exists. The lambda reads it only when the event is raised, by
    // which time it points to the listener.
    EventListener* selfRef = nullptr;
    EventListener first(&owner1, "first", [&](const Payload*) {
        log.push_back("first");
        events.StopListening("X", *selfRef);  // removes itself
        events.StopListening("X", second);    // removes a later listener
        events.StartListening("X", late);     // joins from the next raise
        events.StartListening("Y", late);     // another event, created now
    });
    selfRef = &first;
    events.StartListening("X", first);
    events.StartListening("X", second);
    events.TriggerEvent("X");
    // The removed second listener is skipped although the raise had already begun, and the one
    // just added has to wait for the next raise.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    events.TriggerEvent("X");
    events.TriggerEvent("Y");
    // Both earlier listeners are gone, so "late" is heard once for X and once for Y.
    EXPECT_EQ(log, (std::vector<std::string>{"late", "late"}));
}

TEST(EventsManagerTest, AFailingListenerStopsTheRaiseAndReachesTheCaller) {
    EventsManager events;
    std::vector<std::string> log;
    int owner = 0;
    events.StartListening("X", EventListener(&owner, "throws", [](const Payload*) {
                              throw std::runtime_error("boom");
                          }));
    events.StartListening(
        "X", EventListener(&owner, "after", [&](const Payload*) { log.push_back("after"); }));
    // The exception leaves TriggerEvent unchanged, and the listeners after the failing one are not
    // called.
    EXPECT_THROW(events.TriggerEvent("X"), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

TEST(EventsManagerTest, TheEventNamesAreTheirOwnValues) {
    const auto& names = EventsManager::AllEventNames();
    EXPECT_EQ(names.size(), 28u);
    // A set drops duplicates, so the same count here proves that no two events share a name.
    // Adding an event means raising both numbers.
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
    // Numbers are not turned into text, although the reverse is allowed when the text is a number.
    EXPECT_EQ(p.GetString("id"), std::nullopt);
    EXPECT_EQ(p.GetInt("id"), 4);
    EXPECT_EQ(p.GetInt("type"), 2);  // enumeration values may travel as text
    EXPECT_EQ(p.GetInt("uuid"), std::nullopt);
    EXPECT_EQ(p.GetInt("missing"), std::nullopt);
    EXPECT_EQ(p.GetVector3("boosterPosition"), (Vec3{1, 2, 3}));
    // Here an empty position looks the same as a missing key. Code that must tell them apart uses
    // GetOptionalVector3.
    EXPECT_EQ(p.GetVector3("targetPosition"), std::nullopt);
    EXPECT_EQ(p.GetVector3("hit"), (Vec3{4, 5, 6}));
    // The outer optional says whether the key holds a position at all, the inner one whether that
    // position is set. Text under the key fails at the outer level.
    ASSERT_TRUE(p.GetOptionalVector3("targetPosition").has_value());
    EXPECT_FALSE(p.GetOptionalVector3("targetPosition")->has_value());
    EXPECT_EQ(p.GetOptionalVector3("uuid"), std::nullopt);
}

}  // namespace
}  // namespace twinsight
