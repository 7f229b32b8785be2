#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Colour.h"
#include "Picture.h"

namespace twinsight::studio {

// The animals the avatar painter knows.
enum class Animal {
    Crocodile,
    Fox,
    Bear,
    Cat,
    Panda,
    Owl,
    Rabbit,
    Penguin,
    Frog,
    Lion,
    Pig,
    Koala
};
constexpr int kAnimalCount = 12;
const char* AnimalName(Animal animal);

// AvatarPainter paints a friendly animal face on a round, softly lit
// backdrop: the default avatars a new player picks from and the opponents'
// pictures. The same animal, fur and backdrop give the same picture.
class AvatarPainter {
  public:
    static std::unique_ptr<Picture> Paint(Animal animal, const Colour& backdrop, double furShift,
                                          int size);
};

}  // namespace twinsight::studio
