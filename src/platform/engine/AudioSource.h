#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

// The music source of a scene (on the object tagged "MainCamera"): one
// clip, a volume and a loop flag, played on the backend's music channel.
// Template properties: {"type": "AudioSource", "clip": "Sounds/...",
// "volume": 1, "loop": true}.
class AudioSource : public Component {
  public:
    std::string TypeName() const override { return "AudioSource"; }

    std::string clip;  // resource path, "Sounds/..."
    float volume = 1.0f;
    bool loop = true;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }

    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void OnDestroy() override;

  private:
    bool playing_ = false;
};

}  // namespace twinsight
