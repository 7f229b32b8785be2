#pragma once

namespace twinsight {

class Component;

// Where the map's coins and lives panels sit on screen, kept in the
// configuration's class-wide positions for the coin flights of prize
// popups. The first layout of a panel records it, at the end of its first
// frame (once the layout has settled), and only while the position is
// still unset (0, 0, 0).
class PanelPosition {
  public:
    enum class Panel { Coins, Lives };

    static void RecordAfterFirstFrame(Component& panel, Panel which);
};

}  // namespace twinsight
