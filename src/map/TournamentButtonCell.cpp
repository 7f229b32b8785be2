/*
 * Fills one row of the standings from a participant, with every bound element optional: a null one
 * is skipped and the others still get their content.
 */
#include "map/TournamentButtonCell.h"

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

TS_REGISTER_COMPONENT(TournamentButtonCell)

void TournamentButtonCell::Bind(FieldBinder& binder) {
    binder.Bind("bg", bg);
    binder.Bind("stars", stars);
    binder.Bind("place", place);
    binder.Bind("username", username);
    binder.Bind("avatar", avatar);
}

void TournamentButtonCell::SetUser(const TournamentUser& user, int index) {
    const App& app = App::Instance();
    if (username) username->SetText(user.name);
    if (stars) stars->SetText(std::to_string(user.Stars()));
    if (place) place->SetText(std::to_string(index + 1));
    // Own-row check by uuid; with no user loaded, no row counts as own. The sprite is set in both
    // cases, so a row filled again for someone else loses the own-row look.
    const bool own = app.user && user.uuid == app.user->uuid;
    if (bg) bg->SetSprite(own ? kOwnRowSprite : kRowSprite);
    if (avatar)
        if (auto* remote = avatar->GetView()->GetComponent<RemoteAvatar>()) remote->Load(user.img);
}

}  // namespace twinsight
