#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>

#include "core/EnumNames.h"

namespace twinsight {

// The player's stock of the three match boosters (hint, radar, frozen), as
// held by the profile. Type also names the other purchasable helpers (a
// penalty skip, a replay, a life); their names double as texts in payloads,
// analytics items and preference keys. No lower bound is applied here: the
// profile operations check the stock before removing.
class Boosters {
  public:
    enum class Type {
        hint = 0,
        radar = 1,
        frozen = 2,
        penalty = 3,
        replay = 4,
        live = 5,
        none = 6
    };

    Boosters() = default;
    Boosters(std::int32_t hint_, std::int32_t radar_, std::int32_t frozen_)
        : hint(hint_), radar(radar_), frozen(frozen_) {}
    // From a dictionary: "hint", "radar", "frozen" converted to integers
    // when present, else 0. Data that is not an object gives all 0.
    explicit Boosters(const nlohmann::json& data);

    // The stock of hint, radar or frozen; 0 for every other type.
    std::int32_t GetCount(Type type) const;
    // Whether using willUse of the type leaves the stock at 0 or above.
    // (The name is the one the rest of the game uses.)
    bool InCanUse(Type type, std::int32_t willUse) const;
    void Replace(Type type, std::int32_t value);
    void Add(Type type, std::int32_t count);
    void Remove(Type type, std::int32_t count);

    // {"hint": n, "radar": n, "frozen": n}, the form stored in the profile.
    nlohmann::json ToJson() const;

    bool operator==(const Boosters&) const = default;

    std::int32_t hint = 0;
    std::int32_t radar = 0;
    std::int32_t frozen = 0;

  private:
    std::int32_t* Field(Type type);
};

inline std::span<const EnumName<Boosters::Type>> EnumNamesOf(Boosters::Type) {
    static constexpr EnumName<Boosters::Type> names[] = {
        {"hint", Boosters::Type::hint},     {"radar", Boosters::Type::radar},
        {"frozen", Boosters::Type::frozen}, {"penalty", Boosters::Type::penalty},
        {"replay", Boosters::Type::replay}, {"live", Boosters::Type::live},
        {"none", Boosters::Type::none}};
    return names;
}

}  // namespace twinsight
