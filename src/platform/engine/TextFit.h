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
// leave the text's own rectangle, or are cut by a mask or a list around
// them (across a list's scrolling only: a row scrolled half out of a list
// is not cut, a text running past the list's side is). Visible means
// active, not hidden, not faded out, enabled, not empty, and with its
// rectangle at least partly on the screen and inside every list or mask
// that clips it. Cheap enough to
// run after every frame: the layout reuses its fonts and glyphs between
// calls and allocates little once they are known. UI thread only.
class TextFit {
  public:
    struct Overflow {
        std::string path;  // the view's path from its root
        std::string text;  // as set, tags included
        // The mask or list that cuts the glyphs; empty when they leave the
        // text's own rectangle.
        std::string cutBy;
        // Pixels by which the glyphs pass each edge of the text's rectangle
        // (of the cutting view's when cut), 0 when inside.
        float left = 0, right = 0, top = 0, bottom = 0;
        // "path: "text" leaves its rectangle by 3 px right", or "... is cut
        // by Panel/List by 3 px right".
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
    // What cuts the glyphs on either axis (a mask on both, a list across
    // its scrolling): the clip and the view, on each axis.
    struct Cut {
        float x0, x1, y0, y1;  // pixels
        const View* acrossX = nullptr;
        const View* acrossY = nullptr;
    };
    // The pixel bounds of the rectangle [lo, hi] under `m` (the bounding box
    // when turned).
    static Clip PixelBounds(const Affine& m, Vec2 lo, Vec2 hi);
    void Walk(View& view, const Affine& parent, float alpha, Clip clip, Cut cut, float tolerance,
              std::vector<Overflow>& out);

    std::unique_ptr<TextLayout> layout_;
    bool started_ = false;
};

}  // namespace twinsight
