#include "startup/FacebookDownloader.h"

#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/Log.h"
#include "startup/SocialLogin.h"

namespace twinsight {

TS_REGISTER_COMPONENT(FacebookDownloader)

void FacebookDownloader::Awake() {
    GetView()->DontDestroyOnLoad();
}

void FacebookDownloader::RefreshIfSocial() {
    if (!SocialLogin::IsLoggedIn()) return;
    View* holder = Scenes::Main().FindWithTag("facebook_downloader");
    if (auto* downloader = holder ? holder->GetComponent<FacebookDownloader>() : nullptr)
        downloader->SetNameAndAvatar();
}

void FacebookDownloader::SetNameAndAvatar() {
    Log::Info("Error get FB data");
}

}  // namespace twinsight
