#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

struct PushMessagingMessage;

// The controller of the first scene. It waits for the first connectivity
// probe; offline it leaves the no-connection popup (whose button goes on to
// the loading scene), online it starts the adverts, checks that the cloud
// services answer, starts push messaging on `topic` and loads "Preloader".
class InitScene : public Component {
  public:
    std::string TypeName() const override { return "InitScene"; }

    std::string topic = "TestTopic";

    // The dependency check's "available" status.
    static constexpr int kAvailable = 0;

    // Asks the cloud whether its services answer; `done(kAvailable)` when
    // they do, another status otherwise. Replaceable for tests.
    using ServiceCheck = std::function<void(std::function<void(int status)> done)>;
    static void SetServiceCheck(ServiceCheck check);

    bool Configure(const nlohmann::json& properties, std::string& error) override;

  protected:
    void Start() override;

  private:
    void OnInitStatus();
    void OnDependencies(int status);
    void StartPushMessaging();
    Lifetime lifetime_;
};

}  // namespace twinsight
