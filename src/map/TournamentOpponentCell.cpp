/*
 * Turns a participant and a list position into a finished popup row. SetUser derives the place
 * first, and the medal, the border and the prize all follow from it. The prize icons come from the
 * two static sprite helpers, while the amounts come from the app's configured rewards.
 */
#include "map/TournamentOpponentCell.h"

#include "content/Config.h"
#include "core/App.h"
#include "map/RemoteAvatar.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "profile/User.h"
#include "tournaments/TournamentUser.h"

namespace twinsight {

TS_REGISTER_COMPONENT(TournamentOpponentCell)

namespace {
// Places 1 to this one show a medal image instead of a number; SetUser builds the sprite name from
// the place, so each of them needs its own medal and border image.
constexpr int kMedalPlaces = 3;
}  // namespace

void TournamentOpponentCell::Bind(FieldBinder& binder) {
    binder.Bind("placeImage", placeImage);
    binder.Bind("placeNumber", placeNumber);
    binder.Bind("avatar", avatar);
    binder.Bind("userName", userName);
    binder.Bind("stars", stars);
    binder.Bind("prizeCoins", prizeCoins);
    binder.Bind("prizeCoinsValue", prizeCoinsValue);
    binder.Bind("prizeBooster", prizeBooster);
    binder.Bind("prizeBoosterValue", prizeBoosterValue);
    binder.Bind("coloredBorder", coloredBorder);
}

// Chosen by place alone, not by the amount: place 1 gives coins1000, place 2 coins500, and every
// other place coins250, whatever number is written beside it.
std::string TournamentOpponentCell::CoinsSprite(int place) {
    const char* name = place == 1 ? "coins1000@2x" : place == 2 ? "coins500@2x" : "coins250@2x";
    return std::string(kFolder) + "Coins/" + name;
}

// The empty result is also SetUser's test for a kind it cannot draw: such a prize is passed over
// and leaves the booster slot as it was.
std::string TournamentOpponentCell::BoosterSprite(const std::string& kind) {
    if (kind == "hint") return std::string(kFolder) + "Boosters/magnifier@2x";
    if (kind == "radar") return std::string(kFolder) + "Boosters/radarIcon@2x";
    if (kind == "frozen") return std::string(kFolder) + "Boosters/snow@2x";
    return "";
}

void TournamentOpponentCell::SetUser(const TournamentUser& user, int index) {
    const App& app = App::Instance();
    const int place = index + 1;
    if (userName) userName->SetText(user.name);
    if (stars) stars->SetText(std::to_string(user.Stars()));
    const bool medal = place <= kMedalPlaces;
    // Number and medal exclude each other, and both are switched on every call so that a refilled
    // row changes over correctly. At index 2 the medal for place 3 shows; at index 3 the number 4
    // does.
    if (placeNumber) {
        placeNumber->GetView()->SetActive(!medal);
        placeNumber->SetText(std::to_string(place));
    }
    if (placeImage) {
        placeImage->GetView()->SetActive(medal);
        if (medal)
            placeImage->SetSprite(std::string(kFolder) + "medal" + std::to_string(place) + "@2x");
    }
    // Place 2 gives "2Pl@2x"; from place 4 on, all rows share "4Place@2x".
    if (coloredBorder)
        coloredBorder->SetSprite(std::string(kFolder) +
                                 (medal ? std::to_string(place) + "Pl@2x" : "4Place@2x"));
    // Both prize slots start hidden and only the loop below shows them, so a place without a
    // prize, or a missing config, leaves none from an earlier fill.
    if (prizeCoins) prizeCoins->SetActive(false);
    if (prizeBooster) prizeBooster->SetActive(false);
    if (app.user && user.uuid == app.user->uuid)
        if (Image* own = GetView()->GetComponent<Image>())
            own->SetSprite(std::string(kFolder) + "2@2x");
    if (app.config) {
        for (const auto& [kind, amount] : app.config->tournament_rewards.GetPrize(place)) {
            // A zero amount must not reach the branches below, which would show the slot with a 0.
            if (amount == 0) continue;
            if (kind == "coins") {
                if (prizeCoins) {
                    prizeCoins->SetActive(true);
                    if (Image* icon = prizeCoins->GetComponent<Image>())
                        icon->SetSprite(CoinsSprite(place));
                }
                if (prizeCoinsValue) prizeCoinsValue->SetText(std::to_string(amount));
            } else if (!BoosterSprite(kind).empty()) {
                // One booster slot: of several boosters the last one shows.
                if (prizeBooster) {
                    prizeBooster->SetActive(true);
                    if (Image* icon = prizeBooster->GetComponent<Image>())
                        icon->SetSprite(BoosterSprite(kind));
                }
                if (prizeBoosterValue) prizeBoosterValue->SetText("x" + std::to_string(amount));
            }
        }
    }
    if (avatar)
        if (auto* remote = avatar->GetView()->GetComponent<RemoteAvatar>()) remote->Load(user.img);
}

}  // namespace twinsight
