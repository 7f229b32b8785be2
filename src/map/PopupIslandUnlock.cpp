/*
 * Stages the unlock of the island that holds the player's next game. Start empties the container
 * and leaves the building to a routine at the end of the frame; Build then adds the island,
 * darkened. The button leads to OnUnlock, which runs once and schedules everything that follows,
 * from the fireworks to the closing, as delayed calls. If Build finds no island or view to show,
 * the button still works and the popup still closes.
 */
#include "map/PopupIslandUnlock.h"

#include "content/IslandManager.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "map/Island.h"
#include "map/MainIsland.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupIslandUnlock)

void PopupIslandUnlock::Bind(FieldBinder& binder) {
    binder.Bind("background", background);
    binder.Bind("buttonClose", buttonClose);
    binder.Bind("title", title);
    binder.BindList("fireworks", fireworks);
    binder.Bind("contayner", contayner);
}

void PopupIslandUnlock::Start() {
    PopupBase::Start();
    App& app = App::Instance();
    if (app.audioManager) app.audioManager->PlaySound(AudioManager::Sounds::popup, 1.0f);
    if (buttonClose) {
        buttonClose->SetCaption(ScreenText::Localized("buttons:unlock"));
        buttonClose->AddListener([this] { OnUnlock(); });
    }
    // Each firework stays hidden until its own delayed call in OnUnlock; the entries are used
    // unchecked, so the bound list must hold no null.
    for (View* firework : fireworks) firework->SetActive(false);
    if (contayner)
        for (size_t i = 0; i < contayner->ChildCount(); ++i) View::Destroy(contayner->Child(i));
    StartRoutine([](PopupIslandUnlock* self) -> Routine {
        co_await WaitEndOfFrame();
        self->Build();
    }(this));
}

void PopupIslandUnlock::Build() {
    const App& app = App::Instance();
    if (!app.user || !app.islandManager || !contayner) return;
    // The island comes from the profile at this moment, not from the caller, so the popup has to
    // open after the progress that reached the island is in the profile.
    const IslandProperty* island =
        app.islandManager->GetCurrentIsland(app.user->GetLastNotPassedDefaultGame());
    if (!island) {
        Log::Warn("island unlock: the next game lies on no island; nothing to unlock");
        return;
    }
    if (title)
        title->SetText(
            ScreenText::Localized("popup_island:island_name_" + std::to_string(island->id)));
    const std::string path = Island::TemplatePath(island->id);
    std::unique_ptr<View> built = Templates::Main().Exists(path)
                                      ? Templates::Main().Instantiate(path, nullptr, false)
                                      : nullptr;
    if (!built) {
        Log::Warn("island unlock: no island view " + path);
        return;
    }
    View* view = contayner->AddChild(std::move(built));
    // Woken only after it is attached, so the island's components wake up already inside the
    // popup.
    view->Wake();
    instanceScript = view->GetComponent<Island>();
    if (instanceScript) {
        // The island is reached, so its data would show it in colour: it
        // starts dark here and the unlock brings the colour.
        instanceScript->SetData(*island);
        instanceScript->SetBlack(true);
        if (instanceScript->lockView) instanceScript->lockView->SetActive(false);
        instanceScript->SetScale(kScalePhone, kScalePad);
    }
    Island::ApplyGradient(background, island->gradient);
}

void PopupIslandUnlock::OnUnlock() {
    // A second run would schedule the fireworks and the closing twice, and so ask for the next
    // popup twice.
    if (unlocked_) return;
    unlocked_ = true;
    App& app = App::Instance();
    if (app.audioManager) app.audioManager->PlaySound(AudioManager::Sounds::island_unlock, 0.3f);
    if (instanceScript) instanceScript->AnimateBlackToNormal();
    if (buttonClose) buttonClose->GetView()->SetActive(false);
    for (size_t i = 0; i < fireworks.size(); ++i) {
        View* firework = fireworks[i];
        // The first three fireworks are due at 0.3, 1.3 and 2.3 seconds. A fourth would be due at
        // 3.3, after the popup's closing at 3.0, so a longer list needs a smaller gap or a later
        // close.
        Tweens::Main().DelayedCall(
            GetView(), kFirstFirework + kFireworkGap * static_cast<double>(i), [firework] {
                firework->SetActive(true);
                if (auto* burst = firework->GetComponent<ParticleEmitter>())
                    burst->Burst(kFireworkBurst);
            });
    }
    // Reloaded at once, while this popup still covers the map, instead of after the closing. The
    // lookup goes by tag, and without a map in the scene the step is skipped.
    if (View* map = Scenes::Main().FindWithTag(MainIsland::kTag))
        if (auto* island = map->GetComponent<MainIsland>()) island->Reload();
    Tweens::Main().DelayedCall(GetView(), kCloseAfter, [this] {
        App& now = App::Instance();
        if (now.eventsManager) now.eventsManager->TriggerEvent(EventsManager::CHECK_FOR_POPUPS);
        PopupsManager::RemovePopup(GetView());
    });
}

}  // namespace twinsight
