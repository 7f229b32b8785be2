#pragma once

#include <memory>

#include "content/Boosters.h"
#include "ui/PopupBase.h"
#include "ui/RewardedVideoFlow.h"

namespace twinsight {

class Button;
class Image;
class Text;

// The booster offer before a match (popup type 21): a rewarded video for a
// few boosters of the configured kind (AdvBoosterPrize; a random one of
// hint, radar and freeze when none is named). Watching it opens the prize
// popup, which starts the match; refusing starts the match at once. A video
// that fails or is closed early leaves the offer open.
class PopupBoosterAdv : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupBoosterAdv"; }

    // The offer's icon of a booster; "" for the others.
    static std::string BoosterIcon(Boosters::Type type);
    // The booster the offer names: AdvBoosterPrize.name, or a random one of
    // the three when it names none.
    static Boosters::Type OfferedType();

    Text* boosterValue = nullptr;
    Image* boosterImage = nullptr;
    Button* buttonNo = nullptr;
    Button* ButtonYes = nullptr;
    Text* titleLabel = nullptr;
    Boosters::Type type = Boosters::Type::none;
    std::unique_ptr<RewardedVideoFlow> rewardedAd;

    void Bind(FieldBinder& binder) override;

  protected:
    void Start() override;
};

}  // namespace twinsight
