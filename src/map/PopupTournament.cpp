/*
 * Shows the standings of the player's current tournament and, beside them, a prize still waiting
 * in the profile. Start resets the view, then begins the database read and looks for a prize; the
 * two run independently, so a prize can be collected whatever the read brings. The preloader
 * covers the read and is closed by FinishRead, or by the read's callback itself when the popup has
 * already gone. Collect hands the prize held in firstPrize to the profile as a single claim, and
 * Update keeps the countdown running.
 */
#include "map/PopupTournament.h"

#include "core/App.h"
#include "core/AudioManager.h"
#include "core/CountdownText.h"
#include "core/Utils.h"
#include "map/TournamentOpponentCell.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "stats/StandardEvents.h"
#include "tournaments/TournamentManager.h"
#include "tournaments/TournamentStandings.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupTournament)

void PopupTournament::Bind(FieldBinder& binder) {
    binder.Bind("contayner", contayner);
    binder.Bind("title", title);
    binder.Bind("scrollTitle", scrollTitle);
    binder.Bind("rewardView", rewardView);
    binder.Bind("rewardLabel", rewardLabel);
    binder.Bind("rewardValue", rewardValue);
    binder.Bind("rewardIcon", rewardIcon);
    binder.Bind("placeValue", placeValue);
    binder.Bind("timerValue", timerValue);
    binder.Bind("butttonCollect", butttonCollect);
    binder.Bind("butttonCollectLabel", butttonCollectLabel);
    binder.Bind("butttonClose", butttonClose);
    binder.Bind("scroll", scroll);
}

void PopupTournament::Start() {
    PopupBase::Start();
    if (title) title->SetText(ScreenText::Localized("popup_tournament:title"));
    if (scrollTitle) scrollTitle->SetText(ScreenText::Localized("popup_tournament:scroll_title_1"));
    if (butttonCollectLabel)
        butttonCollectLabel->SetText(ScreenText::Localized("buttons:continue"));
    if (butttonCollect) butttonCollect->AddListener([this] { Collect(); });
    if (butttonClose) butttonClose->AddListener([this] { PopupsManager::RemovePopup(GetView()); });
    if (contayner)
        for (size_t i = 0; i < contayner->ChildCount(); ++i) View::Destroy(contayner->Child(i));
    // The dash stays as the place when the player is not among the participants or nothing could
    // be read.
    if (placeValue) placeValue->SetText("-");
    if (butttonCollect) butttonCollect->GetView()->SetActive(false);
    if (rewardView) rewardView->SetActive(false);
    // Without a connection the popup stops here, with no prize offered and no preloader opened;
    // the buttons are already wired above, so it can still be closed.
    if (!Utils::IsHasInternet(true)) return;
    ReadStandings();
    CheckPrize();
    PopupsManager::ShowPopup(PopupsManager::Type::PopupPreloader);
}

void PopupTournament::OnDestroy() {
    // Ending the lifetime expires the token held by a read still in flight, so its callback does
    // not touch the destroyed popup.
    lifetime_.End();
    PopupBase::OnDestroy();
}

void PopupTournament::ReadStandings() {
    const App& app = App::Instance();
    const std::string id = app.user ? app.user->current_tournament : std::string();
    const DatabaseReference node = TournamentManager::Node(id);
    if (!node.IsValid()) {
        // No tournament yet: nothing to read, and the preloader opened after
        // this still closes.
        StartRoutine([](PopupTournament* self) -> Routine {
            co_await NextFrame();
            self->FinishRead();
        }(this));
        return;
    }
    Lifetime::Token alive = lifetime_.Watch();
    // The callback may run after the popup is gone, so the token has to be checked before any use
    // of this. The preloader is a popup of its own and must be removed even then, or it would stay
    // over the screen.
    node.GetValue([this, alive](const CloudResult& result, const DataSnapshot& snapshot) {
        if (alive.Expired()) {
            PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
            return;
        }
        // A failed read and a snapshot without standings both end as an empty optional; only the
        // failed read is logged, further down.
        auto standings =
            result.Succeeded() ? TournamentStandings::FromSnapshot(snapshot) : std::nullopt;
        if (standings) {
            endTournamentUnix = standings->expire;
            users = std::move(standings->users);
            const App& now = App::Instance();
            const std::string own = now.user ? now.user->uuid : std::string();
            for (size_t i = 0; i < users.size() && contayner; ++i) {
                // Places are shown from 1 while the list counts from 0, so the participant at
                // index 4 reads "5".
                if (users[i].uuid == own && placeValue) placeValue->SetText(std::to_string(i + 1));
                std::unique_ptr<View> row =
                    Templates::Main().Instantiate(TournamentOpponentCell::kTemplate);
                auto* cell = row ? row->GetComponent<TournamentOpponentCell>() : nullptr;
                if (!cell) continue;
                // The cell pointer is taken before the row is moved into the container; the move
                // hands over ownership and the view itself stays where it is, so the pointer
                // remains usable for SetUser.
                contayner->AddChild(std::move(row));
                cell->SetUser(users[i], static_cast<int>(i));
            }
            if (scroll) {
                scroll->RebuildLayout();
                scroll->SetNormalizedPosition(1.0f);
            }
        } else if (!result.Succeeded()) {
            Log::Warn("tournament popup: reading the standings " + result.Describe());
        }
        // Reached with or without standings, so the preloader closes after a failed read too.
        FinishRead();
    });
}

void PopupTournament::FinishRead() {
    read_ = true;
    PopupsManager::RemovePopup(PopupsManager::Type::PopupPreloader);
}

// Picks the first prize in the profile that has no claim under way and holds a copy of it in
// firstPrize. Prizes whose claim is still unanswered are passed over, so reopening the popup does
// not offer them again.
void PopupTournament::CheckPrize() {
    const App& app = App::Instance();
    firstPrize.reset();
    if (app.user)
        for (const TournamentPrize& prize : app.user->tournament_prizes)
            if (!app.user->ClaimUnderWay(User::TournamentPrizeClaim(prize.key))) {
                firstPrize = prize;
                break;
            }
    if (!firstPrize) return;
    const auto [kind, amount] = firstPrize->GetPrize();
    if (butttonCollect) butttonCollect->GetView()->SetActive(true);
    if (rewardView) rewardView->SetActive(true);
    if (rewardLabel) rewardLabel->SetText(ScreenText::Localized("popup_tournament:reward_hint"));
    if (rewardValue) rewardValue->SetText("+" + std::to_string(amount));
    if (scrollTitle) scrollTitle->SetText(ScreenText::Localized("popup_tournament:scroll_title_2"));
    // A prize of zero keeps its collect button, since collecting is what removes it from the
    // profile; only the icon is left as it was.
    if (amount == 0 || !rewardIcon) return;
    if (kind == "coins")
        rewardIcon->SetSprite(TournamentOpponentCell::CoinsSprite(0));
    else if (const std::string sprite = TournamentOpponentCell::BoosterSprite(kind);
             !sprite.empty())
        rewardIcon->SetSprite(sprite);
}

void PopupTournament::Collect() {
    App& app = App::Instance();
    // The prize view is put away before any check, so the popup returns to its plain state even
    // when there turns out to be nothing to claim.
    if (scrollTitle) scrollTitle->SetText(ScreenText::Localized("popup_tournament:scroll_title_1"));
    if (butttonCollect) butttonCollect->GetView()->SetActive(false);
    if (rewardView) rewardView->SetActive(false);
    if (!firstPrize || !app.user) return;
    // Copied before the reset, which destroys the value held by the optional. With firstPrize
    // empty, a second press returns at the check above.
    const TournamentPrize prize = *firstPrize;
    firstPrize.reset();
    // Asked again because a claim for the same key may have started elsewhere since CheckPrize
    // chose this prize.
    if (app.user->ClaimUnderWay(User::TournamentPrizeClaim(prize.key))) return;
    const auto prizeOf = prize.GetPrize();
    const std::string kind = prizeOf.first;
    const auto amount = prizeOf.second;
    const std::string key = prize.key;
    const auto booster = Utils::ParseEnum(kind, Boosters::Type::none);
    const bool isBooster = booster == Boosters::Type::hint || booster == Boosters::Type::radar ||
                           booster == Boosters::Type::frozen;
    // The grant and the prize's removal are one write, made only while the
    // stored record still holds the prize. A prize of nothing, of a negative
    // amount or of a kind the game does not know is removed and grants
    // nothing.
    User::Grant grant;
    if (amount < 0) {
        Log::Warn("tournament prize " + key + ": a negative amount is not granted");
    } else if (amount != 0 && kind == "coins") {
        if (app.audioManager) app.audioManager->PlaySound(AudioManager::Sounds::coins_sound, 0.3f);
        grant.coins = amount;
    } else if (amount != 0 && isBooster && kind == Utils::EnumToString(booster)) {
        // The parsed booster has to turn back into exactly the same text, so a kind that merely
        // parses to a booster without being its name grants nothing.
        grant.boosters = {{booster, amount}};
    }
    // The claim is sent even with an empty grant, so that a worthless prize leaves the profile.
    // The callback captures copies and not the popup, which may be closed before the answer
    // arrives.
    app.user->ClaimTournamentPrize(key, grant, [key, kind, amount, grant](bool stored) {
        if (!stored) {
            Log::Info("tournament prize " + key + ": not granted");
            return;
        }
        if (!grant.boosters.empty())
            StandardEvents::ItemAcquired(false, "tournament", amount, kind);
    });
}

void PopupTournament::Update() {
    if (!timerValue) return;
    // Until the standings arrive the end time is 0, which lies in the past, so the timer shows
    // zeros.
    const std::int64_t remaining = endTournamentUnix - App::Instance().serverTime();
    timerValue->SetText(remaining > 0 ? CountdownText::Hours(remaining) : "00h : 00m : 00s");
}

}  // namespace twinsight
