#pragma once

#include "platform/Lifetime.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Image;
class Text;

// An opponent froze the player: a frost frame lies over the pictures for
// ten seconds of server time, with the freezer's face and the seconds left.
class PopupFrozenMe : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupFrozenMe"; }
    void Bind(FieldBinder& binder) override;
    void Init(const nlohmann::json& data) override;

    Text* title = nullptr;
    Text* message = nullptr;
    Text* username = nullptr;
    Text* timer = nullptr;
    Image* avatar = nullptr;
    View* frame = nullptr;

  protected:
    void Awake() override;
    void Update() override;
    void OnScreenResized() override;

  private:
    Routine FitAtEndOfFrame();
    // The frost over the pictures' area.
    void FitFrame();
    bool closing_ = false;
    Lifetime lifetime_;
};

}  // namespace twinsight
