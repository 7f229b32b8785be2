#pragma once

#include "platform/engine/Component.h"
#include "platform/services/AdvertPresenter.h"

namespace twinsight {

class Button;
class Text;
class View;

// The house advert: how the local advertising layer shows a rewarded video
// or an interstitial on our machines. A full-screen card of the game's own
// art over everything, popups included, with a countdown in real seconds
// (adverts run while the game is paused); when it runs out a rewarded
// advert has earned its reward and the close button appears. Closing it
// ends the advert. Its view is named "HouseAdvert" and its button
// "HouseAdvert/Card/Close", so the scripted driver can press it.
class HouseAdvert : public Component {
  public:
    std::string TypeName() const override { return "HouseAdvert"; }

    Text* countdownLabel = nullptr;
    Text* kindLabel = nullptr;
    Button* closeButton = nullptr;

    void Bind(FieldBinder& binder) override;

    // Puts the advert of `session` on screen; without a scene to show it in,
    // it plays out at once (opened, earned, closed).
    static void Present(AdvertPresenter::Session session);
    // Seconds left before the advert can be closed.
    double Remaining() const { return remaining_; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ShowCountdown();
    void Close();

    AdvertPresenter::Session session_;
    double remaining_ = 0;
    bool countdownOver_ = false;
    bool closed_ = false;
};

}  // namespace twinsight
