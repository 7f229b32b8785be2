/*
 * Counts the children that take part in the layout, works out columns and rows from that number,
 * and puts each child into its cell. Arrange asks for the inner rectangle only after fitContent
 * may have set a new height, because the block of cells is aligned in the final rectangle.
 */
#include "platform/engine/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/JsonProps.h"
#include "platform/engine/View.h"

namespace twinsight {

int GridLayoutGroup::ColumnCount() const {
    if (columns > 0) return columns;
    Vec2 lo, hi;
    Inner(lo, hi);
    const float step = cellSize.x + spacing.x;
    // A row of n cells has only n - 1 gaps, so one spacing is added to the width before dividing:
    // width 320, cell 100 and spacing 10 give 330 / 110 = 3 columns.
    const int fit = step > 0 ? static_cast<int>(std::floor((hi.x - lo.x + spacing.x) / step)) : 1;
    return std::max(1, fit);
}

void GridLayoutGroup::Arrange() {
    View* group = GetView();
    if (!group) return;
    int count = 0;
    for (size_t i = 0; i < group->ChildCount(); ++i) count += Laid(*group->Child(i)) ? 1 : 0;
    const int cols = ColumnCount();
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, and no children give 0.
    const int rows = (count + cols - 1) / cols;
    const int usedCols = std::min(count, cols);
    const Vec2 block{usedCols > 0 ? usedCols * cellSize.x + (usedCols - 1) * spacing.x : 0.0f,
                     rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0.0f};
    if (fitContent) SetAxisSize(*group, 1, block.y + padding.top + padding.bottom);
    Vec2 lo, hi;
    Inner(lo, hi);
    const float left = lo.x + (hi.x - lo.x - block.x) * AlignX();
    // This is the block's upper edge; rows go down from it by subtracting, and the extra
    // cellSize.y below leads to a cell's lower corner.
    const float top = lo.y + (hi.y - lo.y - block.y) * AlignY() + block.y;
    int index = 0;
    for (size_t i = 0; i < group->ChildCount(); ++i) {
        View& child = *group->Child(i);
        if (!Laid(child)) continue;
        SetAxisSize(child, 0, cellSize.x);
        SetAxisSize(child, 1, cellSize.y);
        const int row = index / cols, col = index % cols;
        PlaceCorner(child, {left + col * (cellSize.x + spacing.x),
                            top - row * (cellSize.y + spacing.y) - cellSize.y});
        ++index;
    }
}

bool GridLayoutGroup::Configure(const nlohmann::json& p, std::string& error) {
    if (!LayoutGroup::Configure(p, error) || !JsonProps::Vector2(p, "cellSize", cellSize, error) ||
        !JsonProps::Vector2(p, "spacing", spacing, error) ||
        !JsonProps::Int(p, "columns", columns, error))
        return false;
    if (columns < 0 || cellSize.x <= 0 || cellSize.y <= 0) {
        error = "a grid needs columns of 0 or more and a cell size above 0";
        return false;
    }
    return true;
}

}  // namespace twinsight
