#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace twinsight {

// Copies the first name and the picture of the player's social profile into
// the profile: the name when it passes the name check (otherwise the map
// asks for one later), the picture as the player's custom avatar, uploaded
// to cloud storage. It lives on an object tagged "facebook_downloader" that
// survives scene loads.
class FacebookDownloader : public Component {
  public:
    std::string TypeName() const override { return "FacebookDownloader"; }

    // Queries the social profile and copies name and picture.
    void SetNameAndAvatar();

    // The loading chain's call after the profile step: SetNameAndAvatar on
    // the tagged object when a social sign-in is active.
    static void RefreshIfSocial();

  protected:
    void Awake() override;

  private:
    // Fetches the picture and, unless this start's copy is there, keeps it
    // as the custom avatar and uploads it.
    static void DownloadPicture(const std::string& url);
};

}  // namespace twinsight
