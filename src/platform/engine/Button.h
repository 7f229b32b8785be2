#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace twinsight {

// A pressable view. A press that is released inside the rectangle it hit
// is a click (the view shrinking while pressed does not count); listeners
// run in the order added. While pressed the view shrinks a little, a
// non-interactable button is greyed and ignores the pointer. A process-wide
// press hook (the tap sound) runs once on every click, before the
// listeners; while they run PressSounded() is true, so a listener that asks
// for the tap sound again is not heard twice.
// Template properties: {"type": "Button", "interactable": true,
// "pressedScale": 0.94}.
class Button : public Component {
  public:
    enum class State { Normal, Pressed, Disabled };

    std::string TypeName() const override { return "Button"; }

    void AddListener(std::function<void()> onClick) { listeners_.push_back(std::move(onClick)); }
    void RemoveAllListeners() { listeners_.clear(); }
    bool interactable = true;
    float pressedScale = 0.94f;

    State GetState() const {
        return !interactable ? State::Disabled : (pressed_ ? State::Pressed : State::Normal);
    }
    // Runs the listeners as a click would (the scripted driver presses
    // buttons by path through this). Does nothing when not interactable or
    // not active.
    bool Click();
    // Sets the button's caption: the first text in its subtree (nothing
    // when it has none).
    void SetCaption(const std::string& text);

    // Set once by the game, e.g. to play the tap sound.
    static void SetPressHook(std::function<void()> hook);
    // True while the listeners of a click whose press hook ran are running.
    static bool PressSounded();

    bool IsPointerTarget() const override { return true; }
    bool HandlesPointer() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&, bool inside) override;
    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void OnDisable() override;

  private:
    void Release();
    std::vector<std::function<void()>> listeners_;
    bool pressed_ = false;
    Vec2 restScale_{1, 1};
};

}  // namespace twinsight
