#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace twinsight {

class ParticleEmitter;

// One difference zone laid over a picture: the hit shape the player's taps
// are tested against, the outline shown once the difference is found (a
// thick white ring around a blue one with a tick badge, so it reads by shape
// and not by colour alone), and the found and hint animations (particles
// running along the outline, a pointing hand). Both pictures carry a zone
// for every difference.
class DifferenceShape : public Component {
  public:
    enum class DifferenceType { Circle = 0, Rectangle = 1 };

    std::string TypeName() const override { return "DifferenceShape"; }
    void Bind(FieldBinder& binder) override;

    // Shows the shape of `type`, hides the outline and sizes the hit shape.
    void Init(DifferenceType type, int differenceId);
    // Hides (true) or shows (false) the outline of the shown shape.
    void Hide(bool value);
    // Scales the shown shape's hit child to the zone's size.
    void UpdateZoneSize();
    // Whether the world point lies in the zone. A first hit marks the
    // difference found in the player's game; any hit answers true, so a tap
    // on a found zone is neither a find nor a miss.
    bool CheckForHit(float x, float y);
    // Whether the world point lies in the zone, without side effects.
    bool Contains(Vec2 world) const;
    void StartFindedAnimation();
    void StartHintAnimation();
    void StopHint();
    bool HintRunning() const { return hintRunning_; }

    View* debug = nullptr;
    View* circle = nullptr;
    View* rectangle = nullptr;
    View* defaultParticle = nullptr;
    View* hintParticle = nullptr;
    View* hand = nullptr;
    int id = 0;
    bool finded = false;
    DifferenceType differenceType = DifferenceType::Rectangle;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    View* Shown() const;
    // Points along the zone's outline in the particle view's parent space.
    std::vector<Vec2> OutlinePath() const;
    void RunAlongOutline(ParticleEmitter* emitter, float lapSeconds);

    bool hintRunning_ = false;
    Vec3 handRest_{};
};

}  // namespace twinsight
