/*
 * Builds the map's central island from the player's progress and paints the background to match.
 * Each enable calls Reload, which clears the old view, picks an island, sets the name plate, then
 * instantiates the island's template, or the coming-soon one when there is no current island. The
 * Island component on the new view does the locking and scaling; this class keeps a pointer to it
 * in shown_.
 */
#include "map/MainIsland.h"

#include "content/IslandManager.h"
#include "core/App.h"
#include "map/Island.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/services/Log.h"
#include "platform/services/Prefs.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(MainIsland)

namespace {
// The coming-soon sky: the family's own two colours.
const IslandGradient kLastGradient{"#C3FF74", "#55A9FF"};
// A slow bob that keeps the island alive on the map.
constexpr float kBobHeight = 12.0f;
constexpr double kBobSeconds = 2.2;
}  // namespace

void MainIsland::Bind(FieldBinder& binder) {
    binder.Bind("islandButton", islandButton);
    binder.Bind("contayner", contayner);
    binder.Bind("islandName", islandName);
}

void MainIsland::OnEnable() {
    if (islandButton && !wired_) {
        wired_ = true;
        islandButton->AddListener(
            [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupIslands); });
    }
    Reload();
}

void MainIsland::Reload() {
    if (!contayner) return;
    // Destroyed children stay in the list until the frame ends, so the count holds still and a
    // rising index reaches each of them.
    for (size_t i = 0; i < contayner->ChildCount(); ++i) View::Destroy(contayner->Child(i));
    // A destroyed view lingers until the end of the frame: keep it out of sight.
    for (size_t i = 0; i < contayner->ChildCount(); ++i) contayner->Child(i)->SetActive(false);
    // Cleared before the early returns below, so Shown() gives null rather than a component of a
    // destroyed view.
    shown_ = nullptr;

    App& app = App::Instance();
    if (!app.user || !app.islandManager) return;
    const std::int32_t a = app.user->GetLastNotPassedDefaultGame();
    const IslandProperty* island = app.islandManager->GetCurrentIsland(a);
    // If a new island begins at game 20 and a is 20, the lookup for game 19 finds the island just
    // finished. Should that lookup fail, the current island stays. Past the last island the flag
    // has no effect here.
    if (island && Prefs::Instance().GetString("openIsland", "false") == "true") {
        // The unlock popup has not run yet: stay on the island just finished.
        if (const IslandProperty* finished = app.islandManager->GetCurrentIsland(a - 1))
            island = finished;
    }
    if (islandName) {
        // The plate is the label's parent, so hiding the parent takes both away; the label must
        // have one.
        islandName->GetView()->Parent()->SetActive(island != nullptr);
        if (island)
            islandName->SetText(
                ScreenText::Localized("popup_island:island_name_" + std::to_string(island->id)));
    }
    // May stay null when the scene has no tagged background; ApplyGradient then does nothing.
    Gradient* background = nullptr;
    if (View* back = Scenes::Main().FindWithTag(kBackgroundTag))
        background = back->GetComponent<Gradient>();

    const std::string path = island ? Island::TemplatePath(island->id) : Island::kLastTemplate;
    if (!Templates::Main().Exists(path)) {
        Log::Warn("map: no island view " + path + "; the map shows no island");
        // Without its template an island leaves the background as it was, but the coming-soon sky
        // needs no view and is still painted.
        if (!island) Island::ApplyGradient(background, kLastGradient);
        return;
    }
    std::unique_ptr<View> built = Templates::Main().Instantiate(path, nullptr, false);
    if (!built) return;
    View* view = contayner->AddChild(std::move(built));
    view->Wake();
    shown_ = view->GetComponent<Island>();
    if (shown_ && island) {
        shown_->SetData(*island);
        shown_->SetScale(kScalePhone, kScalePad);
    } else if (shown_) {
        // The coming-soon view stands for no island, so it gets a size but no SetData, and its
        // tint and lock stay as the template has them.
        shown_->SetScale(kScalePhone, kScalePad);
    }
    Island::ApplyGradient(background, island ? island->gradient : kLastGradient);
    // The endless bob belongs to this one view, so each Reload starts a new one.
    Tweens::Main()
        .MoveBy(view, {0, kBobHeight, 0}, kBobSeconds)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, Tween::Loop::PingPong);
}

}  // namespace twinsight
