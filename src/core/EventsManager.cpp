/*
 * Delivers named events to their listeners, synchronously and in subscription order. EventsManager
 * maps each name to a CustomEvent, which does the actual adding, removing and calling. Subscribing
 * creates the map entry; stopping and triggering only look it up, so an unknown name does nothing.
 * Entries are shared between the live list and the snapshots of running raises, which is what lets
 * listeners change the list in mid-raise.
 */
#include "core/EventsManager.h"

#include "core/App.h"
#include "platform/engine/Dispatcher.h"

namespace twinsight {

void CustomEvent::AddListener(EventListener listener) {
    listeners_.push_back(std::make_shared<Entry>(Entry{std::move(listener)}));
}

// Equality covers owner and handler identity, not the stored callable, so a freshly built listener
// matches the one added earlier. Only one entry goes per call; a listener added twice needs two
// removals.
bool CustomEvent::RemoveListener(const EventListener& listener) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if ((*it)->listener == listener) {
            // A raise in progress holds its own snapshot; the flag tells it
            // to skip this entry from now on.
            (*it)->removed = true;
            listeners_.erase(it);
            return true;
        }
    }
    return false;
}

void CustomEvent::Invoke(const Payload* data) {
    // Copying the vector copies shared pointers, not listeners. The loop is therefore unaffected
    // when the list grows or shrinks, and an entry that removes itself stays alive until its own
    // call has returned. A nested raise of the same event takes a fresh snapshot, including
    // listeners added since.
    const std::vector<std::shared_ptr<Entry>> snapshot = listeners_;
    for (const auto& entry : snapshot) {
        if (!entry->removed) entry->listener(data);
    }
}

const std::vector<std::string>& EventsManager::AllEventNames() {
    // This list is kept by hand: a new name constant in the class must be added here as well.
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

void EventsManager::StartListening(const std::string& eventName, EventListener listener) {
    TS_ASSERT_UI_THREAD();
    // operator[] creates an empty event on the first subscription to a name.
    eventDictionary[eventName].AddListener(std::move(listener));
}

void EventsManager::StopListening(const std::string& eventName, const EventListener& listener) {
    TS_ASSERT_UI_THREAD();
    auto it = eventDictionary.find(eventName);
    if (it != eventDictionary.end()) it->second.RemoveListener(listener);
}

void EventsManager::TriggerEvent(const std::string& eventName, const Payload* data) {
    TS_ASSERT_UI_THREAD();
    auto it = eventDictionary.find(eventName);
    // Map nodes are stable, so listeners may subscribe to other events
    // (inserting into the dictionary) while this one runs.
    if (it != eventDictionary.end()) it->second.Invoke(data);
}

// The pointer refers to the dictionary's own entry, so it stays valid while other events are
// added.
const CustomEvent* EventsManager::Find(const std::string& eventName) const {
    auto it = eventDictionary.find(eventName);
    return it == eventDictionary.end() ? nullptr : &it->second;
}

TS_REGISTER_MANAGER(EventsManager)

}  // namespace twinsight
