/*
 * Brings the game up from its first scene as a chain of callbacks. Start hooks onto the
 * connectivity checker, whose next result leads to OnInitStatus; a passed service check leads to
 * OnDependencies, which starts push messaging and loads the next scene. A step that fails logs a
 * line and starts nothing after it. Callbacks into this component carry a lifetime token, since an
 * answer may come after the scene has gone.
 */
#include "startup/InitScene.h"

#include "core/App.h"
#include "core/Utils.h"
#include "platform/cloud/PushMessaging.h"
#include "platform/cloud/ServiceCheck.h"
#include "platform/engine/Dispatcher.h"
#include "platform/engine/JsonProps.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/Templates.h"
#include "platform/engine/View.h"
#include "platform/services/AdsService.h"
#include "platform/services/Log.h"
#include "startup/InternetChecker.h"

namespace twinsight {

TS_REGISTER_COMPONENT(InitScene)

namespace {
InitScene::ServiceCheck& CurrentServiceCheck() {
    // A function-local static is built on first use, so it is ready however early a check is set.
    // While it is empty, the built-in check runs.
    static InitScene::ServiceCheck check;
    return check;
}

const char* StatusName(bool ok) {
    return ok ? "RanToCompletion" : "Faulted";
}

void LogMessage(const PushMessaging::Message& message) {
    Log::Info("Received a new message");
    // The notification is optional, so it is tested before its fields are read.
    if (message.notification) {
        Log::Info("title: " + message.notification->title);
        Log::Info("body: " + message.notification->body);
        if (!message.notification->androidChannelId.empty())
            Log::Info("android channel_id: " + message.notification->androidChannelId);
    }
    if (!message.from.empty()) Log::Info("from: " + message.from);
    if (!message.link.empty()) Log::Info("link: " + message.link);
    if (!message.data.empty()) {
        Log::Info("data:");
        for (const auto& [key, value] : message.data) Log::Info("  " + key + ": " + value);
    }
}
}  // namespace

void InitScene::SetServiceCheck(ServiceCheck check) {
    CurrentServiceCheck() = std::move(check);
}

bool InitScene::Configure(const nlohmann::json& properties, std::string& error) {
    return JsonProps::Text(properties, "topic", topic, error);
}

void InitScene::Start() {
    App::Instance();
    View* holder = Scenes::Main().FindWithTag("internet_checker");
    auto* checker = holder ? holder->GetComponent<InternetChecker>() : nullptr;
    if (!checker) {
        Log::Error("InitScene: no connectivity checker in the scene");
        return;
    }
    Lifetime::Token alive = lifetime_.Watch();
    // The checker outlives this scene, hence the token. If a probe has already finished, the
    // listener waits for the following one.
    checker->onGetInitStatus = [this, alive] {
        if (!alive.Expired()) OnInitStatus();
    };
}

void InitScene::OnInitStatus() {
    // The checker stores its flag before it calls the listener. It also clears the listener, so a
    // later online probe does not resume this chain.
    if (!Utils::IsHasInternet(true)) {
        Log::Info("!!! NO INTERNET !!!");
        return;
    }
    // The advertising layer answers on its own thread.
    AdsService::Main().Initialize([](bool status) {
        Dispatcher::Main().Post([status] {
            Log::Info(std::string("ads: initialisation ") + (status ? "complete" : "failed"));
        });
    });
    Lifetime::Token alive = lifetime_.Watch();
    auto done = [this, alive](int status) {
        if (!alive.Expired()) OnDependencies(status);
    };
    if (CurrentServiceCheck()) {
        CurrentServiceCheck()(done);
    } else {
        twinsight::ServiceCheck::CheckAndFixDependencies(done);
    }
}

void InitScene::OnDependencies(int status) {
    if (status != kAvailable) {
        Log::Error("Could not resolve all cloud dependencies: status " + std::to_string(status));
        return;
    }
    StartPushMessaging();
    // Push messaging starts first because it reads topic from this component, which the scene load
    // may destroy.
    Scenes::Main().Load("Preloader");
}

void InitScene::StartPushMessaging() {
    PushMessaging& push = PushMessaging::Main();
    // The handlers are set before subscribing, so nothing arrives without a receiver. They capture
    // nothing and may outlive the component.
    push.SetHandlers(LogMessage, [](const std::string& token) {
        // Nothing is done with the token; it is not stored or sent.
        Log::Info("Received Registration Token: " + PushMessaging::Redacted(token));
    });
    push.Subscribe(topic,
                   [](bool ok) { Log::Info(std::string("SubscribeAsync ") + StatusName(ok)); });
    push.RequestPermission(
        [](bool ok) { Log::Info(std::string("RequestPermissionAsync ") + StatusName(ok)); });
    Log::Info("Messaging initialized");
}

}  // namespace twinsight
