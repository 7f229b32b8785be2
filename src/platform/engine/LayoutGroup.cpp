/*
 * Keeps the process-wide list of enabled layout groups, runs them once per layout phase, and
 * supplies the geometry that concrete groups use in their Arrange. OnEnable and OnDisable maintain
 * the list, and LayoutAll sorts it by depth before arranging, so a child group has its final size
 * by the time its parent group reads it. An Arrange typically takes its area from Inner, skips
 * children that Laid rejects, sizes with SetAxisSize and then places with PlaceCorner.
 */
#include "platform/engine/LayoutGroup.h"

#include <algorithm>

#include "platform/engine/JsonProps.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/View.h"

namespace twinsight {

namespace {
// Same order as the Alignment enum: Configure casts between an index here and the enum value, so
// the two lists must change together.
const char* const kAlignmentNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "LowerLeft",  "LowerCenter",  "LowerRight"};

// Counts the view itself, so a root gives 1 and a null view gives 0, which sorts it last in
// LayoutAll.
int Depth(const View* v) {
    int depth = 0;
    for (; v; v = v->Parent()) ++depth;
    return depth;
}
}  // namespace

std::vector<LayoutGroup*>& LayoutGroup::Enabled() {
    static std::vector<LayoutGroup*> groups;
    return groups;
}

void LayoutGroup::OnEnable() {
    Enabled().push_back(this);
}

void LayoutGroup::OnDisable() {
    auto& groups = Enabled();
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
}

void LayoutGroup::LayoutAll() {
    auto& groups = Enabled();
    // Deepest first. An insertion sort: the list is short, mostly sorted
    // from the frame before, and sorting must not allocate every frame.
    for (size_t i = 1; i < groups.size(); ++i) {
        LayoutGroup* g = groups[i];
        const int depth = Depth(g->GetView());
        size_t j = i;
        // The strict comparison leaves groups of equal depth in their present order, so an already
        // sorted list costs one comparison per group.
        for (; j > 0 && Depth(groups[j - 1]->GetView()) < depth; --j) groups[j] = groups[j - 1];
        groups[j] = g;
    }
    // Index loop: a group never adds or removes groups while it arranges.
    for (size_t i = 0; i < groups.size(); ++i) groups[i]->Arrange();
}

bool LayoutGroup::Laid(const View& child) {
    if (!child.ActiveSelf()) return false;
    const LayoutElement* e = child.GetComponent<LayoutElement>();
    return !(e && e->Enabled() && e->ignoreLayout);
}

// The remainder by 3 is the column: UpperRight is 2 and gives 1, MiddleLeft is 3 and gives 0.
float LayoutGroup::AlignX() const {
    return static_cast<float>(static_cast<int>(childAlignment) % 3) * 0.5f;
}

// The quotient by 3 is the row counted from the top, while y grows upwards, hence the subtraction:
// LowerLeft is 6, row 2, and gives 0.
float LayoutGroup::AlignY() const {
    return 1.0f - static_cast<float>(static_cast<int>(childAlignment) / 3) * 0.5f;
}

void LayoutGroup::Inner(Vec2& lo, Vec2& hi) const {
    lo = GetView()->RectMin() + Vec2{padding.left, padding.bottom};
    hi = GetView()->RectMax() - Vec2{padding.right, padding.top};
}

// Only the offsets change; the anchors stay. With anchors 0 and 1, a parent of 200, zero offsets
// and pivot 0.5, the old size is 200 and the pivot lies at 100. A new size of 50 puts the low edge
// at 75, so the offsets become 75 and -75.
void LayoutGroup::SetAxisSize(View& view, int axis, float size) {
    RectTransform& r = view.Rect();
    const float parent =
        view.Parent() ? (axis == 0 ? view.Parent()->Size().x : view.Parent()->Size().y) : 0.0f;
    float& aMin = axis == 0 ? r.anchorMin.x : r.anchorMin.y;
    float& aMax = axis == 0 ? r.anchorMax.x : r.anchorMax.y;
    float& oMin = axis == 0 ? r.offsetMin.x : r.offsetMin.y;
    float& oMax = axis == 0 ? r.offsetMax.x : r.offsetMax.y;
    const float pivot = axis == 0 ? r.pivot.x : r.pivot.y;
    const float old = (aMax - aMin) * parent + oMax - oMin;
    const float pivotAt = aMin * parent + oMin + pivot * old;
    const float lo = pivotAt - pivot * size;
    oMin = lo - aMin * parent;
    oMax = lo + size - aMax * parent;
}

void LayoutGroup::PlaceCorner(View& view, Vec2 corner) {
    // The pivot in the parent's space plus the rectangle's low corner relative to the pivot.
    // Moving by the difference makes the result independent of anchors and offsets.
    const Vec2 now = view.LocalToParent().Apply({0, 0}) + view.RectMin();
    view.Rect().localPosition.x += corner.x - now.x;
    view.Rect().localPosition.y += corner.y - now.y;
}

bool LayoutGroup::Configure(const nlohmann::json& p, std::string& error) {
    if (auto it = p.find("padding"); it != p.end()) {
        if (it->is_number()) {
            const float v = it->get<float>();
            padding = {v, v, v, v};
        } else if (it->is_array() && it->size() == 4 &&
                   std::all_of(it->begin(), it->end(),
                               [](const auto& x) { return x.is_number(); })) {
            padding = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                       (*it)[3].get<float>()};
        } else {
            error = "padding must be a number or [left, right, top, bottom]";
            return false;
        }
    }
    // Starts from the current name so that an absent key finds the same alignment again.
    std::string alignment = kAlignmentNames[static_cast<int>(childAlignment)];
    if (!JsonProps::Text(p, "childAlignment", alignment, error) ||
        !JsonProps::Bool(p, "fitContent", fitContent, error))
        return false;
    const auto* found =
        std::find(std::begin(kAlignmentNames), std::end(kAlignmentNames), alignment);
    if (found == std::end(kAlignmentNames)) {
        error = "childAlignment \"" + alignment + "\" is none of UpperLeft ... LowerRight";
        return false;
    }
    childAlignment = static_cast<Alignment>(found - std::begin(kAlignmentNames));
    return true;
}

}  // namespace twinsight
