#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Colour.h"

namespace twinsight::studio {

// The themes a level picture can have. Each has its own background (far
// and middle layers, ThemePainter), its own palette and its own set of
// objects on three depths (SceneComposer).
enum class Theme {
    Meadow,
    Town,
    Beach,
    Forest,
    Space,
    Kitchen,
    NightStreet,
    Reef,
    Winter,
    ToyRoom,
    Market,
    GardenParty
};
constexpr int kThemeCount = 12;
const char* ThemeName(Theme theme);
// The theme called `name` (as ThemeName spells it); nullopt for none.
std::optional<Theme> ThemeByName(const std::string& name);

// Every kind of object the painters can draw (ObjectPainter for the first
// ones, PropPainter from Skyscraper on).
enum class Kind {
    Tree,
    Pine,
    Bush,
    Flower,
    Mushroom,
    House,
    Cloud,
    Rock,
    Balloon,
    Bird,
    Butterfly,
    Fish,
    Shell,
    Starfish,
    Umbrella,
    Ball,
    Boat,
    Planet,
    Star,
    Rocket,
    Cup,
    Apple,
    Jar,
    Teapot,
    Lamp,
    Car,
    Moon,
    // From here on PropPainter draws them.
    Skyscraper,
    Bus,
    TrafficLight,
    Hydrant,
    Bench,
    Sign,
    Bin,
    Mailbox,
    Cat,
    Coral,
    Seaweed,
    Jellyfish,
    Turtle,
    Octopus,
    Crab,
    Bubble,
    Anemone,
    Chest,
    Snowman,
    Igloo,
    Sled,
    Penguin,
    Gift,
    Snowflake,
    Cabin,
    Lantern,
    Teddy,
    Block,
    Drum,
    Robot,
    Kite,
    Duck,
    Train,
    Top,
    Book,
    Stall,
    Crate,
    Basket,
    Melon,
    Pear,
    Banana,
    Bread,
    Cheese,
    Bottle,
    Table,
    Cake,
    Bunting,
    Chair,
    Glass,
    Gnome,
    Birdhouse,
    WateringCan,
    Tulip,
    Fence,
    Palm,
    Owl,
    Stump,
    Ufo,
    Pot
};
constexpr int kKindCount = static_cast<int>(Kind::Pot) + 1;
const char* KindName(Kind kind);
std::optional<Kind> KindByName(const std::string& name);

// An axis-aligned box in picture pixels (y down, as painted).
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
    bool Intersects(const Box& o, double margin = 0) const {
        return x0 - margin < o.x1 && o.x0 < x1 + margin && y0 - margin < o.y1 && o.y0 < y1 + margin;
    }
    Box Union(const Box& o) const;
    Box Grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
};

// One object of a picture. The object fills a box of `size` pixels high and
// size × Aspect(kind) wide centred on (x, y); every painter stays inside
// it (shadows included), which is what lets a difference's zone be derived
// from the boxes of what it changes.
struct SceneObject {
    Kind kind = Kind::Rock;
    double x = 0, y = 0, size = 10;
    Colour main, accent;
    int variant = 0;
    bool mirrored = false;
    double angle = 0;  // radians, clockwise on the picture
    bool visible = true;
    int depth = 1;  // 0 far (small, hazy), 1 middle, 2 near

    Box Bounds() const;
};

double Aspect(Kind kind);
// Kinds whose mirror image differs from the original (for the mirror change).
bool IsAsymmetric(Kind kind);
// Kinds whose outline is round, so their zone is an ellipse.
bool IsRound(Kind kind);
// Kinds with a small part `variant` turns on or off (a lit window, a
// stripe, a chimney), for the detail change.
bool HasDetail(Kind kind);

// A whole picture before painting: the background and the objects in
// painting order (far first).
struct Scene {
    Theme theme = Theme::Meadow;
    int width = 1024, height = 768;
    uint64_t backgroundSeed = 0;
    bool dusk = false;  // the evening light of the second content version
    std::vector<SceneObject> objects;
};

}  // namespace twinsight::studio
