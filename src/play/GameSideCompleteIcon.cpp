/*
 * Flashes a badge through the alpha of its images alone, so the view stays active to hear the
 * event and run the timed routine; it listens only while enabled.
 */
#include "play/GameSideCompleteIcon.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(GameSideCompleteIcon)

namespace {
void SetAlpha(View* view, float alpha) {
    std::vector<Image*> images;
    view->GetComponentsInChildren(images);
    for (Image* image : images) image->SetAlpha(alpha);
}
}  // namespace

void GameSideCompleteIcon::Awake() {
    SetAlpha(GetView(), 0);
}

void GameSideCompleteIcon::OnEnable() {
    subscriptions_.emplace_back(*App::Instance().eventsManager,
                                EventsManager::SHOW_COMPLETE_LEVEL_ICON, this,
                                &GameSideCompleteIcon::OnShow);
}

void GameSideCompleteIcon::OnDisable() {
    subscriptions_.clear();
}

void GameSideCompleteIcon::OnShow() {
    // A repeat restarts the wait: events at 0 s and 1 s light the badge at 2.5 s, not at 1.5 s.
    StopAllRoutines();
    StartRoutine(Flash());
}

Routine GameSideCompleteIcon::Flash() {
    // A run stopped midway may have left the badge lit.
    SetAlpha(GetView(), 0);
    co_await WaitSeconds(1.5);
    SetAlpha(GetView(), 1);
    co_await WaitSeconds(2.0);
    SetAlpha(GetView(), 0);
}

}  // namespace twinsight
