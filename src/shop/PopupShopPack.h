#pragma once

#include <functional>
#include <string>

#include "content/ShopData.h"
#include "platform/engine/Component.h"
#include "store/PurchaseManager.h"

namespace twinsight {

class Button;
class Text;

// One bundle panel of the shop (the beginner pack and the super pack differ
// only in their product, pack and texts): the pack's contents, its price on
// the button, and a press that buys it through the store.
class PopupShopPack : public Component {
  public:
    Button* button = nullptr;
    Text* titleLabel = nullptr;
    Text* coinsLabel = nullptr;
    Text* radarLabel = nullptr;
    Text* hintLabel = nullptr;
    Text* livesLabel = nullptr;
    Text* frozenLabel = nullptr;
    Text* bestLabel = nullptr;
    Text* buttonLabel = nullptr;
    PurchaseManager::OnPurchase onPurchaseDelegate;

    void Bind(FieldBinder& binder) override;

  protected:
    // "beginer" or "super": the fields' prefix and the texts' keys.
    virtual std::string Prefix() const = 0;
    virtual Products Product() const = 0;
    virtual ShopData Pack() const = 0;
    void Start() override;
};

}  // namespace twinsight
