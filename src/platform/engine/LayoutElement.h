#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/JsonProps.h"

namespace twinsight {

// Tells the layout group of the parent how to treat this view: with
// `ignoreLayout` the group leaves it where it is (a badge over a row, a row
// flying to its new place).
// Template properties: {"type": "LayoutElement", "ignoreLayout": false}.
class LayoutElement : public Component {
  public:
    std::string TypeName() const override { return "LayoutElement"; }
    bool ignoreLayout = false;
    bool Configure(const nlohmann::json& p, std::string& error) override {
        return JsonProps::Bool(p, "ignoreLayout", ignoreLayout, error);
    }
};

}  // namespace twinsight
