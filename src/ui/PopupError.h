#pragma once

#include <span>

#include "core/EnumNames.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Image;
class Text;
class View;

// The error dialog (popup type 14) in its five kinds: an account already
// linked to another player (informs, closes), a forced update (opens the
// store page and stays), no connection (closes and reloads the loading
// scene, which starts over), waiting for the connection (no button, a
// spinner; the match closes it when the connection is back) and a level
// that could not be loaded (informs, closes; its files are fetched again). The kind comes
// in the payload's "type" as a member name; anything else is None, which
// shows empty texts and a button that does nothing. One no-connection
// dialog is enough: a second one asked for while the first is open closes
// at once, so several operations failing together do not stack them.
class PopupError : public PopupBase {
  public:
    enum class Type {
        None = 0,
        CredentialAlreadyInUse = 1,
        ForceUpdate = 2,
        NoInternet = 3,
        WaitInternet = 4,
        LevelNotLoaded = 5
    };

    std::string TypeName() const override { return "PopupError"; }

    Text* titleLabel = nullptr;
    Text* messageLabel = nullptr;
    Button* buttonOk = nullptr;
    Image* cornerIcon = nullptr;
    View* circleLoader = nullptr;
    Type type = Type::None;
    float loaderDegreesPerSecond = -270.0f;

    void Bind(FieldBinder& binder) override;
    void Init(const nlohmann::json& data) override;
    // A forced update's one button opens the store page: Escape does not
    // press it (the dialog has no way out, the game cannot go on).
    bool EscapeCloses() const override { return type != Type::ForceUpdate; }

    // The kind named by a payload (None for a missing or unknown name).
    static Type ReadType(const nlohmann::json& data);
    // Whether a no-connection dialog other than `except`, and not closing,
    // is on the current popup layer.
    static bool NoInternetShown(const View* except = nullptr);

  protected:
    void Update() override;

  private:
    void OnPressButton();
};

inline std::span<const EnumName<PopupError::Type>> EnumNamesOf(PopupError::Type) {
    static constexpr EnumName<PopupError::Type> names[] = {
        {"None", PopupError::Type::None},
        {"CredentialAlreadyInUse", PopupError::Type::CredentialAlreadyInUse},
        {"ForceUpdate", PopupError::Type::ForceUpdate},
        {"NoInternet", PopupError::Type::NoInternet},
        {"WaitInternet", PopupError::Type::WaitInternet},
        {"LevelNotLoaded", PopupError::Type::LevelNotLoaded}};
    return names;
}

}  // namespace twinsight
