#include "platform/engine/BuiltinComponents.h"

#include "platform/engine/Templates.h"

namespace twinsight {

void RegisterBuiltinComponents(Templates& templates) { (void)templates; }

}  // namespace twinsight
