/*
 * Maps a prize kind to the word PopupSpinPrize appends to its sprite path, so changing a word
 * needs a matching image.
 */
#include "daily/SpinItem.h"

namespace twinsight {

std::string SpinItem::Name(Type type) {
    switch (type) {
        case Type::coins:
            return "coins";
        case Type::frozen:
            return "frozen";
        case Type::radar:
            return "radar";
        case Type::hint:
            return "hint";
        case Type::live:
            return "live";
    }
    return "";
}

}  // namespace twinsight
