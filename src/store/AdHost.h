#pragma once

#include <span>

#include "core/EnumNames.h"

namespace twinsight {

// The places of the game that show adverts; each has its own ad unit ids.
enum class AdHost { boosterOffer, dailyBonus, spinPanel, starChest };

inline std::span<const EnumName<AdHost>> EnumNamesOf(AdHost) {
    static constexpr EnumName<AdHost> names[] = {{"boosterOffer", AdHost::boosterOffer},
                                                 {"dailyBonus", AdHost::dailyBonus},
                                                 {"spinPanel", AdHost::spinPanel},
                                                 {"starChest", AdHost::starChest}};
    return names;
}

}  // namespace twinsight
