/*
 * Turns the user's record and the server time into the two texts of the lives counter, keeping
 * nothing between calls, so a running timer needs Show to be called again and again.
 */
#include "ui/LivesCounter.h"

#include <algorithm>

#include "content/Config.h"
#include "core/App.h"
#include "core/CountdownText.h"
#include "platform/engine/Text.h"
#include "profile/User.h"
#include "ui/ScreenText.h"

namespace twinsight {

void LivesCounter::Show(Text* count, Text* timer) {
    const App& app = App::Instance();
    if (!app.user) return;
    const User& user = *app.user;
    // Set on every call, because an earlier one may have left the larger size of the infinity
    // sign.
    if (count) count->fontSize = kCountFont;
    const std::int64_t now = app.serverTime();
    if (user.immortality_time >= now) {
        if (count) {
            count->SetText("\u221E");
            count->fontSize = kInfinityFont;
        }
        if (timer) timer->SetText(CountdownText::HoursOrMinutes(user.immortality_time - now));
        return;
    }
    if (count) count->SetText(std::to_string(user.lives));
    if (!timer) return;
    if (user.lives < User::kMaxLives) {
        // The remainder drops whole periods already gone by: with a period of 100 seconds and 250
        // elapsed, rest is 50 and the timer shows 50 seconds; at exactly 200 it shows a full 100.
        const std::int64_t rest = SinceLastLife() % Config::FULL_LIVE_TIME;
        timer->SetText(CountdownText::MinutesSeconds(Config::FULL_LIVE_TIME - rest));
    } else {
        timer->SetText(ScreenText::Localized("live_panel:full_live_timer"));
    }
}

// The caller must have checked that app.user is set, as Show does.
std::int64_t LivesCounter::SinceLastLife() {
    const App& app = App::Instance();
    // A regeneration clock ahead of the server (a moved device clock, a
    // hand-edited record) counts as a period that has just begun.
    return std::max<std::int64_t>(app.serverTime() - app.user->last_lose_live_time, 0);
}

}  // namespace twinsight
