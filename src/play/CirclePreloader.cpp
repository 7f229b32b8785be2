/*
 * Turns its view a little on every update, at a speed the configuration can set.
 */
#include "play/CirclePreloader.h"

#include "platform/engine/GameTime.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(CirclePreloader)

bool CirclePreloader::Configure(const nlohmann::json& properties, std::string& error) {
    return JsonProps::Number(properties, "rotateSpeed", rotateSpeed, error);
}

void CirclePreloader::Update() {
    // Scaled by frame time, so the speed does not depend on the frame rate: 200 over 0.02 s adds
    // 4.
    GetView()->Rect().localRotation +=
        rotateSpeed * static_cast<float>(GameTime::Main().DeltaTime());
}

}  // namespace twinsight
