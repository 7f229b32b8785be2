/*
 * Keeps a live leaderboard on the map: the first three participants on a podium, the others as
 * rows of a scrolling list, with a countdown to the end. Start resolves the tournament's node,
 * attaches a listener and also reads the value once; both answers go through ParseTournament,
 * which rebuilds the display from the snapshot. Rows are reused between updates and tracked in
 * rows_, which must match the live cells because Update visits them each frame to hide those
 * outside the window. Callbacks check a lifetime token that OnDestroy ends.
 */
#include "map/TournamentButton.h"

#include <cstdio>

#include "core/App.h"
#include "core/CountdownText.h"
#include "map/RemoteAvatar.h"
#include "map/TournamentButtonCell.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/Affine.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/ScrollView.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "tournaments/TournamentManager.h"
#include "tournaments/TournamentStandings.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(TournamentButton)

namespace {
// The podium's three places are not rows of the list.
constexpr int kPodium = 3;

// "%g" drops trailing zeros, so 0.5 is logged as "0.5", where std::to_string would give
// "0.500000".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
}  // namespace

void TournamentButton::Bind(FieldBinder& binder) {
    binder.Bind("player_1_name", player_1_name);
    binder.Bind("player_1_stars", player_1_stars);
    binder.Bind("player_1_avatar", player_1_avatar);
    binder.Bind("player_2_name", player_2_name);
    binder.Bind("player_2_stars", player_2_stars);
    binder.Bind("player_2_avatar", player_2_avatar);
    binder.Bind("player_3_name", player_3_name);
    binder.Bind("player_3_stars", player_3_stars);
    binder.Bind("player_3_avatar", player_3_avatar);
    binder.Bind("buttonBottom", buttonBottom);
    binder.Bind("buttonStar", buttonStar);
    binder.Bind("title", title);
    binder.Bind("timer", timer);
    binder.Bind("contayner", contayner);
    binder.Bind("bg", bg);
    binder.Bind("scrollView", scrollView);
}

void TournamentButton::Start() {
    if (title) title->SetText(ScreenText::Localized("tournament_leaderboard:title"));
    if (buttonBottom) buttonBottom->SetCaption(ScreenText::Localized("tournament_leaderboard:all"));
    for (Button* button : {buttonStar, buttonBottom})
        if (button)
            button->AddListener(
                [] { PopupsManager::ShowPopup(PopupsManager::Type::PopupTournament); });
    ClearRows();
    // The background stays hidden until a snapshot with standings arrives, and for good when the
    // player has no tournament.
    if (bg) bg->SetActive(false);
    const App& app = App::Instance();
    if (!app.user || app.user->current_tournament.empty()) return;
    node_ = TournamentManager::Node(app.user->current_tournament);
    if (!node_.IsValid()) {
        Log::Warn("tournament standings: \"" + app.user->current_tournament +
                  "\" names no tournament node");
        return;
    }
    Listen();
    Lifetime::Token alive = lifetime_.Watch();
    node_.GetValue([this, alive](const CloudResult& read, const DataSnapshot& snapshot) {
        // A failed or empty single read is dropped quietly, leaving the display to the listener.
        if (alive.Expired() || !read.Succeeded() || !snapshot.Exists()) return;
        ParseTournament(snapshot);
    });
}

void TournamentButton::Listen() {
    Lifetime::Token alive = lifetime_.Watch();
    listener_ = node_.AddValueChangedListener(
        [this, alive](const CloudResult& result, const DataSnapshot& snapshot) {
            if (alive.Expired()) return;
            if (result.Succeeded()) {
                ParseTournament(snapshot);
                return;
            }
            // The listener ends with its failure; the standings shown stay.
            listener_ = 0;
            Log::Warn("tournament standings: the listener stopped (" + result.Describe() +
                      "); listening again in " + Number(kRelistenSeconds) + " s");
            // The panel is passed as a parameter because a coroutine keeps its parameters in its
            // own frame, whereas captures would die with the temporary lambda at the first
            // suspension.
            StartRoutine([](TournamentButton* self) -> Routine {
                co_await WaitRealSeconds(kRelistenSeconds);
                ++self->relistens_;
                self->Listen();
            }(this));
        });
}

void TournamentButton::OnDestroy() {
    lifetime_.End();
    // An id of 0 means no listener is attached: either none was added or the last one ended by
    // failing, and there is nothing to remove.
    if (listener_ != 0) node_.RemoveValueChangedListener(listener_);
    listener_ = 0;
}

void TournamentButton::ClearRows() {
    // The pointers are forgotten before their views are destroyed, so CullRows cannot reach a dead
    // cell.
    rows_.clear();
    if (!contayner) return;
    for (size_t i = 0; i < contayner->ChildCount(); ++i) {
        contayner->Child(i)->SetActive(false);
        View::Destroy(contayner->Child(i));
    }
}

// Returns the existing cell of a slot or appends a new one from the template. Reuse spares
// rebuilding the list at every change of the standings. A null result means the template gave no
// usable cell, and the caller skips that place.
TournamentButtonCell* TournamentButton::RowAt(int p, size_t slot) {
    if (slot < rows_.size()) return rows_[slot];
    std::unique_ptr<View> row = Templates::Main().Instantiate(TournamentButtonCell::kTemplate);
    TournamentButtonCell* cell = row ? row->GetComponent<TournamentButtonCell>() : nullptr;
    if (!cell) return nullptr;
    row->SetName(kRowName + std::to_string(p));
    contayner->AddChild(std::move(row));
    rows_.push_back(cell);
    return cell;
}

void TournamentButton::CullRows() {
    if (!scrollView || rows_.empty()) return;
    View* window = scrollView->GetView();
    // Rows are measured in the window's own coordinates, by way of the canvas, so the comparison
    // holds wherever the list is scrolled.
    const Affine toWindow = window->LocalToCanvas().Inverse();
    const float top = window->RectMax().y, bottom = window->RectMin().y;
    for (TournamentButtonCell* cell : rows_) {
        View* row = cell->GetView();
        const Affine m = toWindow * row->LocalToCanvas();
        const float high = m.Apply(Vec2{0, row->RectMax().y}).y;
        const float low = m.Apply(Vec2{0, row->RectMin().y}).y;
        // Hidden only when wholly outside: in a window from -150 to 150, a row from 160 to 260 is
        // hidden, and one from 140 to 240 stays.
        row->SetHidden(low > top || high < bottom);
    }
}

void TournamentButton::FillPodium(int position, Text* name, Text* stars, Image* avatar) {
    // The position counts from 0, and a tournament with fewer participants has no entry to read
    // for it.
    if (position >= static_cast<int>(users.size())) return;
    const TournamentUser& user = users[static_cast<size_t>(position)];
    if (name) name->SetText(user.name);
    if (stars) stars->SetText(std::to_string(user.Stars()));
    if (avatar)
        if (auto* remote = avatar->GetView()->GetComponent<RemoteAvatar>()) remote->Load(user.img);
}

void TournamentButton::ParseTournament(const DataSnapshot& snapshot) {
    users.clear();
    if (bg) bg->SetActive(false);
    auto standings = TournamentStandings::FromSnapshot(snapshot);
    if (!standings) {
        // Without standings the list is emptied and the background stays hidden, as set above.
        ClearRows();
        return;
    }
    if (standings->skipped > 0)
        Log::Warn("tournament standings: skipped " + std::to_string(standings->skipped) +
                  " participant entries that are not objects");
    if (bg) bg->SetActive(true);
    endTournamentUnix = standings->expire;
    users = std::move(standings->users);
    FillPodium(0, player_1_name, player_1_stars, player_1_avatar);
    FillPodium(1, player_2_name, player_2_stars, player_2_avatar);
    FillPodium(2, player_3_name, player_3_stars, player_3_avatar);

    const App& app = App::Instance();
    const std::string own = app.user ? app.user->uuid : std::string();
    int position = 0;
    const int count = static_cast<int>(users.size());
    size_t slot = 0;
    for (int p = kPodium; p < count && contayner; ++p) {
        const TournamentUser& user = users[static_cast<size_t>(p)];
        if (user.uuid == own) position = p;
        TournamentButtonCell* cell = RowAt(p, slot);
        if (!cell) continue;
        cell->GetView()->SetName(kRowName + std::to_string(p));
        cell->SetUser(user, p);
        // Advances only for a filled cell, so the used rows stay contiguous at the front of rows_
        // and those from slot onwards are surplus.
        ++slot;
    }
    // Rows the shorter list no longer needs.
    while (rows_.size() > slot) {
        View* extra = rows_.back()->GetView();
        extra->SetActive(false);
        View::Destroy(extra);
        rows_.pop_back();
    }
    // The list's rows are the places after the podium; the fraction is how
    // far down the list the player's row lies.
    const int rows = count - kPodium - 1;
    // For 10 participants the list has 7 rows and 6 steps between first and last; a player at
    // index 6 lies 3 steps down, so the fraction is 0.5. With 4 participants there is a single row
    // and no step, hence the guard against dividing by zero.
    const float fraction =
        rows != 0 ? static_cast<float>(position - kPodium) / static_cast<float>(rows) : 0.0f;
    Log::Info("my:" + std::to_string(position - kPodium) + " total:" + std::to_string(rows));
    Log::Info("percent: " + Number(fraction));
    if (scrollView) scrollView->RebuildLayout();
    // Fewer than two rows leave nothing to scroll to.
    if (count < kPodium + 2 || !scrollView) return;
    StartRoutine([](ScrollView* scroll, float at) -> Routine {
        // The position is set after the frame has ended, once the rows added above have been
        // through it. Position 1 is the top of the list, so the fraction is subtracted from 1.
        co_await WaitEndOfFrame();
        scroll->SetNormalizedPosition(1.0f - at);
        scroll->RebuildLayout();
        // At rest on whole rows: the window holds three.
        scroll->SnapToRows();
    }(scrollView, fraction));
}

void TournamentButton::Update() {
    // Runs every frame, before the timer's early return, because scrolling moves rows in and out
    // of the window without any new snapshot.
    CullRows();
    if (!timer) return;
    const std::int64_t remaining = endTournamentUnix - App::Instance().serverTime();
    timer->SetText(remaining <= 0 ? "00:00:00" : CountdownText::Hours(remaining));
}

}  // namespace twinsight
