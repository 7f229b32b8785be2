#pragma once

#include <string>

namespace twinsight {

class InputField;

// The name field that the name prompt and the settings editor share: at
// most kNameLength characters, starting on the player's name. Saving stores
// a name that passes the name check and puts the current name back into
// the field otherwise, so both popups keep one rule for what a name may be.
class ProfileNameField {
  public:
    static constexpr int kNameLength = 10;

    // Prepares `field` (nothing when it is null) with the player's name and
    // the given placeholder.
    static void Fill(InputField* field, const std::string& placeholder);
    // Stores the field's text as the player's name. Returns false, with the
    // current name put back, when the text is no valid name (an absent field
    // counts as empty).
    static bool Save(InputField* field);
};

}  // namespace twinsight
