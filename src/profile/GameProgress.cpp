/*
 * Converts one game result between its stored JSON object and its fields, accepting absent members
 * when reading and writing all five members back.
 */
#include "profile/GameProgress.h"

#include "core/Utils.h"

namespace twinsight {

GameProgress::GameProgress(const nlohmann::json& data)
    : id(Utils::GetValueInt(data, "id", 0)),
      date(Utils::GetValueLong(data, "date", 0)),
      points(Utils::GetValueInt(data, "points", 0)),
      stars(0.0),
      tournament(Utils::GetValueString(data, "tournament", "")) {
    // Stars are a double in the store; the float reader would lose precision.
    if (data.is_object()) {
        auto it = data.find("stars");
        // A number is taken at full double precision; any other value but null goes through the
        // float reader, and null or absent keeps 0.0.
        if (it != data.end() && it->is_number())
            stars = it->get<double>();
        else if (it != data.end() && !it->is_null())
            stars = Utils::GetValueFloat(data, "stars", 0.0f);
    }
}

nlohmann::json GameProgress::ToJson() const {
    return nlohmann::json{{"date", date},
                          {"id", id},
                          {"points", points},
                          {"tournament", tournament},
                          {"stars", stars}};
}

}  // namespace twinsight
