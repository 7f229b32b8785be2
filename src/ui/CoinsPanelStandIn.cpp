#include "ui/CoinsPanelStandIn.h"

#include "platform/engine/Templates.h"

namespace twinsight {

TS_REGISTER_COMPONENT(CoinsPanelStandIn)

}  // namespace twinsight
