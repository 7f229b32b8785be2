#pragma once

#include "platform/engine/LayoutGroup.h"

namespace twinsight {

// Places the children in one line: top to bottom (vertical) or left to
// right (horizontal), `spacing` apart, the block aligned in the group by
// childAlignment and each child aligned across the line the same way.
// VerticalLayoutGroup and HorizontalLayoutGroup are its two directions.
// Template properties, besides those of every group: "spacing": 0,
// "stretchChildren": false (each child fills the group across the line:
// the width of a vertical group's rows, the height of a horizontal one's).
class LinearLayoutGroup : public LayoutGroup {
  public:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

    float spacing = 0.0f;
    bool stretchChildren = false;

    bool Vertical() const { return vertical_; }
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Arrange() override;

  private:
    bool vertical_;
};

}  // namespace twinsight
