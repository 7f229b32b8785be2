#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"
#include "ui/PopupsManager.h"

namespace twinsight {

// The controller of the map screen ("Main"). When the map is shown it
// starts the map music and, one second later, the popup check; every map
// popup asks for the next check with "CHECK_FOR_POPUPS" when it closes, so
// the popups the player is owed follow one another, one at a time. A won
// game's save answered after the map showed gets its island unlock offered
// then, while no popup is up.
//
// The check opens at most one popup, the first that applies of: the
// special offer, the rating request, the daily task prize, the name
// request, the Facebook prize, the star chest prize, the island unlock and
// the daily bonus. A popup whose template is not there is logged and the
// check moves on to the next one; what a popup records about being shown
// (a preference, the daily bonus counter) is recorded only when it opened.
// A prize whose claim is on its way is not offered again meanwhile, and a
// popup of a type already up does not open a second time.
class MainScene : public Component {
  public:
    std::string TypeName() const override { return "MainScene"; }

    static constexpr double kCheckDelaySeconds = 1.0;
    // Games before which the daily task is not offered.
    static constexpr std::int32_t kFirstDailyTaskGame = 12;
    static constexpr std::int32_t kRateUsStep = 5;
    static constexpr std::int64_t kDaySeconds = 86400;

    // Runs the check's steps now (the timed check calls it after its wait).
    // Returns the popup opened, if any.
    std::optional<PopupsManager::Type> CheckForPopupsNow();
    // How many checks have run (tests wait on it).
    int ChecksRun() const { return checksRun_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void RequestCheck();
    // A won game's save was answered: see that its island unlock is offered.
    void FollowSavedGame();
    // Opens the island unlock when one is noted; true when it opened.
    static bool OpenOwedIslandUnlock();
    // Opens `type`; false (logged) when its template is not there or a
    // popup of that type is up already.
    static bool Open(PopupsManager::Type type);
    bool DailyTaskDone() const;

    int checksRun_ = 0;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
