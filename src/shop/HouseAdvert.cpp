/*
 * Plays a house advert as a full-screen view and reports its course through the callbacks of an
 * advert session. A static presenter is registered with AdsService during static initialisation
 * and passes its sessions to Present, which builds the view and moves the session into it. Start
 * then calls opened, Update runs the countdown and calls earned, and Close or OnDestroy calls
 * closed. The flags countdownOver_ and closed_ keep earned and closed from being called twice.
 */
#include "shop/HouseAdvert.h"

#include <cmath>

#include "core/App.h"
#include "platform/engine/Button.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Image.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Text.h"
#include "platform/engine/View.h"
#include "platform/services/AdsService.h"
#include "platform/services/Log.h"
#include "ui/PopupsManager.h"
#include "ui/ScreenText.h"

namespace twinsight {

TS_REGISTER_COMPONENT(HouseAdvert)

namespace {

constexpr const char* kTemplate = "Prefabs/shop/HouseAdvert";

// The advertising layer's presenter for the whole game.
class HouseAdvertPresenter : public AdvertPresenter {
  public:
    void Present(Session session) override { HouseAdvert::Present(std::move(session)); }
};

HouseAdvertPresenter presenter;
// The initialiser runs for its side effect, the registration. It stands below the presenter
// because variables of one source file are initialised in order.
const bool installed = [] {
    AdsService::SetDefaultPresenter(&presenter);
    return true;
}();

}  // namespace

void HouseAdvert::Bind(FieldBinder& binder) {
    binder.Bind("countdownLabel", countdownLabel);
    binder.Bind("kindLabel", kindLabel);
    binder.Bind("closeButton", closeButton);
}

void HouseAdvert::Present(AdvertPresenter::Session session) {
    (void)installed;
    // Over everything: beside the popup layer, after it; a scene without
    // one shows it on its root.
    View* layer = PopupsManager::Layer();
    View* parent = layer && layer->Parent() ? layer->Parent() : Scenes::Main().Root();
    std::unique_ptr<View> view;
    if (parent && Templates::Main().Exists(kTemplate))
        view = Templates::Main().Instantiate(kTemplate, nullptr, false);
    HouseAdvert* advert = view ? view->GetComponent<HouseAdvert>() : nullptr;
    // Also reached when the template lacks a HouseAdvert component. The session has not been moved
    // yet at this point, so its callbacks can still be called here.
    if (!advert) {
        Log::Error("house advert: nothing to show it on, played out at once");
        if (session.opened) session.opened();
        if (session.earned) session.earned();
        if (session.closed) session.closed();
        return;
    }
    view->SetName("HouseAdvert");
    // Start reads the session, so it and the countdown are in place before the view is woken. A
    // negative countdown counts as zero.
    advert->session_ = std::move(session);
    advert->remaining_ = std::max(0.0, advert->session_.countdownSeconds);
    View* shown = parent->AddChild(std::move(view));
    shown->SetAsLastSibling();
    shown->Wake();
}

void HouseAdvert::Start() {
    if (kindLabel)
        kindLabel->SetText(ScreenText::Localized(session_.rewarded ? "house_advert:rewarded"
                                                                   : "house_advert:advert"));
    if (closeButton) {
        closeButton->AddListener([this] { Close(); });
        closeButton->GetView()->SetActive(session_.closableEarly);
    }
    if (session_.opened) session_.opened();
    ShowCountdown();
}

void HouseAdvert::ShowCountdown() {
    if (!countdownLabel) return;
    // Rounded up, so 4.2 seconds left reads 5 and the label does not show 0 while time remains.
    const int seconds = static_cast<int>(std::ceil(remaining_));
    countdownLabel->SetText(countdownOver_ ? "" : std::to_string(seconds));
}

void HouseAdvert::Update() {
    if (countdownOver_ || closed_) return;
    remaining_ -= GameTime::Main().UnscaledDeltaTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        countdownOver_ = true;
        if (session_.earned) session_.earned();
        if (closeButton) closeButton->GetView()->SetActive(true);
    }
    ShowCountdown();
}

void HouseAdvert::OnDestroy() {
    // Gone with its scene: the advert still ends, so its host is not left
    // waiting (without the reward unless it was earned).
    if (!closed_) {
        closed_ = true;
        if (session_.closed) session_.closed();
    }
}

void HouseAdvert::Close() {
    if (closed_) return;
    // Set before the view is destroyed, so that OnDestroy does not report the end a second time.
    closed_ = true;
    if (session_.closed) session_.closed();
    View::Destroy(GetView());
}

}  // namespace twinsight
