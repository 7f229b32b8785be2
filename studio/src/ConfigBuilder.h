#pragma once

#include <nlohmann/json.hpp>

namespace twinsight::studio {

// ConfigBuilder writes the tuning values of the "config" node: every key
// the game reads (its Config::Records), nested by their paths ("game/common/difTime" lives at
// config → game → common → difTime), with values tuned for the catalogue
// this studio makes.
class ConfigBuilder {
  public:
    static nlohmann::json ConfigTree();
};

}  // namespace twinsight::studio
