#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Affine.h"

namespace twinsight {

class View;
class TextLayout;

// Finds the texts a player would see cut or spilling: every visible text of
// the loaded scene and of the objects that survive scene loads (the open
// popups among them) whose glyphs, as the renderer lays them out at the
// current screen size (slanted and swash overhangs and outlines included),
// leave the text's own rectangle. Visible means active, not hidden, not
// faded out, enabled, not empty, and with its rectangle at least partly on
// the screen and inside every list or mask that clips it. Cheap enough to
// run after every frame: the layout reuses its fonts and glyphs between
// calls and allocates little once they are known. UI thread only.
class TextFit {
  public:
    struct Overflow {
        std::string path;  // the view's path from its root
        std::string text;  // as set, tags included
        // Pixels by which the glyphs pass each edge of the rectangle (0 when inside).
        float left = 0, right = 0, top = 0, bottom = 0;
        // "path: "text" leaves its rectangle by 3 px right".
        std::string Describe() const;
    };

    TextFit();
    ~TextFit();
    TextFit(const TextFit&) = delete;
    TextFit& operator=(const TextFit&) = delete;

    // The texts whose glyphs pass an edge by more than `tolerance` pixels.
    std::vector<Overflow> Overflows(float tolerance = 1.0f);
    // The same under one tree only (tests).
    std::vector<Overflow> Overflows(View& root, float tolerance = 1.0f);

  private:
    struct Clip {
        float x0, y0, x1, y1;  // pixels
    };
    void Walk(View& view, const Affine& parent, float alpha, Clip clip, float tolerance,
              std::vector<Overflow>& out);

    std::unique_ptr<TextLayout> layout_;
    bool started_ = false;
};

}  // namespace twinsight
