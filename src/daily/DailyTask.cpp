/*
 * Answers questions about the daily task without keeping state of its own: each call reads the
 * configuration, the user's entries or the server clock afresh. The day's id leads through one
 * table to the icon and the text keys, while the day's type selects the entries that count as
 * progress. Prize icons depend on the prize type alone.
 */
#include "daily/DailyTask.h"

#include <algorithm>
#include <cmath>

#include "content/Config.h"
#include "core/App.h"
#include "core/Utils.h"
#include "profile/User.h"

namespace twinsight {

namespace {

// By the day's id: the task name in the texts' keys and the big icon.
struct DayLook {
    const char* name;
    const char* icon;
};
// The position in this table is the id, so 0 is "win_x_games" and 6 is "beat_x_players".
// Reordering rows would give existing ids another look.
constexpr DayLook kLooks[] = {
    {"win_x_games", "crown@2x"},        {"use_x_hints", "hint@2x"},
    {"play_x_minutes", "stopwatch@2x"}, {"find_x_differences", "strawberry"},
    {"use_x_radars", "radar@2x"},       {"freeze_x_players", "freeze@2x"},
    {"beat_x_players", "hand_medal@2x"}};

// Gives null for an id outside the table, which the callers turn into an empty string.
const DayLook* Look(std::int32_t id) {
    if (id < 0 || id >= static_cast<std::int32_t>(std::size(kLooks))) return nullptr;
    return &kLooks[id];
}

}  // namespace

const CONFIG::DailyEventsDay* DailyTask::Today() {
    return App::Instance().config->daily_events.GetWeekDay();
}

double DailyTask::Progress(const CONFIG::DailyEventsDay& day) {
    double sum = 0;
    // Entries are matched by type and no date is checked, so the list must already hold just the
    // current day's entries.
    for (const auto& entry : App::Instance().user->daily_events)
        if (entry.type == day.type) sum += entry.value;
    // With a target of 5, entries of 2 and 4 add up to 6 and give 5.
    return std::min(sum, static_cast<double>(day.value));
}

std::string DailyTask::BigIcon(std::int32_t id) {
    const DayLook* look = Look(id);
    return look ? std::string("Images/Popups/PopupDailyEvent/BigICons/") + look->icon : "";
}

std::string DailyTask::TitleKey(std::int32_t id) {
    const DayLook* look = Look(id);
    return look ? std::string("popup_daily_event:") + look->name + "_title" : "";
}

std::string DailyTask::MessageKey(std::int32_t id) {
    const DayLook* look = Look(id);
    return look ? std::string("popup_daily_event:") + look->name + "_message" : "";
}

std::string DailyTask::PrizeIcon(CONFIG::DailyEventsPrizeType type) {
    const char* file = nullptr;
    switch (type) {
        case CONFIG::DailyEventsPrizeType::hint:
            file = "Magnifier@2x";
            break;
        case CONFIG::DailyEventsPrizeType::frozen:
            file = "freeze@2x";
            break;
        case CONFIG::DailyEventsPrizeType::radar:
            file = "radar_icon@2x";
            break;
        case CONFIG::DailyEventsPrizeType::coins:
            file = "coin@2x";
            break;
        case CONFIG::DailyEventsPrizeType::live:
            file = "heartIcon@2x";
            break;
        default:
            return "";
    }
    return std::string("Images/Popups/PopupDailyEvent/SmallIcons/") + file;
}

std::int64_t DailyTask::SecondsLeftToday() {
    const double server = static_cast<double>(App::Instance().serverTime());
    // At 90000 the remainder is 3600, leaving 82800. Exactly at a day's start the result is 86400,
    // not 0.
    return 86400 - static_cast<std::int64_t>(std::fmod(server, 86400.0));
}

}  // namespace twinsight
