#pragma once

#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

// A sign-in screen button of a social provider: the provider's sign-in in
// the system browser, then the account service's sign-in with its id token,
// then the loading chain. A failure closes the spinner and logs its line;
// the sign-in screen stays. FacebookButton and AppleButton are its two
// kinds.
class SocialButton : public Component {
  public:
    void Press();

  protected:
    SocialButton(std::string providerId, std::string captionKey, std::string failLine, bool spinner)
        : providerId_(std::move(providerId)),
          captionKey_(std::move(captionKey)),
          failLine_(std::move(failLine)),
          spinner_(spinner) {}
    void Awake() override;

  private:
    std::string providerId_, captionKey_, failLine_;
    bool spinner_;
    Lifetime lifetime_;
};

// Facebook on the sign-in screen (with the waiting spinner).
class FacebookButton : public SocialButton {
  public:
    FacebookButton();
    std::string TypeName() const override { return "FacebookButton"; }
    void onPressFacebook() { Press(); }
};

// Apple on the sign-in screen; hidden on Android.
class AppleButton : public SocialButton {
  public:
    AppleButton();
    std::string TypeName() const override { return "AppleButton"; }
    void onPressApple() { Press(); }

  protected:
    void Awake() override;
};

}  // namespace twinsight
