#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/Payload.h"

namespace twinsight {

// One subscriber of an event: a handler bound to an owning object. Two
// listeners are equal when both the owner and the handler are equal, so a
// view removes exactly what it added by building the same listener again:
//
//     events.StartListening(EventsManager::ON_UPDATE_COINS,
//                           EventListener::Of(this, &CoinsPanel::OnCoins));
//     events.StopListening(EventsManager::ON_UPDATE_COINS,
//                          EventListener::Of(this, &CoinsPanel::OnCoins));
//
// Member handlers may take `const Payload*` (null when the event carries
// none) or nothing. A lambda gets its identity from an explicit handler name.
class EventListener {
  public:
    using Handler = std::function<void(const Payload*)>;

    // A lambda or other callable, identified by (owner, handlerName).
    EventListener(const void* owner, std::string handlerName, Handler handler)
        : owner_(owner), handlerId_("fn:" + std::move(handlerName)), handler_(std::move(handler)) {}

    // C may be a base class of T (a handler declared in a base view).
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    static EventListener Of(T* owner, void (C::*method)(const Payload*)) {
        return EventListener(
            owner, MethodId(method),
            [owner, method](const Payload* data) { (owner->*method)(data); }, 0);
    }
    template <class T, class C>
    requires std::is_base_of_v<C, T>
    static EventListener Of(T* owner, void (C::*method)()) {
        return EventListener(
            owner, MethodId(method), [owner, method](const Payload*) { (owner->*method)(); }, 0);
    }

    bool operator==(const EventListener& other) const {
        return owner_ == other.owner_ && handlerId_ == other.handlerId_;
    }
    void operator()(const Payload* data) const {
        if (handler_) handler_(data);
    }
    const void* Owner() const { return owner_; }

  private:
    EventListener(const void* owner, std::string id, Handler handler, int)
        : owner_(owner), handlerId_(std::move(id)), handler_(std::move(handler)) {}

    // A member function pointer has no portable ordering or hash, but its
    // bytes together with its type identify it exactly.
    template <class M>
    static std::string MethodId(M method) {
        std::string id = std::string("mp:") + typeid(M).name() + ":";
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        id.append(bytes, sizeof(M));
        return id;
    }

    const void* owner_;
    std::string handlerId_;
    Handler handler_;
};

// The platform's generic event object: an ordered list of listeners.
// Raising it calls a snapshot of the list, so listeners may add or remove
// listeners (themselves included) while it runs: one added during a raise
// is first called by the next raise, one removed during a raise is not
// called any more in that raise.
class CustomEvent {
  public:
    void AddListener(EventListener listener);
    // Removes the first listener equal to the given one; false when none is.
    bool RemoveListener(const EventListener& listener);
    void Invoke(const Payload* data);
    size_t ListenerCount() const { return listeners_.size(); }

  private:
    struct Entry {
        EventListener listener;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
};

// The string-keyed publish/subscribe bus of the whole game. Views subscribe
// when they become active and unsubscribe when they become inactive; models
// and popups raise events. Everything runs on the UI thread, synchronously:
// TriggerEvent returns after the last listener returned. An event raised
// before anyone listened to it is dropped.
class EventsManager {
  public:
    static constexpr const char* SOME_WIN_ROUND = "SOME_WIN_ROUND";
    static constexpr const char* START_NEXT_ROUND = "START_NEXT_ROUND";
    static constexpr const char* UPDATE_LEADERBOARD = "UPDATE_LEADERBOARD";
    static constexpr const char* MISS_DIFFERENCE = "MISS_DIFFERENCE";
    static constexpr const char* FIND_DIFFERENCE = "FIND_DIFFERENCE";
    static constexpr const char* UPDATE_ROUND_COUNTER = "UPDATE_ROUND_COUNTER";
    static constexpr const char* USER_USE_BOOSTER = "USER_USE_BOOSTER";
    static constexpr const char* ON_UPDATE_STAR_CHEST = "ON_UPDATE_STAR_CHEST";
    static constexpr const char* ON_UPDATE_ISLAND_CHEST = "ON_UPDATE_ISLAND_CHEST";
    static constexpr const char* ON_UPDATE_PROGRESS = "ON_UPDATE_PROGRESS";
    static constexpr const char* SHOW_COMPLETE_LEVEL_ICON = "SHOW_COMPLETE_LEVEL_ICON";
    static constexpr const char* SHOW_DIFFERENCE_HINT = "SHOW_DIFFERENCE_HINT";
    static constexpr const char* SHOW_EMOJI = "SHOW_EMOJI";
    static constexpr const char* CLOSE_CLOUDS = "CLOSE_CLOUDS";
    static constexpr const char* OPEN_CLOUDS = "OPEN_CLOUDS";
    static constexpr const char* ON_CHANGE_IMG = "ON_CHANGE_IMG";
    static constexpr const char* ON_CHANGE_NAME = "ON_CHANGE_NAME";
    static constexpr const char* ON_CHANGE_MUSIC = "ON_CHANGE_MUSIC";
    static constexpr const char* ON_CHANGE_SOUND = "ON_CHANGE_SOUND";
    static constexpr const char* ON_UPDATE_COINS = "ON_UPDATE_COINS";
    static constexpr const char* ON_UPDATE_LIVES = "ON_UPDATE_LIVES";
    static constexpr const char* ON_UPDATE_BOOSTERS = "ON_UPDATE_BOOSTERS";
    static constexpr const char* ON_COLLECT_DAILY_EVENT_PRIZE = "ON_COLLECT_DAILY_EVENT_PRIZE";
    static constexpr const char* ON_UPDATE_DAILY_EVENT_PROGRESS = "ON_UPDATE_DAILY_EVENT_PROGRESS";
    static constexpr const char* ON_FROZEN = "ON_FROZEN";
    static constexpr const char* ON_ADS_REMOVED = "ON_ADS_REMOVED";
    static constexpr const char* ON_UPDATE_LEADERBOARD = "ON_UPDATE_LEADERBOARD";
    static constexpr const char* CHECK_FOR_POPUPS = "CHECK_FOR_POPUPS";

    // Every event name above, in table order.
    static const std::vector<std::string>& AllEventNames();

    // Appends the listener to the event's list (creating the event first).
    // The same (owner, handler) added twice runs twice per raise.
    void StartListening(const std::string& eventName, EventListener listener);
    // Removes one listener equal to the given one; unknown names and
    // listeners that were never added are ignored. The event stays known.
    void StopListening(const std::string& eventName, const EventListener& listener);
    // Calls the event's listeners in the order they were added, each with
    // the same data (which may be null). A listener that throws stops the
    // raise and the failure reaches the caller.
    void TriggerEvent(const std::string& eventName, const Payload* data = nullptr);
    void TriggerEvent(const std::string& eventName, const Payload& data) {
        TriggerEvent(eventName, &data);
    }

    // The event registered under the name, or null; for tests and diagnostics.
    const CustomEvent* Find(const std::string& eventName) const;

    std::map<std::string, CustomEvent> eventDictionary;
};

}  // namespace twinsight
