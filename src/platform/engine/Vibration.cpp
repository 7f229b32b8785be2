/*
 * Each request adds one to a process-wide counter, which Count reads, and is logged.
 */
#include "platform/engine/Vibration.h"

#include "platform/services/Log.h"

namespace twinsight {

namespace {
int g_count = 0;
}

void Vibration::Vibrate() {
    ++g_count;
    Log::Info("Vibrate (no vibration on this device)");
}

int Vibration::Count() {
    return g_count;
}

}  // namespace twinsight
