#pragma once

namespace twinsight {

// Starts and stops the SDL libraries the game uses (SDL2_ttf, SDL2_image),
// once per process however many screens open.
class SdlSystem {
  public:
    // Returns false (logged) when a library cannot start.
    static bool Start();
    static void Stop();
};

}  // namespace twinsight
