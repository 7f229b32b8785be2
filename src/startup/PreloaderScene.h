#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/engine/Component.h"

namespace twinsight {

class Text;
class View;

// The controller of the loading scene "Preloader". Signed out, it shows the
// sign-in screen and waits for a sign-in button to call InitFetchFlow.
// Signed in, it runs the loading chain one step after another — the
// configuration (with the version check), the server time, the profile, the
// games, the islands (starting the tournament check beside), the default
// avatars — with the percentage of completed steps on screen, then after a
// second of real time sends the player's summary and loads "Main". A step
// that fails names itself in the log and stops the chain with the
// no-connection popup, whose button loads this scene again.
class PreloaderScene : public Component {
  public:
    std::string TypeName() const override { return "PreloaderScene"; }

    View* logoContayner = nullptr;
    View* preloaderContayner = nullptr;
    Text* progressLabel = nullptr;
    Text* loadingLabel = nullptr;
    Text* termsLabel = nullptr;
    // The bar under the percentage; its fill follows the completed steps.
    View* progressFill = nullptr;
    // Names of the completed steps, in completion order.
    std::vector<std::string> progress;
    // Real seconds each step took, in chain order (benchmarks read it).
    std::vector<std::pair<std::string, double>> stepSeconds;

    // The steps that count for the percentage.
    static constexpr std::size_t kStepCount = 6;

    void Bind(FieldBinder& binder) override;

    // Whether the account service has a signed-in account.
    bool isLogged() const;
    // After a sign-in: shows the loading screen and starts the chain; logs
    // "not Logged" and does nothing when nobody is signed in.
    void InitFetchFlow();
    // Signs the account out (its kept session goes too) and shows the
    // sign-in screen again (the settings popup's control; needs no loading
    // scene to be open).
    static void LogOut();
    // The sign-in buttons' success step: closes every waiting spinner and
    // starts the chain of the loading scene (the object tagged "preloader").
    static void ContinueAfterSignIn();
    // Adds a completed step and shows the new percentage.
    void SetProgress(const std::string& step);

    // round(count / 6 × 100), halves to even.
    static int Percent(std::size_t count);
    // Two to four dot-separated non-negative integers; none otherwise.
    static std::optional<std::vector<long>> ParseVersion(const std::string& text);
    // Whether `version` is lower than `required` (a missing component counts
    // lower than any present one: 1.2 < 1.2.0); none when either cannot be
    // read.
    static std::optional<bool> IsLower(const std::string& version, const std::string& required);

  protected:
    void Start() override;

  private:
    void StartChain();
    void LoadConfig();
    void LoadServerTime();
    void LoadUser();
    void LoadGames();
    void LoadIslands();
    void LoadDefaultAvatars();
    void Finish();
    void LookUpIp();
    // Logs the failed step and stops the chain with the no-connection popup.
    void Fail(const std::string& step, const std::string& why);
    // Starts timing `step`; Done ends it.
    void Begin(const std::string& step);
    void Done();
    Lifetime lifetime_;
    bool chainStarted_ = false;
    std::string currentStep_;
    double stepStart_ = 0.0;
};

}  // namespace twinsight
