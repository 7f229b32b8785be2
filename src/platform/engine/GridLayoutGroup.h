#pragma once

#include "platform/engine/LayoutGroup.h"

namespace twinsight {

// Places the children in cells of one size, row by row from the top left:
// `columns` to a row, or as many as fit the group's inner width when 0.
// Every child is sized to the cell; the block of cells is aligned in the
// group by childAlignment; with fitContent the group's height follows the
// rows (the emoji panel's 20 cells, an avatar picker).
// Template properties, besides those of every group (see LayoutGroup):
// "cellSize": [w, h] (100 × 100), "spacing": [x, y] (0, 0), "columns": 0.
class GridLayoutGroup : public LayoutGroup {
  public:
    std::string TypeName() const override { return "GridLayoutGroup"; }

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int columns = 0;

    // The columns used with the group's present width.
    int ColumnCount() const;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Arrange() override;
};

}  // namespace twinsight
