// Every record of the configuration: the first input byte picks the record,
// the rest is its JSON value, as the configuration fetch hands it over.
#include "FuzzInput.h"
#include "content/AdvBoosterPrize.h"
#include "content/BoosterPrice.h"
#include "content/DailyEvents.h"
#include "content/DefaultJson.h"
#include "content/DifDelta.h"
#include "content/DifTime.h"
#include "content/FailWait.h"
#include "content/IslandChest.h"
#include "content/OpponentsJson.h"
#include "content/Promo1.h"
#include "content/Shop.h"
#include "content/StarChest.h"
#include "content/TournamentRewards.h"
#include "content/Version.h"

// Builds one configuration record from the parsed JSON and drops it at once, so what gets
// exercised is the record's constructor and destructor. No result is checked; a failure shows only
// as a crash, an escaping exception or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace twinsight;
    // Must come first: with size 0 there is no data[0], and size - 1 would wrap to a huge length.
    if (size == 0) return 0;
    auto value = fuzz::Json(data + 1, size - 1);
    if (!value) return 0;
    const nlohmann::json& v = *value;
    // A first byte of 31 gives 31 % 14 = 3, so DefaultJson. Renumbering cases makes saved inputs
    // reach different records.
    switch (data[0] % 14) {
        case 0:
            AdvBoosterPrize{v};
            break;
        case 1:
            BoosterPrice{v};
            break;
        case 2:
            CONFIG::DailyEvents{v};
            break;
        case 3:
            DefaultJson{v};
            break;
        case 4:
            DifDelta{v};
            break;
        case 5:
            DifTime{v};
            break;
        case 6:
            FailWait{v};
            break;
        case 7:
            IslandChest{v};
            break;
        case 8:
            OpponentsJson{v};
            break;
        case 9:
            Promo1{v};
            break;
        case 10:
            Shop{v};
            break;
        case 11:
            StarChest{v};
            break;
        case 12:
            TournamentRewards{v};
            break;
        // Takes remainder 13; a further record needs a larger modulus too.
        default:
            Version{v};
            break;
    }
    return 0;
}
