#pragma once

#include "content/Boosters.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Image;
class Text;

// Explains the radar or the freeze booster in three pictures before its
// first use; a tick box stops it from coming back. Closing it opens the
// booster's aiming popup.
class PopupTutorialBoosters : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupTutorialBoosters"; }
    void Bind(FieldBinder& binder) override;
    void Init(const nlohmann::json& data) override;

    // The preference that says the explanation was ticked away.
    static std::string PreferenceKey(Boosters::Type type);

    Text* title = nullptr;
    Text* messageLeft = nullptr;
    Text* messageRight = nullptr;
    Text* messageMiddle = nullptr;
    Text* messageChecker = nullptr;
    Image* imageLeft = nullptr;
    Image* imageRight = nullptr;
    Image* imageMiddle = nullptr;
    Button* checkerButtom = nullptr;
    Button* closeButton = nullptr;
    View* checkerX = nullptr;
    bool isChecked = false;
    Boosters::Type type = Boosters::Type::none;

  protected:
    void Awake() override;

  private:
    void Fill();
    void OnCheck();
    void OnClose();
};

}  // namespace twinsight
