#pragma once

#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

// Puts a player's avatar (an image reference "folder*file") on the image of
// its view: the picture is fetched into the data folder when it is not
// there yet, read, and shown in opaque white. A file that cannot be read is
// logged and the picture shown before stays. An answer that arrives after
// the view is gone, or after a newer request, is dropped.
class RemoteAvatar : public Component {
  public:
    std::string TypeName() const override { return "RemoteAvatar"; }

    void Load(const std::string& img);
    // The local file shown last ("" before the first one).
    const std::string& ShownFile() const { return shown_; }

  protected:
    void OnDestroy() override { lifetime_.End(); }

  private:
    void Show(const std::string& path);

    Lifetime lifetime_;
    std::string requested_;
    std::string shown_;
};

}  // namespace twinsight
