#pragma once

#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Text;
class View;

// A settings button that links a social provider to the signed-in account,
// so the same profile can be reached from another device: the provider's
// sign-in in the system browser, then a link of its id token. Linked, it
// shows its linked look and does nothing; a provider identity that belongs
// to another account opens the account-in-use error and the button keeps
// its not-linked look. PopupSetingsFacebookButton and
// PopupSettingsAppleButton are its two kinds.
class SettingsLinkButton : public Component {
  public:
    View* linkedView = nullptr;
    View* notLinkedView = nullptr;
    Text* linkedTitle = nullptr;
    Text* notLinkedTitle = nullptr;

    void Bind(FieldBinder& binder) override;
    void OnPressButton();
    void UpdateViews();

  protected:
    SettingsLinkButton(std::string providerId, std::string linkedKey, std::string notLinkedKey)
        : providerId_(std::move(providerId)),
          linkedKey_(std::move(linkedKey)),
          notLinkedKey_(std::move(notLinkedKey)) {}
    void Awake() override;
    void Start() override;
    virtual bool IsLinked() const = 0;
    // After a successful link.
    virtual void OnLinked() {}

  private:
    std::string providerId_, linkedKey_, notLinkedKey_;
    Lifetime lifetime_;
};

// Facebook in the settings, with the link prize on show while not linked;
// after linking it copies the social name and picture.
class PopupSetingsFacebookButton : public SettingsLinkButton {
  public:
    PopupSetingsFacebookButton();
    std::string TypeName() const override { return "PopupSetingsFacebookButton"; }
    View* facebookBonusView = nullptr;
    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;
    bool IsLinked() const override;
    void OnLinked() override;
};

// Apple in the settings; hidden on Android.
class PopupSettingsAppleButton : public SettingsLinkButton {
  public:
    PopupSettingsAppleButton();
    std::string TypeName() const override { return "PopupSettingsAppleButton"; }

  protected:
    void Start() override;
    bool IsLinked() const override;
};

}  // namespace twinsight
