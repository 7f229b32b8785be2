/*
 * Arranges children in a line in two passes over the same set: the first settles sizes and adds up
 * the length of the block, the second walks a cursor along the line and places each child. Between
 * them the group may resize itself to fit, so the block's start is computed only afterwards.
 */
#include "platform/engine/LinearLayoutGroup.h"

#include "platform/engine/JsonProps.h"
#include "platform/engine/View.h"

namespace twinsight {

void LinearLayoutGroup::Arrange() {
    View* group = GetView();
    if (!group) return;
    const int along = vertical_ ? 1 : 0, across = 1 - along;
    Vec2 lo, hi;
    Inner(lo, hi);
    // Sizes first: stretched children take the inner extent across the line.
    float length = 0;
    int count = 0;
    for (size_t i = 0; i < group->ChildCount(); ++i) {
        View& child = *group->Child(i);
        if (!Laid(child)) continue;
        if (stretchChildren) SetAxisSize(child, across, across == 0 ? hi.x - lo.x : hi.y - lo.y);
        length += along == 0 ? child.Size().x : child.Size().y;
        ++count;
    }
    // Gaps lie between children only: three children have two, and an empty group has none.
    if (count > 1) length += spacing * static_cast<float>(count - 1);
    if (fitContent) {
        const float pads = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
        SetAxisSize(*group, along, length + pads);
        // The resize moved the group's edges, so the inner area read earlier is out of date.
        Inner(lo, hi);
    }
    // Vertical lines run downwards from the top of the block, horizontal
    // ones rightwards from its left.
    float cursor = vertical_ ? lo.y + (hi.y - lo.y - length) * AlignY() + length
                             : lo.x + (hi.x - lo.x - length) * AlignX();
    for (size_t i = 0; i < group->ChildCount(); ++i) {
        View& child = *group->Child(i);
        if (!Laid(child)) continue;
        const Vec2 size = child.Size();
        if (vertical_) {
            // The height comes off first because PlaceCorner wants the lower edge. Two rows of 30
            // with spacing 10 at the top of an area from 0 to 100 start the cursor at 100 and land
            // at 70 and 30.
            cursor -= size.y;
            PlaceCorner(child, {lo.x + (hi.x - lo.x - size.x) * AlignX(), cursor});
            cursor -= spacing;
        } else {
            PlaceCorner(child, {cursor, lo.y + (hi.y - lo.y - size.y) * AlignY()});
            cursor += size.x + spacing;
        }
    }
}

bool LinearLayoutGroup::Configure(const nlohmann::json& p, std::string& error) {
    return LayoutGroup::Configure(p, error) && JsonProps::Number(p, "spacing", spacing, error) &&
           JsonProps::Bool(p, "stretchChildren", stretchChildren, error);
}

}  // namespace twinsight
