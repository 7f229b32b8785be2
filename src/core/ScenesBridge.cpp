/*
 * Holds the single bridge, built on the first Main call.
 */
#include "core/ScenesBridge.h"

namespace twinsight {

ScenesBridge& ScenesBridge::Main() {
    static ScenesBridge bridge;
    return bridge;
}

}  // namespace twinsight
