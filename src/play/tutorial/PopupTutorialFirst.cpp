/*
 * Shows one step of the first match's tutorial, chosen by the type in the popup's data. Awake
 * hides the pointers, Init sets the words and starts the hint of its step, and CloseStep ends it.
 * The opponent and booster hints lay a copy of a live element over the popup and set an arrow or a
 * hand swinging beside it. Both take their place from world positions, so a resize repeats the
 * placing and restarts the swing.
 */
#include "play/tutorial/PopupTutorialFirst.h"

#include "core/App.h"
#include "core/EventsManager.h"
#include "core/Utils.h"
#include "match/GameOpponent.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "platform/services/AnalyticsSink.h"
#include "play/BoosterCopy.h"
#include "play/BoosterView.h"
#include "play/GameLeaderboardCell.h"
#include "play/LeaderboardRowCopy.h"
#include "play/popups/MatchPopupText.h"
#include "profile/User.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupTutorialFirst)

void PopupTutorialFirst::Bind(FieldBinder& binder) {
    binder.Bind("title", title);
    binder.Bind("message", message);
    binder.Bind("button", button);
    binder.Bind("buttonPad", buttonPad);
    binder.Bind("cell", cell);
    binder.Bind("arrow", arrow);
    binder.Bind("hand", hand);
}

// Has to run before Init: run later, it would hide the hand that ShowBoosterHint has just shown.
void PopupTutorialFirst::Awake() {
    if (cell) {
        cell->sortSiblings = false;
        cell->GetView()->SetActive(false);
    }
    if (hand) hand->SetActive(false);
    if (arrow) arrow->SetActive(false);
}

void PopupTutorialFirst::Init(const nlohmann::json& data) {
    type = Utils::ParseEnum(Utils::GetValueString(data, "type", "None"), Type::None);
    const char* keys[][2] = {
        {"popup_tutorial_first:wellcome_title", "popup_tutorial_first:wellcome_message"},
        {"popup_tutorial_first:opponent_title", "popup_tutorial_first:opponent_message"},
        {"popup_tutorial_first:booster_title", "popup_tutorial_first:booster_message"}};
    // The table is indexed by the enum's value, so its rows must keep the order of TutWellcome 0,
    // TutOpponent 1 and TutBooster 2. None is 3, past the table, and clears both texts instead.
    const int index = static_cast<int>(type);
    if (index < 3) {
        MatchPopupText::Set(title, keys[index][0]);
        MatchPopupText::Set(message, keys[index][1]);
    } else {
        if (title) title->SetText("");
        if (message) message->SetText("");
    }
    if (type == Type::TutBooster) ShowBoosterHint();
    if (type == Type::TutOpponent) StartRoutine(ShowOpponentHint());
}

void PopupTutorialFirst::Start() {
    PopupBase::Start();
    if (button) {
        if (auto* caption = button->GetView()->GetComponentInChildren<Text>())
            caption->SetText(ScreenText::Localized("buttons:close"));
    }
    // Both buttons get the listener though at most one is shown, so that the other one works when
    // a resize switches the layout.
    for (Button* each : {button, buttonPad})
        if (each) each->AddListener([this] { CloseStep(); });
    ShowButtonForScreen();
}

void PopupTutorialFirst::ShowButtonForScreen() {
    const Screen& screen = Screen::Main();
    const bool pad = Utils::GameScreenType(static_cast<float>(screen.Width()),
                                           static_cast<float>(screen.Height()))
                         .type == Utils::ScreenType::Pad;
    for (Button* each : {button, buttonPad})
        if (each) each->GetView()->SetActive(each == (pad ? buttonPad : button));
}

void PopupTutorialFirst::OnScreenResized() {
    ShowButtonForScreen();
    // Set only by the booster step, and only when there is a hand, so PointAtBooster can use both
    // unchecked.
    if (boosterCopy_) {
        BoosterCopy::Place(*boosterCopy_);
        PointAtBooster();
    }
    if (type == Type::TutOpponent)
        LeaderboardRowCopy::AfterRowsRebuilt(*this, [this] { PointAtOpponent(); });
}

void PopupTutorialFirst::CloseStep() {
    if (type == Type::TutBooster)
        AnalyticsSink::Standard().LogEvent("tutorial_complete", {{"name", "welcome"}});
    if (type == Type::TutWellcome)
        App::Instance().eventsManager->TriggerEvent(EventsManager::SHOW_DIFFERENCE_HINT);
    PopupsManager::RemovePopup(GetView());
}

Routine PopupTutorialFirst::ShowOpponentHint() {
    // The live rows are rebuilt at the end of the frame a level opens.
    co_await WaitEndOfFrame();
    if (!cell || !arrow) co_return;
    cell->GetView()->SetActive(true);
    arrow->SetActive(true);
    const auto& user = App::Instance().user;
    for (const auto& participant : App::Instance().gameOpponents)
        if (participant && participant->uuid != user->uuid) cell->Init(participant);
    // The cell needs its participant before it is placed, because the copy is laid over the live
    // row of that same participant.
    PointAtOpponent();
}

void PopupTutorialFirst::PointAtOpponent() {
    if (!cell || !arrow) return;
    const View* row = LeaderboardRowCopy::Place(*cell, *GetView());
    if (!row) return;
    const Vec3 at = row->WorldPosition();
    const Vec2 size = row->Size();
    // The swing starts afresh from the new place.
    Tweens::Main().KillAll(arrow);
    // Sizes are in canvas units and positions in world units, hence the division. For a row 200
    // wide and 50 high the arrow starts 100 canvas units to the right of the row's position and 60
    // below it.
    arrow->SetWorldPosition({at.x + size.x * 0.5f / Screen::kCanvasPerWorld,
                             at.y - size.y * 1.2f / Screen::kCanvasPerWorld, 0});
    Tweens::Main()
        .MoveBy(arrow, Vec3{-0.3f, 0.3f, 0} * Screen::kCanvasPerWorld, 0.5)
        .SetLoops(-1, Tween::Loop::PingPong);
}

void PopupTutorialFirst::ShowBoosterHint() {
    if (!hand) return;
    // The press handler is empty: here the lit copy is just something to point at, and the close
    // button ends the step.
    boosterCopy_ = BoosterCopy::Make(*GetView(), Boosters::Type::hint, [] {});
    if (!boosterCopy_) return;
    hand->SetActive(true);
    // The lit copy draws above the hand.
    boosterCopy_->GetView()->SetAsLastSibling();
    PointAtBooster();
}

void PopupTutorialFirst::PointAtBooster() {
    const Vec3 at = boosterCopy_->GetView()->WorldPosition();
    // The swing is relative to where the hand stands, so the old one is stopped before the hand is
    // moved; left running, it would pull against the new one.
    Tweens::Main().KillAll(hand);
    hand->SetWorldPosition(at);
    // The hand taps from above and to the right of the button, or, for a
    // button in the right half of the screen, from above and to the left,
    // so that it never leaves the screen.
    const float side = at.x > 0 ? -1.0f : 1.0f;
    hand->Rect().localScale.y = side;
    // At x = 2 the side is -1 and the hand swings 0.4 world units left and 0.4 up; at x = -2 it
    // swings 0.4 right and 0.4 up.
    Tweens::Main()
        .MoveBy(hand, Vec3{0.4f * side, 0.4f, 0} * Screen::kCanvasPerWorld, 0.5)
        .SetLoops(-1, Tween::Loop::PingPong);
}

}  // namespace twinsight
