/*
 * Fetches the signed-in player's social profile over HTTP and copies it into the game's user in
 * two chained requests. The first answer gives the name and the picture's address, the second the
 * picture's bytes, which are written to the data folder, uploaded to cloud storage and only then
 * set as the user's image. The HTTP callbacks capture no component, so they may end after it is
 * gone; they check App::Exists() before touching the user. A failed request ends the chain with a
 * log line, and the caller is not told.
 */
#include "startup/FacebookDownloader.h"

#include <filesystem>

#include "core/App.h"
#include "core/Utils.h"
#include "platform/cloud/Storage.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/AppPaths.h"
#include "platform/services/AtomicFile.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "profile/User.h"
#include "startup/SocialLogin.h"

namespace twinsight {

TS_REGISTER_COMPONENT(FacebookDownloader)

namespace {
const char* const kCustomFolder = "users_images/custom";

// A JPEG file starts with the SOI marker and another marker.
bool IsJpeg(const std::string& bytes) {
    // The casts matter because plain char may be signed, and 0xFF would then compare as -1.
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 &&
           static_cast<unsigned char>(bytes[2]) == 0xFF;
}
}  // namespace

void FacebookDownloader::Awake() {
    GetView()->DontDestroyOnLoad();
}

void FacebookDownloader::RefreshIfSocial() {
    if (!SocialLogin::IsLoggedIn()) return;
    View* holder = Scenes::Main().FindWithTag("facebook_downloader");
    // A missing object or component leaves the pointer null, and the call does nothing.
    if (auto* downloader = holder ? holder->GetComponent<FacebookDownloader>() : nullptr)
        downloader->SetNameAndAvatar();
}

void FacebookDownloader::SetNameAndAvatar() {
    const std::string url = SocialLogin::UserInfoUrl();
    const std::string token = SocialLogin::AccessToken();
    if (url.empty() || token.empty()) {
        Log::Warn("Error get FB data");
        return;
    }
    HttpRequest request;
    request.url = url;
    request.headers.push_back({"Authorization", "Bearer " + token});
    request.timeoutSeconds = 20.0;
    HttpClient::Shared().Send(std::move(request), [](HttpResponse response) {
        // With exceptions off, bad JSON parses to a discarded value, which is no object. A failed
        // request, bad JSON and a JSON list therefore all end in the check below.
        nlohmann::json profile =
            response.Ok() ? nlohmann::json::parse(response.body, nullptr, false) : nlohmann::json();
        if (!profile.is_object()) {
            Log::Warn("Error get FB data");
            return;
        }
        if (!App::Exists()) return;
        User& user = *App::Instance().user;
        const std::string firstName = Utils::GetValueString(profile, "first_name", "-");
        // The dash is the fallback for a missing first name, so an absent name changes nothing,
        // while one that fails the check sets the flag.
        if (firstName != "-") {
            if (Utils::IsValidName(firstName)) {
                user.SetName(firstName, nullptr);
            } else {
                user.SetNeedUpdateName(true);
            }
        }
        const nlohmann::json* picture = Utils::GetValueDict(profile, "picture");
        const nlohmann::json* data = picture ? Utils::GetValueDict(*picture, "data") : nullptr;
        // The name has been handled by now, so leaving here skips the picture alone.
        if (!data || Utils::GetValueBool(*data, "is_silhouette", false)) return;
        const std::string pictureUrl = Utils::GetValueString(*data, "url", "-");
        if (pictureUrl == "-" || pictureUrl.empty()) return;
        DownloadPicture(pictureUrl);
    });
}

void FacebookDownloader::DownloadPicture(const std::string& url) {
    HttpClient::Shared().Get(url, [](HttpResponse response) {
        if (!response.Ok()) {
            Log::Warn("social picture: " + response.Describe());
            return;
        }
        if (!App::Exists()) return;
        User& user = *App::Instance().user;
        const std::string fileName = user.uuid + ".jpg";
        const auto folder = AppPaths::DataFolder() / kCustomFolder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const auto file = folder / fileName;
        if (std::filesystem::exists(file, ec)) return;  // this start's copy is there already
        if (!IsJpeg(response.body)) {
            Log::Warn("social picture: not a JPEG image; the avatar stays");
            return;
        }
        if (!AtomicFile::Write(file, response.body)) {
            Log::Warn("social picture: " + file.string() + " could not be written");
            return;
        }
        auto storage = Storage::DefaultInstance();
        if (!storage) return;
        // The profile is changed only after the upload succeeds. For the uuid "ab12" the object is
        // "users_images/custom/ab12.jpg", but the image value is "users_images/custom*ab12.jpg",
        // with a star before the file name.
        storage->GetReference(std::string(kCustomFolder) + "/" + fileName)
            .PutBytes(response.body, [fileName](const CloudResult& result) {
                if (!result.Succeeded()) {
                    Log::Warn("social picture upload: " + result.Describe());
                    return;
                }
                if (App::Exists())
                    App::Instance().user->SetImg(std::string(kCustomFolder) + "*" + fileName,
                                                 nullptr);
            });
    });
}

}  // namespace twinsight
