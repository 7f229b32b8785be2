/*
 * Fetches a small page again and again and turns each answer into an online flag, which the game
 * reads through a function handed to Utils. Update sets the pace, StartProbe sends one request at
 * a time, and the answer goes through ProbeText to Apply, which sets the flag, calls the one-time
 * listener and opens the notice when offline.
 */
#include "startup/InternetChecker.h"

#include <cmath>

#include "core/Utils.h"
#include "platform/cloud/CloudConnection.h"
#include "platform/engine/GameTime.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "ui/PopupError.h"
#include "ui/PopupsManager.h"

namespace twinsight {

TS_REGISTER_COMPONENT(InternetChecker)

std::string InternetChecker::ProbeText(int status, bool answered, const std::string& body) {
    if (!answered || status < 200 || status > 298) return "";
    return body.substr(0, kProbeLength);
}

bool InternetChecker::IsOnline(const std::string& result, const std::string& marker) {
    // The empty marker is ruled out by hand because find("") matches at position 0; without the
    // test a missing setting would make every page count as online.
    return !result.empty() && !marker.empty() && result.find(marker) != std::string::npos;
}

std::string InternetChecker::ProbeUrl() {
    const std::string page = Settings::Instance().GetString("probeUrl", "/probe");
    return CloudConnection::Default()->Resolve(page.empty() ? "/probe" : page);
}

void InternetChecker::Awake() {
    GetView()->DontDestroyOnLoad();
    Lifetime::Token alive = lifetime_.Watch();
    // The token is tested first, so `internet` is not read once this object's lifetime has ended;
    // the answer is then false.
    Utils::SetInternetChecker([this, alive] { return !alive.Expired() && internet; });
    StartProbe();
}

void InternetChecker::OnDestroy() {
    // Ending the lifetime makes a probe answer still on its way return before it touches this
    // object.
    lifetime_.End();
    Utils::SetInternetChecker(nullptr);
}

void InternetChecker::Update() {
    const double now = GameTime::Main().RealTime();
    if (now < nextUpdate) return;
    // A frame at 12.7 s sets the next probe to 12 + 5 = 17, and one at 17.02 s sets it to 22, so
    // small frame delays do not add up.
    nextUpdate = static_cast<std::int32_t>(std::floor(now)) + kProbePeriod;
    StartProbe();
}

void InternetChecker::StartProbe() {
    if (probing_) return;
    probing_ = true;
    HttpRequest request;
    request.url = ProbeUrl();
    request.timeoutSeconds = kProbeTimeoutSeconds;
    request.connectTimeoutSeconds = kProbeTimeoutSeconds;
    // A probe must see the network as it is now, not a kept connection.
    request.headers.push_back({"Cache-Control", "no-cache"});
    Lifetime::Token alive = lifetime_.Watch();
    HttpClient::Shared().Send(std::move(request), [this, alive](HttpResponse response) {
        if (alive.Expired()) return;
        // Cleared before Apply, so that a listener called from there can already start another
        // probe.
        probing_ = false;
        Apply(ProbeText(response.status, response.error == HttpError::None, response.body));
    });
}

void InternetChecker::Apply(const std::string& result) {
    const std::string marker = Settings::Instance().GetString("probeMarker");
    internet = IsOnline(result, marker);
    Log::Info("InternetChecker: " + std::string(internet ? "online" : "offline") + " (" +
              (result.empty() ? std::string("no page") : result) + ")");
    if (onGetInitStatus) {
        // Moved out before the call, so the listener may set a new one without destroying the
        // function that is running. The explicit null is needed because a moved-from std::function
        // has no specified content.
        auto listener = std::move(onGetInitStatus);
        onGetInitStatus = nullptr;
        listener();
    }
    if (!internet) ShowNoInternet();
}

void InternetChecker::ShowNoInternet() {
    // A match watches the connection itself: it waits under its own
    // spinner and goes on when the connection is back.
    if (Scenes::Main().CurrentName() == kMatchScene) return;
    // One is enough: the first scene's listener, or an operation that found
    // the connection gone, may have opened it already.
    if (PopupError::NoInternetShown()) return;
    if (!PopupsManager::ShowPopup(PopupsManager::Type::PopupError, {{"type", "NoInternet"}}))
        Log::Info("InternetChecker: no popup layer for the no-connection notice here");
}

}  // namespace twinsight
