#include "platform/engine/Vibration.h"

#include "platform/engine/EngineLog.h"

namespace twinsight {

namespace {
int g_count = 0;
}

void Vibration::Vibrate() {
    ++g_count;
    EngineLog::Info("Vibrate (no vibration on this device)");
}

int Vibration::Count() { return g_count; }

}  // namespace twinsight
