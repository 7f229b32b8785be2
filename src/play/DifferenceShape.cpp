/*
 * Tests taps against a circular or rectangular zone and plays the particle trails and hand
 * movement around it. Init must come first, since it picks the shape that the hit test, the
 * outline and the trail all depend on. A first hit is recorded once in the player's game, while
 * the animations are started separately by the caller. The found animation ends a running hint
 * before it starts its own trail. Pending tweens are tied to the child views and are killed when
 * the component is destroyed.
 */
#include "play/DifferenceShape.h"

#include <cmath>
#include <numbers>

#include "core/App.h"
#include "match/Game.h"
#include "platform/engine/FieldBinder.h"
#include "platform/engine/ParticleEmitter.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Tweens.h"
#include "platform/engine/View.h"

namespace twinsight {

TS_REGISTER_COMPONENT(DifferenceShape)

namespace {
// Particles per second while a found or hint trail runs.
constexpr float kTrailRate = 300.0f;
// One found trail runs twice round the outline in this time.
constexpr float kFoundSeconds = 1.5f;
constexpr int kOutlinePoints = 24;
}  // namespace

void DifferenceShape::Bind(FieldBinder& binder) {
    binder.Bind("debug", debug);
    binder.Bind("circle", circle);
    binder.Bind("rectangle", rectangle);
    binder.Bind("defaultParticle", defaultParticle);
    binder.Bind("hintParticle", hintParticle);
    binder.Bind("hand", hand);
}

void DifferenceShape::Awake() {
    if (hand) hand->SetActive(false);
    if (debug) debug->SetActive(false);
    for (View* particle : {defaultParticle, hintParticle}) {
        // The trails stay silent until an animation raises the rate.
        if (auto* emitter = particle ? particle->GetComponent<ParticleEmitter>() : nullptr)
            emitter->rate = 0;
    }
}

void DifferenceShape::OnDestroy() {
    // The delayed call of the found animation captures this component and its emitter, so it must
    // not outlive them.
    for (View* v : {defaultParticle, hintParticle, hand})
        if (v) Tweens::Main().KillAll(v);
}

View* DifferenceShape::Shown() const {
    return differenceType == DifferenceType::Circle ? circle : rectangle;
}

void DifferenceShape::Init(DifferenceType type, int differenceId) {
    // Set before Hide and UpdateZoneSize, because both reach the shape through Shown.
    differenceType = type;
    id = differenceId;
    if (circle) circle->SetActive(type == DifferenceType::Circle);
    if (rectangle) rectangle->SetActive(type == DifferenceType::Rectangle);
    Hide(true);
    UpdateZoneSize();
}

void DifferenceShape::Hide(bool value) {
    View* shape = Shown();
    if (!shape) return;
    for (const char* name : {"white", "blue"})
        if (View* part = shape->Find(name)) part->SetActive(!value);
}

void DifferenceShape::UpdateZoneSize() {
    View* shape = Shown();
    View* zone = shape ? shape->Find("zone") : nullptr;
    if (!zone) return;
    const Vec2 size = GetView()->Size();
    // A unit square scaled to the view's size makes the zone's own coordinates run from -0.5 to
    // 0.5 on both axes, which Contains relies on. The size is read only here, so a later resize
    // needs another call.
    zone->Rect().SetSize({1, 1});
    zone->Rect().localScale = size;
}

bool DifferenceShape::Contains(Vec2 world) const {
    View* shape = Shown();
    View* zone = shape ? shape->Find("zone") : nullptr;
    if (!zone) return false;
    // The point is taken into the zone's unit space, so size, position and rotation need no
    // separate handling. In an unrotated 200 by 100 zone, a point 80 right and 40 up of the centre
    // becomes (0.4, 0.4): inside the rectangle, but outside the circle, as 0.32 is more than 0.25.
    // Unequal sides turn the circle into an ellipse.
    const Vec2 p = zone->LocalToCanvas().Inverse().Apply(Screen::WorldToCanvas(world));
    if (differenceType == DifferenceType::Circle) return p.x * p.x + p.y * p.y <= 0.25f;
    return std::abs(p.x) <= 0.5f && std::abs(p.y) <= 0.5f;
}

bool DifferenceShape::CheckForHit(float x, float y) {
    if (!Contains({x, y})) return false;
    if (!finded) {
        // The flag lets only the first hit reach the game; later taps still answer true.
        finded = true;
        if (Game* game = App::Instance().GetMyGame())
            game->SetDifferenceFindedInCurrentRoundAndLevel(id);
    }
    return true;
}

std::vector<Vec2> DifferenceShape::OutlinePath() const {
    const Vec2 half = GetView()->Size() * 0.5f;
    std::vector<Vec2> points;
    points.reserve(kOutlinePoints + 1);
    if (differenceType == DifferenceType::Circle) {
        // The end is included, so 25 points are made, 15 degrees apart, and the last closes the
        // loop on the first. The rectangle repeats its first corner for the same reason.
        for (int i = 0; i <= kOutlinePoints; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * i / kOutlinePoints;
            points.push_back({half.x * std::cos(a), half.y * std::sin(a)});
        }
    } else {
        points = {{-half.x, -half.y},
                  {half.x, -half.y},
                  {half.x, half.y},
                  {-half.x, half.y},
                  {-half.x, -half.y}};
    }
    return points;
}

void DifferenceShape::RunAlongOutline(ParticleEmitter* emitter, float lapSeconds) {
    emitter->path = OutlinePath();
    emitter->pathDuration = lapSeconds;
    emitter->rate = kTrailRate;
}

void DifferenceShape::StartFindedAnimation() {
    // Set here too, so a zone whose find was not its own tap no longer reports one.
    finded = true;
    StopHint();
    auto* emitter = defaultParticle ? defaultParticle->GetComponent<ParticleEmitter>() : nullptr;
    if (!emitter) {
        Hide(false);
        return;
    }
    // Twice round the outline in 1.5 s, then the outline stays.
    RunAlongOutline(emitter, kFoundSeconds / 2.0f);
    // Owned by defaultParticle, so the KillAll in OnDestroy cancels it.
    Tweens::Main().DelayedCall(defaultParticle, kFoundSeconds, [this, emitter] {
        emitter->rate = 0;
        emitter->path.clear();
        Hide(false);
    });
}

void DifferenceShape::StartHintAnimation() {
    auto* emitter = hintParticle ? hintParticle->GetComponent<ParticleEmitter>() : nullptr;
    if (emitter) RunAlongOutline(emitter, kFoundSeconds);
    hintRunning_ = true;
    if (hand) {
        hand->SetActive(true);
        // Saved before the tween starts moving the hand, so StopHint can put it back from wherever
        // the swing has got to.
        handRest_ = hand->Rect().localPosition;
        Tweens::Main()
            .MoveBy(hand, Vec3{0.4f, -0.4f, 0} * Screen::kCanvasPerWorld, 0.5)
            .SetLoops(-1, Tween::Loop::PingPong);
    }
}

void DifferenceShape::StopHint() {
    // The found animation calls this whether or not a hint ran. Without the check, the hand would
    // be moved to a rest position that was never saved.
    if (!hintRunning_) return;
    hintRunning_ = false;
    if (auto* emitter = hintParticle ? hintParticle->GetComponent<ParticleEmitter>() : nullptr) {
        emitter->rate = 0;
        emitter->path.clear();
    }
    if (hand) {
        Tweens::Main().KillAll(hand);
        hand->Rect().localPosition = handRest_;
        hand->SetActive(false);
    }
}

}  // namespace twinsight
