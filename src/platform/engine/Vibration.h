#pragma once

namespace twinsight {

// Device vibration. Desktops have none: a vibration is a log line.
class Vibration {
  public:
    static void Vibrate();
    // How many vibrations were asked for (tests).
    static int Count();
};

}  // namespace twinsight
