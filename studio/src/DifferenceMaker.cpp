#include "DifferenceMaker.h"

#include <algorithm>
#include <cmath>

#include "Salience.h"
#include "SceneComposer.h"
#include "ScenePainter.h"

namespace twinsight::studio {

namespace {

// Changes keep this many pixels apart, so their zones and the JPEG blocks
// they touch never mix.
constexpr double kPi = 3.14159265358979323846;
constexpr double kSpacing = 28;
// A change must alter at least this many pixels clearly to be findable.
constexpr int kMinPixels = 160;
// The checker measures the JPEG pictures; a change measured on the painted
// ones keeps this margin above the floor.
constexpr double kFloorMargin = 1.5;
// The smallest DiffAt result that counts as a clear difference.
constexpr int kClear = 60;

// For an object both scenes share, the index is the same in each, because added objects go to the
// end of the second list. The region covers the object before and after the change.
struct Change {
    ChangeKind kind;
    int object;  // index into the second scene's objects
    Box region;
};

// Keeps a margin of one pixel to the picture's edge.
bool Inside(const Box& b, const Scene& s) {
    return b.x0 >= 1 && b.y0 >= 1 && b.x1 <= s.width - 1 && b.y1 <= s.height - 1;
}

// Tries to make one change of the second scene; returns its region.
std::optional<Change> TryChange(Scene& second, const Scene& first, Rng& rng, double ease,
                                const std::vector<Change>& made, const std::vector<Kind>& without) {
    std::vector<Box> taken;
    for (auto& c : made) taken.push_back(c.region);
    auto clear = [&](const Box& b) {
        // An ellipse zone around a round object reaches past its box.
        if (!Inside(b.Grown(0.21 * std::max(b.Width(), b.Height()) + 8), second)) return false;
        for (auto& t : taken)
            if (b.Intersects(t, kSpacing)) return false;
        return b.Width() * b.Height() < 0.1 * second.width * second.height;
    };
    static const ChangeKind kinds[] = {
        ChangeKind::Recolour, ChangeKind::DetailColour, ChangeKind::Remove, ChangeKind::Add,
        ChangeKind::Resize,   ChangeKind::Move,         ChangeKind::Mirror, ChangeKind::Detail};
    static const int weights[] = {4, 4, 4, 3, 3, 3, 3, 5};
    constexpr size_t kKinds = sizeof(weights) / sizeof(weights[0]);
    int total = 0;
    for (int w : weights) total += w;
    int r = rng.Int(0, total - 1);
    ChangeKind kind = ChangeKind::Recolour;
    for (size_t i = 0; i < kKinds; ++i) {
        if (r < weights[i]) {
            kind = kinds[i];
            break;
        }
        r -= weights[i];
    }
    if (kind == ChangeKind::Add) {
        auto placed = SceneComposer::PlaceNew(second, rng, taken, kSpacing, without);
        if (!placed) return std::nullopt;
        // Easy levels add big things; a tiny addition is skipped.
        if (placed->size < 22 + 30 * ease || placed->size > 60 + 200 * ease) return std::nullopt;
        SceneObject o = *placed;
        o.visible = true;
        Box region = o.Bounds();
        if (!clear(region)) return std::nullopt;
        second.objects.push_back(o);
        return Change{kind, static_cast<int>(second.objects.size()) - 1, region};
    }
    // Candidates among the objects both pictures share and nothing changed yet.
    std::vector<int> candidates;
    for (size_t i = 0; i < first.objects.size(); ++i) {
        const SceneObject& o = first.objects[i];
        if (!o.visible) continue;
        bool used = false;
        for (auto& c : made) used = used || c.object == static_cast<int>(i);
        if (used) continue;
        // Hard levels change smaller things: a big one shows too much.
        if (o.size < 20 + 40 * ease || o.size > 70 + 200 * ease) continue;
        candidates.push_back(static_cast<int>(i));
    }
    if (candidates.empty()) return std::nullopt;
    int index = rng.Pick(candidates);
    SceneObject before = first.objects[static_cast<size_t>(index)];
    SceneObject after = before;
    switch (kind) {
        case ChangeKind::Recolour:
            if (before.kind == Kind::Cloud) return std::nullopt;
            after.main = SceneComposer::OtherColour(before.kind, first.theme, before.main, rng);
            break;
        case ChangeKind::DetailColour:
            if (before.kind < Kind::Skyscraper && before.kind != Kind::House &&
                before.kind != Kind::Umbrella && before.kind != Kind::Ball)
                return std::nullopt;
            after.accent =
                SceneComposer::OtherColour(before.kind, first.theme, before.accent, rng, true);
            break;
        case ChangeKind::Remove:
            after.visible = false;
            break;
        case ChangeKind::Resize: {
            double f = rng.Chance(0.5) ? 1.35 + 0.2 * ease : 0.62 - 0.1 * ease;
            after.size = std::round(before.size * f);
            // Keep the foot where it was, so it still stands on the ground.
            after.y = before.y + (before.size - after.size) * 0.5;
            break;
        }
        case ChangeKind::Move: {
            double w = before.size * Aspect(before.kind);
            after.x = before.x + (rng.Chance(0.5) ? 1 : -1) * w * rng.Uniform(0.5, 0.8);
            break;
        }
        case ChangeKind::Mirror:
            if (!IsAsymmetric(before.kind)) return std::nullopt;
            after.mirrored = !before.mirrored;
            break;
        case ChangeKind::Detail:
            if (!HasDetail(before.kind)) return std::nullopt;
            if (before.kind == Kind::TrafficLight)
                after.variant = before.variant + 1 + rng.Int(0, 1);
            else if (before.kind == Kind::Bush)
                after.variant = before.variant % 3 == 0 ? 1 : 0;
            else
                after.variant = before.variant + 1;
            break;
        case ChangeKind::Add:
            break;
    }
    Box region = before.Bounds().Union(after.Bounds());
    if (!clear(region)) return std::nullopt;
    second.objects[static_cast<size_t>(index)] = after;
    return Change{kind, index, region};
}

struct Measure {
    int pixels = 0;       // pixels that differ at all
    int clearPixels = 0;  // pixels that differ clearly
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

Measure MeasureRegion(const Picture& a, const Picture& b, const Box& region) {
    Measure m;
    int x0 = std::max(0, static_cast<int>(std::floor(region.x0))),
        y0 = std::max(0, static_cast<int>(std::floor(region.y0)));
    int x1 = std::min(a.Width() - 1, static_cast<int>(std::ceil(region.x1)));
    int y1 = std::min(a.Height() - 1, static_cast<int>(std::ceil(region.y1)));
    m.x0 = x1 + 1;
    m.y0 = y1 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            int d = a.DiffAt(b, x, y);
            if (d == 0) continue;
            ++m.pixels;
            if (d >= kClear) ++m.clearPixels;
            m.x0 = std::min(m.x0, x);
            m.y0 = std::min(m.y0, y);
            m.x1 = std::max(m.x1, x);
            m.y1 = std::max(m.y1, y);
        }
    return m;
}

// True when some pixel outside every region differs between the pictures.
bool StrayPixels(const Picture& a, const Picture& b, const std::vector<Change>& changes) {
    const uint8_t* pa = a.Data();
    const uint8_t* pb = b.Data();
    for (int y = 0; y < a.Height(); ++y) {
        const uint32_t* ra =
            reinterpret_cast<const uint32_t*>(pa + static_cast<size_t>(y) * a.Stride());
        const uint32_t* rb =
            reinterpret_cast<const uint32_t*>(pb + static_cast<size_t>(y) * b.Stride());
        for (int x = 0; x < a.Width(); ++x) {
            // The mask drops the top byte, which carries no colour. The smallest colour difference
            // counts here, unlike in the clear-pixel test.
            if (((ra[x] ^ rb[x]) & 0xFFFFFFu) == 0) continue;
            bool inside = false;
            for (auto& c : changes)
                if (x >= c.region.x0 - 1 && x <= c.region.x1 + 1 && y >= c.region.y0 - 1 &&
                    y <= c.region.y1 + 1)
                    inside = true;
            if (!inside) return true;
        }
    }
    return false;
}

// The zone of one change: the smallest box (or ellipse of the box's
// proportions) around every pixel the change altered, padded a little. A
// turned object gets a zone turned with it, measured in its own frame.
Zone ZoneFor(const Picture& a, const Picture& b, const Change& c, const Measure& m,
             const SceneObject& o, int id) {
    constexpr double pad = 6;
    const double w = a.Width(), h = a.Height();
    double angle = (c.kind != ChangeKind::Move && std::abs(o.angle) > 0.05) ? o.angle : 0.0;
    double ca = std::cos(angle), sa = std::sin(angle);
    double ox = (m.x0 + m.x1 + 1) * 0.5, oy = (m.y0 + m.y1 + 1) * 0.5;
    // Every altered pixel, as the four corners of its square, in the frame.
    std::vector<std::pair<double, double>> corners;
    int x0 = std::max(0, static_cast<int>(std::floor(c.region.x0)));
    int y0 = std::max(0, static_cast<int>(std::floor(c.region.y0)));
    int x1 = std::min(a.Width() - 1, static_cast<int>(std::ceil(c.region.x1)));
    int y1 = std::min(a.Height() - 1, static_cast<int>(std::ceil(c.region.y1)));
    double u0 = 1e9, v0 = 1e9, u1 = -1e9, v1 = -1e9;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (a.DiffAt(b, x, y) == 0) continue;
            for (int k = 0; k < 4; ++k) {
                double dx = x + (k & 1) - ox, dy = y + (k >> 1) - oy;
                double u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
                corners.emplace_back(u, v);
                u0 = std::min(u0, u);
                u1 = std::max(u1, u);
                v0 = std::min(v0, v);
                v1 = std::max(v1, v);
            }
        }
    u0 -= pad;
    v0 -= pad;
    u1 += pad;
    v1 += pad;
    double uc = (u0 + u1) * 0.5, vc = (v0 + v1) * 0.5;
    double hw = (u1 - u0) * 0.5, hh = (v1 - v0) * 0.5;
    Zone z;
    z.id = id;
    z.type = IsRound(o.kind) ? 0 : 1;
    if (z.type == 0) {
        double k = 0;
        for (auto& [u, v] : corners) {
            double du = (u - uc) / hw, dv = (v - vc) / hh;
            k = std::max(k, std::sqrt(du * du + dv * dv));
        }
        hw *= std::max(k, 0.5);
        hh *= std::max(k, 0.5);
    }
    double cx = ox + uc * ca - vc * sa, cy = oy + uc * sa + vc * ca;
    z.x = cx / w;
    z.y = 1.0 - cy / h;
    z.width = 2 * hw / w;
    z.height = 2 * hh / h;
    // The file turns counter-clockwise as seen; the painter's angle is clockwise.
    z.rotation = angle == 0 ? 0 : -angle / kPi;
    z.kind = ChangeName(c.kind);
    return z;
}

}  // namespace

const char* ChangeName(ChangeKind kind) {
    switch (kind) {
        case ChangeKind::Recolour:
            return "recolour";
        case ChangeKind::DetailColour:
            return "detail colour";
        case ChangeKind::Remove:
            return "remove";
        case ChangeKind::Add:
            return "add";
        case ChangeKind::Resize:
            return "resize";
        case ChangeKind::Move:
            return "move";
        case ChangeKind::Mirror:
            return "mirror";
        case ChangeKind::Detail:
            return "detail";
    }
    return "change";
}

double DifferenceMaker::MinScore(double ease) {
    return Salience::kFloor * kFloorMargin + 40.0 * ease * ease;
}

double DifferenceMaker::MaxScore(double ease) {
    return 34.0 + 150.0 * ease;
}

std::optional<PicturePair> DifferenceMaker::Make(const Scene& scene, int count, double ease,
                                                 Rng& rng, const std::vector<Kind>& without) {
    // An added object must not be in the first picture: the first scene
    // keeps only what both share.
    Scene second = scene;
    std::vector<Change> changes;
    auto background = ScenePainter::PaintBackground(scene);
    PicturePair pair;
    pair.first = std::make_unique<Picture>(scene.width, scene.height);
    pair.second = std::make_unique<Picture>(scene.width, scene.height);
    ScenePainter::Paint(scene, *background, *pair.first);
    const PixelView firstView = PixelView::Of(*pair.first);
    const PixelView secondView = PixelView::Of(*pair.second);
    const double minScore = MinScore(ease), maxScore = MaxScore(ease);

    for (int round = 0; round < 14; ++round) {
        for (int attempt = 0; attempt < 400 && static_cast<int>(changes.size()) < count;
             ++attempt) {
            auto c = TryChange(second, scene, rng, ease, changes, without);
            if (c) changes.push_back(*c);
        }
        if (static_cast<int>(changes.size()) < count) return std::nullopt;
        // The second picture is the first one repainted where the changes are.
        std::vector<Box> regions;
        for (const Change& c : changes) regions.push_back(c.region);
        pair.second->CopyFrom(*pair.first);
        ScenePainter::PaintRegions(second, *background, regions, *pair.second);
        if (StrayPixels(*pair.first, *pair.second, changes)) return std::nullopt;
        // Drop changes that hardly show (hidden behind something nearer, or
        // a colour too close to the old one) or show more or less than the
        // level's band, and make others instead.
        std::vector<Change> kept;
        std::vector<Zone> zones;
        for (const Change& c : changes) {
            Measure m = MeasureRegion(*pair.first, *pair.second, c.region);
            bool keep = m.clearPixels >= kMinPixels;
            if (keep) {
                const SceneObject& o = second.objects[static_cast<size_t>(c.object)];
                Zone z = ZoneFor(*pair.first, *pair.second, c, m, o, static_cast<int>(kept.size()));
                SalienceMeasure s = Salience::Measure(firstView, secondView, z);
                keep = s.score >= minScore && s.score <= maxScore &&
                       z.InsidePicture(scene.width, scene.height);
                for (const Zone& other : zones)
                    keep = keep && !z.Overlaps(other, scene.width, scene.height);
                if (keep) {
                    z.difficulty = s.difficulty;
                    z.salience = Zone::Findability{s.area, s.contrast, s.clutter, s.score};
                    zones.push_back(z);
                }
            }
            if (keep) {
                kept.push_back(c);
                continue;
            }
            if (c.kind == ChangeKind::Add)
                second.objects[static_cast<size_t>(c.object)].visible = false;
            else
                second.objects[static_cast<size_t>(c.object)] =
                    scene.objects[static_cast<size_t>(c.object)];
        }
        if (kept.size() == changes.size()) {
            pair.zones = std::move(zones);
            for (const Change& c : changes) pair.changes.push_back(c.kind);
            return pair;
        }
        changes = kept;
    }
    return std::nullopt;
}

}  // namespace twinsight::studio
