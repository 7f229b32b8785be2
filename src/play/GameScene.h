#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Subscription.h"
#include "platform/engine/Component.h"

namespace twinsight {

class GameSide;
class Payload;

// The controller of the play screen: it runs one match from the moment the
// screen loads until the win or fail popup hands back to the map. It shows
// the layout for the screen's shape, starts the bots and the pictures,
// reacts to finds, misses, round wins and the next round, drives the bots
// every frame, grants and spends what a match costs (a life, daily-task
// progress, the progress record) and watches the connection. The match
// rules themselves are MatchFlow's; this adds sounds, animations, popups
// and rewards around them. It owns no match data: the participants are
// App::Instance().gameOpponents.
class GameScene : public Component {
  public:
    std::string TypeName() const override { return "GameScene"; }
    void Bind(FieldBinder& binder) override;

    GameSide* GetRightScript() const;
    GameSide* GetLeftScript() const;
    // The end check: when the match is over, grants a win's rewards, opens
    // the win or fail popup and returns true; false while it goes on.
    bool FinishMatchIfOver();
    // The game is closing mid-match: the match and round are reported with
    // exit status 2. The program calls it before it tears the scene down.
    void OnApplicationQuit();
    // The match controller of the loaded scene, or null off the play screen.
    static GameScene* Current();
    // The layout shown for the current screen shape.
    View* ActiveLayout() const;

    View* padView = nullptr;
    View* verView = nullptr;
    View* horView = nullptr;
    float timeFromLastDifference = 0.0f;
    bool hintActivated = false;
    bool autoHint = false;
    float internetTimer = 0.0f;
    int lastSeccond = 0;

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnScreenResized() override;

  private:
    // At the end of the first frame: checks the level files, starts the
    // match and its first level, spends a life.
    Routine StartMatch();
    Routine NextLevel(float delay);
    Routine EndLevel(float delay);
    Routine NextRoundPopup(float delay);
    Routine ShowMissDifferencePopup(float delay);
    Routine ShowPopupMissDifferenceFinal(float delay);
    Routine ShowTutorial(float delay, std::string type);
    Routine WatchLevelLoad();

    void OnFindDifference(const Payload* payload);
    void OnMissDifference();
    void OnShowDifferenceHint();
    void OnSomeoneWinRound();
    void OnStartNextRound();
    void ShowLayoutForScreen();
    void CheckConnection();
    // The level on screen cannot be shown: the error popup over the map,
    // the life given back.
    void AbandonBrokenLevel(const std::string& why);

    int shownWidth_ = 0;
    int shownHeight_ = 0;
    bool lifeSpent_ = false;
    bool abandoned_ = false;
    // The differences the player found in this match.
    int playerFinds_ = 0;
    bool matchOver_ = false;
    // What it listens to; each ends with it.
    std::vector<Subscription> subscriptions_;
};

}  // namespace twinsight
