/*
 * Fills a scene with random objects that suit its theme, and later finds room for one more or
 * another colour for an existing one. Compose and PlaceNew share one path: PickSpec chooses a row
 * of the theme's table, MakeObject turns it into an object, and the object's bounds decide whether
 * it is kept or thrown away for another try. Rejected tries use up draws as well, so a change to a
 * table, a limit or the order of draws alters everything the same generator yields afterwards.
 * Compose finally sorts the objects into painting order.
 */
#include "SceneComposer.h"

#include <algorithm>
#include <cmath>

#include "ThemePainter.h"

namespace twinsight::studio {

namespace {

// Where and how big one kind appears in a theme. For standing objects
// (ground) the y range is where their foot is, for floating ones their
// centre; both as fractions of the picture height.
struct KindSpec {
    Kind kind;
    bool ground;
    // The sizes are heights in pixels and, unlike the y range, do not scale with the picture.
    double yMin, yMax, sMin, sMax;
    // Chance of this row relative to the sum over the theme's table, as used by PickSpec.
    int weight;
};

// All six tables are built on the first call and live until the program ends, so references to
// their rows stay valid.
const std::vector<KindSpec>& Specs(Theme theme) {
    static const std::vector<KindSpec> meadow = {{Kind::Cloud, false, 0.07, 0.28, 40, 75, 3},
                                                 {Kind::Balloon, false, 0.12, 0.45, 55, 85, 2},
                                                 {Kind::Bird, false, 0.12, 0.45, 32, 52, 2},
                                                 {Kind::Butterfly, false, 0.5, 0.85, 30, 46, 2},
                                                 {Kind::Tree, true, 0.64, 0.98, 120, 230, 4},
                                                 {Kind::Bush, true, 0.64, 0.99, 50, 95, 4},
                                                 {Kind::Flower, true, 0.66, 0.99, 45, 85, 5},
                                                 {Kind::Mushroom, true, 0.66, 0.99, 38, 75, 3},
                                                 {Kind::House, true, 0.63, 0.74, 100, 150, 2},
                                                 {Kind::Rock, true, 0.66, 0.99, 30, 70, 2},
                                                 {Kind::Ball, true, 0.7, 0.99, 32, 60, 2}};
    static const std::vector<KindSpec> town = {
        {Kind::Cloud, false, 0.06, 0.22, 40, 70, 3},  {Kind::Bird, false, 0.1, 0.3, 30, 48, 2},
        {Kind::Balloon, false, 0.1, 0.35, 50, 80, 2}, {Kind::House, true, 0.6, 0.74, 130, 190, 4},
        {Kind::Tree, true, 0.6, 0.76, 130, 200, 3},   {Kind::Lamp, true, 0.62, 0.78, 120, 170, 2},
        {Kind::Bush, true, 0.62, 0.78, 45, 75, 3},    {Kind::Flower, true, 0.64, 0.78, 40, 60, 2},
        {Kind::Car, true, 0.83, 0.99, 65, 100, 4},    {Kind::Ball, true, 0.64, 0.78, 30, 48, 1}};
    static const std::vector<KindSpec> beach = {{Kind::Cloud, false, 0.06, 0.3, 40, 75, 3},
                                                {Kind::Bird, false, 0.1, 0.38, 30, 50, 3},
                                                {Kind::Boat, true, 0.52, 0.67, 60, 115, 3},
                                                {Kind::Fish, false, 0.5, 0.63, 34, 52, 2},
                                                {Kind::Umbrella, true, 0.75, 0.99, 110, 170, 3},
                                                {Kind::Ball, true, 0.74, 0.99, 38, 66, 3},
                                                {Kind::Shell, true, 0.74, 0.99, 30, 56, 4},
                                                {Kind::Starfish, true, 0.74, 0.99, 32, 58, 4},
                                                {Kind::Rock, true, 0.72, 0.99, 32, 70, 2}};
    static const std::vector<KindSpec> forest = {{Kind::Bird, false, 0.08, 0.4, 30, 48, 3},
                                                 {Kind::Butterfly, false, 0.45, 0.85, 30, 46, 3},
                                                 {Kind::Pine, true, 0.63, 0.98, 150, 260, 5},
                                                 {Kind::Tree, true, 0.63, 0.98, 120, 210, 3},
                                                 {Kind::Mushroom, true, 0.66, 0.99, 38, 80, 4},
                                                 {Kind::Bush, true, 0.65, 0.99, 50, 90, 3},
                                                 {Kind::Rock, true, 0.66, 0.99, 32, 70, 2},
                                                 {Kind::Flower, true, 0.66, 0.99, 40, 75, 3}};
    static const std::vector<KindSpec> space = {{Kind::Planet, false, 0.1, 0.9, 70, 170, 4},
                                                {Kind::Star, false, 0.06, 0.94, 28, 60, 6},
                                                {Kind::Rocket, false, 0.15, 0.85, 80, 130, 2},
                                                {Kind::Moon, false, 0.1, 0.9, 50, 100, 2}};
    // Two narrow bands, with feet at about two thirds and one third of the height. Cup, Jar and
    // Apple have a row in each, with a smaller size range in the upper band.
    static const std::vector<KindSpec> kitchen = {
        {Kind::Cup, true, 0.655, 0.69, 55, 85, 3},    {Kind::Apple, true, 0.655, 0.69, 45, 70, 3},
        {Kind::Jar, true, 0.655, 0.69, 80, 120, 3},   {Kind::Teapot, true, 0.655, 0.69, 80, 115, 2},
        {Kind::Flower, true, 0.655, 0.69, 60, 90, 1}, {Kind::Cup, true, 0.33, 0.335, 45, 60, 2},
        {Kind::Jar, true, 0.33, 0.335, 55, 80, 3},    {Kind::Apple, true, 0.33, 0.335, 38, 50, 1}};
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
    }
    return meadow;
}

// These colours serve new objects and also OtherColour, which replaces them by its own list for
// Tree, Bush and Pine. No list may be empty, because Pick reads an element without checking.
std::vector<Colour> MainColours(Kind kind) {
    auto hex = [](std::initializer_list<const char*> list) {
        std::vector<Colour> out;
        for (const char* h : list) out.push_back(Colour::Hex(h));
        return out;
    };
    switch (kind) {
        case Kind::Tree:
        case Kind::Bush:
            return hex({"#5DBB4C", "#4CAF50", "#7CC242", "#3E9B5A"});
        case Kind::Pine:
            return hex({"#2E7D5B", "#3C8D5F", "#25694F"});
        case Kind::Cloud:
            // With a single entry Pick uses no draw, so a second colour here would shift the draws
            // that follow each cloud.
            return hex({"#FFFFFF"});
        case Kind::Rock:
            return hex({"#9EA7AD", "#B0A89A", "#8D9AA3"});
        case Kind::House:
            return hex({"#FFE0B2", "#FFF3C4", "#D7ECFF", "#FFD1DC", "#E1F5C4"});
        case Kind::Moon:
            return hex({"#FFF3B0", "#F5F0DC"});
        case Kind::Star:
            return hex({"#FFD54F", "#FFE57F", "#FFCA28"});
        default:
            return hex({"#E53935", "#FB8C00", "#FDD835", "#43A047", "#1E88E5", "#8E24AA", "#EC407A",
                        "#00ACC1", "#7E57C2", "#FF7043"});
    }
}

std::vector<Colour> AccentColours(Kind kind) {
    auto hex = [](std::initializer_list<const char*> list) {
        std::vector<Colour> out;
        for (const char* h : list) out.push_back(Colour::Hex(h));
        return out;
    };
    switch (kind) {
        case Kind::Tree:
        case Kind::Pine:
            return hex({"#8D5A3B", "#7A4B2E"});
        case Kind::House:
            return hex({"#E35D4F", "#C0504D", "#5C7FBF", "#8E6E53"});
        case Kind::Bush:
            return hex({"#FF8A80", "#FFF176", "#F48FB1", "#FFFFFF"});
        case Kind::Flower:
        case Kind::Butterfly:
            return hex({"#FFEB3B", "#FFFFFF", "#FFB74D"});
        case Kind::Bird:
            return hex({"#FFA726", "#FFCA28"});
        default:
            return hex({"#FFFFFF", "#FFD54F", "#37474F", "#81D4FA", "#FF8A65"});
    }
}

// Makes a candidate without looking at the rest of the scene; fitting the picture and keeping
// clear of other objects is checked by the callers.
SceneObject MakeObject(const KindSpec& spec, int width, int height, Rng& rng) {
    SceneObject o;
    o.kind = spec.kind;
    double y = rng.Uniform(spec.yMin, spec.yMax) * height;
    // Position within the row's y range, from 0 at the top to 1 at the bottom. The guard avoids a
    // division by zero for a row whose range has no height.
    double t =
        (spec.yMax - spec.yMin) > 1e-6 ? (y / height - spec.yMin) / (spec.yMax - spec.yMin) : 0.5;
    // Standing things nearer the viewer (lower on the picture) are bigger.
    double s = spec.ground ? spec.sMin + (spec.sMax - spec.sMin) * (0.25 + 0.75 * t) *
                                             rng.Uniform(0.85, 1.1)
                           : rng.Uniform(spec.sMin, spec.sMax);
    // For a meadow Tree (120 to 230) halfway down its range, t is 0.5 and the factor 0.625; with a
    // random factor of 1 the size is 188.75, rounded to 189. Because that factor reaches 1.1, a
    // standing object can exceed sMax: a Tree at the bottom may come close to 241.
    o.size = std::round(s);
    // For standing objects y was the foot, so the centre lies half a height above it. This needs
    // the final, rounded size.
    o.y = spec.ground ? y - o.size * 0.5 : y;
    // The 4 pixels cover the outline only for small objects and ignore the angle, so the callers
    // still have to test the real bounds with Inside.
    double half = o.size * Aspect(o.kind) * 0.5 + 4;
    o.x = rng.Uniform(half, width - half);
    // The palette is a temporary and Pick returns a reference into it, so the colour has to be
    // copied within this statement.
    o.main = rng.Pick(MainColours(o.kind));
    o.accent = rng.Pick(AccentColours(o.kind));
    o.variant = rng.Int(0, 5);
    o.mirrored = rng.Chance(0.5);
    // Only these kinds are tilted, and only they use a draw for it; the rest stay upright.
    if (o.kind == Kind::Rocket) o.angle = rng.Uniform(-0.5, 0.5);
    if (o.kind == Kind::Starfish || o.kind == Kind::Star) o.angle = rng.Uniform(-0.4, 0.4);
    return o;
}

// Each side is clamped by itself, since two negative sides would otherwise multiply to a positive
// area.
double Area(const Box& b) {
    return std::max(0.0, b.Width()) * std::max(0.0, b.Height());
}

double OverlapArea(const Box& a, const Box& b) {
    Box i{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // Boxes that are apart or merely touch have no overlap.
    if (i.x1 <= i.x0 || i.y1 <= i.y0) return 0;
    return Area(i);
}

// Leaves at least one pixel free along each edge of the picture.
bool Inside(const Box& b, int width, int height) {
    return b.x0 >= 1 && b.y0 >= 1 && b.x1 <= width - 1 && b.y1 <= height - 1;
}

// Far objects first: sky things, then standing things by where they stand.
double PaintKey(const SceneObject& o, const std::vector<KindSpec>& specs) {
    // The ground flag is not stored in the object, so it is looked up by kind. A kind with several
    // rows counts as standing if one of them does.
    bool ground = false;
    for (auto& s : specs)
        if (s.kind == o.kind) ground = ground || s.ground;
    // Floating things get negative keys and so come before standing ones, whose keys are pixel
    // positions. A cloud of size 60 gets -1.94 and a bird of size 40 gets -0.96; sizes must stay
    // below 1000 to keep clouds behind the others. Within a group the smaller object is painted
    // first.
    if (!ground) return o.size * 0.001 + (o.kind == Kind::Cloud ? -2 : -1);
    // This is the foot again, undoing the shift made in MakeObject: the lower an object stands,
    // the later it is painted.
    return o.y + o.size * 0.5;
}

// Picks a row with a chance proportional to its weight. The space weights 4, 6, 2 and 2 add up to
// 14; a draw of 11 passes Planet (7 left) and Star (1 left) and lands on Rocket.
const KindSpec& PickSpec(const std::vector<KindSpec>& specs, Rng& rng) {
    int total = 0;
    for (auto& s : specs) total += s.weight;
    int r = rng.Int(0, total - 1);
    for (auto& s : specs) {
        if (r < s.weight) return s;
        r -= s.weight;
    }
    // Not reached while the weights are positive, as r starts below their sum.
    return specs.back();
}

}  // namespace

Scene SceneComposer::Compose(Theme theme, bool dusk, int width, int height, Rng& rng) {
    Scene scene;
    scene.theme = theme;
    scene.dusk = dusk;
    scene.width = width;
    scene.height = height;
    scene.backgroundSeed = rng.Next();
    const auto& specs = Specs(theme);
    int target = rng.Int(24, 32);
    // The attempt limit guarantees an end when the picture fills up, so a scene can hold fewer
    // objects than the target.
    for (int attempt = 0; attempt < 600 && static_cast<int>(scene.objects.size()) < target;
         ++attempt) {
        SceneObject o = MakeObject(PickSpec(specs, rng), width, height, rng);
        Box b = o.Bounds();
        if (!Inside(b, width, height)) continue;
        bool crowded = false;
        for (auto& other : scene.objects) {
            double ov = OverlapArea(b, other.Bounds());
            // Measured against the smaller box, so that a small object cannot vanish behind a
            // large one. For boxes of 110 by 110 and 60 by 60 the limit is 1080 square pixels. The
            // test is made per pair, not for the sum of several overlaps.
            if (ov > 0.3 * std::min(Area(b), Area(other.Bounds()))) {
                crowded = true;
                break;
            }
        }
        if (!crowded) scene.objects.push_back(o);
    }
    // Sorting comes last because objects are accepted in random order. A stable sort keeps equal
    // keys in the order they were drawn, so the result does not depend on the standard library.
    std::stable_sort(scene.objects.begin(), scene.objects.end(),
                     [&](const SceneObject& a, const SceneObject& b) {
                         return PaintKey(a, specs) < PaintKey(b, specs);
                     });
    return scene;
}

// Looks for an extra object that suits the scene's theme, stays clear of the avoid boxes by the
// margin and hardly overlaps what is visible. The scene is left unchanged: the caller has to
// insert the result at a fitting place in the painting order.
std::optional<SceneObject> SceneComposer::PlaceNew(const Scene& scene, Rng& rng,
                                                   const std::vector<Box>& avoid, double margin) {
    const auto& specs = Specs(scene.theme);
    for (int attempt = 0; attempt < 200; ++attempt) {
        SceneObject o = MakeObject(PickSpec(specs, rng), scene.width, scene.height, rng);
        Box b = o.Bounds();
        if (!Inside(b, scene.width, scene.height)) continue;
        bool ok = true;
        for (auto& a : avoid)
            if (b.Intersects(a, margin)) ok = false;
        for (auto& other : scene.objects) {
            if (!ok) break;
            // Stricter than Compose, and the share is taken of the new object's box alone. Hidden
            // objects do not block a place.
            if (other.visible && OverlapArea(b, other.Bounds()) > 0.15 * Area(b)) ok = false;
        }
        if (ok) return o;
    }
    // After 200 failed tries the scene counts as full, and the caller must cope with getting no
    // object.
    return std::nullopt;
}

// Returns a random palette colour that differs clearly from the current one, or a shifted hue if
// the palette has none.
Colour SceneComposer::OtherColour(Kind kind, const Colour& current, Rng& rng) {
    std::vector<Colour> choices;
    std::vector<Colour> palette = MainColours(kind);
    // Plants turn autumn-coloured rather than blue.
    if (kind == Kind::Tree || kind == Kind::Bush || kind == Kind::Pine)
        palette = {Colour::Hex("#F9A825"), Colour::Hex("#EF6C00"), Colour::Hex("#C62828")};
    for (const Colour& c : palette) {
        // Sum of the three channel differences. Above 0.9 it is enough by itself; between 0.6 and
        // 0.9 the brightness must differ by more than 0.25 as well.
        double d =
            std::abs(c.r - current.r) + std::abs(c.g - current.g) + std::abs(c.b - current.b);
        // Far apart in colour and not only in shade, so the eye sees it.
        if (d > 0.9 || (d > 0.6 && std::abs(c.Luma() - current.Luma()) > 0.25))
            choices.push_back(c);
    }
    // Has to come before Pick, which needs at least one item. The shifted colour is returned
    // without being measured against the limits above.
    if (choices.empty()) return current.HueShift(rng.Uniform(120, 240));
    return rng.Pick(choices);
}

}  // namespace twinsight::studio
