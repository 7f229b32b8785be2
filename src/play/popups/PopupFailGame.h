#pragma once

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Text;

// The fail popup: the match is lost; the life timer goes on; back to the map.
// Its message cheers a near miss, and only that: a player who found nothing
// is asked to try again. The play screen gives the player's finds as
// {"finds": n} (the player has left the participants when eliminated);
// otherwise they are counted from the player's game.
class PopupFailGame : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupFailGame"; }
    void Bind(FieldBinder& binder) override;

    Button* continueButton = nullptr;
    Text* levelLabel = nullptr;
    Text* coupeLabel = nullptr;

    void Init(const nlohmann::json& data) override;

  protected:
    void Awake() override;
};

}  // namespace twinsight
