/*
 * Recolours the beads from endAngle on Start and on each SetEndAngle, so a value written straight
 * to endAngle shows only at the next of these.
 */
#include "ui/ProgressRing.h"

#include <algorithm>

#include "platform/engine/Image.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(ProgressRing)

namespace {

const Color kLit = Color::Rgb(0xFFC83D);
const Color kDim{1, 1, 1, 0.35f};

}  // namespace

void ProgressRing::SetEndAngle(float angle) {
    endAngle = angle;
    Paint();
}

float ProgressRing::Filled() const {
    return std::clamp(1.0f - endAngle / kFullAngle, 0.0f, 1.0f);
}

void ProgressRing::Start() {
    Paint();
}

void ProgressRing::Paint() {
    View* view = GetView();
    if (!view) return;
    const size_t beads = view->ChildCount();
    // The added half rounds to the nearest bead: 10 beads at angle 64.75 give 7.5 + 0.5, so 8
    // light up.
    const size_t lit = static_cast<size_t>(Filled() * static_cast<float>(beads) + 0.5f);
    for (size_t i = 0; i < beads; ++i)
        if (auto* bead = view->Child(i)->GetComponent<Image>()) bead->color = i < lit ? kLit : kDim;
}

}  // namespace twinsight
