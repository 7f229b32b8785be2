#pragma once

#include "platform/engine/Vector.h"
#include "ui/PopupBase.h"

namespace twinsight {

class BoosterView;
class Image;

// The radar's aiming screen: the pictures are lit through a hole in a dark
// cover; the next tap on a picture spends a radar and shows, inside a
// sweeping circle around the tap, a dot on every difference still to find
// within the circle.
// From then on only the circle is clear of the cover.
class PopupTutorialRadar : public PopupBase {
  public:
    static constexpr const char* kPoint = "Images/Popups/PopupTutorialRadar/point@2x";

    std::string TypeName() const override { return "PopupTutorialRadar"; }
    void Bind(FieldBinder& binder) override;

    // A tap on a picture while this popup is open (world units); only the
    // first one counts.
    void SetTuttorialData(Vec3 position);
    // The radius of the circle as drawn, in world units: a dot marks every
    // difference still to find whose centre lies inside it.
    float Reach() const;

    Image* borderFrame = nullptr;
    View* circleFrame = nullptr;
    Image* lineFrame = nullptr;
    Image* maskHole = nullptr;
    Image* maskBackground = nullptr;
    bool onPressRadar = false;
    BoosterView* boosterView = nullptr;

  protected:
    void Awake() override;
    void OnScreenResized() override;

  private:
    Routine Prepare();
    // Lights the pictures through the cover: the hole over the pictures'
    // area, the circle a quarter of its width.
    void FitToPictures();
    void Activate(Vec3 position);
    void ClearOnlyTheCircle();
    bool tapped_ = false;
};

}  // namespace twinsight
