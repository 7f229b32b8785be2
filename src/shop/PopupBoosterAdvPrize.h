#pragma once

#include <cstdint>

#include "content/Boosters.h"
#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Image;
class Text;
class View;

// The booster offer's prize (popup type 22), payload "type" (a booster
// name) and "value": the boosters won by the video, under turning lights;
// the claim adds them and starts the match.
class PopupBoosterAdvPrize : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupBoosterAdvPrize"; }

    Button* buttonClaim = nullptr;
    Image* boosterImage = nullptr;
    Text* boosterValue = nullptr;
    View* lightsImage = nullptr;
    Text* message = nullptr;
    Boosters::Type type = Boosters::Type::none;
    std::int32_t value = 0;

    void Bind(FieldBinder& binder) override;
    void Init(const nlohmann::json& data) override;

  protected:
    void Start() override;

  private:
    bool claimed_ = false;
};

}  // namespace twinsight
