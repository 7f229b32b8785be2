#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

class Button;
class Island;
class Text;
class View;

// The island in the middle of the map: the island that holds the player's
// next game (or, while a just-reached island still waits for its unlock
// popup, the island just finished; or the coming-soon view once every
// island is passed). It paints the map's background in the island's
// colours, and a tap on it opens the island browser. Its view carries the
// tag "main_island" so that the unlock popup can reload it.
class MainIsland : public Component {
  public:
    std::string TypeName() const override { return "MainIsland"; }
    void Bind(FieldBinder& binder) override;

    static constexpr const char* kTag = "main_island";
    // The tag of the map's background gradient.
    static constexpr const char* kBackgroundTag = "map_background";
    static constexpr float kScalePhone = 0.43f;
    static constexpr float kScalePad = 0.7f;

    Button* islandButton = nullptr;
    View* contayner = nullptr;
    // The island's name on a plate below it (hidden on the coming-soon view).
    Text* islandName = nullptr;

    // Rebuilds the island view from the profile and the catalogue.
    void Reload();
    // The island view shown now, or null.
    Island* Shown() const { return shown_; }

  protected:
    void OnEnable() override;

  private:
    Island* shown_ = nullptr;
    bool wired_ = false;
};

}  // namespace twinsight
