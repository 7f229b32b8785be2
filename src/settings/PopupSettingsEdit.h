#pragma once

#include <string>

#include "ui/PopupBase.h"

namespace twinsight {

class Button;
class InputField;
class PagingScrollView;
class Text;
class View;

// The name and avatar editor (popup type 12): a name field of at most 10
// characters and an endless strip of the default avatars, three copies of
// the list one after another, starting on the player's avatar in the middle
// copy. Save stores a valid name and the avatar on the page shown; an
// invalid name is put back and the editor stays.
class PopupSettingsEdit : public PopupBase {
  public:
    std::string TypeName() const override { return "PopupSettingsEdit"; }

    Text* titleLabel = nullptr;
    Text* messageLabel = nullptr;
    InputField* inputField = nullptr;
    Button* buttonSave = nullptr;
    Button* buttonClose = nullptr;
    View* scrollContayner = nullptr;
    View* scroll = nullptr;
    // The strip's arrows, beyond the fields of the record.
    Button* buttonPrevious = nullptr;
    Button* buttonNext = nullptr;

    void Bind(FieldBinder& binder) override;

    void OnPressSave();
    void OnPressClose();
    // The paging view holding the strip, or null.
    PagingScrollView* Pages() const;
    // The default avatar a page of the strip shows (n avatars, 3n pages).
    static int AvatarIndexOfPage(int page, int avatarCount);

  protected:
    void Awake() override;
    void Start() override;

  private:
    void BuildStrip();
    void RemoveCells();
};

}  // namespace twinsight
