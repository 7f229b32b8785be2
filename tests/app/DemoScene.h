#pragma once

#include "platform/engine/Component.h"

namespace twinsight {

class View;

// A test scene of the toolkit at work (no longer part of the game): a play-screen
// look-alike that shows the toolkit at work — two pictures, texts, pill
// counters, booster buttons, a pulsing play button, a coin flying along a
// path, sparkles — and, half a second in, a stack of two popups (the
// spinner under a rating dialog).
class DemoScene : public Component {
  public:
    std::string TypeName() const override { return "DemoScene"; }

    // Registers the "Demo" scene builder.
    static void Register();
    // Fills `root` with the demo scene.
    static void Build(View& root);

  protected:
    void Start() override;
};

}  // namespace twinsight
