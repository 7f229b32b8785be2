/*
 * Holds the fixed facts about themes and kinds in two tables and answers the lookups on them, by
 * value and by name. Each table is indexed with the enumeration's number, so rows and enumerators
 * must stay in the same order. Bounds builds on the aspect from the kind table to give the pixel
 * box that placing and overlap tests work with.
 */
#include "Scene.h"

#include <algorithm>
#include <cmath>

namespace twinsight::studio {

namespace {

// ThemeName indexes this list with the theme's number and ThemeByName turns a position back into a
// theme, so a swapped pair of names would mislabel both themes in both directions.
const char* const kThemeNames[kThemeCount] = {"meadow", "town",     "beach",        "forest",
                                              "space",  "kitchen",  "night street", "reef",
                                              "winter", "toy room", "market",       "garden party"};

// What the composer, the painters and the difference maker need to know of
// each kind, in the order of the Kind enumeration.
struct KindInfo {
    // Repeats the row's own kind, so that KindByName can return it without relying on the row's
    // position.
    Kind kind;
    const char* name;
    double aspect;    // width over height of the kind's box
    bool asymmetric;  // its mirror image looks different
    bool round;       // an ellipse zone fits it better than a rectangle
    bool detail;      // `variant` changes a small part of it
};

// Info finds a row by position and not by comparing `kind`, so a new kind goes in at the same
// place here as in the enumeration. A row in the wrong place would give its neighbours the wrong
// aspect, and with it wrong boxes and zones.
constexpr KindInfo kKinds[] = {
    {Kind::Tree, "tree", 0.8, false, true, true},
    {Kind::Pine, "pine", 0.6, false, false, false},
    {Kind::Bush, "bush", 1.6, false, true, true},
    {Kind::Flower, "flower", 0.55, false, true, false},
    {Kind::Mushroom, "mushroom", 0.9, false, true, true},
    {Kind::House, "house", 1.0, true, false, true},
    {Kind::Cloud, "cloud", 2.0, false, true, false},
    {Kind::Rock, "rock", 1.5, false, false, false},
    {Kind::Balloon, "balloon", 0.6, false, true, false},
    {Kind::Bird, "bird", 1.4, true, false, false},
    {Kind::Butterfly, "butterfly", 1.3, false, true, false},
    {Kind::Fish, "fish", 1.7, true, false, false},
    {Kind::Shell, "shell", 1.1, false, true, false},
    {Kind::Starfish, "starfish", 1.0, false, true, false},
    {Kind::Umbrella, "umbrella", 1.1, true, false, false},
    {Kind::Ball, "ball", 1.0, false, true, false},
    {Kind::Boat, "boat", 1.4, true, false, false},
    {Kind::Planet, "planet", 1.7, false, true, true},
    {Kind::Star, "star", 1.0, false, true, false},
    {Kind::Rocket, "rocket", 0.55, false, false, false},
    {Kind::Cup, "cup", 1.25, true, false, false},
    {Kind::Apple, "apple", 0.95, false, true, false},
    {Kind::Jar, "jar", 0.75, false, false, false},
    {Kind::Teapot, "teapot", 1.5, true, false, false},
    {Kind::Lamp, "lamp", 0.45, true, false, false},
    {Kind::Car, "car", 1.9, true, false, false},
    {Kind::Moon, "moon", 1.0, true, true, false},
    {Kind::Skyscraper, "skyscraper", 0.5, false, false, true},
    {Kind::Bus, "bus", 2.2, true, false, true},
    {Kind::TrafficLight, "traffic light", 0.38, false, false, true},
    {Kind::Hydrant, "hydrant", 0.7, false, false, true},
    {Kind::Bench, "bench", 1.8, false, false, true},
    {Kind::Sign, "sign", 0.8, true, false, true},
    {Kind::Bin, "bin", 0.7, false, false, true},
    {Kind::Mailbox, "mailbox", 0.6, true, false, true},
    {Kind::Cat, "cat", 1.0, true, false, true},
    {Kind::Coral, "coral", 1.0, true, false, true},
    {Kind::Seaweed, "seaweed", 0.5, true, false, true},
    {Kind::Jellyfish, "jellyfish", 0.75, false, false, true},
    {Kind::Turtle, "turtle", 1.5, true, false, true},
    {Kind::Octopus, "octopus", 1.0, false, false, true},
    {Kind::Crab, "crab", 1.4, false, false, true},
    {Kind::Bubble, "bubble", 1.0, false, true, false},
    {Kind::Anemone, "anemone", 1.0, false, false, true},
    {Kind::Chest, "chest", 1.3, false, false, true},
    {Kind::Snowman, "snowman", 0.7, false, false, true},
    {Kind::Igloo, "igloo", 1.5, true, false, true},
    {Kind::Sled, "sled", 1.8, true, false, true},
    {Kind::Penguin, "penguin", 0.65, true, false, true},
    {Kind::Gift, "gift", 1.0, false, false, true},
    {Kind::Snowflake, "snowflake", 1.0, false, true, true},
    {Kind::Cabin, "cabin", 1.2, true, false, true},
    {Kind::Lantern, "lantern", 0.5, false, false, true},
    {Kind::Teddy, "teddy", 0.85, false, false, true},
    {Kind::Block, "block", 1.0, false, false, true},
    {Kind::Drum, "drum", 1.1, false, false, true},
    {Kind::Robot, "robot", 0.7, true, false, true},
    {Kind::Kite, "kite", 0.8, true, false, true},
    {Kind::Duck, "duck", 1.1, true, false, true},
    {Kind::Train, "train", 2.0, true, false, true},
    {Kind::Top, "top", 0.9, false, false, true},
    {Kind::Book, "book", 1.3, true, false, true},
    {Kind::Stall, "stall", 1.3, false, false, true},
    {Kind::Crate, "crate", 1.3, false, false, true},
    {Kind::Basket, "basket", 1.3, false, false, true},
    {Kind::Melon, "melon", 1.3, false, true, true},
    {Kind::Pear, "pear", 0.8, true, false, true},
    {Kind::Banana, "banana", 1.4, true, false, true},
    {Kind::Bread, "bread", 1.7, false, false, true},
    {Kind::Cheese, "cheese", 1.3, true, false, true},
    {Kind::Bottle, "bottle", 0.4, false, false, true},
    {Kind::Table, "table", 1.6, false, false, true},
    {Kind::Cake, "cake", 1.1, false, false, true},
    {Kind::Bunting, "bunting", 3.0, false, false, true},
    {Kind::Chair, "chair", 0.7, true, false, true},
    {Kind::Glass, "glass", 0.5, false, false, true},
    {Kind::Gnome, "gnome", 0.6, true, false, true},
    {Kind::Birdhouse, "birdhouse", 0.7, false, false, true},
    {Kind::WateringCan, "watering can", 1.3, true, false, true},
    {Kind::Tulip, "tulip", 0.45, true, false, true},
    {Kind::Fence, "fence", 2.0, false, false, true},
    {Kind::Palm, "palm", 0.8, true, false, true},
    {Kind::Owl, "owl", 0.75, false, false, true},
    {Kind::Stump, "stump", 1.2, false, false, true},
    {Kind::Ufo, "ufo", 1.8, false, false, true},
    {Kind::Pot, "pot", 1.5, true, false, true},
};
// Catches a missing or surplus row at compile time, but not two rows in the wrong order.
static_assert(sizeof(kKinds) / sizeof(kKinds[0]) == kKindCount, "one entry per kind");

const KindInfo& Info(Kind kind) {
    // The cast turns a negative value into a huge one, so the single comparison below covers both
    // ends of the range. Anything outside gets the first row, the tree.
    const auto i = static_cast<size_t>(kind);
    return i < static_cast<size_t>(kKindCount) ? kKinds[i] : kKinds[0];
}

}  // namespace

const char* ThemeName(Theme theme) {
    const int i = static_cast<int>(theme);
    // A value outside the enumeration gets the first name, "meadow", so the result is never null.
    return i >= 0 && i < kThemeCount ? kThemeNames[i] : kThemeNames[0];
}

// The match is exact, capitals and spaces included: "toy room" is found, "ToyRoom" is not.
std::optional<Theme> ThemeByName(const std::string& name) {
    for (int i = 0; i < kThemeCount; ++i)
        if (name == kThemeNames[i]) return static_cast<Theme>(i);
    return std::nullopt;
}

const char* KindName(Kind kind) {
    return Info(kind).name;
}

// Goes through the table row by row with the same exact match; the names must therefore differ
// from each other, or the later kind could not be reached.
std::optional<Kind> KindByName(const std::string& name) {
    for (const KindInfo& k : kKinds)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

// A default Box counts as the point (0, 0) and not as nothing, so a union over several boxes has
// to start from the first real one.
Box Box::Union(const Box& o) const {
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

double Aspect(Kind kind) {
    return Info(kind).aspect;
}

bool IsAsymmetric(Kind kind) {
    return Info(kind).asymmetric;
}

bool IsRound(Kind kind) {
    return Info(kind).round;
}

bool HasDetail(Kind kind) {
    return Info(kind).detail;
}

// The box around the object after turning, with its outline. A tree of size 100 has aspect 0.8, so
// unturned hw = 40 and hh = 50; the pad is 2 + 3 = 5, which gives a box 90 wide and 110 high.
// Mirroring needs no case of its own, as the box is symmetric about x.
Box SceneObject::Bounds() const {
    double hw = size * Aspect(kind) * 0.5, hh = size * 0.5;
    // The absolute values make a turn to either side give the same extents. At a quarter turn c is
    // about 0 and s is 1, so ex becomes hh and ey becomes hw: width and height trade places.
    double c = std::abs(std::cos(angle)), s = std::abs(std::sin(angle));
    double ex = hw * c + hh * s, ey = hw * s + hh * c;
    // Outlines are stroked on the edge of the box: half a line width out.
    double pad = 2.0 + size * 0.03;
    return {x - ex - pad, y - ey - pad, x + ex + pad, y + ey + pad};
}

}  // namespace twinsight::studio
