/*
 * Draws one island as locked or open and fades a locked one to full colour. SetData stores the
 * island, compares the player's next game with the island's first game and sets the tint and the
 * lock sign from the answer. SetScale stores two sizes, which ApplyScale turns into the view's
 * scale on every frame and on a resize. The fade also runs in Update, one step per frame, and
 * writes the same picture tint as SetBlack.
 */
#include "map/Island.h"

#include <algorithm>

#include "content/IslandManager.h"
#include "core/App.h"
#include "core/Utils.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Image.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "profile/User.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(Island)

namespace {
// The gradient's direction in the engine's terms: from the top colour
// downwards (-90 degrees), turned by the map's 11 degrees.
constexpr float kGradientAngle = -90.0f - 11.0f;
}  // namespace

void Island::Bind(FieldBinder& binder) {
    binder.Bind("contayner", contayner);
    binder.Bind("lockView", lockView);
    binder.Bind("commingSoonLabelTop", commingSoonLabelTop);
    binder.Bind("commingSoonLabelBottom", commingSoonLabelBottom);
}

bool Island::ReachedEveryIsland() {
    const App& app = App::Instance();
    if (!app.user || !app.islandManager) return false;
    const auto& islands = app.islandManager->islands;
    if (islands.empty()) return false;
    // The last island is the one with the highest id, wherever it stands in the list. The empty
    // check above keeps max_element from returning end(), which must not be read.
    const auto last = std::max_element(islands.begin(), islands.end(),
                                       [](const auto& a, const auto& b) { return a.id < b.id; });
    return app.user->GetLastNotPassedDefaultGame() >=
           app.islandManager->GetIslandRange(last->id).first;
}

void Island::Start() {
    if (commingSoonLabelTop)
        commingSoonLabelTop->SetText(
            ScreenText::Localized(ReachedEveryIsland() ? "popup_island:last_title_top"
                                                       : "popup_island:last_title_top_ahead"));
    if (commingSoonLabelBottom)
        commingSoonLabelBottom->SetText(ScreenText::Localized("popup_island:last_title_bottom"));
}

void Island::SetData(const IslandProperty& island) {
    data = island;
    // The lock and the tint are settled here once; progress made later shows only after another
    // SetData.
    const bool opened = IsOpened();
    SetBlack(!opened);
    if (lockView) lockView->SetActive(!opened);
}

bool Island::IsOpened() const {
    const App& app = App::Instance();
    // A view that never got SetData, such as the coming-soon view, counts as not opened.
    if (!data || !app.user || !app.islandManager) return false;
    return app.user->GetLastNotPassedDefaultGame() >=
           app.islandManager->GetIslandRange(data->id).first;
}

void Island::SetBlack(bool value) {
    SetGrey(value ? kBlackTint / 255.0f : 1.0f);
}

void Island::SetScale(float scalePhone, float scalePad) {
    scalePhone_ = scalePhone;
    scalePad_ = scalePad;
    ApplyScale();
}

void Island::ApplyScale() {
    // A zero scalePhone_ means SetScale has not been called, so the template's own scale stays.
    if (scalePhone_ <= 0.0f || !GetView()) return;
    float scale = scalePhone_;
    // With 0.43 for phones and 0.7 for tablets off iOS, a canvas half the reference width gives
    // 0.7 * 0.5 = 0.35, while a full-width one gives 0.7 and is held to 0.43.
    if (Utils::GameScreenType(true).type == Utils::ScreenType::Pad)
        scale = std::min(scalePhone_, (Utils::IsIos() ? 0.6f : scalePad_) *
                                          Screen::Main().CanvasSize().x / Screen::kReferenceWidth);
    GetView()->Rect().localScale = {scale, scale};
}

void Island::AnimateBlackToNormal() {
    startAnimation = true;
}

float Island::Tint() const {
    const Image* picture = contayner ? contayner->GetComponent<Image>() : nullptr;
    return picture ? picture->color.r : 1.0f;
}

void Island::Update() {
    // Runs every frame, so a scale written to this view from elsewhere lasts only until the next
    // update.
    ApplyScale();
    if (!startAnimation) return;
    // From 27 to 255 in steps of 1.5 takes 152 frames, so the fade's length follows the frame
    // rate. The counter is not wound back at the end: a second AnimateBlackToNormal goes straight
    // to full colour.
    alphaCounter += kFadeStep;
    if (alphaCounter >= 255.0f) {
        alphaCounter = 255.0f;
        startAnimation = false;
    }
    SetGrey(alphaCounter / 255.0f);
}

void Island::SetGrey(float level) {
    Image* picture = contayner ? contayner->GetComponent<Image>() : nullptr;
    if (picture) picture->color = Color{level, level, level, 1.0f};
}

void Island::ApplyGradient(Gradient* background, const IslandGradient& colours) {
    if (!background) return;
    background->angle = kGradientAngle;
    if (auto top = Color::FromHex(colours.top)) background->from = *top;
    if (auto bottom = Color::FromHex(colours.bottom)) background->to = *bottom;
}

std::string Island::TemplatePath(int id) {
    return "Prefabs/map/Island_" + std::to_string(id);
}

}  // namespace twinsight
