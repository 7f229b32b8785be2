#pragma once

#include <functional>
#include <string>

#include "platform/Lifetime.h"

namespace twinsight {

class Image;

// Shows a participant's avatar on an image: requests the referenced picture
// through the download manager and, when it arrives readable, puts it on
// the image in opaque white. The image may be gone by then (its row or
// popup closed): the caller's lifetime token says so. Rows, begin and end
// popups and the frost popup all show avatars this way.
class AvatarLoader {
  public:
    // `done` runs after the attempt, shown or not (also when the image is
    // gone it is not called).
    static void Show(const std::string& reference, Image* image, Lifetime::Token alive,
                     std::function<void(bool shown)> done = nullptr);
};

}  // namespace twinsight
