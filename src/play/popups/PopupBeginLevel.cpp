/*
 * Takes the match start popup through its stages. Awake fills in the texts and icons and gives
 * each participant a slot; Update then waits until the shown slots are ready and starts the
 * download. Its success callback starts the countdown, whose end runs StartLevel to load the play
 * scene. The flags startPreloadAvatars, downloading_ and dotAnimation tell Update which stage it
 * is in, so each must change together with the step it stands for.
 */
#include "play/popups/PopupBeginLevel.h"

#include <algorithm>
#include <cmath>

#include "content/DownloadManager.h"
#include "core/App.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "play/popups/MatchPopupText.h"
#include "play/popups/PopupBeginLevelPlayer.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupBeginLevel)

void PopupBeginLevel::Bind(FieldBinder& binder) {
    binder.Bind("levelLabel", levelLabel);
    binder.Bind("picturesLabel", picturesLabel);
    binder.Bind("differenceLabel", differenceLabel);
    binder.Bind("tournamentsLabel", tournamentsLabel);
    binder.Bind("roundsTimerLabel", roundsTimerLabel);
    binder.Bind("levelValue", levelValue);
    binder.Bind("picturesValue", picturesValue);
    binder.Bind("differenceValue", differenceValue);
    binder.Bind("roundsTimerValue", roundsTimerValue);
    binder.Bind("avatarsDownloadLabel", avatarsDownloadLabel);
    binder.Bind("timer", timer);
    binder.BindList("images", images);
    binder.BindList("differences", differences);
    binder.BindList("users", users);
}

void PopupBeginLevel::Awake() {
    if (timer) timer->SetActive(false);
    if (avatarsDownloadLabel) avatarsDownloadLabel->GetView()->SetActive(true);
    MatchPopupText::Set(levelLabel, "popup_begin_level:level");
    MatchPopupText::Set(picturesLabel, "popup_begin_level:pictures");
    MatchPopupText::Set(differenceLabel, "popup_begin_level:differences");
    MatchPopupText::Set(tournamentsLabel, "popup_begin_level:tournament");
    MatchPopupText::Set(roundsTimerLabel, "popup_begin_level:start_in");
    App& app = App::Instance();
    const Game* game = app.GetMyGame();
    // Without a game startPreloadAvatars stays false, so neither the download nor the countdown
    // begins.
    if (!game) return;
    if (levelValue)
        levelValue->SetText(MatchPopupText::LevelValue(game->id, "popup_begin_level:tutorial"));
    // "Tutorial" needs no "Level" under it.
    if (game->id == 0 && levelLabel) levelLabel->SetText("");
    const Round* first = game->rounds.empty() ? nullptr : &game->rounds.front();
    const std::size_t pictures = first ? first->levels.size() : 0;
    // The first picture of the first round stands for the whole match here; no round or no picture
    // gives 0.
    const std::size_t count = first && !first->levels.empty() ? first->levels.front().dif : 0;
    if (picturesValue) picturesValue->SetText(std::to_string(pictures));
    if (differenceValue) differenceValue->SetText(std::to_string(count));
    // Lights the first icons up to the number: 3 pictures show icons 0 to 2. A number above the
    // icons available appears only in the text.
    for (std::size_t i = 0; i < images.size(); ++i) images[i]->SetActive(i < pictures);
    for (std::size_t i = 0; i < differences.size(); ++i) differences[i]->SetActive(i < count);
    for (PopupBeginLevelPlayer* slot : users) slot->GetView()->SetActive(false);
    // Slots are filled from the end of `users`: with five slots, participant 0 gets users[4] and
    // participant 1 users[3]. Participants beyond the slots are not shown.
    std::vector<PopupBeginLevelPlayer*> slots(users.rbegin(), users.rend());
    for (std::size_t k = 0; k < app.gameOpponents.size() && k < slots.size(); ++k) {
        // An empty entry leaves its slot hidden and out of shown_, so Update does not wait for it.
        if (!app.gameOpponents[k]) continue;
        slots[k]->GetView()->SetActive(true);
        slots[k]->Init(*app.gameOpponents[k]);
        shown_.push_back(slots[k]);
    }
    startPreloadAvatars = true;
}

void PopupBeginLevel::StartDownload() {
    const Game* game = App::Instance().GetMyGame();
    if (!game) return;
    downloading_ = true;
    // The callbacks can run after this popup is gone. They hold this token and must test it before
    // touching any member through `this`.
    const Lifetime::Token alive = lifetime_.Watch();
    DownloadManager().downloadLevelZip(
        game->id, game->currentSet, game->version(),
        [this, alive](bool success, const std::string&) {
            if (alive.Expired()) return;
            downloading_ = false;
            if (!success) {
                Utils::ShowNoInternetPopup();
                return;
            }
            downloadProgress = 1.0f;
            // Stops Update from writing the waiting line, which gives way to the timer here.
            dotAnimation = false;
            countdown.Begin();
            if (timer) timer->SetActive(true);
            if (avatarsDownloadLabel) avatarsDownloadLabel->GetView()->SetActive(false);
        },
        [this, alive](float progress) {
            if (!alive.Expired()) downloadProgress = progress;
        },
        [this, alive](const std::string&) {
            // Deleted already, so fetched anew next time; no life was spent.
            if (alive.Expired()) return;
            // Set before the popup is removed, so no member is touched after that call.
            downloading_ = false;
            PopupsManager::RemovePopup(GetView());
            PopupsManager::ShowPopup(PopupsManager::Type::PopupError, {{"type", "LevelNotLoaded"}});
        });
}

void PopupBeginLevel::Update() {
    const float dt = static_cast<float>(GameTime::Main().DeltaTime());
    if (startPreloadAvatars) {
        // Every slot waits for its avatar attempt, so no slot pops in late.
        const bool ready = std::all_of(shown_.begin(), shown_.end(),
                                       [](PopupBeginLevelPlayer* slot) { return slot->ready; });
        // With no slots shown this is true at once and the download starts on the first update.
        if (ready) {
            // Cleared first, so the download starts only once.
            startPreloadAvatars = false;
            StartDownload();
        }
    }
    if (dotAnimation) {
        startDotsValue += dt;
        int s = static_cast<int>(std::floor(std::fmod(startDotsValue, 60.0f)));
        // Each of the three phases lasts a second, then the cycle starts over.
        if (s > 2) {
            startDotsValue = 0;
            s = 0;
        }
        // The endings are padded to three characters for each phase. The percentage is cut, not
        // rounded: 0.427 shows 42%.
        std::string line = ScreenText::Localized("popup_begin_level:opponents") +
                           (s == 0 ? "..." : (s == 1 ? ".. " : ".  "));
        // A slow archive shows how far it got.
        if (downloading_ && downloadProgress > 0 && downloadProgress < 1)
            line += " " + std::to_string(static_cast<int>(downloadProgress * 100)) + "%";
        if (avatarsDownloadLabel) avatarsDownloadLabel->SetText(line);
    }
    // Called on every frame, but it does nothing until the download's success calls Begin.
    countdown.Step(dt, roundsTimerValue, [this] { StartRoutine(StartLevel()); });
}

Routine PopupBeginLevel::StartLevel() {
    // Leaves the popup up for half a second after the countdown's last number before the scene
    // changes.
    co_await WaitSeconds(0.5);
    PopupsManager::RemovePopup(GetView(), 1.0f);
    Scenes::Main().Load("Game");
}

}  // namespace twinsight
