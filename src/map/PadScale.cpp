/*
 * Remembers the view's own scale and position when it wakes, then works the layout out from those
 * two remembered values on each update and screen resize.
 */
#include "map/PadScale.h"

#include "core/Utils.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PadScale)

bool PadScale::Configure(const nlohmann::json& p, std::string& error) {
    return JsonProps::Number(p, "scale", scale, error) &&
           JsonProps::Vector2(p, "offset", offset, error);
}

void PadScale::Awake() {
    restScale_ = GetView()->Rect().localScale;
    restPosition_ = GetView()->Rect().localPosition;
    Update();
}

void PadScale::Update() {
    const bool pad = Utils::GameScreenType(true).type == Utils::ScreenType::Pad;
    RectTransform& rect = GetView()->Rect();
    // Starting from the remembered values keeps repeated updates from compounding: a scale of 1
    // times 0.8 stays 0.8 instead of shrinking to 0.64.
    rect.localScale = pad ? restScale_ * scale : restScale_;
    rect.localPosition =
        pad ? Vec3{restPosition_.x + offset.x, restPosition_.y + offset.y, restPosition_.z}
            : restPosition_;
}

}  // namespace twinsight
