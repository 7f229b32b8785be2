/*
 * Delivers named events to their listeners through one map from event name to CustomEvent.
 * Subscriptions come in through Add, and TriggerEvent looks the name up and runs that event's
 * listeners before it returns. Both work on eventDictionary without a lock and instead assert that
 * they run on the UI thread. The name list is separate from the map, so a name can be listed
 * without having an entry.
 */
#include "core/EventsManager.h"

#include "core/App.h"
#include "platform/engine/Dispatcher.h"

namespace twinsight {

const std::vector<std::string>& EventsManager::AllEventNames() {
    // Built once, on the first call, and shared by later callers. The list is kept by hand: a
    // constant added to the header has to be added here too, at the same position, or callers that
    // walk the names miss it.
    static const std::vector<std::string> names = {SOME_WIN_ROUND,
                                                   START_NEXT_ROUND,
                                                   UPDATE_LEADERBOARD,
                                                   MISS_DIFFERENCE,
                                                   FIND_DIFFERENCE,
                                                   UPDATE_ROUND_COUNTER,
                                                   USER_USE_BOOSTER,
                                                   ON_UPDATE_STAR_CHEST,
                                                   ON_UPDATE_ISLAND_CHEST,
                                                   ON_UPDATE_PROGRESS,
                                                   SHOW_COMPLETE_LEVEL_ICON,
                                                   SHOW_DIFFERENCE_HINT,
                                                   SHOW_EMOJI,
                                                   CLOSE_CLOUDS,
                                                   OPEN_CLOUDS,
                                                   ON_CHANGE_IMG,
                                                   ON_CHANGE_NAME,
                                                   ON_CHANGE_MUSIC,
                                                   ON_CHANGE_SOUND,
                                                   ON_UPDATE_COINS,
                                                   ON_UPDATE_LIVES,
                                                   ON_UPDATE_BOOSTERS,
                                                   ON_COLLECT_DAILY_EVENT_PRIZE,
                                                   ON_UPDATE_DAILY_EVENT_PROGRESS,
                                                   ON_FROZEN,
                                                   ON_ADS_REMOVED,
                                                   ON_UPDATE_LEADERBOARD,
                                                   CHECK_FOR_POPUPS};
    return names;
}

void EventsManager::Add(const std::string& eventName,
                        const std::shared_ptr<Subscription::Handler>& handler) {
    TS_ASSERT_UI_THREAD();
    // operator[] creates an empty event for a name seen for the first time, so Add needs no prior
    // registration and accepts names outside AllEventNames.
    eventDictionary[eventName].AddListener(handler);
}

void EventsManager::TriggerEvent(const std::string& eventName, const Payload* data) {
    TS_ASSERT_UI_THREAD();
    // find rather than operator[], so raising a name nobody has subscribed to does not leave an
    // empty entry that Find would then report.
    auto it = eventDictionary.find(eventName);
    // Map nodes are stable, so listeners may subscribe to other events
    // (inserting into the dictionary) while this one runs.
    if (it != eventDictionary.end()) it->second.Invoke(data);
}

// The pointer refers to the map's own node: it stays valid while other events are added, but not
// after this entry is erased.
const CustomEvent* EventsManager::Find(const std::string& eventName) const {
    auto it = eventDictionary.find(eventName);
    return it == eventDictionary.end() ? nullptr : &it->second;
}

TS_REGISTER_MANAGER(EventsManager)

}  // namespace twinsight
