#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class Button;

// The small settings panel of the play screen: a gear that folds out the
// music and sound switches and the exit button.
class GameSettingsPanel : public Component {
  public:
    static constexpr const char* kFolder = "Images/Game/Settings/";

    std::string TypeName() const override { return "GameSettingsPanel"; }
    void Bind(FieldBinder& binder) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

    Button* buttonMusic = nullptr;
    Button* buttonSound = nullptr;
    Button* buttonExit = nullptr;
    Button* buttonSettings = nullptr;
    View* panel = nullptr;
    bool activePanel = false;

  protected:
    void Awake() override;
};

}  // namespace twinsight
