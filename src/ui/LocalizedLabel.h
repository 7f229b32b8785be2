#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

// A fixed text of a template in the player's language: on waking it sets
// the Text of its view to the localized text of `key` ({"type":
// "LocalizedLabel", "key": "popup_shop:remove_ads"}).
class LocalizedLabel : public Component {
  public:
    std::string TypeName() const override { return "LocalizedLabel"; }

    std::string key;

    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Awake() override;
};

}  // namespace twinsight
