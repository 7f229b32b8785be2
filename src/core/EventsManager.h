#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CustomEvent.h"
#include "core/Payload.h"
#include "core/Subscription.h"

namespace twinsight {

// The string-keyed publish/subscribe bus of the whole game. Listeners hold
// a Subscription (views make theirs when they become active and reset it
// when they become inactive); models and popups raise events. Everything runs on the UI thread,
// synchronously: TriggerEvent returns after the last listener returned. An event raised before
// anyone listened to it is dropped.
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

  private:
    friend class Subscription;
    // Appends a subscription's handler to the event's list (creating the
    // event first); an event whose listeners have all gone stays known.
    void Add(const std::string& eventName, const std::shared_ptr<Subscription::Handler>& handler);
};

}  // namespace twinsight
