#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

// The connectivity probe of the whole run. It lives on the first scene's
// object tagged "internet_checker", survives every scene load and fetches
// the probe page about every 5 seconds; `internet` says whether the last
// answer carried the probe marker in its first 80 characters. The rest of
// the game reads the flag through Utils::IsHasInternet. The probe page and
// marker are settings ("probeUrl", "probeMarker"); a relative page is taken
// on the cloud the game talks to, so the embedded cloud's own "/probe"
// keeps an offline machine playing. A probe that finds the connection gone
// opens the no-connection dialog on whatever scene is up, unless one is
// already open or a match is running (the match shows its own waiting
// dialog); the dialog's button reloads the loading scene, which starts over
// once the connection is back.
class InternetChecker : public Component {
  public:
    std::string TypeName() const override { return "InternetChecker"; }

    // Whole seconds since start at or after which the next probe starts.
    std::int32_t nextUpdate = 0;
    bool internet = true;
    // Called once, for the first probe that finishes after it was set, then
    // cleared.
    std::function<void()> onGetInitStatus;

    // Seconds between two probes.
    static constexpr std::int32_t kProbePeriod = 5;
    // A probe that has no answer by then counts as offline, so a hanging
    // server is noticed within one period.
    static constexpr double kProbeTimeoutSeconds = 4.0;
    // The probe reads this much of the page.
    static constexpr std::size_t kProbeLength = 80;

    // The probe's result for an answer: the first 80 characters of the body
    // for a status of 200 ... 298, else "" (also for no answer at all).
    static std::string ProbeText(int status, bool answered, const std::string& body);
    // Whether a probe result means "online": not empty and holding the marker.
    static bool IsOnline(const std::string& result, const std::string& marker);
    // The probe page's address: the setting, resolved on the cloud when it is
    // a path.
    static std::string ProbeUrl();

    // Starts one probe unless one is still under way (an unanswered probe
    // ends at its time-out).
    void StartProbe();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Apply(const std::string& result);
    void ShowNoInternet();
    // The scene whose controller keeps its own connection watch.
    static constexpr const char* kMatchScene = "Game";
    bool probing_ = false;
    Lifetime lifetime_;
};

}  // namespace twinsight
