#pragma once

#include <span>

#include "core/EnumNames.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Image;
class Text;

// One button of the settings tab: music and sound switch the profile's
// settings (the icon shows on or off), support opens a mail to the support
// address with the player's id in the subject, privacy and terms open their
// pages in the system browser; notifications do nothing on this platform.
// The kind is set in the template ("buttonType": a member name).
class PopupSettingsButton : public Component {
  public:
    enum class Type { Music = 0, Notification = 1, Sound = 2, Support = 3, Privacy = 4, Terms = 5 };

    std::string TypeName() const override { return "PopupSettingsButton"; }

    Text* nameLabel = nullptr;
    Image* icon = nullptr;
    Type type = Type::Music;

    void Bind(FieldBinder& binder) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    void OnPress();
    void UpdateIcons();
    // "mailto:" + support address + "?subject=User:" + uuid + "&body=".
    static std::string SupportMail(const std::string& address, const std::string& uuid);

  protected:
    void Awake() override;
    void Start() override;
};

inline std::span<const EnumName<PopupSettingsButton::Type>> EnumNamesOf(PopupSettingsButton::Type) {
    using T = PopupSettingsButton::Type;
    static constexpr EnumName<T> names[] = {
        {"Music", T::Music},     {"Notification", T::Notification}, {"Sound", T::Sound},
        {"Support", T::Support}, {"Privacy", T::Privacy},           {"Terms", T::Terms}};
    return names;
}

}  // namespace twinsight
