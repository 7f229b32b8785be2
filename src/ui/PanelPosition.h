#pragma once

namespace twinsight {

class Component;
class View;

// Where the map's coins and lives panels stand on screen, for the screens
// that show over the map: the popups' own counters lie over the panels, and
// the prize coins land in those counters. The panels also record their
// world positions in the configuration's class-wide positions each time
// they show and after every change of the screen's size, so the record
// follows the layout.
class PanelPosition {
  public:
    enum class Panel { Coins, Lives };

    // The map's panel of that kind as it shows now, outside the popup
    // layer; null when no map shows one.
    static View* OnMap(Panel which);
    // Records where `panel` stands at the end of the frame, once the layout
    // has settled. The panels call it when they show and when the screen
    // changed size.
    static void RecordAtEndOfFrame(Component& panel, Panel which);
};

}  // namespace twinsight
