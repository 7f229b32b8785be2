/*
 * Keeps three booster counts and routes every read and change by type through Field, so a type
 * without a counter reads as 0 and changes to it are dropped.
 */
#include "content/Boosters.h"

#include "core/Utils.h"

namespace twinsight {

Boosters::Boosters(const nlohmann::json& data)
    : hint(Utils::GetValueInt(data, "hint", 0)),
      radar(Utils::GetValueInt(data, "radar", 0)),
      frozen(Utils::GetValueInt(data, "frozen", 0)) {}

std::int32_t* Boosters::Field(Type type) {
    switch (type) {
        case Type::hint:
            return &hint;
        case Type::radar:
            return &radar;
        case Type::frozen:
            return &frozen;
        default:
            return nullptr;
    }
}

std::int32_t Boosters::GetCount(Type type) const {
    // Field is not const because the changing methods write through its pointer; here the pointer
    // is only read.
    const std::int32_t* field = const_cast<Boosters*>(this)->Field(type);
    return field != nullptr ? *field : 0;
}

bool Boosters::InCanUse(Type type, std::int32_t willUse) const {
    // Widened to 64 bits so that the subtraction cannot overflow: a stock of 2 with willUse 3
    // gives -1, hence false.
    return static_cast<std::int64_t>(GetCount(type)) - willUse >= 0;
}

void Boosters::Replace(Type type, std::int32_t value) {
    if (std::int32_t* field = Field(type)) *field = value;
}

void Boosters::Add(Type type, std::int32_t count) {
    if (std::int32_t* field = Field(type)) *field += count;
}

void Boosters::Remove(Type type, std::int32_t count) {
    if (std::int32_t* field = Field(type)) *field -= count;
}

nlohmann::json Boosters::ToJson() const {
    return {{"hint", hint}, {"radar", radar}, {"frozen", frozen}};
}

}  // namespace twinsight
