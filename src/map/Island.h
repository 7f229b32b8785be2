#pragma once

#include <optional>
#include <string>

#include "content/IslandProperty.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Gradient;
class Image;
class Text;
class View;

// One island as the map and the two island popups show it: the island's
// picture, a lock sign while the player has not reached it, and, on the
// coming-soon view that ends the browser, two labels. A locked island is
// tinted almost black; the unlock popup fades it back to full colour.
class Island : public Component {
  public:
    std::string TypeName() const override { return "Island"; }
    void Bind(FieldBinder& binder) override;

    // The tint of a locked island (27 of 255 on every channel).
    static constexpr float kBlackTint = 27.0f;
    // Tint steps of the unlock fade, per frame.
    static constexpr float kFadeStep = 1.5f;

    View* contayner = nullptr;
    View* lockView = nullptr;
    Text* commingSoonLabelTop = nullptr;
    Text* commingSoonLabelBottom = nullptr;
    float alphaCounter = kBlackTint;
    bool startAnimation = false;
    std::optional<IslandProperty> data;

    void SetData(const IslandProperty& island);
    // Whether the player's next game has reached the island's first game.
    bool IsOpened() const;
    void SetBlack(bool value);
    // scalePhone on phone-shaped screens; on tablets 0.6 on iOS, else
    // scalePad. A tablet's scale is measured against the reference width
    // and never exceeds the phone's: the canvas here is always 750 units
    // high, so a 4:3 screen's canvas is narrower than the reference and the
    // island must leave room for the side panels. The scale follows the
    // screen as it changes.
    void SetScale(float scalePhone, float scalePad);
    void AnimateBlackToNormal();
    // The current grey level of the picture's tint (0 ... 1).
    float Tint() const;

    // Paints a background gradient from an island's colours: the top colour
    // at the top, the bottom one below, tilted by 11 degrees. A colour that
    // does not parse leaves the one before.
    static void ApplyGradient(Gradient* background, const IslandGradient& colours);
    // The template of island `id`, and of the coming-soon view.
    static std::string TemplatePath(int id);
    static constexpr const char* kLastTemplate = "Prefabs/map/IslandLast";

  protected:
    void Start() override;
    void Update() override;
    void OnScreenResized() override { ApplyScale(); }

  private:
    // Whether the player has reached the last island (the coming-soon view
    // may then say every island is explored).
    static bool ReachedEveryIsland();
    void SetGrey(float level);
    void ApplyScale();
    float scalePhone_ = 0.0f;
    float scalePad_ = 0.0f;
};

}  // namespace twinsight
