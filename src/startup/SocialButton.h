#pragma once

#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

// A sign-in screen button of a social provider: the provider's sign-in in
// the system browser, then the account service's sign-in with its id token,
// then the loading chain. While the browser has the sign-in a spinner says
// so over the screen, with a Cancel that gives the sign-in up. A failure
// closes the spinner and logs its line; the sign-in screen stays.
// FacebookButton and AppleButton are its two kinds.
class SocialButton : public Component {
  public:
    void Press();

  protected:
    SocialButton(std::string providerId, std::string captionKey, std::string failLine)
        : providerId_(std::move(providerId)),
          captionKey_(std::move(captionKey)),
          failLine_(std::move(failLine)) {}
    void Awake() override;

  private:
    std::string providerId_, captionKey_, failLine_;
    Lifetime lifetime_;
};

// Facebook on the sign-in screen.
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
