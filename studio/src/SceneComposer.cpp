/*
 * Fills a theme's picture with objects drawn at random from a weighted table of kinds. Compose
 * first scatters objects up to a random target, then tops up thinly covered grid cells, and last
 * sorts everything into painting order; PlaceNew finds room for one more object in a finished
 * scene. Both go through Allowed, PickSpec and MakeObject, then test the result's Bounds and throw
 * away what doesn't fit. All chance comes from the caller's Rng, so the order of the draws and the
 * order of the table rows and colour lists are part of what a seed produces.
 */
#include "SceneComposer.h"

#include <algorithm>
#include <cmath>

#include "ThemePainter.h"

namespace twinsight::studio {

namespace {

// How full a picture is: objects per picture, how much of one object
// another may cover (in box terms), and how much of every cell of the
// 4 × 4 grid the objects' boxes cover at least.
constexpr int kMinObjects = 70, kMaxObjects = 115;
// Measured against the smaller of the two boxes. A 40 × 40 box has 1600 square pixels, so it may
// share at most 800 with a big tree, however little that is of the tree.
constexpr double kMostHidden = 0.5;
// In a 1024 × 768 picture a cell is 256 × 192 = 49152 square pixels, so filling goes on until the
// boxes cover about 27034 of them.
constexpr double kCellCover = 0.55;

// Where and how big one kind appears in a theme. For standing objects
// (ground) the y range is where their foot is, for floating ones their
// centre; both as fractions of the picture height.
struct KindSpec {
    Kind kind;
    bool ground;
    // sMin and sMax are heights in pixels, unlike the y range, so objects keep their size when the
    // picture's dimensions change.
    double yMin, yMax, sMin, sMax;
    // The chance of this row relative to the sum of all weights in the list, which need not come
    // to a round number.
    int weight;
};

using K = Kind;
constexpr bool G = true, F = false;

// The tables are built once, on the first call, and live until the program ends, so callers may
// keep the returned reference.
const std::vector<KindSpec>& Specs(Theme theme) {
    // The weights here add up to 47, so a flower with weight 6 comes up in about 13% of the draws.
    // Draws that don't fit are discarded, so the finished mix leans towards kinds that find room
    // easily.
    static const std::vector<KindSpec> meadow = {
        {K::Cloud, F, 0.07, 0.3, 40, 80, 4},      {K::Balloon, F, 0.1, 0.45, 40, 80, 2},
        {K::Bird, F, 0.08, 0.5, 24, 46, 4},       {K::Kite, F, 0.08, 0.4, 45, 85, 2},
        {K::Butterfly, F, 0.5, 0.9, 24, 42, 3},   {K::Tree, G, 0.6, 0.98, 90, 220, 4},
        {K::Bush, G, 0.62, 0.99, 36, 90, 4},      {K::Flower, G, 0.63, 0.99, 30, 80, 6},
        {K::Tulip, G, 0.63, 0.99, 36, 90, 4},     {K::Mushroom, G, 0.64, 0.99, 26, 70, 3},
        {K::House, G, 0.6, 0.72, 80, 150, 2},     {K::Rock, G, 0.64, 0.99, 22, 66, 2},
        {K::Ball, G, 0.68, 0.99, 24, 56, 2},      {K::Fence, G, 0.62, 0.95, 40, 100, 2},
        {K::Birdhouse, G, 0.62, 0.9, 60, 110, 1}, {K::Stump, G, 0.64, 0.99, 30, 76, 2}};
    // Cars and buses have their feet at 0.82 or lower on the picture, while everything else that
    // stands ends at 0.8. As standing things are painted by their feet, the traffic is painted
    // after the rest.
    static const std::vector<KindSpec> town = {
        {K::Cloud, F, 0.06, 0.22, 40, 70, 3},   {K::Bird, F, 0.06, 0.34, 24, 44, 4},
        {K::Balloon, F, 0.08, 0.36, 40, 76, 2}, {K::House, G, 0.56, 0.74, 100, 190, 4},
        {K::Tree, G, 0.58, 0.76, 100, 200, 3},  {K::Lamp, G, 0.6, 0.8, 100, 170, 2},
        {K::Bush, G, 0.6, 0.8, 36, 75, 3},      {K::Flower, G, 0.6, 0.8, 30, 60, 3},
        {K::Car, G, 0.82, 0.99, 60, 100, 4},    {K::Bus, G, 0.84, 0.99, 80, 110, 1},
        {K::Ball, G, 0.62, 0.8, 24, 44, 1},     {K::Bench, G, 0.62, 0.8, 36, 64, 2},
        {K::Sign, G, 0.6, 0.8, 60, 110, 2},     {K::Mailbox, G, 0.6, 0.8, 50, 86, 2},
        {K::Hydrant, G, 0.62, 0.8, 30, 54, 2},  {K::Bin, G, 0.62, 0.8, 34, 58, 2},
        {K::Cat, G, 0.62, 0.8, 26, 48, 1},      {K::Fence, G, 0.58, 0.7, 36, 60, 1}};
    // Boats count as standing, so lower ones come out bigger. Their feet end at 0.67, above those
    // of the other standing things, which start at 0.7.
    static const std::vector<KindSpec> beach = {
        {K::Cloud, F, 0.06, 0.3, 40, 75, 3},      {K::Bird, F, 0.06, 0.4, 24, 46, 4},
        {K::Kite, F, 0.08, 0.35, 45, 85, 2},      {K::Balloon, F, 0.1, 0.35, 40, 70, 1},
        {K::Boat, G, 0.5, 0.67, 50, 115, 3},      {K::Fish, F, 0.5, 0.64, 26, 48, 3},
        {K::Umbrella, G, 0.74, 0.99, 90, 170, 3}, {K::Ball, G, 0.74, 0.99, 30, 66, 3},
        {K::Shell, G, 0.74, 0.99, 24, 56, 4},     {K::Starfish, G, 0.74, 0.99, 26, 58, 4},
        {K::Rock, G, 0.72, 0.99, 26, 70, 2},      {K::Palm, G, 0.7, 0.9, 140, 240, 2},
        {K::Crab, G, 0.74, 0.99, 26, 54, 3},      {K::Bottle, G, 0.74, 0.99, 36, 66, 1},
        {K::Glass, G, 0.74, 0.99, 30, 52, 1},     {K::Chest, G, 0.76, 0.99, 46, 80, 1}};
    static const std::vector<KindSpec> forest = {
        {K::Bird, F, 0.06, 0.45, 24, 46, 4},   {K::Butterfly, F, 0.45, 0.88, 24, 44, 3},
        {K::Owl, F, 0.3, 0.55, 30, 60, 1},     {K::Pine, G, 0.6, 0.98, 110, 250, 5},
        {K::Tree, G, 0.6, 0.98, 90, 210, 3},   {K::Mushroom, G, 0.64, 0.99, 26, 80, 5},
        {K::Bush, G, 0.62, 0.99, 40, 90, 3},   {K::Rock, G, 0.64, 0.99, 24, 70, 2},
        {K::Flower, G, 0.64, 0.99, 30, 75, 3}, {K::Stump, G, 0.64, 0.99, 30, 80, 3},
        {K::Tulip, G, 0.64, 0.99, 34, 70, 2},  {K::Birdhouse, G, 0.62, 0.9, 60, 110, 1},
        {K::Fence, G, 0.64, 0.95, 40, 90, 1}};
    // Nothing stands here, not even the robot, so depth and painting order both follow from size
    // alone.
    static const std::vector<KindSpec> space = {
        {K::Planet, F, 0.08, 0.92, 50, 160, 4}, {K::Star, F, 0.04, 0.96, 18, 56, 9},
        {K::Rocket, F, 0.12, 0.88, 60, 130, 2}, {K::Moon, F, 0.08, 0.92, 40, 100, 2},
        {K::Ufo, F, 0.1, 0.9, 40, 90, 3},       {K::Snowflake, F, 0.05, 0.95, 16, 30, 2},
        {K::Robot, F, 0.15, 0.85, 50, 90, 1},   {K::Bubble, F, 0.05, 0.95, 14, 30, 2}};
    // Standing things keep to three narrow bands, at about 0.33, 0.67 and 0.95 of the height. A
    // kind may have a row in more than one band, with its own sizes and weight in each; the
    // weights add up, so jars have 3 + 3 = 6. The upper band is under 4 pixels high in a 768-pixel
    // picture, yet sizes still spread over most of their range, because MakeObject scales by the
    // place within the band.
    static const std::vector<KindSpec> kitchen = {
        {K::Cup, G, 0.655, 0.69, 50, 85, 3},     {K::Apple, G, 0.655, 0.69, 36, 66, 3},
        {K::Jar, G, 0.655, 0.69, 66, 120, 3},    {K::Teapot, G, 0.655, 0.69, 70, 115, 2},
        {K::Flower, G, 0.655, 0.69, 60, 90, 1},  {K::Pot, G, 0.655, 0.69, 60, 100, 2},
        {K::Bottle, G, 0.655, 0.69, 70, 120, 2}, {K::Glass, G, 0.655, 0.69, 40, 66, 2},
        {K::Bread, G, 0.655, 0.69, 36, 60, 2},   {K::Cheese, G, 0.655, 0.69, 34, 54, 1},
        {K::Pear, G, 0.655, 0.69, 30, 50, 1},    {K::Banana, G, 0.655, 0.69, 34, 54, 1},
        {K::Cake, G, 0.655, 0.69, 50, 80, 1},    {K::Cup, G, 0.33, 0.335, 40, 60, 2},
        {K::Jar, G, 0.33, 0.335, 45, 80, 3},     {K::Apple, G, 0.33, 0.335, 30, 50, 1},
        {K::Bottle, G, 0.33, 0.335, 50, 80, 2},  {K::Glass, G, 0.33, 0.335, 30, 50, 1},
        {K::Basket, G, 0.9, 0.995, 60, 110, 2},  {K::Cat, G, 0.9, 0.995, 50, 90, 1},
        {K::Crate, G, 0.9, 0.995, 60, 100, 2},   {K::Bin, G, 0.9, 0.995, 70, 120, 1},
        {K::Melon, G, 0.9, 0.995, 40, 70, 1},    {K::WateringCan, G, 0.9, 0.995, 50, 80, 1},
        {K::Bunting, F, 0.04, 0.08, 50, 70, 1}};
    // Skyscraper feet end at 0.62, where those of the lamps, benches and signs begin, so the
    // buildings are painted behind them.
    static const std::vector<KindSpec> night = {{K::Moon, F, 0.06, 0.25, 40, 80, 1},
                                                {K::Star, F, 0.03, 0.4, 16, 34, 6},
                                                {K::Balloon, F, 0.1, 0.4, 40, 70, 1},
                                                {K::Ufo, F, 0.08, 0.3, 40, 70, 1},
                                                {K::Skyscraper, G, 0.5, 0.62, 140, 300, 4},
                                                {K::Lamp, G, 0.62, 0.8, 100, 170, 3},
                                                {K::TrafficLight, G, 0.62, 0.8, 100, 160, 2},
                                                {K::Car, G, 0.82, 0.99, 60, 100, 3},
                                                {K::Bus, G, 0.82, 0.99, 76, 110, 2},
                                                {K::Hydrant, G, 0.62, 0.8, 30, 54, 2},
                                                {K::Bench, G, 0.62, 0.8, 36, 64, 2},
                                                {K::Sign, G, 0.62, 0.8, 60, 110, 2},
                                                {K::Bin, G, 0.62, 0.8, 34, 58, 2},
                                                {K::Mailbox, G, 0.62, 0.8, 50, 86, 1},
                                                {K::Cat, G, 0.62, 0.8, 26, 48, 2},
                                                {K::Tree, G, 0.6, 0.78, 100, 170, 1},
                                                {K::Lantern, G, 0.62, 0.8, 40, 70, 1}};
    // Corals, seaweed and the octopus stand and grow towards the bottom edge, while bubbles float
    // down to 0.9 and so may overlap them.
    static const std::vector<KindSpec> reef = {
        {K::Fish, F, 0.08, 0.7, 26, 60, 7},      {K::Jellyfish, F, 0.06, 0.5, 36, 80, 3},
        {K::Bubble, F, 0.04, 0.9, 12, 32, 4},    {K::Turtle, F, 0.12, 0.55, 50, 110, 2},
        {K::Octopus, G, 0.74, 0.99, 46, 90, 2},  {K::Coral, G, 0.7, 0.99, 46, 130, 5},
        {K::Seaweed, G, 0.7, 0.99, 70, 160, 4},  {K::Anemone, G, 0.72, 0.99, 36, 80, 3},
        {K::Crab, G, 0.74, 0.99, 26, 54, 2},     {K::Shell, G, 0.74, 0.99, 22, 50, 3},
        {K::Starfish, G, 0.74, 0.99, 24, 54, 3}, {K::Chest, G, 0.76, 0.99, 50, 90, 1},
        {K::Rock, G, 0.72, 0.99, 26, 70, 2}};
    static const std::vector<KindSpec> winter = {
        {K::Cloud, F, 0.05, 0.26, 40, 75, 3},     {K::Bird, F, 0.06, 0.4, 24, 42, 2},
        {K::Snowflake, F, 0.04, 0.55, 16, 40, 5}, {K::Pine, G, 0.58, 0.98, 100, 240, 4},
        {K::Cabin, G, 0.58, 0.72, 90, 160, 3},    {K::Snowman, G, 0.62, 0.99, 56, 120, 3},
        {K::Igloo, G, 0.6, 0.9, 60, 130, 2},      {K::Sled, G, 0.65, 0.99, 36, 76, 2},
        {K::Penguin, G, 0.62, 0.99, 36, 80, 3},   {K::Gift, G, 0.64, 0.99, 26, 60, 2},
        {K::Lantern, G, 0.6, 0.9, 56, 110, 2},    {K::Fence, G, 0.6, 0.9, 40, 80, 1},
        {K::Rock, G, 0.64, 0.99, 24, 60, 1}};
    // Books, blocks, robots, ducks and tops have two rows, one in a narrow band at 0.3 and one
    // from 0.66 down. The rocket stands in this theme though it floats in space, which is why
    // PaintKey asks the theme's table and not the kind.
    static const std::vector<KindSpec> toys = {
        {K::Balloon, F, 0.08, 0.26, 40, 76, 2}, {K::Kite, F, 0.06, 0.26, 50, 90, 2},
        {K::Star, F, 0.04, 0.26, 16, 32, 3},    {K::Bunting, F, 0.03, 0.06, 60, 90, 1},
        {K::Book, G, 0.3, 0.305, 28, 56, 3},    {K::Block, G, 0.3, 0.305, 24, 44, 2},
        {K::Robot, G, 0.3, 0.305, 44, 70, 1},   {K::Duck, G, 0.3, 0.305, 28, 48, 1},
        {K::Top, G, 0.3, 0.305, 28, 48, 1},     {K::Teddy, G, 0.66, 0.99, 60, 130, 3},
        {K::Block, G, 0.66, 0.99, 28, 70, 4},   {K::Drum, G, 0.66, 0.99, 36, 80, 2},
        {K::Robot, G, 0.66, 0.99, 56, 110, 2},  {K::Duck, G, 0.66, 0.99, 32, 60, 2},
        {K::Train, G, 0.66, 0.99, 46, 80, 2},   {K::Top, G, 0.66, 0.99, 32, 60, 2},
        {K::Ball, G, 0.66, 0.99, 28, 60, 2},    {K::Book, G, 0.66, 0.99, 28, 50, 1},
        {K::Rocket, G, 0.66, 0.99, 60, 110, 1}, {K::Gift, G, 0.66, 0.99, 30, 60, 1}};
    static const std::vector<KindSpec> market = {
        {K::Cloud, F, 0.05, 0.2, 40, 70, 2},     {K::Bird, F, 0.05, 0.3, 24, 42, 3},
        {K::Bunting, F, 0.04, 0.2, 50, 90, 2},   {K::Balloon, F, 0.08, 0.3, 40, 66, 1},
        {K::Stall, G, 0.56, 0.8, 120, 210, 4},   {K::Crate, G, 0.64, 0.99, 40, 85, 3},
        {K::Basket, G, 0.64, 0.99, 36, 75, 3},   {K::Melon, G, 0.66, 0.99, 28, 55, 2},
        {K::Pear, G, 0.66, 0.99, 22, 40, 2},     {K::Apple, G, 0.66, 0.99, 20, 38, 2},
        {K::Banana, G, 0.66, 0.99, 24, 45, 2},   {K::Bread, G, 0.66, 0.99, 26, 50, 2},
        {K::Cheese, G, 0.66, 0.99, 24, 45, 2},   {K::Bottle, G, 0.64, 0.99, 40, 70, 1},
        {K::Jar, G, 0.64, 0.99, 36, 66, 1},      {K::Cat, G, 0.64, 0.99, 30, 56, 1},
        {K::Umbrella, G, 0.6, 0.8, 100, 160, 1}, {K::Lamp, G, 0.58, 0.7, 100, 150, 1}};
    // Lanterns float here but stand in the night street and in winter, so they are sized and
    // sorted by the floating rules in this theme.
    static const std::vector<KindSpec> garden = {
        {K::Cloud, F, 0.05, 0.25, 40, 70, 2},       {K::Bird, F, 0.05, 0.35, 24, 42, 2},
        {K::Bunting, F, 0.04, 0.3, 50, 100, 3},     {K::Balloon, F, 0.08, 0.45, 40, 80, 3},
        {K::Butterfly, F, 0.45, 0.9, 24, 40, 2},    {K::Lantern, F, 0.08, 0.4, 36, 66, 2},
        {K::Table, G, 0.65, 0.95, 80, 130, 3},      {K::Cake, G, 0.66, 0.99, 36, 70, 2},
        {K::Chair, G, 0.65, 0.95, 60, 120, 2},      {K::Glass, G, 0.66, 0.99, 28, 55, 2},
        {K::Gnome, G, 0.64, 0.99, 40, 80, 2},       {K::Birdhouse, G, 0.6, 0.85, 70, 120, 1},
        {K::WateringCan, G, 0.66, 0.99, 32, 60, 2}, {K::Tulip, G, 0.62, 0.99, 36, 90, 4},
        {K::Flower, G, 0.62, 0.99, 30, 70, 3},      {K::Bush, G, 0.6, 0.99, 36, 80, 3},
        {K::Tree, G, 0.58, 0.76, 110, 200, 2},      {K::Umbrella, G, 0.65, 0.9, 90, 150, 2},
        {K::Cup, G, 0.66, 0.99, 30, 50, 1},         {K::Teapot, G, 0.66, 0.99, 40, 70, 1},
        {K::Fence, G, 0.6, 0.8, 40, 80, 1}};
    switch (theme) {
        case Theme::Meadow:
            return meadow;
        case Theme::Town:
            return town;
        case Theme::Beach:
            return beach;
        case Theme::Forest:
            return forest;
        case Theme::Space:
            return space;
        case Theme::Kitchen:
            return kitchen;
        case Theme::NightStreet:
            return night;
        case Theme::Reef:
            return reef;
        case Theme::Winter:
            return winter;
        case Theme::ToyRoom:
            return toys;
        case Theme::Market:
            return market;
        case Theme::GardenParty:
            return garden;
    }
    // Reached only by a value outside the enumeration, since each theme returns its own table
    // above.
    return meadow;
}

// Keeps the given order. Pick draws an index from the list's length, so adding, removing or moving
// a colour changes the pictures that existing seeds give.
std::vector<Colour> HexList(std::initializer_list<const char*> list) {
    std::vector<Colour> out;
    for (const char* h : list) out.push_back(Colour::Hex(h));
    return out;
}

// The colours a theme paints its free-coloured objects in: every theme its
// own family, so two themes never look alike.
std::vector<Colour> ThemePalette(Theme theme) {
    switch (theme) {
        case Theme::NightStreet:
            return HexList({"#FF4081", "#7C4DFF", "#18FFFF", "#FFD740", "#FF6E40", "#69F0AE",
                            "#448AFF", "#E040FB"});
        case Theme::Reef:
            return HexList({"#FF7043", "#FFCA28", "#EC407A", "#AB47BC", "#26C6DA", "#9CCC65",
                            "#FF8A65", "#F06292"});
        case Theme::Winter:
            return HexList({"#D32F2F", "#1976D2", "#388E3C", "#7B1FA2", "#F57C00", "#00838F",
                            "#C2185B", "#5D4037"});
        case Theme::ToyRoom:
            return HexList({"#F44336", "#2196F3", "#FFEB3B", "#4CAF50", "#FF9800", "#9C27B0",
                            "#00BCD4", "#E91E63"});
        case Theme::Market:
            return HexList({"#C0392B", "#E67E22", "#F1C40F", "#27AE60", "#8E44AD", "#D35400",
                            "#16A085", "#A0522D"});
        case Theme::GardenParty:
            return HexList({"#F48FB1", "#CE93D8", "#90CAF9", "#FFF59D", "#A5D6A7", "#FFAB91",
                            "#80DEEA", "#B39DDB"});
        // Meadow, town, beach, forest, space and kitchen share these ten colours; what sets their
        // objects apart is the choice of kinds.
        default:
            return HexList({"#E53935", "#FB8C00", "#FDD835", "#43A047", "#1E88E5", "#8E24AA",
                            "#EC407A", "#00ACC1", "#7E57C2", "#FF7043"});
    }
}

// Kinds with a familiar colour of their own keep it in whatever theme they appear, so a pear
// changes with the theme but a banana stays yellow. A kind without a case here takes the theme's
// palette.
std::vector<Colour> MainColours(Kind kind, Theme theme) {
    switch (kind) {
        case Kind::Tree:
        case Kind::Bush:
        case Kind::Palm:
        case Kind::Seaweed:
            return HexList({"#5DBB4C", "#4CAF50", "#7CC242", "#3E9B5A"});
        case Kind::Pine:
            return HexList({"#2E7D5B", "#3C8D5F", "#25694F"});
        case Kind::Cloud:
            return HexList({"#FFFFFF"});
        case Kind::Rock:
            return HexList({"#9EA7AD", "#B0A89A", "#8D9AA3"});
        case Kind::House:
            return HexList({"#FFE0B2", "#FFF3C4", "#D7ECFF", "#FFD1DC", "#E1F5C4"});
        case Kind::Moon:
            return HexList({"#FFF3B0", "#F5F0DC"});
        case Kind::Star:
            return HexList({"#FFD54F", "#FFE57F", "#FFCA28"});
        case Kind::Skyscraper:
            return HexList({"#3F4A7A", "#4A3F6B", "#2F5A6E", "#55607F"});
        case Kind::Stump:
        case Kind::Crate:
        case Kind::Cabin:
        case Kind::Chest:
            return HexList({"#A1714B", "#8D5A3B", "#B9855A"});
        case Kind::Bread:
            return HexList({"#D7A15E", "#C68642", "#E0B173"});
        case Kind::Cheese:
        case Kind::Banana:
            return HexList({"#FFD54F", "#FFE082", "#FBC02D"});
        case Kind::Melon:
            return HexList({"#558B2F", "#7CB342", "#33691E"});
        case Kind::Igloo:
        case Kind::Snowflake:
            return HexList({"#EAF4FF", "#DDEBFA", "#F5FAFF"});
        case Kind::Bubble:
            return HexList({"#E1F5FE", "#B3E5FC"});
        case Kind::Teddy:
            return HexList({"#A1714B", "#C69C6D", "#8D6E63", "#D7B48A"});
        case Kind::Duck:
            return HexList({"#FFEB3B", "#FFD54F"});
        case Kind::Owl:
            return HexList({"#8D6E63", "#A1887F", "#795548"});
        case Kind::Fence:
            return HexList({"#FFFFFF", "#D7B48A", "#BCAAA4"});
        default:
            return ThemePalette(theme);
    }
}

// The theme plays no part here, so a kind's detail is drawn from the same colours everywhere.
std::vector<Colour> AccentColours(Kind kind) {
    switch (kind) {
        case Kind::Tree:
        case Kind::Pine:
            return HexList({"#8D5A3B", "#7A4B2E"});
        case Kind::House:
            return HexList({"#E35D4F", "#C0504D", "#5C7FBF", "#8E6E53"});
        case Kind::Bush:
            return HexList({"#FF8A80", "#FFF176", "#F48FB1", "#FFFFFF"});
        case Kind::Flower:
        case Kind::Butterfly:
            return HexList({"#FFEB3B", "#FFFFFF", "#FFB74D"});
        case Kind::Bird:
            return HexList({"#FFA726", "#FFCA28"});
        case Kind::Melon:
            return HexList({"#2E4F1A", "#1B5E20"});
        default:
            return HexList({"#FFFFFF", "#FFD54F", "#37474F", "#81D4FA", "#FF8A65", "#E53935",
                            "#43A047", "#8E24AA"});
    }
}

// Far things take on the light between them and the viewer.
Colour HazeOf(Theme theme) {
    // Dark themes fade towards a dark tone and the others towards a pale one, so distant things
    // sink into their surroundings instead of standing out.
    switch (theme) {
        case Theme::NightStreet:
            return Colour::Hex("#2A2F6B");
        case Theme::Reef:
            return Colour::Hex("#2B8FC0");
        case Theme::Space:
            return Colour::Hex("#1B1446");
        case Theme::Winter:
            return Colour::Hex("#E4EEF9");
        default:
            return Colour::Hex("#D6F1FF");
    }
}

// Makes one candidate without looking at the scene; the caller tests whether it fits. The draws
// are taken in a fixed order, so an extra draw anywhere in here shifts all that follow and changes
// every picture made from a given seed.
SceneObject MakeObject(const KindSpec& spec, Theme theme, int width, int height, Rng& rng) {
    SceneObject o;
    o.kind = spec.kind;
    // For standing kinds this is the foot, which is turned into the centre once the size is known.
    double y = rng.Uniform(spec.yMin, spec.yMax) * height;
    // The place within the range, from 0 at its top to 1 at its bottom. A range with no height
    // would divide by zero, so it counts as the middle.
    double t =
        (spec.yMax - spec.yMin) > 1e-6 ? (y / height - spec.yMin) / (spec.yMax - spec.yMin) : 0.5;
    // Standing things nearer the viewer (lower on the picture) are bigger;
    // floating ones pick a depth of their own.
    double s = spec.ground ? spec.sMin + (spec.sMax - spec.sMin) * (0.25 + 0.75 * t) *
                                             rng.Uniform(0.85, 1.1)
                           : rng.Uniform(spec.sMin, spec.sMax);
    // Standing things take their depth from their place, floating ones from their size: a cloud of
    // 50 in the range 40 to 80 gives 0.25 and so is far. The size of a meadow tree halfway down is
    // 90 + 130 × 0.625, about 171, before the random factor. That factor can carry a standing size
    // a little past sMax, and sMin itself is never reached. The lower limit of 1 keeps an empty
    // size range from dividing by zero.
    double depthOf = spec.ground ? t : (s - spec.sMin) / std::max(1.0, spec.sMax - spec.sMin);
    o.depth = depthOf < 0.3 ? 0 : depthOf < 0.7 ? 1 : 2;
    o.size = std::round(s);
    // The foot stays where it was drawn: with a foot at 600 and a size of 171 the centre is at
    // 514.5. This has to use the rounded size, or PaintKey would not get the same foot back.
    o.y = spec.ground ? y - o.size * 0.5 : y;
    // Keeps an unturned object's sides off the picture's edge. Bounds adds 2 pixels plus 3% of the
    // size, which exceeds these 4 from a size of about 67, so the caller's Inside test is still
    // needed.
    double half = o.size * Aspect(o.kind) * 0.5 + 4;
    o.x = rng.Uniform(half, width - half);
    o.main = rng.Pick(MainColours(o.kind, theme));
    o.accent = rng.Pick(AccentColours(o.kind));
    // Only standing things fade, since a small depth on a floating one just means it is small. The
    // mixed colour is no longer a palette entry, which OtherColour copes with because it compares
    // distances.
    if (o.depth == 0 && spec.ground) {
        o.main = o.main.Mix(HazeOf(theme), 0.25);
        o.accent = o.accent.Mix(HazeOf(theme), 0.25);
    }
    // Drawn for all kinds, also those where HasDetail is false, so the later draws don't depend on
    // it.
    o.variant = rng.Int(0, 5);
    o.mirrored = rng.Chance(0.5);
    // Up to about 29 degrees either way for rockets and 23 for the star shapes; other kinds stay
    // upright. The turn comes after x was chosen and can widen the box, which the caller's test on
    // Bounds takes into account.
    if (o.kind == Kind::Rocket) o.angle = rng.Uniform(-0.5, 0.5);
    if (o.kind == Kind::Starfish || o.kind == Kind::Star || o.kind == Kind::Snowflake)
        o.angle = rng.Uniform(-0.4, 0.4);
    return o;
}

double Area(const Box& b) {
    // A box turned inside out counts as empty; without the limits, two negative sides would
    // multiply to a positive area.
    return std::max(0.0, b.Width()) * std::max(0.0, b.Height());
}

// Boxes that only touch share nothing. Two 100 × 100 boxes set off by 60 pixels both ways share 40
// × 40 = 1600.
double OverlapArea(const Box& a, const Box& b) {
    Box i{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    if (i.x1 <= i.x0 || i.y1 <= i.y0) return 0;
    return Area(i);
}

// Leaves at least one pixel free on each side, and as b comes from Bounds the outline is inside
// too.
bool Inside(const Box& b, int width, int height) {
    return b.x0 >= 1 && b.y0 >= 1 && b.x1 <= width - 1 && b.y1 <= height - 1;
}

// Far objects first: sky things, then standing things by where they stand.
double PaintKey(const SceneObject& o, const std::vector<KindSpec>& specs) {
    bool ground = false;
    // One standing row is enough to make the kind count as standing. A kind missing from the list
    // counts as floating, so the list passed in has to be the one the objects were drawn from.
    for (auto& s : specs)
        if (s.kind == o.kind) ground = ground || s.ground;
    // Negative keys put floating things before all standing ones, whose key is a foot inside the
    // picture. Clouds come first and bigger things later within each group: a cloud of 80 gets
    // -1.92, a bird of 40 gets -0.96.
    if (!ground) return o.size * 0.001 + (o.kind == Kind::Cloud ? -2 : -1);
    // Undoes the shift from foot to centre in MakeObject, so of two standing things the one lower
    // on the picture is painted later and in front.
    return o.y + o.size * 0.5;
}

// The theme's kinds less those the settings leave out.
std::vector<KindSpec> Allowed(Theme theme, const std::vector<Kind>& without) {
    // Leaving out a kind drops all its rows. The result is empty when every kind is left out, and
    // callers must check for that before they draw from it.
    std::vector<KindSpec> out;
    for (const KindSpec& s : Specs(theme))
        if (std::find(without.begin(), without.end(), s.kind) == without.end()) out.push_back(s);
    return out;
}

// Needs a list with at least one row, and returns a reference into it, so the list must outlive
// the use of the result.
const KindSpec& PickSpec(const std::vector<KindSpec>& specs, Rng& rng) {
    int total = 0;
    for (auto& s : specs) total += s.weight;
    // Walks down the rows until the drawn number falls inside one. In space the weights start 4,
    // 9, 2 and add up to 25: a draw of 5 passes the planet, becomes 1, and lands on the star.
    int r = rng.Int(0, total - 1);
    for (auto& s : specs) {
        if (r < s.weight) return s;
        r -= s.weight;
    }
    // With no negative weights, this is reached only when all of them are zero.
    return specs.back();
}

}  // namespace

Scene SceneComposer::Compose(Theme theme, bool dusk, int width, int height, Rng& rng,
                             const std::vector<Kind>& without) {
    Scene scene;
    scene.theme = theme;
    scene.dusk = dusk;
    scene.width = width;
    scene.height = height;
    // Taken before any other draw, so leaving kinds out changes the objects but not the
    // background.
    scene.backgroundSeed = rng.Next();
    const std::vector<KindSpec> specs = Allowed(theme, without);
    // With every kind left out the picture is background only.
    if (specs.empty()) return scene;
    // Looks at the scene by reference, so each candidate is tested against everything placed so
    // far, including what the filling below adds.
    auto fits = [&](const SceneObject& o) {
        Box b = o.Bounds();
        if (!Inside(b, width, height)) return false;
        // Things may stand in front of each other, but none hides most of
        // another.
        for (auto& other : scene.objects) {
            Box ob = other.Bounds();
            // The limit holds for each pair on its own; several neighbours together may cover more
            // than half of an object.
            if (OverlapArea(b, ob) > kMostHidden * std::min(Area(b), Area(ob))) return false;
        }
        return true;
    };
    int target = rng.Int(kMinObjects, kMaxObjects);
    // The limit on attempts ends the loop when the picture is too crowded to take more. The count
    // can then stay below the target, and even below kMinObjects.
    for (int attempt = 0; attempt < 1500 && static_cast<int>(scene.objects.size()) < target;
         ++attempt) {
        SceneObject o = MakeObject(PickSpec(specs, rng), theme, width, height, rng);
        if (fits(o)) scene.objects.push_back(o);
    }
    // No bare corner: a cell of the 4 × 4 grid that objects hardly cover
    // gets more of them, from whichever kinds may stand or float there.
    const double cw = width / 4.0, ch = height / 4.0;
    // Goes row by row: in a 1024 × 768 picture cell 6 is column 2 of row 1, from (512, 192) to
    // (768, 384). Objects added for one cell may reach into the next and count there as well.
    for (int cell = 0; cell < 16; ++cell) {
        Box c{(cell % 4) * cw, (cell / 4) * ch, (cell % 4 + 1) * cw, (cell / 4 + 1) * ch};
        // Worked out afresh on each attempt because the scene grows. Where boxes overlap, the
        // shared part counts twice, so the sum can pass 1.
        auto covered = [&] {
            double sum = 0;
            for (auto& o : scene.objects) sum += OverlapArea(c, o.Bounds());
            return sum / Area(c);
        };
        int added = 0;
        // Stops at whichever comes first: enough cover, eight additions, 400 attempts, or the
        // limit for the whole picture. A first pass that already reached kMaxObjects leaves
        // nothing to add here.
        for (int attempt = 0; attempt < 400 && added < 8 && covered() < kCellCover &&
                              static_cast<int>(scene.objects.size()) < kMaxObjects;
             ++attempt) {
            SceneObject o = MakeObject(PickSpec(specs, rng), theme, width, height, rng);
            // The centre has to be in this cell, not just part of the box. The right and lower
            // borders are excluded, so a centre on a border belongs to one cell only. It is also
            // the cheap test, made before the comparison with all objects.
            if (o.x < c.x0 || o.x >= c.x1 || o.y < c.y0 || o.y >= c.y1) continue;
            if (!fits(o)) continue;
            scene.objects.push_back(o);
            ++added;
        }
    }
    // Has to come after the filling, which appends objects regardless of depth. A stable sort
    // keeps equal keys in the order they were placed; a plain sort could order them differently
    // from one standard library to another and so change the picture for a seed.
    std::stable_sort(scene.objects.begin(), scene.objects.end(),
                     [&](const SceneObject& a, const SceneObject& b) {
                         return PaintKey(a, specs) < PaintKey(b, specs);
                     });
    return scene;
}

// Returns the object without adding it, as the scene is read-only here; putting it in the right
// place of the painting order is up to the caller.
std::optional<SceneObject> SceneComposer::PlaceNew(const Scene& scene, Rng& rng,
                                                   const std::vector<Box>& avoid, double margin,
                                                   const std::vector<Kind>& without) {
    const std::vector<KindSpec> specs = Allowed(scene.theme, without);
    if (specs.empty()) return std::nullopt;
    // Gives up after 200 candidates and returns nothing, so the caller must be ready for a scene
    // with no room.
    for (int attempt = 0; attempt < 200; ++attempt) {
        SceneObject o =
            MakeObject(PickSpec(specs, rng), scene.theme, scene.width, scene.height, rng);
        Box b = o.Bounds();
        if (!Inside(b, scene.width, scene.height)) continue;
        bool ok = true;
        // Each avoided box is widened by the margin on all sides. With a margin of 20, a gap of
        // exactly 20 pixels passes and a smaller one fails.
        for (auto& a : avoid)
            if (b.Intersects(a, margin)) ok = false;
        for (auto& other : scene.objects) {
            if (!ok) break;
            // Stricter than in Compose and measured against the new object alone, so that at least
            // 70% of its box is clear of any single neighbour. A new 100 × 100 box may share up to
            // 3000 square pixels with each. Objects that are not visible take up no room.
            if (other.visible && OverlapArea(b, other.Bounds()) > 0.3 * Area(b)) ok = false;
        }
        if (ok) return o;
    }
    return std::nullopt;
}

std::vector<Kind> SceneComposer::KindsOf(Theme theme) {
    std::vector<Kind> kinds;
    // A kind can have several rows, as the jar does in the kitchen, but is listed once, at the
    // place of its first row.
    for (const KindSpec& s : Specs(theme))
        if (std::find(kinds.begin(), kinds.end(), s.kind) == kinds.end()) kinds.push_back(s.kind);
    return kinds;
}

// Offers a colour clearly unlike the current one, from the accent colours when `detail` is set and
// from the main colours otherwise.
Colour SceneComposer::OtherColour(Kind kind, Theme theme, const Colour& current, Rng& rng,
                                  bool detail) {
    std::vector<Colour> choices;
    std::vector<Colour> palette = detail ? AccentColours(kind) : MainColours(kind, theme);
    // Plants turn autumn-coloured rather than blue.
    if (!detail && (kind == Kind::Tree || kind == Kind::Bush || kind == Kind::Pine ||
                    kind == Kind::Palm || kind == Kind::Seaweed))
        palette = {Colour::Hex("#F9A825"), Colour::Hex("#EF6C00"), Colour::Hex("#C62828")};
    for (const Colour& c : palette) {
        // Adds up the differences of the three channels. A sum over 0.9 is enough by itself; one
        // of 0.7 passes only if the brightness also differs by more than 0.25. The current colour
        // has a distance of 0, so it is never offered again.
        double d =
            std::abs(c.r - current.r) + std::abs(c.g - current.g) + std::abs(c.b - current.b);
        // Far apart in colour and not only in shade, so the eye sees it.
        if (d > 0.9 || (d > 0.6 && std::abs(c.Luma() - current.Luma()) > 0.25))
            choices.push_back(c);
    }
    // When nothing in the palette is far enough away, the hue is turned by at least 120, well away
    // from where it was, instead of settling for a near match.
    if (choices.empty()) return current.HueShift(rng.Uniform(120, 240));
    return rng.Pick(choices);
}

}  // namespace twinsight::studio
