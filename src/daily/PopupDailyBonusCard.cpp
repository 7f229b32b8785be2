/*
 * Turns a card over by squeezing its picture to zero width, swapping the sprite and widening it
 * again. A press goes through the popup's callbacks: onStartFlip before the turn, onCompleteFlip
 * once the face and the prize are visible. The popup's large card skips the press and the turn,
 * and simply grows through FlipToMidle.
 */
#include "daily/PopupDailyBonusCard.h"

#include "platform/engine/Button.h"
#include "platform/engine/Easing.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupDailyBonusCard)

void PopupDailyBonusCard::Bind(FieldBinder& binder) {
    binder.Bind("card", card);
    binder.Bind("button", button);
    binder.Bind("label", label);
}

// The text is set early but stays hidden, so the prize is not given away before the turn.
void PopupDailyBonusCard::Init(std::int32_t value) {
    prize = value;
    ScreenText::Set(label, "+" + std::to_string(value));
    ScreenText::Show(label, false);
}

void PopupDailyBonusCard::Start() {
    if (button && !wired_) {
        wired_ = true;
        button->AddListener([this] { Pressed(); });
    }
}

void PopupDailyBonusCard::Pressed() {
    // The tap sound comes from the buttons' press hook.
    if (block) return;
    // StartStep1 does not look at the block flag, so the chosen card still turns after this
    // callback has blocked the row.
    if (onStartFlip) onStartFlip();
    StartStep1();
}

void PopupDailyBonusCard::StartStep1() {
    if (!card) return;
    View* picture = card->GetView();
    const Vec2 scale = picture->Rect().localScale;
    Tweens::Main()
        .Scale(picture, {0, scale.y}, kFlipStepSeconds)
        .SetEase(Ease::OutQuad)
        .OnComplete([this, picture, scale] {
            // At zero width the picture cannot be seen, which hides the change of sprite.
            card->SetSprite(kFace);
            Tweens::Main()
                .Scale(picture, {1, scale.y}, kFlipStepSeconds)
                .SetEase(Ease::OutQuad)
                .OnComplete([this] {
                    // The prize shows on the card turned full face: glyphs
                    // are never squeezed, so on a card still turning it
                    // would stand out of it.
                    ScreenText::Show(label, true);
                    if (onCompleteFlip) onCompleteFlip();
                });
        });
}

void PopupDailyBonusCard::FlipToMidle() {
    ScreenText::Show(label, true);
    if (card) card->SetSprite(kFace);
    View* view = GetView();
    // Growth starts from normal size, whatever scale the view had, and ends at one and a half
    // times that.
    view->Rect().localScale = {1, 1};
    Tweens::Main().Scale(view, {1.5f, 1.5f}, kFlipStepSeconds).SetEase(Ease::OutQuad);
}

}  // namespace twinsight
