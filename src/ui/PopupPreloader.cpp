#include "ui/PopupPreloader.h"

#include <cmath>

#include "platform/engine/FieldBinder.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(PopupPreloader)

void PopupPreloader::Bind(FieldBinder& binder) {
    binder.Bind("spinner", spinner);
}

void PopupPreloader::Update() {
    if (!spinner) return;
    float& angle = spinner->Rect().localRotation;
    angle = std::fmod(
        angle + degreesPerSecond * static_cast<float>(GameTime::Main().UnscaledDeltaTime()),
        360.0f);
}

}  // namespace twinsight
