/*
 * Drives one booster button: its icon, its count or price, and what a press does. A press goes
 * first to a waiting closeTutorial; otherwise freeze and radar open popups, while a hint is aimed
 * at a zone, paid for through BoosterPayment and applied after a delay by UseHint. From aiming
 * until the hint is applied or the payment fails, the zone's id stays in hintsInFlight_, so
 * another press cannot pay for the same difference.
 */
#include "play/BoosterView.h"

#include <algorithm>

#include "content/BoosterPrice.h"
#include "content/Config.h"
#include "content/DailyEventsType.h"
#include "core/App.h"
#include "core/AudioManager.h"
#include "core/EventsManager.h"
#include "core/Utils.h"
#include "match/Game.h"
#include "match/GameOpponent.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Prefs.h"
#include "play/BoosterPayment.h"
#include "play/DifferenceShape.h"
#include "play/GameSide.h"
#include "play/tutorial/PopupTutorialBoosters.h"
#include "profile/User.h"
#include "ui/ActiveTags.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(BoosterView)

void BoosterView::Bind(FieldBinder& binder) {
    binder.Bind("boosterIcon", boosterIcon);
    binder.Bind("currencyPrice", currencyPrice);
    binder.Bind("currencyIcon", currencyIcon);
    binder.Bind("button", button);
    binder.Bind("arrows", arrows);
}

bool BoosterView::Configure(const nlohmann::json& properties, std::string& error) {
    std::string name;
    if (!JsonProps::Text(properties, "booster", name, error)) return false;
    // An empty name leaves the type as it was.
    if (!name.empty()) type = Utils::ParseEnum(name, Boosters::Type::hint);
    return true;
}

void BoosterView::Awake() {
    // BoosterCopy finds the buttons by this tag.
    GetView()->SetTag(kTag);
    if (button) button->AddListener([this] { OnPress(); });
}

void BoosterView::Start() {
    const Game* game = App::Instance().GetMyGame();
    // In the game with id 0 only the hint button stays; the other kinds hide themselves.
    if (game && game->id == 0 && type != Boosters::Type::hint) GetView()->SetActive(false);
    if (arrows) arrows->SetActive(false);
    UpdateIcon();
}

void BoosterView::OnEnable() {
    EventsManager& events = *App::Instance().eventsManager;
    subscriptions_.emplace_back(events, EventsManager::ON_UPDATE_BOOSTERS, this,
                                &BoosterView::UpdateLabel);
    subscriptions_.emplace_back(events, EventsManager::FIND_DIFFERENCE, this, &BoosterView::OnFind);
    // Updates sent while the button was disabled went unheard, so the label is refreshed at once.
    UpdateLabel();
}

void BoosterView::OnDisable() {
    subscriptions_.clear();
}

void BoosterView::UpdateIcon() {
    if (boosterIcon) {
        switch (type) {
            case Boosters::Type::frozen:
                boosterIcon->SetSprite("Images/Game/boosters/frozen@2x");
                break;
            case Boosters::Type::radar:
                boosterIcon->SetSprite("Images/Game/boosters/radar@2x");
                break;
            case Boosters::Type::hint:
                boosterIcon->SetSprite("Images/Game/boosters/hint@2x");
                break;
            default:
                break;
        }
    }
    UpdateLabel();
}

void BoosterView::UpdateLabel() {
    App& app = App::Instance();
    const std::int32_t count = app.user->boosters.GetCount(type);
    // With 3 in stock the label reads "3" and the currency icon is hidden; with none and a price
    // of 100 it reads "100" beside the icon.
    if (count <= 0) {
        const std::int32_t price = app.config->boosterPrice.GetPrice(type);
        if (currencyPrice) currencyPrice->SetText(std::to_string(price));
        if (currencyIcon) currencyIcon->GetView()->SetActive(true);
    } else {
        if (currencyPrice) currencyPrice->SetText(std::to_string(count));
        if (currencyIcon) currencyIcon->GetView()->SetActive(false);
    }
}

void BoosterView::OnFind() {
    if (type != Boosters::Type::hint || !arrows) return;
    const Game* game = App::Instance().GetMyGame();
    const Level* level = game ? game->GetCurrentLevel() : nullptr;
    // The arrows draw the eye to the hint when one difference is left: with dif at 5 and 4 passed,
    // 5 - 4 is 1. A level is found only through a game, so game is not null once level has been
    // tested.
    const bool show = level && game->IfEndCurrentRoundAndCurrentLevel() &&
                      level->dif - level->GetPassedDifferencesCount() == 1;
    arrows->SetActive(show);
}

// Picks the first zone that is neither found nor already aimed at, or null. Reading the right side
// is enough for hints, because UseHint marks the zone on both sides under one id.
DifferenceShape* BoosterView::GetNotFundedDifference() const {
    View* right = ActiveTags::Find(GameSide::kRightTag);
    GameSide* side = right ? right->GetComponent<GameSide>() : nullptr;
    if (!side) return nullptr;
    for (DifferenceShape* zone : side->differences) {
        if (zone->finded) continue;
        if (std::find(hintsInFlight_.begin(), hintsInFlight_.end(), zone->id) !=
            hintsInFlight_.end())
            continue;
        return zone;
    }
    return nullptr;
}

void BoosterView::OnPress() {
    App& app = App::Instance();
    app.audioManager->PlaySound(AudioManager::Sounds::tap_sound, 1.0f);
    if (closeTutorial) {
        // Moved out and cleared before the call, so a further press cannot run it twice. No member
        // is touched after close(), which leaves it free to remove this button.
        auto close = std::move(closeTutorial);
        closeTutorial = nullptr;
        close();
        return;
    }
    const std::string preference = PopupTutorialBoosters::PreferenceKey(type);
    if (type == Boosters::Type::frozen) {
        // A stored 0, which is also the default, brings the tutorial popup first; any other value
        // goes straight to the freeze popup. The key depends on the type, so radar keeps its own.
        if (Prefs::Instance().GetInt(preference, 0) == 0)
            PopupsManager::ShowPopup(PopupsManager::Type::PopupTutorialBoosters,
                                     {{"type", Utils::EnumToString(type)}});
        else
            PopupsManager::ShowPopup(PopupsManager::Type::PopupTutorialFrozen);
        return;
    }
    GameOpponent* me = app.FindOpponent(app.user->uuid);
    // Radar and hint are refused while the player is frozen or has no entry in the match; the
    // freeze booster has already been dealt with above.
    if (!me || me->frozen != 0) return;
    if (type == Boosters::Type::radar) {
        if (Prefs::Instance().GetInt(preference, 0) == 0)
            PopupsManager::ShowPopup(PopupsManager::Type::PopupTutorialBoosters,
                                     {{"type", Utils::EnumToString(type)}});
        else
            PopupsManager::ShowPopup(PopupsManager::Type::PopupTutorialRadar);
        return;
    }
    if (type == Boosters::Type::hint) PressHint();
}

void BoosterView::PressHint() {
    // Aimed before paying: with every zone found or already aimed at, the
    // press is free and does nothing.
    DifferenceShape* zone = GetNotFundedDifference();
    if (!zone) return;
    // The callbacks get plain values rather than the zone, which may be gone by the time the
    // payment answers.
    const int id = zone->id;
    const Vec3 target = zone->GetView()->WorldPosition();
    const Game* game = App::Instance().GetMyGame();
    const int level = game ? game->currentLevel : -1;
    // Must come before Pay, which can call unpaid at once when there is no connection: added
    // afterwards, the id would stay in the list and the zone could not be aimed at again.
    hintsInFlight_.push_back(id);
    BoosterPayment::Pay(
        Boosters::Type::hint,
        [this, alive = lifetime_.Watch(), id, target, level](std::int32_t price) {
            // The button may be destroyed while the payment is pending, so this is tested before
            // any member is used.
            if (alive.Expired()) return;
            Payload payload{{"boosterPosition", GetView()->WorldPosition()},
                            {"boosterPrice", price},
                            {"targetPosition", std::optional<Vec3>(target)},
                            {"booster", std::string("hint")}};
            // The payload lives only for this call, so a listener has to copy what it needs later,
            // as the flights do with the price and positions.
            App::Instance().eventsManager->TriggerEvent(EventsManager::USER_USE_BOOSTER, &payload);
            StartRoutine(UseHint(0.5f, id, level));
        },
        [this, alive = lifetime_.Watch(), id] {
            if (alive.Expired()) return;
            // Lets the zone go, so the next press can aim at it again.
            hintsInFlight_.erase(std::remove(hintsInFlight_.begin(), hintsInFlight_.end(), id),
                                 hintsInFlight_.end());
        });
}

Routine BoosterView::UseHint(float delay, int id, int level) {
    co_await WaitSeconds(delay);
    // Released before the checks below, so that none of the early exits leaves the id held.
    hintsInFlight_.erase(std::remove(hintsInFlight_.begin(), hintsInFlight_.end(), id),
                         hintsInFlight_.end());
    App& app = App::Instance();
    Game* game = app.GetMyGame();
    // The level may have changed during the payment or the delay, and an id taken on one level
    // must not mark a difference on another.
    if (!game || game->currentLevel != level) co_return;
    Level* current = game->GetCurrentLevel();
    GameDifference* difference = current ? current->GetDifference(id) : nullptr;
    // The difference may have been found in the meantime; it is then neither marked nor counted as
    // a hint used.
    if (!difference || difference->finded) co_return;
    game->statistics.booster_usage.hint += 1;
    if (Round* round = game->GetCurrentRound()) round->statistics.booster_usage.hint += 1;
    // The zones learn of the find through the controller's found animation.
    for (View* sideView :
         {ActiveTags::Find(GameSide::kRightTag), ActiveTags::Find(GameSide::kLeftTag)}) {
        GameSide* side = sideView ? sideView->GetComponent<GameSide>() : nullptr;
        // The id has already left hintsInFlight_, so this mark is what keeps a press before the
        // animation from aiming at the same zone.
        if (DifferenceShape* zone = side ? side->FindZone(id) : nullptr) zone->finded = true;
    }
    game->SetDifferenceFindedInCurrentRoundAndLevel(id);
    app.user->SaveDailyEvent(CONFIG::DailyEventsType::use_x_hints, 1);
}

}  // namespace twinsight
