#pragma once

#include <string>
#include <vector>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class Gradient;
class Image;
class Island;
class PagingScrollView;
class Text;
class View;

// The island browser: one page per island in the order of their numbers,
// then the coming-soon page. It opens on the island that holds the
// player's next game; each page shows the island's name, its range of
// games and a ribbon saying whether it is open, over the island's colours.
// Pages follow the islands as the catalogue has them: a catalogue whose
// numbers skip one is logged and browsed without the gap.
class PopupIslands : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupIslands"; }
    void Bind(FieldBinder& binder) override;

    static constexpr float kScalePhone = 0.5f;
    static constexpr float kScalePad = 0.7f;
    static constexpr const char* kActiveRibbon = "Images/Popups/PopupIslands/activeRiborn";
    static constexpr const char* kInactiveRibbon = "Images/Popups/PopupIslands/inactiveRiborn";

    PagingScrollView* scroll = nullptr;
    View* contayner = nullptr;
    Gradient* background = nullptr;
    Button* buttonClose = nullptr;
    View* header = nullptr;
    View* footer = nullptr;
    Text* title = nullptr;
    Text* range = nullptr;
    Button* buttonPrevious = nullptr;
    Button* buttonNext = nullptr;
    std::vector<Island*> islands;

    // Shows the details of page `page` (also run when the pager starts
    // moving to a page).
    void ShowPage(int page);
    // The island number of each page; -1 for the coming-soon page.
    const std::vector<int>& PageIslands() const { return pageIslands_; }
    bool Built() const { return built_; }

  protected:
    void Start() override;

  private:
    void RemoveIslands();
    void Build();

    std::vector<int> pageIslands_;
    bool built_ = false;
};

}  // namespace twinsight
